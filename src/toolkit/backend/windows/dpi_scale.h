// The scale of a Windows monitor from the DPI Windows tells: plain numbers, so
// that a test sees the choice on any platform.
#pragma once

#include <initializer_list>

namespace windows {

// Device pixels per device-independent pixel: the DPI over 96. Each reading
// is 0 where its call is missing or failed: the window's own DPI
// (GetDpiForWindow, Windows 10 1607 on), its monitor's (GetDpiForMonitor,
// Windows 8.1 on), the system's (GetDeviceCaps LOGPIXELSX, every Windows),
// the first that answers counting. A DPI under 96 counts as 96, since a unit
// is never smaller than a pixel of the screen; one beyond 8 times it (a
// screen a few dozen units across) as no answer.
inline double ScaleOfDpi(unsigned windowDpi, unsigned monitorDpi, unsigned systemDpi)
{
    constexpr unsigned UnscaledDpi = 96;
    constexpr unsigned MostDpi = 8 * UnscaledDpi;
    for (const unsigned dpi : {windowDpi, monitorDpi, systemDpi}) {
        if (dpi == 0 || dpi > MostDpi) continue;
        return dpi < UnscaledDpi ? 1 : double(dpi) / UnscaledDpi;
    }
    return 1;
}

}  // namespace windows
