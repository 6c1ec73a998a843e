// BMP files written byte by byte, in every depth, header, row order and mask
// layout a reader may meet: the picture tools write the shipped pictures with
// it, and the tests write the pictures they load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BmpFile {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;  // 1, 4, 8, 16, 24 or 32
    // One entry per pixel, top row first: an index into the palette up to 8 bits
    // a pixel, a colour 0x00RRGGBB above. Unused when `encoded` is given.
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> palette;  // colours 0x00RRGGBB, up to 8 bits a pixel
    int headerSize = 40;                 // 12 OS/2 1.x, 40, 52, 56 (V3), 64 OS/2 2.x, 108 V4, 124 V5
    bool topDown = false;
    std::uint32_t compression = 0;         // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha; plain 16 and 32 bits have their own
    std::vector<std::uint8_t> encoded;     // the pixel data as stored, for run-length files
    std::uint32_t pixelsPerMetre = 2835;   // 72 dots per inch
    bool allColoursImportant = false;      // the header counts the palette as important, or says 0
};

// The whole file.
std::vector<std::uint8_t> BmpBytes(const BmpFile& bmp);
// Writes the file; throws std::runtime_error when it cannot.
void WriteBmpFile(const std::string& path, const BmpFile& bmp);
