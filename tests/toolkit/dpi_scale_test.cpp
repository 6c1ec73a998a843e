// The Windows desktop's scale from the DPI its calls tell: the window's, the
// monitor's or the system's, whichever the running Windows has.
#include <gtest/gtest.h>

#include "backend/windows/dpi_scale.h"

namespace {

struct Case {
    const char* what;
    unsigned windowDpi;  // 0: no answer
    unsigned monitorDpi;
    unsigned systemDpi;
    double expected;
};

TEST(DpiScale, TheFirstDpiToAnswerOver96)
{
    const Case cases[] = {
        {"100 %", 96, 96, 96, 1},
        {"125 %", 120, 120, 120, 1.25},
        {"150 %", 144, 144, 144, 1.5},
        {"175 %", 168, 168, 168, 1.75},
        {"200 %", 192, 192, 192, 2},
        {"300 %", 288, 288, 288, 3},
        {"a custom 110 %", 106, 106, 106, 106.0 / 96},
        // A window on a monitor at 200 % while the system started at 100 %.
        {"the window's before the system's", 192, 192, 96, 2},
        {"the window's before its monitor's", 144, 192, 96, 1.5},
        {"Windows 8.1: the monitor's", 0, 144, 96, 1.5},
        {"Windows 7: the system's", 0, 0, 120, 1.25},
        {"no answer at all", 0, 0, 0, 1},
        {"under 96", 72, 72, 72, 1},
        {"beyond 8 times 96: the next answer", 96 * 8 + 1, 192, 96, 2},
        {"nothing but nonsense", 96 * 8 + 1, 0, 100000, 1},
        {"8 times 96", 96 * 8, 0, 0, 8},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(windows::ScaleOfDpi(c.windowDpi, c.monitorDpi, c.systemDpi), c.expected) << c.what;
}

}  // namespace
