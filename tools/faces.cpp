// The button faces and the icon: small pictures whose pixels the game and its tests
// know exactly.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "lettering.h"
#include "pictures.h"

namespace {

constexpr int FaceWidth = 200;
constexpr int FaceHeight = 100;

// The rows the capitals fill and the row the accents reach up to.
constexpr int CapTop = 37;
constexpr int Baseline = 59;  // the first row below the capitals
constexpr int AccentTop = 32;

// One rounding of the design's pixels (units) onto the pixels of a face drawn
// at a scale, the game's own: unit edge u lies on round(u × scale), halves up.
struct Grid {
    double scale = 1;
    int Edge(int u) const { return int(std::floor(double(u) * scale + 0.5)); }
    // The design's pixel that a pixel of the face lies in.
    int UnitAt(int d) const
    {
        int u = int(std::floor((double(d) + 0.5) / scale));
        while (Edge(u) > d) --u;
        while (Edge(u + 1) <= d) ++u;
        return u;
    }
};

// How much of a pixel lies inside a 45-degree cut whose line passes `offset` pixel
// diagonals from the pixel's centre (positive inside). The soft square filter, a
// pixel and a half wide, gives the cut three grey steps into the black.
float CutCover(float offset)
{
    float t = std::clamp(offset / 1.5f, -1.f, 1.f);
    return t < 0 ? (1 + t) * (1 + t) / 2 : 1 - (1 - t) * (1 - t) / 2;
}

// A plate with its top-left and bottom-right corners cut at 45 degrees, on black.
// The cuts pass through the centres of the pixels whose x + y equals `cutTopLeft`
// and `cutBottomRight`; the straight sides carry the one-pixel darker edge.
struct Plate {
    int left, top, right, bottom;  // inclusive
    int cutTopLeft, cutBottomRight;
};

// The sides' darker edges are a pixel of the design wide, as many of the face's
// as the scale says; the cuts are smoothed over a pixel and a half of the face's
// own, as sharp at every scale.
void DrawPlate(Picture& face, const Plate& plate, const Grid& grid)
{
    const float scale = float(grid.scale);
    for (int y = grid.Edge(plate.top); y < grid.Edge(plate.bottom + 1); ++y) {
        for (int x = grid.Edge(plate.left); x < grid.Edge(plate.right + 1); ++x) {
            const int ux = grid.UnitAt(x);
            const int uy = grid.UnitAt(y);
            float grey = 153;
            if (uy == plate.top || ux == plate.right)
                grey = 79;
            else if (ux == plate.left)
                grey = 85;
            else if (uy == plate.bottom)
                grey = 86;
            // The centres' diagonal, in the design's pixels from the cut through them.
            const float s = (float(x) + 0.5f) / scale + (float(y) + 0.5f) / scale - 1;
            float cover = std::min(CutCover((s - float(plate.cutTopLeft)) * scale),
                                   CutCover((float(plate.cutBottomRight) - s) * scale));
            auto v = std::uint8_t(std::lround(grey * cover));
            face.At(x, y) = {v, v, v};
        }
    }
}

// Lays the word in white over the face: the capitals exactly on rows CapTop to
// Baseline - 1, the accents squeezed into the rows above them up to AccentTop, the
// ink centred on the middle of column `centreColumn`; at a scale, on the face's
// rows under those of the design, rendered from the font for that many.
void DrawWord(Picture& face, const std::string& word, const std::string& fontFile, int centreColumn,
              const Grid& grid)
{
    constexpr int SourcePixels = 240;
    TextMask ink = RenderLine(fontFile, SourcePixels, word);
    InkBounds caps = FindInk(RenderLine(fontFile, SourcePixels, "HITEN"), 0.5f);
    InkBounds round = FindInk(RenderLine(fontFile, SourcePixels, "O"), 0.5f);
    InkBounds all = FindInk(ink, 0.01f);

    const int capRow = grid.Edge(CapTop);
    const int baseRow = grid.Edge(Baseline);
    const int accentRow = grid.Edge(AccentTop);
    // Round capitals overshoot the flat ones by a little; that sliver is dropped so
    // that no ink lands outside the capitals' rows.
    const float capTop = float(caps.top), base = float(caps.bottom);
    const float overshoot = float(std::max(caps.top - round.top, 0));
    const float perRow = (base - capTop) / float(baseRow - capRow);
    const float accentTop = float(all.top);
    const float accentBottom = capTop - overshoot;
    const float accentPerRow = (accentBottom - accentTop) / float(capRow - accentRow);
    const float centre = (float(all.left) + float(all.right)) / 2;
    const float centreX = (float(centreColumn) + 0.5f) * float(grid.scale);

    for (int y = accentRow; y < baseRow; ++y) {
        float y0, y1;
        if (y < capRow) {
            y0 = accentTop + float(y - accentRow) * accentPerRow;
            y1 = y0 + accentPerRow;
        } else {
            y0 = capTop + float(y - capRow) * perRow;
            y1 = y0 + perRow;
        }
        for (int x = 0; x < face.width; ++x) {
            float x0 = centre + (float(x) - centreX) * perRow;
            float cover = ink.AreaMean(x0, x0 + perRow, y0, y1);
            if (cover <= 0) continue;
            Color under = FromRgb8(face.At(x, y));
            face.At(x, y) = ToRgb8(Mix(under, Color{255, 255, 255}, Clamp01(cover)));
        }
    }
}

}  // namespace

