// The contact sheet: the shipped pictures put together the way the game draws them,
// so that they can be judged as a player sees them.
#include "sheet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "files.h"
#include "lettering.h"
#include "pictures.h"

namespace {

// The game's stretch: every destination pixel takes one source pixel; a right edge
// left of the left edge mirrors; pixels of the key colour are left out.
void StretchDraw(Picture& dst, const Picture& src, int left, int top, int right, int bottom, const Rgb8* key)
{
    int w = std::abs(right - left), h = bottom - top;
    if (w == 0 || h <= 0) return;
    bool mirrored = right < left;
    int x0 = std::min(left, right);
    for (int j = 0; j < h; ++j) {
        int y = top + j;
        if (y < 0 || y >= dst.height) continue;
        int sy = int(std::int64_t(j) * src.height / h);
        for (int i = 0; i < w; ++i) {
            int x = x0 + i;
            if (x < 0 || x >= dst.width) continue;
            int sx = int(std::int64_t(i) * src.width / w);
            if (mirrored) sx = src.width - 1 - sx;
            Rgb8 c = src.At(sx, sy);
            if (key && c == *key) continue;
            dst.At(x, y) = c;
        }
    }
}

Rgb8 BottomLeft(const Picture& p)
{
    return p.At(0, p.height - 1);
}

void DrawAuto(Picture& dst, const Picture& src, int left, int top, int right, int bottom)
{
    Rgb8 key = BottomLeft(src);
    StretchDraw(dst, src, left, top, right, bottom, &key);
}

// The mirrored copy the game makes at every start: white, with the picture drawn
// onto it mirrored and transparent.
Picture MirroredCopy(const Picture& src)
{
    Picture copy(src.width, src.height, Rgb8{255, 255, 255});
    DrawAuto(copy, src, src.width, 0, 0, src.height);
    return copy;
}

struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Text as the toolkit draws it: anti-aliased, on a white box when `opaque`.
void DrawText(Picture& dst, const std::string& pattern, int pixels, const std::string& text, int x, int y,
              Rgb8 ink, bool opaque = false)
{
    std::unique_ptr<TTF_Font, FontClose> font(TTF_OpenFont(FindFontFile(pattern).c_str(), pixels));
    if (!font) throw std::runtime_error(TTF_GetError());
    std::unique_ptr<SDL_Surface, SurfaceFree> s(
        TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{ink.r, ink.g, ink.b, 255}));
    std::unique_ptr<SDL_Surface, SurfaceFree> argb(
        SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    for (int j = 0; j < argb->h; ++j) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + j * argb->pitch);
        for (int i = 0; i < argb->w; ++i) {
            int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= dst.width || py >= dst.height) continue;
            float a = float(row[i] >> 24) / 255.f;
            if (opaque) dst.At(px, py) = {255, 255, 255};
            dst.At(px, py) = ToRgb8(Mix(FromRgb8(dst.At(px, py)), FromRgb8(ink), a));
        }
    }
}

void Blit(Picture& dst, const Picture& src, int x, int y)
{
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            if (x + i >= 0 && y + j >= 0 && x + i < dst.width && y + j < dst.height)
                dst.At(x + i, y + j) = src.At(i, j);
}

struct Shipped {
    Picture good, bad, boom, hair, panel, bullet, left, right;
    Picture start, help, quit, close;
};

// The bottom of a screen of the given size during a game: the field under the strip
// with its panel, six cartridges and the score.
Picture Screen(const Shipped& p, int width, int height, bool withLice)
{
    Picture field(width, height);
    StretchDraw(field, p.hair, 0, 0, width, height, nullptr);
    if (withLice) {
        const Picture goodMirror = MirroredCopy(p.good), badMirror = MirroredCopy(p.bad);
        const double scales[] = {1.0, 0.5, 1.0 / 3};
        int x = 40;
        for (double s : scales) {
            int w = int(std::nearbyint(p.good.width * s)), h = int(std::nearbyint(p.good.height * s));
            DrawAuto(field, p.good, x, 120, x + w, 120 + h);
            DrawAuto(field, goodMirror, x, 240, x + w, 240 + h);
            DrawAuto(field, p.bad, x + 150, 360, x + 150 + w, 360 + h);
            DrawAuto(field, badMirror, x + 150, 480, x + 150 + w, 480 + h);
            x += w + 40;
        }
        // The flash in its three frames, over a louse.
        for (int f = 1; f <= 3; ++f) {
            int cx = 560 + f * 130, cy = 300;
            DrawAuto(field, p.good, cx - 56, cy - 40, cx + 56, cy + 40);
            DrawAuto(field, p.boom, cx - 25 * f, cy - 12 * f, cx + 25 * f, cy + 13 * f);
        }
        DrawText(field, "Liberation Sans", 27, "45", width / 2 - 10, 20, {255, 0, 0});
        DrawText(field, "Liberation Sans", 27, "87", width - 100, 20, {255, 0, 0});
    }
    Picture strip(width + 4, 100, Rgb8{255, 255, 255});
    StretchDraw(strip, p.panel, 0, 0, strip.width, strip.height, &PanelKey);
    for (int a = 0; a < 6; ++a)
        StretchDraw(strip, p.bullet, strip.width - 200 - 50 * a, 15,
                    strip.width - 200 - 50 * a + p.bullet.width, 15 + p.bullet.height, &CartridgeKey);
    Rgb8 stripKey = BottomLeft(strip);
    StretchDraw(field, strip, -2, height - 99, width + 2, height + 1, &stripKey);
    DrawText(field, "Arial Black:black", 53, "Skóre: -1230", 150, height - 99 + 15, {0, 0, 0});
    return field;
}

