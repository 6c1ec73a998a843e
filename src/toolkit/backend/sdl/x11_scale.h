// The scale an X11 desktop announces, read as SDL 3 and the desktop toolkits
// read it, from the texts that carry it: plain text in, a number out.
#pragma once

namespace x11 {

// Device pixels per unit of the desktop: GDK_SCALE where it names a whole
// scale, else the X resources' Xft.dpi over 96, else 1. `gdkScale` is the
// variable's value and `resources` the root window's RESOURCE_MANAGER text,
// each null when there is none. A value that names no scale (not a number,
// none above zero, beyond 8) counts as not set; a dpi under 96 counts as 96,
// since a desktop's unit is never smaller than a pixel of its screen.
double DesktopScale(const char* gdkScale, const char* resources);

}  // namespace x11
