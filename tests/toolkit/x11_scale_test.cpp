// The X11 desktop's scale as the back end reads it from GDK_SCALE and the
// X resources (the root window's RESOURCE_MANAGER, as xrdb leaves it).
#include <gtest/gtest.h>

#include "backend/sdl/x11_scale.h"

namespace {

struct Case {
    const char* what;
    const char* gdkScale;   // null: not set
    const char* resources;  // null: the root window has none
    double expected;
};

TEST(X11Scale, GdkScaleBeatsXftDpiOver96AndAnythingElseIsOne)
{
    // xrdb -query's own form: one resource a line, a tab after the colon.
    const char* desktop = "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, 1},
        {"no resources at all", nullptr, "", 1},
        {"resources without Xft.dpi", nullptr, "Xcursor.size:\t24\nXft.antialias:\t1\n", 1},
        {"Xft.dpi 96", nullptr, "Xft.dpi:\t96\n", 1},
        {"Xft.dpi 144", nullptr, "Xft.dpi:\t144\n", 1.5},
        {"Xft.dpi 192 among others", nullptr, desktop, 2},
        {"Xft.dpi as the last line, without its newline", nullptr, "Xft.antialias:\t1\nXft.dpi: 120", 1.25},
        {"Xft.dpi with a fraction", nullptr, "Xft.dpi:\t134.4\n", 1.4},
        {"GDK_SCALE 2 beats Xft.dpi 144", "2", "Xft.dpi:\t144\n", 2},
        {"GDK_SCALE 1 beats Xft.dpi 192", "1", desktop, 1},
        {"GDK_SCALE 3 alone", "3", nullptr, 3},
        {"GDK_SCALE read whole, as GTK does", "1.5", desktop, 1},
        // The full name ranks before a loose one, whichever line comes first.
        {"Xft.dpi before *dpi", nullptr, "*dpi:\t288\nXft.dpi:\t144\n", 1.5},
        {"*dpi alone", nullptr, "*dpi:\t144\n", 1.5},
        {"Xft*dpi alone", nullptr, "Xft*dpi:\t192\n", 2},
        {"a name that only ends in dpi", nullptr, "Foo.Xft.dpi:\t192\nXft.dpix:\t192\n", 1},
        // Garbage counts as not set: GDK_SCALE's gives way to Xft.dpi, Xft.dpi's to 1.
        {"GDK_SCALE empty", "", desktop, 2},
        {"GDK_SCALE a word", "two", desktop, 2},
        {"GDK_SCALE 0", "0", desktop, 2},
        {"GDK_SCALE negative", "-2", desktop, 2},
        {"GDK_SCALE with a tail", "2x", "Xft.dpi:\t144\n", 1.5},
        {"GDK_SCALE huge", "100000", desktop, 2},
        {"GDK_SCALE beyond 8", "9", nullptr, 1},
        {"Xft.dpi a word", nullptr, "Xft.dpi:\tlarge\n", 1},
        {"Xft.dpi empty", nullptr, "Xft.dpi:\n", 1},
        {"Xft.dpi with a tail", nullptr, "Xft.dpi:\t192dpi\n", 1},
        {"Xft.dpi 0", nullptr, "Xft.dpi:\t0\n", 1},
        {"Xft.dpi negative", nullptr, "Xft.dpi:\t-192\n", 1},
        {"Xft.dpi not a finite number", nullptr, "Xft.dpi:\tinf\n", 1},
        {"Xft.dpi beyond scale 8", nullptr, "Xft.dpi:\t1e9\n", 1},
        {"Xft.dpi under 96", nullptr, "Xft.dpi:\t72\n", 1},
        {"a line without a colon", nullptr, "Xft.dpi 192\n", 1},
        {"the full name garbage, a loose one good", nullptr, "Xft.dpi:\tbig\n*dpi:\t192\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(x11::DesktopScale(c.gdkScale, c.resources), c.expected) << c.what;
}

}  // namespace
