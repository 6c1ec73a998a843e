// Mouse pointers: the standard ones and monochrome pictures with a hot spot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics.h"
#include "scale.h"

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crCross = -3;
constexpr TCursor crHandPoint = -21;

// A 32 x 32 monochrome pointer: each pixel black, white, transparent or inverting.
struct TCursorImage {
    enum Pixel : std::uint8_t { Clear = 0, Black = 1, White = 2, Invert = 3 };
    int Width = 32;
    int Height = 32;
    int HotX = 0;
    int HotY = 0;
    // Device pixels to a unit of the screen the picture is drawn for: 1 for the
    // program's own pictures, the frame's scale for one handed to a back end.
    double Scale = 1;
    std::vector<Pixel> Pixels;  // Width * Height, top row first

    // Rows of text: 'X' black, 'O' white, '.' transparent, '~' inverting.
    static TCursorImage FromText(const std::vector<std::string>& rows, int hotX, int hotY);
    Pixel At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }

    // Compared at every turn of the loop: the pixels as one block of bytes.
    friend bool operator==(const TCursorImage& a, const TCursorImage& b)
    {
        return a.Width == b.Width && a.Height == b.Height && a.HotX == b.HotX && a.HotY == b.HotY &&
               a.Scale == b.Scale && a.Pixels.size() == b.Pixels.size() &&
               (a.Pixels.empty() || std::memcmp(a.Pixels.data(), b.Pixels.data(), a.Pixels.size()) == 0);
    }
};

// The pointer at the device's pixels: each of its pixels covers the device
// pixels under it, and its hot spot is the first device pixel of its own.
TCursorImage ScaledCursor(const TCursorImage& image, const TScale& scale);

// A pointer compiled into the executable (see resources.h), kept as a text
// picture: "hotspot X Y", then 32 rows of 32 characters as FromText reads them.
// Throws ELoadError.
TCursorImage LoadCursorFromResource(const std::string& name);
// The same from the bytes of such a text; the name only labels the error.
TCursorImage LoadCursorFromMemory(const void* data, std::size_t size, const std::string& name);

// A window icon compiled into the executable as a BMP. Throws ELoadError.
TBitmap LoadIconFromResource(const std::string& name);
