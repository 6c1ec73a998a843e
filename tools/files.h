// Writing the pictures in the formats the game reads, and reading them back for the
// contact sheet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

// A 24-bit BMP, bottom row first as the format wants.
void WriteBmp24(const std::string& path, const Picture& picture);

// An 8-bit BMP of greys, run-length coded: a grey picture drawn large takes a
// tenth of its plain size.
void WriteBmpGrey(const std::string& path, const Picture& picture);

// A 4-bit BMP with a 16-colour palette; `indices` holds one palette index per pixel.
void WriteBmp4(const std::string& path, int width, int height, const std::vector<std::uint8_t>& indices,
               const std::array<Rgb8, 16>& palette);

// A baseline JPEG; the same picture and quality give the same bytes.
void WriteJpeg(const std::string& path, const Picture& picture, int quality);

// An 8-bit RGBA PNG of a painted layer, compressed the same way on every run.
void WritePng(const std::string& path, const Layer& layer);
// A Windows icon holding each layer as a PNG; each is at most 256 pixels a side.
void WriteIco(const std::string& path, const std::vector<Layer>& layers);

// Reading back what was written, for the contact sheet.
Picture ReadBmp(const std::string& path);
Picture ReadJpeg(const std::string& path);
