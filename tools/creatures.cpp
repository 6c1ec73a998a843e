// The two lice and the explosion that replaces a louse that was hit.
#include <vector>

#include "pictures.h"

namespace {

// Fringe pixels are mixed with the hair's usual colour, which lies behind them in
// the game; half-covered pixels and fainter ones are left to the key colour.
constexpr Color HairMatte{58, 38, 24};
constexpr float Fringe = 0.42f;

constexpr int LouseWidth = 112;
constexpr int LouseHeight = 80;

struct LouseLook {
    Material shell;  // the chitin of head, thorax and abdomen
    Material limb;   // legs and feelers
    Color outline;
    Color groove;  // the furrows between the abdomen's segments
    Color gut;     // the gut, seen through the shell
    float gutOpacity;
    Color eye;
    Color rim;        // light caught on the far edges, which lifts the shell off the hair
    float frost = 0;  // how much of the shell glitters with rime
};

LouseLook LookOf(LouseKind kind)
{
    if (kind == LouseKind::Wood)
        return {{{104, 50, 18}, {178, 100, 40}, {230, 160, 84}, {255, 234, 196}, 22, 0.75f},
                {{116, 62, 26}, {188, 122, 58}, {236, 182, 112}, {255, 236, 200}, 18, 0.5f},
                {46, 20, 6},
                {96, 44, 14},
                {74, 16, 8},
                0.6f,
                {24, 8, 2},
                {255, 196, 120}};
    return {{{104, 146, 186}, {178, 212, 234}, {226, 243, 252}, {250, 253, 255}, 22, 0.75f},
            {{112, 156, 194}, {188, 220, 240}, {232, 246, 253}, {250, 253, 255}, 18, 0.5f},
            {26, 58, 98},
            {108, 148, 190},
            {112, 140, 204},
            0.35f,
            {14, 34, 78},
            {170, 236, 255},
            0.5f};
}

// Where a louse is painted. The game's pictures take the drawing as it is, one unit
// a pixel; an icon turns and scales it about its centre, and keeps the thin parts
// (legs, feelers, outlines) at least a pixel wide and leaves out details smaller
// than a pixel, so that the louse still reads at 16 pixels.
class LouseCanvas {
public:
    explicit LouseCanvas(Layer& layer) : layer_(layer) {}
    LouseCanvas(Layer& layer, float scale, float angle, Vec2 centre)
        : layer_(layer), identity_(false), scale_(scale), angle_(angle), centre_(centre)
    {
    }

    // Pixels per unit of the drawing.
    float Scale() const { return scale_; }
    // A radius or width no thinner on the layer than `pixels`.
    float AtLeast(float units, float pixels) const { return std::max(units, pixels / scale_); }
    // Whether something `units` across covers at least a pixel.
    bool Shows(float units) const { return units * scale_ >= 1; }

    // A surface normal of the drawing as it faces on the layer, so that the light
    // stays at the upper left however the louse is turned.
    Vec3 Turn(Vec3 n) const
    {
        if (identity_) return n;
        Vec2 xy = Rotate({n.x, n.y}, angle_);
        return {xy.x, xy.y, n.z};
    }

    template <class Dist, class Shade>
    void Paint(Box box, Dist&& dist, Shade&& shade, float opacity = 1.f)
    {
        if (identity_) {
            ::Paint(layer_, box, dist, shade, opacity);
            return;
        }
        ::Paint(
            layer_, ToPixels(box), [&](Vec2 p) { return dist(ToUnits(p)) * scale_; },
            [&](Vec2 p) { return shade(ToUnits(p)); }, opacity);
    }

private:
    static constexpr Vec2 Middle{LouseWidth / 2.f, LouseHeight / 2.f};

    Vec2 ToUnits(Vec2 pixel) const { return Rotate(pixel - centre_, -angle_) * (1 / scale_) + Middle; }
    // The pixels a box of the drawing covers once turned, with a margin for the
    // widened strokes.
    Box ToPixels(Box units) const
    {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Vec2 corner : {Vec2{float(units.x0), float(units.y0)}, Vec2{float(units.x1), float(units.y0)},
                            Vec2{float(units.x0), float(units.y1)}, Vec2{float(units.x1), float(units.y1)}}) {
            Vec2 p = Rotate(corner - Middle, angle_) * scale_ + centre_;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return Around({x0, y0}, {x1, y1}, 2);
    }

