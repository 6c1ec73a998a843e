/*
 * Turns a font pattern and a string into a grid of coverage values, and measures that grid.
 * FindFontFile yields the path that RenderLine opens, and the resulting mask is read by FindInk
 * for its extent and by AreaMean for resampling. SDL_ttf has to be initialised before RenderLine
 * runs. Library objects sit in unique_ptrs, so they are released when a throw leaves a function
 * early.
 */
#include "lettering.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;

struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The part of [a0, a1) that overlaps the unit cell starting at i.
float Overlap(float a0, float a1, int i)
{
    // For the span 1.25 to 2.5, cell 1 gives 2 - 1.25 = 0.75 and cell 2 gives 0.5; a cell outside
    // the span would come out negative, hence the floor at 0.
    return std::max(0.f, std::min(a1, float(i + 1)) - std::max(a0, float(i)));
}

}  // namespace

float TextMask::AreaMean(float x0, float x1, float y0, float y1) const
{
    float sum = 0;
    // The rectangle may hang over the mask: At returns 0 out there, yet that part still counts in
    // the area and lowers the mean.
    for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y) {
        float wy = Overlap(y0, y1, y);
        if (wy <= 0) continue;
        for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
            float wx = Overlap(x0, x1, x);
            if (wx > 0) sum += At(x, y) * wx * wy;
        }
    }
    float area = (x1 - x0) * (y1 - y0);
    return area > 0 ? sum / area : 0;
}

InkBounds FindInk(const TextMask& mask, float threshold)
{
    // The bounds start inside out so that the first inked pixel sets all four. With no ink they
    // stay that way, left at the width and right at 0, so a caller must check before using the
    // size.
    InkBounds b{mask.width, mask.height, 0, 0};
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.At(x, y) < threshold) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::max(b.bottom, y + 1);
        }
    }
    return b;
}

std::string FindFontFile(const std::string& pattern)
{
    PatternPtr wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    if (!wanted) throw std::runtime_error("bad font pattern " + pattern);
    // Both substitutions have to come before the match: first the configured rules, then defaults
    // for whatever is still unset.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    PatternPtr found(FcFontMatch(nullptr, wanted.get(), &result));
    FcChar8* file = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch)
        throw std::runtime_error("no font for " + pattern);
    // The string belongs to the matched pattern, so it is copied out before that pattern is
    // destroyed.
    return reinterpret_cast<const char*>(file);
}

void ReleaseFontFinder()
{
    FcFini();
}

TextMask RenderLine(const std::string& fontFile, int pixels, const std::string& utf8)
{
    std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(fontFile.c_str(), pixels));
    if (!font) throw std::runtime_error("cannot open " + fontFile + ": " + TTF_GetError());
    TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
    // Blended rendering puts the anti-aliased coverage into alpha, the channel read below.
    std::unique_ptr<SDL_Surface, SurfaceFree> rendered(
        TTF_RenderUTF8_Blended(font.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    std::unique_ptr<SDL_Surface, SurfaceFree> argb(
        SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    TextMask mask;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.baseline = TTF_FontAscent(font.get());
    mask.cover.resize(std::size_t(mask.width) * std::size_t(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        // The pitch is in bytes and may include padding, so the row is found before casting to
        // pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < mask.width; ++x)
            mask.cover[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] =
                float(row[x] >> 24) / 255.f;
    }
    return mask;
}