Picture Menu(const Shipped& p)
{
    Picture screen(1024, 700);
    const Picture* faces[] = {&p.start, &p.help, &p.quit};
    for (int i = 0; i < 3; ++i) {
        Rgb8 key = BottomLeft(*faces[i]);
        // The button face of the platform shows where the picture is left out.
        for (int y = 0; y < 99; ++y)
            for (int x = 0; x < 199; ++x) screen.At(412 + x, 100 + 200 * i + y) = {212, 208, 200};
        StretchDraw(screen, *faces[i], 412, 100 + 200 * i, 612, 200 + 200 * i, &key);
    }
    return screen;
}

Picture Help(const Shipped& p)
{
    Picture window(792, 466, Rgb8{255, 255, 255});
    const Rgb8 ink{0, 0, 0};
    DrawText(window, "Liberation Sans:bold", 32, "Cieľ hry", 8, 8, ink);
    DrawText(window, "Liberation Sans:bold", 32, "Ovládanie", 8, 192, ink);
    DrawText(window, "Liberation Sans", 24, "Vašou úlohou je za 120 sekúnd nahrať čo najviac bodov.", 50, 50,
             ink);
    DrawText(window, "Liberation Sans", 24, "Za zostrelenie drevovej voši body získavate,", 50, 80, ink);
    DrawText(window, "Liberation Sans", 24,
             "za zostrelenie arktickej voši body strácate. Body sú odstupňované", 50, 110, ink);
    DrawText(window, "Liberation Sans", 24, "podľa veľkosti, za menšiu voš je viac bodov.", 50, 140, ink);
    Blit(window, p.left, 10, 240);
    DrawText(window, "Liberation Sans", 20, "Ľavým tlačítkom myši strieľate.", 110, 240, ink);
    Blit(window, p.right, 650, 220);
    // The texts are drawn on white, over the picture where they meet it.
    DrawText(window, "Liberation Sans", 20, "Pravým tlačitkom myši nabíjate,", 360, 290, ink, true);
    DrawText(window, "Liberation Sans", 20, "ale môžete nabíjať, až keď sa vám minú náboje.", 220, 315, ink,
             true);
    DrawText(window, "Liberation Sans", 20, "Za každé dobitie sa vám odráta 60 bodov.", 270, 340, ink, true);
    // The button reaches a row past the window's bottom edge, which cuts it off.
    for (int y = 368; y < std::min(368 + 99, window.height); ++y)
        for (int x = 592; x < 592 + 199; ++x) window.At(x, y) = {212, 208, 200};
    Rgb8 key = BottomLeft(p.close);
    StretchDraw(window, p.close, 592, 368, 792, 468, &key);
    return window;
}

}  // namespace

void DrawContactSheet(const std::string& root, const std::string& outDir)
{
    Shipped p;
    const std::string data = root + "/data/", res = root + "/res/";
    p.good = ReadBmp(data + "vos_ne.bmp");
    p.bad = ReadBmp(data + "vos_ok.bmp");
    p.boom = ReadBmp(data + "bum.bmp");
    p.hair = ReadJpeg(data + "hair.jpg");
    p.panel = ReadBmp(data + "panel.bmp");
    p.bullet = ReadBmp(data + "naboj.bmp");
    p.left = ReadBmp(data + "lavy.bmp");
    p.right = ReadBmp(data + "pravy.bmp");
    p.start = ReadBmp(res + "button_start.bmp");
    p.help = ReadBmp(res + "button_navod.bmp");
    p.quit = ReadBmp(res + "button_koniec.bmp");
    p.close = ReadBmp(res + "button_zavriet.bmp");

    WriteBmp24(outDir + "/sheet_game_1024.bmp", Screen(p, 1024, 768, true));
    WriteBmp24(outDir + "/sheet_game_1366.bmp", Screen(p, 1366, 768, true));
    WriteBmp24(outDir + "/sheet_game_1920.bmp", Screen(p, 1920, 1080, true));
    WriteBmp24(outDir + "/sheet_menu.bmp", Menu(p));
    WriteBmp24(outDir + "/sheet_help.bmp", Help(p));

    // The lice four times as large, to see them pixel by pixel.
    Picture zoom(p.good.width * 8 + 40, p.good.height * 4, Rgb8{40, 40, 40});
    StretchDraw(zoom, p.good, 0, 0, p.good.width * 4, p.good.height * 4, nullptr);
    StretchDraw(zoom, p.bad, p.good.width * 4 + 40, 0, p.good.width * 8 + 40, p.good.height * 4, nullptr);
    WriteBmp24(outDir + "/sheet_lice_zoom.bmp", zoom);
}
