// Mouse pointers: the standard ones and monochrome pictures with a hot spot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHandPoint = -21;

// A 32 x 32 monochrome pointer: each pixel black, white or transparent.
struct TCursorImage {
    enum Pixel : std::uint8_t { Clear = 0, Black = 1, White = 2 };
    int Width = 32;
    int Height = 32;
    int HotX = 0;
    int HotY = 0;
    std::vector<Pixel> Pixels;  // Width * Height, top row first

    // Rows of text: 'X' black, 'O' white, '.' transparent.
    static TCursorImage FromText(const std::vector<std::string>& rows, int hotX, int hotY);
};

// A pointer compiled into the executable (see resources.h); throws ELoadError.
TCursorImage LoadCursorFromResource(const std::string& name);
