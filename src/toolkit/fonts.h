// Text: fonts found by family (font_files.h), drawn with SDL2_ttf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics.h"

// A font by family, as the game names it ("Arial", "Arial Black", "WST_Czec").
struct TFont {
    std::string Name = "Arial";
    int Height = 16;  // pixel height of the em square
    TColor Color = clWindowText;
    bool Bold = false;
};

// Coverage of rendered text, one byte per pixel (0 none, 255 full), top-down.
struct TTextMask {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Alpha;
};

// Renders one line of UTF-8 text. The box is the font's line height high and the
// text's advance wide. A family that is missing falls back to a plain sans-serif;
// no font at all throws EToolkitError with a sentence for the player.
TTextMask RenderText(const TFont& font, const std::string& text);

// Text at a scale: rendered by the font engine at the scale times the font's
// height, so that it is as sharp as the device allows, and the box it takes in
// units, which holds the rendered mask whole wherever the box lies. At scale 1
// the box is the mask's own.
struct TScaledText {
    TTextMask Mask;  // device pixels
    int Width = 0;   // units
    int Height = 0;
};
TScaledText RenderTextAt(const TFont& font, const std::string& text, double scale);

// Fonts opened so far; each family and height is opened once and kept.
std::size_t OpenFonts();

// Blends the mask onto the bitmap in the colour, clipped to the bitmap.
void BlendText(TBitmap& dest, int x, int y, const TTextMask& mask, TColor color);
