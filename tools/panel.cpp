// The status panel and the cartridge that stands on it.
#include "pictures.h"

namespace {

// Designed for a 1024-pixel screen, where the strip is 1028 wide and shows it
// pixel for pixel; wider screens repeat columns, which a surface that changes only
// from row to row does not show.
constexpr int PanelWidth = 1028;
constexpr int PanelHeight = 100;
constexpr float BarLeft = 10, BarRight = 1018, BarTop = 5, BarBottom = 97;
constexpr float BarRadius = 16;
constexpr Color BarEdge{70, 44, 24};

// The hair's usual colour, behind the bar's rounded fringe.
constexpr Color HairMatte{58, 38, 24};

// The cartridge stands with its top on this row of the strip.
constexpr int CartridgeTop = 15;

// A turned metal surface seen from the side, `across` running from -1 at its left
// edge to 1 at its right: lit from the left, with a sharp glint and a little light
// thrown back onto the shaded edge.
Color PolishedMetal(const Material& m, float across)
{
    const float t = std::clamp(across, -1.f, 1.f);
    const float light = Clamp01(0.72f - 0.55f * t - 0.4f * t * t);
    Color c = light < 0.5f ? Mix(m.dark, m.mid, light * 2) : Mix(m.mid, m.light, light * 2 - 1);
    const float glint = std::exp(-((t + 0.42f) / 0.14f) * ((t + 0.42f) / 0.14f));
    c = Mix(c, m.glint, glint * m.gloss);
    return Mix(c, m.mid, SmoothStep(0.7f, 0.95f, t) * 0.35f);
}

}  // namespace

Color PanelSurface(float y)
{
    // Ivory that darkens a little downwards, with a lit lip under the top edge, a
    // shaded one above the bottom edge, and a fine engraved line near each.
    const float t = Clamp01((y - BarTop) / (BarBottom - BarTop));
    Color c = Mix(Color{244, 236, 216}, Color{206, 190, 160}, t);
    c = Mix(c, Color{252, 249, 240}, 1 - SmoothStep(BarTop + 2, BarTop + 6, y));
    c = Mix(c, Color{150, 124, 92}, SmoothStep(BarBottom - 8, BarBottom - 2, y) * 0.8f);
    auto line = [&](float row, Color ink, float strength) {
        float d = std::abs(y - row);
        c = Mix(c, ink, Clamp01(1 - d) * strength);
    };
    line(10.5f, Color{176, 150, 112}, 0.8f);
    line(11.5f, Color{255, 252, 242}, 0.6f);
    line(88.5f, Color{160, 134, 98}, 0.8f);
    line(89.5f, Color{246, 236, 214}, 0.6f);
    return c;
}

Picture DrawPanel()
{
    Layer layer(PanelWidth, PanelHeight);
    const Vec2 centre{(BarLeft + BarRight) / 2, (BarTop + BarBottom) / 2};
    const Vec2 half{(BarRight - BarLeft) / 2, (BarBottom - BarTop) / 2};
    auto bar = [&](Vec2 p) { return RoundRectDist(p, centre, half, BarRadius); };
    const Box all{0, 0, PanelWidth, PanelHeight};
    Paint(layer, all, bar, [](Vec2) { return BarEdge; });
    Paint(
        layer, all, [&](Vec2 p) { return bar(p) + 2; },
        [&](Vec2 p) {
            Color c = PanelSurface(p.y);
            // The rounded ends darken towards the rim, like the long edges.
            float rim = SmoothStep(-7.f, -2.f, bar(p));
            float ends =
                SmoothStep(BarLeft + 20, BarLeft + 6, p.x) + SmoothStep(BarRight - 20, BarRight - 6, p.x);
            return Mix(c, Color{150, 124, 92}, rim * Clamp01(ends) * 0.6f);
        });
    return OnKeyColor(layer, PanelKey, HairMatte, 0.5f);
}

Picture DrawCartridge()
{
    constexpr int Width = 40, Height = 70;
    Layer layer(Width, Height);
    const float cx = Width / 2.f;
    const Box all{0, 0, Width, Height};
    const Material brass{{118, 80, 22}, {204, 160, 66}, {246, 220, 134}, {255, 248, 222}, 30, 0.8f};
    const Material copper{{110, 44, 20}, {186, 96, 50}, {238, 162, 112}, {255, 228, 204}, 30, 0.8f};
    const Color edge{62, 38, 12};

    auto bullet = [&](Vec2 p) {
        return std::min(RoundRectDist(p, {cx, 21.5f}, {10.5f, 6.5f}, 0.5f),
                        EllipseDist(p, {cx, 16}, 10.5f, 13.5f));
    };
    auto body = [&](Vec2 p) { return RoundRectDist(p, {cx, 43.5f}, {12, 16}, 1.2f); };
    auto groove = [&](Vec2 p) { return RoundRectDist(p, {cx, 60.5f}, {10.2f, 1.6f}, 0.4f); };
    auto rim = [&](Vec2 p) { return RoundRectDist(p, {cx, 64}, {12.4f, 2.2f}, 1.0f); };
    auto whole = [&](Vec2 p) { return std::min({bullet(p), body(p), groove(p), rim(p)}); };

    // A soft shadow to the lower right on the panel.
    Paint(
        layer, all,
        [&](Vec2 p) {
            return (whole(p - Vec2{2.5f, 1.5f}) - 0.5f) / 2.5f;
        },
        [](Vec2) {
            return Color{90, 70, 44};
        },
        0.3f);

    Paint(
        layer, all, [&](Vec2 p) { return whole(p) - 1; }, [&](Vec2) { return edge; });
    auto cylinder = [&](const Material& m, float radius) {
        return [&m, radius, cx](Vec2 p) { return PolishedMetal(m, (p.x - cx) / radius); };
    };
    Paint(layer, all, rim, cylinder(brass, 12.4f));
    Paint(layer, all, groove,
          cylinder(Material{brass.dark * 0.8f, brass.dark, brass.mid, brass.light, 20, 0.4f}, 10.2f));
    Paint(layer, all, body, cylinder(brass, 12));
    Paint(layer, all, bullet, [&](Vec2 p) {
        // The nose rounds off towards the top, the shank is a plain cylinder.
        Color side = PolishedMetal(copper, (p.x - cx) / 10.5f);
        if (p.y >= 16) return side;
        return Mix(side, Lit(copper, DomeNormal(p, {cx, 16}, 10.5f, 13.5f, 0, 1)), SmoothStep(16, 8, p.y));
    });
    // The case mouth and the rim's edge, and the line where the rim meets the groove.
    for (float row : {27.8f, 59.2f, 62.1f}) {
        Paint(
            layer, all, [&](Vec2 p) { return std::max(std::abs(p.y - row) - 0.45f, whole(p) + 0.5f); },
            [&](Vec2) { return edge; }, 0.75f);
    }

    // The panel lies under the cartridge, row for row, so its fringe and shadow are
    // mixed with the panel itself; only bare panel becomes the white key.
    Picture out(Width, Height, CartridgeKey);
    for (int y = 0; y < Height; ++y) {
        Color under = PanelSurface(float(y + CartridgeTop) + 0.5f);
        for (int x = 0; x < Width; ++x) {
            float a = layer.AlphaAt(x, y);
            if (a < 0.02f) continue;
            Rgb8 c = ToRgb8(layer.ColorAt(x, y) + under * (1 - a));
            if (c == CartridgeKey) c.b = 254;
            out.At(x, y) = c;
        }
    }
    return out;
}