Picture DrawMenuFace(const std::string& word, const std::string& fontFile, double scale)
{
    const Grid grid{scale};
    Picture face(grid.Edge(FaceWidth), grid.Edge(FaceHeight), Rgb8{0, 0, 0});
    DrawPlate(face, {0, 0, 198, 99, 46, 251}, grid);
    DrawWord(face, word, fontFile, 102, grid);
    // The button leaves out the colour of this pixel, so it must be the only one.
    const Rgb8 key{59, 59, 59};
    for (Rgb8& p : face.pixels)
        if (p == key) p = {58, 58, 58};
    face.At(0, face.height - 1) = key;
    return face;
}

Picture DrawCloseFace(const std::string& word, const std::string& fontFile, double scale)
{
    // A band that leaves the bottom-left corner black, which the button then leaves
    // out together with the rest of the black around the band.
    const Grid grid{scale};
    Picture face(grid.Edge(FaceWidth), grid.Edge(FaceHeight), Rgb8{0, 0, 0});
    DrawPlate(face, {0, 14, 198, 81, 14 + 24, 198 + 81 - 24}, grid);
    DrawWord(face, word, fontFile, 100, grid);
    return face;
}

IconPicture DrawIcon()
{
    enum : std::uint8_t { Black = 0, Olive = 3, Silver = 7, Grey = 8, Yellow = 11 };
    IconPicture icon;
    icon.palette = {{{0, 0, 0},
                     {128, 0, 0},
                     {0, 128, 0},
                     {128, 128, 0},
                     {0, 0, 128},
                     {128, 0, 128},
                     {0, 128, 128},
                     {192, 192, 192},
                     {128, 128, 128},
                     {255, 0, 0},
                     {0, 255, 0},
                     {255, 255, 0},
                     {0, 0, 255},
                     {255, 0, 255},
                     {0, 255, 255},
                     {255, 255, 255}}};
    icon.indices.assign(32 * 32, Black);
    auto set = [&](int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) icon.indices[std::size_t(y * 32 + x)] = c;
    };
    auto line = [&](Vec2 a, Vec2 b, std::uint8_t c) {
        int steps = int(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))));
        for (int i = 0; i <= steps; ++i) {
            Vec2 p = Lerp(a, b, steps ? float(i) / float(steps) : 0.f);
            set(int(std::floor(p.x)), int(std::floor(p.y)), c);
        }
    };
    auto blob = [&](Vec2 c, float along, float across, std::uint8_t colour) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (EllipseDist({x + 0.5f, y + 0.5f}, c, along, across, Pi / 4) < 0) set(x, y, colour);
    };

    // The louse lies along the diagonal, head to the upper left. Legs: three a side
    // from the thorax, bent at the knee; the side below the diagonal mirrors the other.
    const std::vector<std::vector<Vec2>> legs = {
        {{16, 12}, {18, 8}, {18, 4}, {16, 2}},
        {{18, 14}, {22, 10}, {24, 6}, {24, 3}},
        {{20, 17}, {25, 14}, {28, 14}, {30, 16}},
        // Feelers.
        {{7, 5}, {6, 2}, {4, 0}},
    };
    for (const auto& leg : legs)
        for (std::size_t i = 0; i + 1 < leg.size(); ++i) {
            line(leg[i] + Vec2{0.5f, 0.5f}, leg[i + 1] + Vec2{0.5f, 0.5f}, Olive);
            line(Vec2{leg[i].y, leg[i].x} + Vec2{0.5f, 0.5f},
                 Vec2{leg[i + 1].y, leg[i + 1].x} + Vec2{0.5f, 0.5f}, Olive);
        }

    blob({21.5f, 21.5f}, 9.6f, 6.2f, Olive);  // abdomen
    blob({14.f, 14.f}, 3.6f, 3.9f, Olive);    // thorax
    blob({8.6f, 8.6f}, 4.2f, 3.8f, Grey);     // head
    // Segments of the abdomen as dark grooves across the body.
    for (int s : {37, 41, 45, 49})
        for (int x = 0; x < 32; ++x) {
            int y = s - x;
            if (y >= 0 && y < 32 && EllipseDist({x + 0.5f, y + 0.5f}, {21.5f, 21.5f}, 8.6f, 5.f, Pi / 4) < 0)
                set(x, y, Black);
        }
    set(7, 7, Silver);
    set(8, 7, Silver);
    set(7, 8, Silver);
    // Eyes on either side of the head.
    for (auto [x, y] : {std::pair{9, 5}, {10, 5}, {10, 6}, {5, 9}, {5, 10}, {6, 10}}) set(x, y, Yellow);
    return icon;
}
