// Text: families resolved through fontconfig (or, on Windows, the table of the
// files the game brings), sizes by the em square, and the blending of rendered
// text onto bitmaps.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <SDL_ttf.h>
#endif

#include <sstream>
#include <string>

#include "font_files.h"
#include "fonts.h"

namespace {

// Sets family, height and weight; whatever else a TFont holds keeps its default.
TFont Font(const char* name, int height, bool bold = false)
{
    TFont font;
    font.Name = name;
    font.Height = height;
    font.Bold = bold;
    return font;
}

// Bounds are inclusive at both ends, so a height is bottom - top + 1. They stay -1 when no pixel
// counts as ink.
struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
    long pixels = 0;
};

// A pixel counts as ink above half coverage (127 of 255), so the faint fringe of smoothed edges
// does not move the bounds.
Ink InkOf(const TTextMask& mask)
{
    Ink ink;
    for (int y = 0; y < mask.Height; ++y)
        for (int x = 0; x < mask.Width; ++x)
            if (mask.Alpha[std::size_t(y * mask.Width + x)] > 127) {
                // Rows run from the top down, so the first inked row is the top and the latest one
                // the bottom; columns restart in each row and need a minimum and a maximum.
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ++ink.pixels;
            }
    return ink;
}

TEST(Fonts, PixelHeightIsTheEmSquare)
{
    // A capital H is about 0.72 of the em square in Arial and its stand-ins.
    const Ink h = InkOf(RenderText(Font("Arial", 100), "H"));
    EXPECT_NEAR(h.bottom - h.top + 1, 71, 3);
    const Ink small = InkOf(RenderText(Font("Arial", 50), "H"));
    EXPECT_NEAR(small.bottom - small.top + 1, 36, 2);
}

// Each family the game names, with a text it draws in it: the help screen's
// heading (as wide as in the original window design), the message box's line,
// the score on the strip, and the points at the top, in a family no system has
// (the plain sans-serif). Within the original's tolerance: two pixels of width,
// one of line height.
struct Metrics {
    const char* family;
    int height;
    bool bold;
    const char* text;
    int width, lineHeight;
};
const Metrics GameFonts[] = {
    {"Arial", 32, true, "Cieľ hry", 121, 37},
    {"Arial", 18, false, "Vaše skóre: -60", 124, 21},
    {"Arial Black", 53, false, "Skóre: 0", 193, 53},
    {"WST_Czec", 27, false, "-45", 44, 32},
};

std::string Describe(const Metrics& m)
{
    return std::string(m.family) + (m.bold ? " bold " : " ") + std::to_string(m.height) + " \"" + m.text +
           "\"";
}

TEST(Fonts, EveryFamilyTheGameNamesHasItsMetrics)
{
    for (const Metrics& m : GameFonts) {
        SCOPED_TRACE(Describe(m));
        const TTextMask mask = RenderText(Font(m.family, m.height, m.bold), m.text);
        EXPECT_NEAR(mask.Width, m.width, 2);
        EXPECT_NEAR(mask.Height, m.lineHeight, 1);
    }
}

#ifndef _WIN32
// The Windows game draws from the files its table names (the same Debian files
// its zip takes): each must have the metrics the family has here.
std::string BundledPath(const std::string& name)
{
    std::stringstream files(LICE_FONT_FILES);
    for (std::string path; std::getline(files, path, ':');)
        if (path.size() > name.size() &&
            path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
            return path;
    return {};
}

TEST(Fonts, TheWindowsTableNamesAFileOfTheFamilysMetricsForEach)
{
    // Sized as RenderText sizes its box: the advance wide, the line height high.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const Metrics& m : GameFonts) {
        const std::string name = BundledFontFile(m.family, m.bold);
        SCOPED_TRACE(Describe(m) + " from " + name);
        const std::string path = BundledPath(name);
        ASSERT_FALSE(path.empty()) << "the zip takes no such file";
        TTF_Font* font = TTF_OpenFontDPI(path.c_str(), m.height, 72, 72);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        int width = 0, height = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, m.text, &width, &height), 0);
        EXPECT_NEAR(width, m.width, 2);
        EXPECT_NEAR(TTF_FontHeight(font), m.lineHeight, 1);
        TTF_CloseFont(font);
    }
    TTF_Quit();
}
#endif

