// The desktop's units and the device's pixels of the SDL back end, at the scale
// the desktop announces: the screen, the windows' places and the presses are
// told in units; windows, frames and pointers are made of device pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "../../cursors.h"

struct DesktopUnits {
    double scale = 1;  // device pixels to a unit

    // A size or place in units, in device pixels.
    int Device(int units) const { return int(std::lround(units * scale)); }
    // A size or place in device pixels, in whole units.
    int Units(int device) const { return int(std::lround(device / scale)); }
    // The unit pixel a device pixel lies on. The hair added keeps a unit's first
    // device pixel on it where the scale has no exact binary fraction.
    int PixelUnder(int device) const { return int(std::floor(device / scale + 1e-9)); }

    // A pointer picture drawn in units, at device pixels: each device pixel
    // shows the picture's pixel under it, and the hot spot is the first device
    // pixel of the picture's own.
    TCursorImage Cursor(const TCursorImage& image) const
    {
        if (scale == 1 || image.Width <= 0 || image.Height <= 0) return image;
        TCursorImage device;
        device.Width = std::max(Device(image.Width), 1);
        device.Height = std::max(Device(image.Height), 1);
        device.HotX = std::min(int(std::ceil(image.HotX * scale - 1e-9)), device.Width - 1);
        device.HotY = std::min(int(std::ceil(image.HotY * scale - 1e-9)), device.Height - 1);
        device.Pixels.resize(std::size_t(device.Width) * std::size_t(device.Height));
        for (int y = 0; y < device.Height; ++y)
            for (int x = 0; x < device.Width; ++x)
                device.Pixels[std::size_t(y) * std::size_t(device.Width) + std::size_t(x)] = image.At(
                    std::min(PixelUnder(x), image.Width - 1), std::min(PixelUnder(y), image.Height - 1));
        return device;
    }
};
