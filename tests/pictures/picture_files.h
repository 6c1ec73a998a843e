// Reading the pictures for the tests: BMPs through SDL, JPEGs through libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// GoogleTest prints colours as (r, g, b).
inline void PrintTo(const Rgb& c, std::ostream* os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

inline int Luma(Rgb c)
{
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first

    Rgb At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Rgb BottomLeft() const { return At(0, height - 1); }
    Rgb BottomRight() const { return At(width - 1, height - 1); }
    int Count(Rgb c) const;
};

// Throw std::runtime_error when the picture cannot be read.
Image LoadBmp(const void* data, std::size_t size);
Image LoadBmpFile(const std::string& path);
Image LoadJpegFile(const std::string& path);

// A file of data/, where the game's pictures ship.
std::string DataFile(const std::string& name);