TEST(Fonts, BoxIsTheLineHeightHighAndTheAdvanceWide)
{
    const TTextMask one = RenderText(Font("Arial", 27), "0");
    const TTextMask five = RenderText(Font("Arial", 27), "00000");
    EXPECT_EQ(five.Width, 5 * one.Width) << "digits share one advance";
    EXPECT_EQ(one.Height, five.Height);
    EXPECT_EQ(one.Alpha.size(), std::size_t(one.Width * one.Height));
    // Empty text still has a line height, so a caller can lay out a blank line like any other.
    const TTextMask empty = RenderText(Font("Arial", 27), "");
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, one.Height);
}

TEST(Fonts, BoldAndTheHeavyFamilyCarryMoreInk)
{
    const long regular = InkOf(RenderText(Font("Arial", 40), "Skóre")).pixels;
    const long bold = InkOf(RenderText(Font("Arial", 40, true), "Skóre")).pixels;
    const long black = InkOf(RenderText(Font("Arial Black", 40), "Skóre")).pixels;
    EXPECT_GT(bold, regular * 5 / 4);
    EXPECT_GT(black, bold) << "Arial Black is heavier than Arial bold";
}

TEST(Fonts, MissingFamilyFallsBackToAPlainSansSerif)
{
    const TTextMask missing = RenderText(Font("WST_Czec", 27), "120");
    const TTextMask sans = RenderText(Font("sans-serif", 27), "120");
    EXPECT_GT(InkOf(missing).pixels, 50);
    EXPECT_EQ(missing.Width, sans.Width);
    // Equal widths could be chance; equal coverage in every pixel shows that both names led to the
    // same font.
    EXPECT_EQ(missing.Alpha, sans.Alpha);
}

TEST(Fonts, SlovakLettersAreDrawn)
{
    // Accented capitals reach higher than plain ones.
    const Ink plain = InkOf(RenderText(Font("Arial", 40, true), "S"));
    const Ink accented = InkOf(RenderText(Font("Arial", 40, true), "Š"));
    // Rows count downwards, so the smaller top is the higher one; the equal bottom shows both
    // letters on one baseline.
    EXPECT_LT(accented.top, plain.top);
    EXPECT_EQ(accented.bottom, plain.bottom);
}

TEST(BlendText, FullCoverageIsTheColourAndEdgesMixWithTheBackground)
{
    TBitmap bitmap(60, 40);
    const TTextMask mask = RenderText(Font("Arial", 30, true), "O");
    BlendText(bitmap, 5, 2, mask, MakeColor(200, 0, 0));
    int full = 0, mixed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor c = bitmap.Pixel(x, y);
            if (c == MakeColor(200, 0, 0))
                ++full;
            else if (c != clWhite) {
                ++mixed;
                // Between white and the red, channel by channel.
                EXPECT_GE(RedOf(c), 200);
                // Mixing white (255, 255, 255) with (200, 0, 0) keeps red within 200 to 255, and
                // moves green and blue from 255 towards 0 together, so they stay equal at any
                // coverage.
                EXPECT_EQ(GreenOf(c), BlueOf(c));
            }
        }
    EXPECT_GT(full, 50);
    EXPECT_GT(mixed, 10);
    // Outside the mask's box nothing changed.
    EXPECT_EQ(bitmap.Pixel(4, 10), clWhite);
    EXPECT_EQ(bitmap.Pixel(5 + mask.Width, 10), clWhite);
}

TEST(BlendText, ClipsAtEveryEdge)
{
    const TTextMask mask = RenderText(Font("Arial", 30, true), "MW");
    // The first offset cuts the text at the left and top, the second at the right and bottom of
    // the 50 x 30 bitmap. The last two lie wholly outside and must draw nothing.
    for (auto [x, y] : {std::pair{-20, -10}, std::pair{40, 12}, std::pair{-1000, 0}, std::pair{0, 1000}}) {
        TBitmap bitmap(50, 30);
        BlendText(bitmap, x, y, mask, clBlack);
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        int inked = 0;
        for (int py = 0; py < 30; ++py)
            for (int px = 0; px < 50; ++px) inked += bitmap.Pixel(px, py) != clWhite;
        if (x > -100 && y < 100)
            EXPECT_GT(inked, 0);
        else
            EXPECT_EQ(inked, 0);
    }
}

}  // namespace