    Layer& layer_;
    bool identity_ = true;
    float scale_ = 1;
    float angle_ = 0;
    Vec2 centre_ = Middle;
};

// A leg or feeler as a chain of joints; each piece tapers from one radius to the next.
struct Limb {
    std::vector<Vec2> joints;
    std::vector<float> radii;
};

Vec2 Flip(Vec2 p)
{
    return {p.x, float(LouseHeight) - p.y};
}
Limb Flip(Limb limb)
{
    for (Vec2& p : limb.joints) p = Flip(p);
    return limb;
}

void PaintLimb(LouseCanvas& canvas, const Limb& limb, const Material& material, Color outline, float gap)
{
    for (std::size_t i = 0; i + 1 < limb.joints.size(); ++i) {
        Vec2 a = limb.joints[i], b = limb.joints[i + 1];
        // A small gap between pieces shows the joints, as on a real leg.
        Vec2 dir = Normalize(b - a);
        Vec2 bEnd = b - dir * gap;
        float ra = canvas.AtLeast(limb.radii[i], 0.5f), rb = canvas.AtLeast(limb.radii[i + 1], 0.5f);
        Box box = Around(a, bEnd, std::max(ra, rb) + 2);
        auto dist = [&](Vec2 p) { return RoundConeDist(p, a, ra, bEnd, rb); };
        canvas.Paint(
            box, [&](Vec2 p) { return dist(p) - 0.9f; }, [&](Vec2) { return outline; });
        canvas.Paint(box, dist, [&](Vec2 p) {
            float t = Clamp01(Dot(p - a, dir) / std::max(Length(bEnd - a), 0.01f));
            float r = ra + (rb - ra) * t;
            return Lit(material, canvas.Turn(CylinderNormal(p, a, dir, r)));
        });
    }
}

// The shell of a body part: a lit dome, its lower right edge catching light from
// behind, and for the arctic louse a sprinkling of rime.
Color ShellAt(const LouseCanvas& canvas, const LouseLook& look, Vec2 p, Vec2 centre, float rx, float ry,
              float flat)
{
    Vec3 n = canvas.Turn(DomeNormal(p, centre, rx, ry, 0, flat));
    Color c = Lit(look.shell, n);
    float edge = (1 - n.z) * (1 - n.z);
    float behind = Clamp01(0.6f * n.x + 0.8f * n.y);
    c = Mix(c, look.rim, Clamp01(edge * behind * 1.6f));
    if (look.frost > 0) {
        float grain = ValueNoise(p.x * 0.9f, p.y * 0.9f, 41);
        c = Mix(c, Color{238, 250, 255}, SmoothStep(0.72f, 0.9f, grain) * look.frost);
        c = Mix(c, look.shell.dark, SmoothStep(0.25f, 0.1f, grain) * look.frost * 0.35f);
    }
    return c;
}

void PaintLouse(LouseCanvas& canvas, const LouseLook& look)
{
    const float mid = LouseHeight / 2.f;
    // The dark edge of the body parts, which keeps a small icon off a light ground.
    const float outline = canvas.AtLeast(1.1f, 0.5f);

    // Legs: three a side, all from the thorax, each ending in the claw that holds a hair.
    const std::vector<Limb> legs = {
        {{{82, 33}, {88, 23}, {95, 16}, {97.5f, 10.5f}, {95, 7.5f}}, {2.9f, 2.5f, 2.1f, 1.2f, 0.5f}},
        {{{76.5f, 31}, {77, 20}, {72.5f, 11}, {67.5f, 8}, {65, 10.5f}}, {3.0f, 2.6f, 2.1f, 1.2f, 0.5f}},
        {{{71, 33}, {63, 24}, {54.5f, 17.5f}, {48.5f, 16}, {47, 19}}, {3.0f, 2.6f, 2.1f, 1.2f, 0.5f}},
    };
    for (const Limb& leg : legs) {
        PaintLimb(canvas, leg, look.limb, look.outline, 0.6f);
        PaintLimb(canvas, Flip(leg), look.limb, look.outline, 0.6f);
    }
    // Feelers: five beads each, forward and out from the head.
    const Limb feeler{
        {{99, 35}, {102.3f, 30.5f}, {105, 26.5f}, {106.8f, 22.6f}, {108, 18.8f}, {108.4f, 15.6f}},
        {1.9f, 1.7f, 1.6f, 1.5f, 1.4f, 1.2f}};
    PaintLimb(canvas, feeler, look.limb, look.outline, 0.7f);
    PaintLimb(canvas, Flip(feeler), look.limb, look.outline, 0.7f);

    // Abdomen: an oval with a scalloped rim, one lobe per segment.
    const Vec2 abdomen{38, mid};
    const float arx = 31, ary = 20.5f;
    std::vector<Vec2> lobes;
    for (float x : {13.f, 21.5f, 30.f, 38.5f, 47.f, 55.5f}) {
        float u = (x - abdomen.x) / arx;
        float rim = ary * std::sqrt(std::max(1 - u * u, 0.f));
        lobes.push_back({x, mid - rim + 1.6f});
        lobes.push_back({x, mid + rim - 1.6f});
    }
    auto abdomenDist = [&](Vec2 p) {
        float d = EllipseDist(p, abdomen, arx, ary);
        for (Vec2 c : lobes) d = SmoothMin(d, CircleDist(p, c, 4.3f), 1.6f);
        return d;
    };
    Box body = {0, 0, LouseWidth, LouseHeight};
    canvas.Paint(
        body, [&](Vec2 p) { return abdomenDist(p) - outline; }, [&](Vec2) { return look.outline; });
    canvas.Paint(body, abdomenDist, [&](Vec2 p) {
        Color c = ShellAt(canvas, look, p, abdomen, arx + 3, ary + 3, 0.55f);
        // The paratergal plates along the rim are darker than the back.
        float rim = SmoothStep(-6.f, -1.5f, abdomenDist(p));
        return Mix(c, look.groove, rim * 0.45f);
    });
    // The gut shows through the middle of the back: a dark, uneven shape with a soft edge.
    auto gut = [&](Vec2 p) {
        float wobble = ValueNoise(p.x / 4.5f, p.y / 4.5f, 17) - 0.5f;
        return std::max((EllipseDist(p, {45, mid}, 17, 7.5f) + wobble * 6) / 2.2f, abdomenDist(p) + 4);
    };
    canvas.Paint(
        body, gut, [&](Vec2) { return look.gut; }, look.gutOpacity);
    // Furrows between the segments, bowed towards the tail, with a lit lip behind each;
    // where they would lie closer than a pixel or two they only muddy the back.
    for (float x : {17.f, 25.5f, 34.f, 42.5f, 51.f, 59.5f}) {
        if (!canvas.Shows(4)) break;
        auto furrow = [&](Vec2 p, float shift) {
            float v = (p.y - mid) / ary;
            float cx = x + shift - 3.5f * (1 - v * v);
            return std::max(std::abs(p.x - cx) - 0.55f, abdomenDist(p) + 2.5f);
        };
        canvas.Paint(
            body, [&](Vec2 p) { return furrow(p, 1.2f); },
            [&](Vec2 p) { return ShellAt(canvas, look, p, abdomen, arx + 3, ary + 3, 0.55f); }, 0.55f);
        canvas.Paint(
            body, [&](Vec2 p) { return furrow(p, 0); }, [&](Vec2) { return look.groove; }, 0.9f);
    }
    // Breathing pores, one per segment on each side.
    for (std::size_t i = 0; i < lobes.size() && canvas.Shows(1.6f); ++i) {
        Vec2 c = lobes[i];
        c.y += (c.y < mid ? 3.2f : -3.2f);
        canvas.Paint(
            Around(c, c, 3), [&](Vec2 p) { return CircleDist(p, c, 0.8f); },
            [&](Vec2) { return look.outline; }, 0.8f);
    }
    // A few bristles on the rim.
    for (std::size_t i = 0; i < lobes.size() && canvas.Shows(2.6f); ++i) {
        Vec2 c = lobes[i];
        Vec2 out = Normalize(c - abdomen);
        Vec2 a = c + out * 4.4f, b = c + out * 7.f + Vec2{-1.2f, 0};
        canvas.Paint(
            Around(a, b, 2), [&](Vec2 p) { return SegmentDist(p, a, b) - 0.35f; },
            [&](Vec2) { return look.outline; }, 0.85f);
    }

    // Thorax, then the head, each outlined over what lies behind it.
    const Vec2 thorax{77, mid};
    auto thoraxDist = [&](Vec2 p) { return EllipseDist(p, thorax, 9.5f, 12.f); };
    canvas.Paint(
        body, [&](Vec2 p) { return thoraxDist(p) - outline; }, [&](Vec2) { return look.outline; });
    canvas.Paint(body, thoraxDist, [&](Vec2 p) { return ShellAt(canvas, look, p, thorax, 10.5f, 13, 0.6f); });
    canvas.Paint(
        body, [&](Vec2 p) { return std::max(std::abs(p.y - mid) - 0.5f, thoraxDist(p) + 3); },
        [&](Vec2) { return look.groove; }, 0.35f);

    const Vec2 head{94, mid};
    auto headDist = [&](Vec2 p) {
        return SmoothMin(EllipseDist(p, head, 10, 8.2f), EllipseDist(p, {101.5f, mid}, 6, 5.4f), 2.5f);
    };
    canvas.Paint(
        body, [&](Vec2 p) { return headDist(p) - outline; }, [&](Vec2) { return look.outline; });
    canvas.Paint(body, headDist, [&](Vec2 p) { return ShellAt(canvas, look, p, {96, mid}, 12, 9.5f, 0.6f); });
    // Eyes bulge on either side behind the feelers, each with a glint.
    for (float s : {-1.f, 1.f}) {
        Vec2 eye{91.5f, mid + s * 7.6f};
        canvas.Paint(
            Around(eye, eye, 4), [&](Vec2 p) { return EllipseDist(p, eye, 2.4f, 1.9f); },
            [&](Vec2) { return look.eye; });
        if (!canvas.Shows(1.2f)) continue;
        Vec2 glint = eye + Vec2{-0.7f, -0.6f};
        canvas.Paint(
            Around(glint, glint, 2), [&](Vec2 p) { return CircleDist(p, glint, 0.6f); },
            [&](Vec2) { return look.shell.light; }, 0.8f);
    }
    // The mouth at the tip of the head.
    canvas.Paint(
        body,
        [&](Vec2 p) {
            return EllipseDist(p, {106, mid}, 1.6f, 2.2f);
        },
        [&](Vec2) { return look.groove; }, 0.8f);
}

}  // namespace

