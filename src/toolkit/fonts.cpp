// Fonts: the platform finds a file for the family (font_files.h),
// SDL2_ttf draws with it. Only TTF_Init is needed, not SDL's video, so tests
// without a display get real text.
#include "fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "font_files.h"
#include "sdl_ptrs.h"

namespace {

struct CloseFont {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

class FontCache {
public:
    ~FontCache()
    {
        fonts_.clear();
        if (ttfStarted_) TTF_Quit();
    }

    TTF_Font* Get(const TFont& font)
    {
        const int height = std::max(font.Height, 1);
        const auto key = std::make_tuple(font.Name, height, font.Bold);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();

        if (!ttfStarted_) {
            if (TTF_Init() != 0) throw EToolkitError(std::string("Text cannot be drawn: ") + TTF_GetError());
            ttfStarted_ = true;
        }
        const FontFile file = FindFontFile(font.Name, font.Bold);
        // At 72 dots per inch a point is a pixel, so the em square is `height` pixels.
        const FileBytes& bytes = Read(file.path);
        SDL_RWops* source = bytes.data ? SDL_RWFromConstMem(bytes.data.get(), int(bytes.size)) : nullptr;
        TTF_Font* opened = source ? TTF_OpenFontIndexDPIRW(source, 1, height, file.index, 72, 72) : nullptr;
        if (!opened) throw EToolkitError("The font " + file.path + " cannot be opened: " + TTF_GetError());
        if (file.syntheticBold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
        return fonts_.emplace(key, std::unique_ptr<TTF_Font, CloseFont>(opened)).first->second.get();
    }

    std::size_t Count() const { return fonts_.size(); }

private:
    struct FileBytes {
        std::unique_ptr<void, decltype(&SDL_free)> data{nullptr, SDL_free};
        std::size_t size = 0;
    };
    // A font file read whole, once for all its sizes: FreeType would otherwise
    // read it in small pieces for every size opened. Null data when unreadable.
    const FileBytes& Read(const std::string& path)
    {
        FileBytes& bytes = files_[path];
        if (!bytes.data) bytes.data.reset(SDL_LoadFile(path.c_str(), &bytes.size));
        return bytes;
    }

    bool ttfStarted_ = false;
    // Before the fonts, which read these bytes until they are closed.
    std::map<std::string, FileBytes> files_;
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<TTF_Font, CloseFont>> fonts_;
};

FontCache& Cache()
{
    static FontCache cache;
    return cache;
}

}  // namespace

std::size_t OpenFonts()
{
    return Cache().Count();
}

namespace {

TTextMask Render(TTF_Font* ttf, const std::string& text)
{
    TTextMask mask;
    mask.Height = TTF_FontHeight(ttf);
    if (text.empty()) return mask;

    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(ttf, text.c_str(), &width, &height) != 0) return mask;
    mask.Width = width;
    mask.Alpha.assign(std::size_t(mask.Width) * std::size_t(mask.Height), 0);

    SDL_Surface* rendered = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    SurfacePtr owned(rendered);
    // Blended text comes as ARGB8888: coverage is the alpha byte.
    const int w = std::min(rendered->w, mask.Width);
    const int h = std::min(rendered->h, mask.Height);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rendered->pixels) +
                                                   std::size_t(y) * std::size_t(rendered->pitch));
        std::uint8_t* out = mask.Alpha.data() + std::size_t(y) * std::size_t(mask.Width);
        for (int x = 0; x < w; ++x) out[x] = std::uint8_t(row[x] >> 24);
    }
    return mask;
}

// Units that hold `pixels` device pixels wherever they start: a box's device
// width may come out one pixel short of its length times the scale.
int UnitsHolding(int pixels, double scale)
{
    return pixels <= 0 ? 0 : int(std::ceil(double(pixels + 1) / scale));
}

}  // namespace

TTextMask RenderText(const TFont& font, const std::string& text)
{
    return Render(Cache().Get(font), text);
}

TScaledText RenderTextAt(const TFont& font, const std::string& text, double scale)
{
    TScaledText scaled;
    if (scale == 1) {
        scaled.Mask = RenderText(font, text);
        scaled.Width = scaled.Mask.Width;
        scaled.Height = scaled.Mask.Height;
        return scaled;
    }
    TFont device = font;
    device.Height = std::max(1, int(std::lround(double(font.Height) * scale)));
    scaled.Mask = Render(Cache().Get(device), text);
    // The box in units is what the text takes at scale 1, so that the layout is
    // the same at every scale, or more where the device's glyphs need it.
    TTF_Font* units = Cache().Get(font);
    int width = 0;
    int height = 0;
    if (!text.empty() && TTF_SizeUTF8(units, text.c_str(), &width, &height) != 0) width = 0;
    scaled.Width = std::max(width, UnitsHolding(scaled.Mask.Width, scale));
    scaled.Height = std::max(TTF_FontHeight(units), UnitsHolding(scaled.Mask.Height, scale));
    return scaled;
}

void BlendText(TBitmap& dest, int x, int y, const TTextMask& mask, TColor color)
{
    const int left = std::max(0, -x);
    const int top = std::max(0, -y);
    const int right = std::min(mask.Width, dest.Width() - x);
    const int bottom = std::min(mask.Height, dest.Height() - y);
    if (left >= right || top >= bottom) return;
    const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
    TColor* const first = dest.DrawArea(Rect(x + left, y + top, x + right, y + bottom));
    for (int my = top; my < bottom; ++my) {
        // coverage[k] lies over out[k], from the first visible column on.
        const std::uint8_t* coverage =
            mask.Alpha.data() + std::size_t(my) * std::size_t(mask.Width) + std::size_t(left);
        TColor* out = first + std::size_t(my - top) * std::size_t(dest.Stride());
        for (int mx = 0; mx < right - left; ++mx) {
            const int a = coverage[mx];
            if (a == 0) continue;
            if (a == 255) {
                out[mx] = color;
                continue;
            }
            const TColor d = out[mx];
            const auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
            out[mx] = MakeColor(mix(r, RedOf(d)), mix(g, GreenOf(d)), mix(b, BlueOf(d)));
        }
    }
}
