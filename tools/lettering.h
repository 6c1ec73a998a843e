// Text for the pictures: fonts found through fontconfig, lines rendered by SDL_ttf
// into coverage masks that the faces resample to the rows they must fill.
#pragma once

#include <string>
#include <vector>

// How much of each pixel a rendered line of text covers, 0 to 1.
struct TextMask {
    int width = 0;
    int height = 0;
    int baseline = 0;  // the row the glyphs stand on
    std::vector<float> cover;

    float At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return cover[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    // The mean coverage over the rectangle [x0, x1) x [y0, y1) in this mask's pixels,
    // with partly covered pixels weighted by how much of them lies inside.
    float AreaMean(float x0, float x1, float y0, float y1) const;
};

struct InkBounds {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};
// The rows and columns that hold any pixel covered at least `threshold`.
InkBounds FindInk(const TextMask& mask, float threshold);

// The font file fontconfig picks for a pattern such as "Liberation Sans:bold";
// throws when none is found.
std::string FindFontFile(const std::string& pattern);

// Lets fontconfig release what it has loaded; call once, at the end.
void ReleaseFontFinder();

// One line of UTF-8 text at an em size of `pixels`, unhinted, anti-aliased.
TextMask RenderLine(const std::string& fontFile, int pixels, const std::string& utf8);