Picture DrawLouse(LouseKind kind)
{
    Layer layer(LouseWidth, LouseHeight);
    LouseCanvas canvas(layer);
    PaintLouse(canvas, LookOf(kind));
    return OnKeyColor(layer, LouseKey, HairMatte, Fringe);
}

Layer DrawDesktopIcon(int size)
{
    // The wood louse across the square, head to the upper left as on the window's
    // icon, scaled so that its legs and feelers just stay inside.
    constexpr float Span = 126;  // the turned louse's width and height, in units
    Layer layer(size, size);
    LouseCanvas canvas(layer, 0.96f * float(size) / Span, Pi * 1.25f, {size / 2.f, size / 2.f});
    PaintLouse(canvas, LookOf(LouseKind::Wood));
    return layer;
}

Picture DrawExplosion()
{
    // Drawn at the largest size the game shows it, 150 x 75, so that frame is sharp.
    constexpr int Width = 150, Height = 75;
    Layer layer(Width, Height);
    const Vec2 centre{Width / 2.f, Height / 2.f};
    Random random(0xB011);

    // A star of jagged points, squeezed to the 2 : 1 box.
    auto star = [&](int points, float tip, float valley, float jitter, float turn) {
        std::vector<Vec2> v;
        for (int i = 0; i < points * 2; ++i) {
            float angle = turn + Pi * float(i) / float(points) + random.Range(-0.12f, 0.12f);
            float r = (i % 2 == 0 ? tip : valley) * (1 + random.Range(-jitter, jitter));
            v.push_back({centre.x + std::cos(angle) * r * 70, centre.y + std::sin(angle) * r * 34});
        }
        return v;
    };
    const Box all{0, 0, Width, Height};
    struct Ring {
        std::vector<Vec2> outline;
        Color inner, outer;
    };
    const std::vector<Ring> rings = {
        {star(13, 0.93f, 0.6f, 0.05f, 0.1f), {236, 70, 16}, {150, 24, 8}},
        {star(11, 0.80f, 0.50f, 0.08f, 0.4f), {252, 158, 28}, {232, 84, 14}},
        {star(9, 0.58f, 0.36f, 0.08f, 0.2f), {255, 222, 80}, {250, 168, 30}},
        {star(7, 0.34f, 0.22f, 0.08f, 0.6f), {255, 250, 214}, {255, 226, 110}},
    };
    Paint(
        layer, all, [&](Vec2 p) { return PolygonDist(p, rings[0].outline) - 1.2f; },
        [](Vec2) {
            return Color{70, 10, 4};
        });
    for (const Ring& ring : rings) {
        Paint(
            layer, all, [&](Vec2 p) { return PolygonDist(p, ring.outline); },
            [&](Vec2 p) {
                Vec2 q = p - centre;
                float r = Length(Vec2{q.x / 72, q.y / 36});
                return Mix(ring.inner, ring.outer, SmoothStep(0.f, 1.f, r * 1.15f));
            });
    }
    return OnKeyColor(layer, LouseKey, HairMatte, Fringe);
}
