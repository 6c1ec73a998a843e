// The two help pictures: a mouse seen from above with the button to press lit red.
#include <vector>

#include "pictures.h"

namespace {

struct MouseLayout {
    int width, height;
    Vec2 centre;          // of the body
    Vec2 cableEnd;        // where the cable leaves the picture
    float raysDirection;  // +1: the marked button is on the right
};

constexpr float BodyHalfWidth = 30;
constexpr float BodyHalfHeight = 45;

// The body: a rounded egg, a little wider at the palm than at the buttons.
std::vector<Vec2> BodyOutline(Vec2 c)
{
    std::vector<Vec2> v;
    constexpr int Points = 96;
    for (int i = 0; i < Points; ++i) {
        float a = 2 * Pi * float(i) / float(Points);
        float ca = std::cos(a), sa = std::sin(a);
        auto squircle = [](float v) { return (v < 0 ? -1.f : 1.f) * std::pow(std::abs(v), 0.78f); };
        float widen = 1 + 0.06f * sa;
        v.push_back({c.x + BodyHalfWidth * widen * squircle(ca), c.y + BodyHalfHeight * squircle(sa)});
    }
    return v;
}

float PolylineDist(Vec2 p, const std::vector<Vec2>& line)
{
    float d = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, SegmentDist(p, line[i], line[i + 1]));
    return d;
}

}  // namespace

Picture DrawMouse(bool leftButton)
{
    const MouseLayout layout = leftButton ? MouseLayout{92, 132, {54, 83}, {72, -2}, -1}
                                          : MouseLayout{130, 145, {62, 94}, {44, -2}, 1};
    Layer layer(layout.width, layout.height);
    const Box all{0, 0, layout.width, layout.height};
    const Vec2 c = layout.centre;
    const auto outline = BodyOutline(c);
    auto body = [&](Vec2 p) { return PolygonDist(p, outline); };
    // Where the buttons end and the palm begins: a shallow curve.
    auto buttonsEdge = [&](float x) {
        float u = (x - c.x) / BodyHalfWidth;
        return c.y - 12 + 6 * u * u;
    };
    const Material plastic{{112, 118, 128}, {190, 196, 206}, {236, 239, 244}, {250, 251, 253}, 26, 0.7f};
    const Material marked{{140, 16, 12}, {218, 46, 34}, {255, 126, 100}, {255, 222, 212}, 26, 0.8f};
    const Color seam{84, 90, 102};
    auto dome = [&](Vec2 p) {
        return DomeNormal(p, c + Vec2{0, 4}, BodyHalfWidth + 6, BodyHalfHeight + 8, 0, 0.8f);
    };

    // Shadow on the paper.
    Paint(
        layer, all,
        [&](Vec2 p) {
            return (body(p - Vec2{4, 5}) + 1) / 5;
        },
        [](Vec2) {
            return Color{96, 100, 112};
        },
        0.35f);

    // The cable, out of the front and up out of the picture.
    std::vector<Vec2> cable;
    const Vec2 front{c.x, c.y - BodyHalfHeight + 1};
    for (int i = 0; i <= 40; ++i) {
        float t = float(i) / 40;
        cable.push_back(
            Bezier(front, front + Vec2{0, -18}, layout.cableEnd + Vec2{0, 22}, layout.cableEnd, t));
    }
    Paint(
        layer, all, [&](Vec2 p) { return PolylineDist(p, cable) - 2.6f; },
        [](Vec2) {
            return Color{60, 64, 72};
        });
    Paint(
        layer, all, [&](Vec2 p) { return PolylineDist(p, cable) - 1.6f; },
        [](Vec2) {
            return Color{120, 126, 138};
        });

    Paint(
        layer, all, [&](Vec2 p) { return body(p) - 1.2f; }, [&](Vec2) { return seam * 0.8f; });
    Paint(layer, all, body, [&](Vec2 p) { return Lit(plastic, dome(p)); });
    // The button to press, lit red over the plastic.
    const float side = leftButton ? -1.f : 1.f;
    auto button = [&](Vec2 p) {
        return std::max({body(p) + 1.5f, p.y - buttonsEdge(p.x) + 1, side * (c.x - p.x) + 2});
    };
    Paint(layer, all, button, [&](Vec2 p) { return Lit(marked, dome(p)); });
    // Seams between the buttons and the palm, each with a lit lip below it.
    auto seams = [&](Vec2 p, float shift) {
        float split = std::max(std::abs(p.x - c.x) - 0.6f, p.y - buttonsEdge(p.x) - shift);
        float cross = std::abs(p.y - shift - buttonsEdge(p.x)) - 0.6f;
        return std::max(std::min(split, cross), body(p) + 1.5f);
    };
    Paint(
        layer, all, [&](Vec2 p) { return seams(p, 1); },
        [](Vec2) {
            return Color{244, 246, 250};
        },
        0.6f);
    Paint(
        layer, all, [&](Vec2 p) { return seams(p, 0); }, [&](Vec2) { return seam; });
    // The wheel in its slot.
    const Vec2 wheel{c.x, c.y - 29};
    Paint(
        layer, all,
        [&](Vec2 p) {
            return RoundRectDist(p, wheel, {5.5f, 10}, 5);
        },
        [](Vec2) {
            return Color{52, 56, 64};
        });
    Paint(
        layer, all,
        [&](Vec2 p) {
            return RoundRectDist(p, wheel, {3.6f, 8}, 3.6f);
        },
        [&](Vec2 p) {
            Color base =
                Lit(Material{{70, 74, 84}, {120, 126, 138}, {180, 186, 196}, {220, 224, 232}, 20, 0.5f},
                    CylinderNormal(p, {wheel.x, p.y}, {0, 1}, 3.6f));
            float ridge = 0.5f + 0.5f * std::cos((p.y - wheel.y) * 2.2f);
            return Mix(base, base * 0.7f, ridge * 0.5f);
        });

    // Click marks beside the marked button.
    const Vec2 origin = c + Vec2{side * 20, -34};
    for (float a : {-0.25f, 0.2f, 0.65f}) {
        float angle = (side > 0 ? 0.f : Pi) - side * a;
        Vec2 dir{std::cos(angle), std::sin(angle)};
        dir = Rotate(dir, side * -0.35f);
        Vec2 from = origin + dir * 16, to = origin + dir * 27;
        Paint(
            layer, Around(from, to, 4), [&](Vec2 p) { return RoundConeDist(p, from, 2.2f, to, 1.1f); },
            [](Vec2) {
                return Color{226, 52, 30};
            });
    }

    Picture out(layout.width, layout.height, Rgb8{255, 255, 255});
    Composite(out, layer);
    return out;
}
