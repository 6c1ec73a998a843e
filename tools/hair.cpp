// The background: a close look at wavy hair, thousands of shaded strands laid down
// from the deepest, darkest layer to the glossy top one.
#include <vector>

#include "pictures.h"

namespace {

constexpr int Width = 2560;
constexpr int Height = 1440;

// The hair runs from the upper left to the lower right in waves.
constexpr float MainAngle = 0.36f;
constexpr float WaveLength = 520;
constexpr float WaveSwing = 0.34f;

float FlowAngle(Vec2 p)
{
    Vec2 main{std::cos(MainAngle), std::sin(MainAngle)};
    float along = Dot(p, main);
    float across = Dot(p, Vec2{-main.y, main.x});
    // The waves drift out of step across the head, as real waves do.
    float phase = 10.f * Fbm(across / 760.f, along / 1900.f, 3, 11);
    float swing = WaveSwing * (0.6f + 0.8f * Fbm(p.x / 1400.f, p.y / 1400.f, 2, 23));
    float wander = 0.5f * (Fbm(p.x / 700.f, p.y / 700.f, 3, 37) - 0.5f);
    return MainAngle + swing * std::sin(2 * Pi * along / WaveLength + phase) + wander;
}

struct Shade {
    Color base;
    float weight;
};

// Hair colours: mostly browns, some chestnut, a few streaks of blonde.
const Shade Shades[] = {
    {{44, 28, 17}, 3},     {{70, 45, 27}, 4},      {{96, 62, 36}, 4},       {{122, 74, 40}, 2},
    {{140, 98, 58}, 1.6f}, {{178, 136, 84}, 0.6f}, {{206, 166, 108}, 0.2f},
};

Color PickShade(Random& random)
{
    float total = 0;
    for (const Shade& s : Shades) total += s.weight;
    float pick = random.Range(0, total);
    for (const Shade& s : Shades) {
        if (pick < s.weight) return s.base;
        pick -= s.weight;
    }
    return Shades[0].base;
}

// The canvas, and for the strand being laid down how much of each pixel it covers
// and in which colour, so that its overlapping pieces blend into it once.
class HairCanvas {
public:
    HairCanvas()
        : image_(Width * Height), owner_(Width * Height, -1), cover_(Width * Height), tint_(Width * Height)
    {
    }

    Color& At(int x, int y) { return image_[std::size_t(y) * Width + std::size_t(x)]; }

    void Touch(int strand, int x, int y, float cover, Color tint)
    {
        std::size_t i = std::size_t(y) * Width + std::size_t(x);
        if (owner_[i] != strand) {
            owner_[i] = strand;
            cover_[i] = 0;
            touched_.push_back(i);
        }
        if (cover > cover_[i]) {
            cover_[i] = cover;
            tint_[i] = tint;
        }
    }

    void Settle(float opacity)
    {
        for (std::size_t i : touched_) image_[i] = Mix(image_[i], tint_[i], cover_[i] * opacity);
        touched_.clear();
    }

private:
    std::vector<Color> image_;
    std::vector<int> owner_;
    std::vector<float> cover_;
    std::vector<Color> tint_;
    std::vector<std::size_t> touched_;
};

struct StrandPoint {
    Vec2 at;
    float radius;
    float angle;
};

std::vector<StrandPoint> GrowStrand(Random& random, Vec2 start, float length, float radius, float bias)
{
    constexpr float Step = 3;
    const int steps = int(length / Step);
    const float wobbleSeed = random.Range(0, 1000);
    std::vector<StrandPoint> forward, backward;
    for (int dir : {1, -1}) {
        auto& out = dir > 0 ? forward : backward;
        Vec2 p = start;
        for (int i = 0; i < steps / 2; ++i) {
            float wobble = 0.12f * (ValueNoise(wobbleSeed + float(i * dir) / 60.f, 0.5f, 5) - 0.5f);
            float angle = FlowAngle(p) + bias + wobble;
            out.push_back({p, radius, angle});
            p = p + Vec2{std::cos(angle), std::sin(angle)} * (Step * float(dir));
        }
    }
    std::vector<StrandPoint> strand(backward.rbegin(), backward.rend());
    strand.insert(strand.end(), forward.begin() + (forward.empty() ? 0 : 1), forward.end());
    // The ends thin out to a point.
    for (std::size_t i = 0; i < strand.size(); ++i) {
        float t = float(i) / float(std::max<std::size_t>(strand.size() - 1, 1));
        float taper = std::min(SmoothStep(0.f, 0.12f, t), SmoothStep(1.f, 0.88f, t));
        strand[i].radius *= 0.25f + 0.75f * taper;
    }
    return strand;
}

}  // namespace

Picture DrawHair()
{
    HairCanvas canvas;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            float n = Fbm(x / 300.f, y / 300.f, 4, 3);
            canvas.At(x, y) = Mix(Color{18, 11, 7}, Color{44, 28, 17}, n);
        }

    Random random(0x4A1C);
    constexpr int Layers = 4;
    const int perLayer[Layers] = {1300, 1300, 1150, 900};
    int strandId = 0;
    for (int layer = 0; layer < Layers; ++layer) {
        // Deeper layers lie in the shade of the ones above them.
        const float depth = 0.42f + 0.58f * float(layer) / float(Layers - 1);
        for (int n = 0; n < perLayer[layer]; ++n, ++strandId) {
            Vec2 start{random.Range(-300, Width + 300), random.Range(-300, Height + 300)};
            bool stray = random.Uniform() < 0.04f;
            float length = stray ? random.Range(300, 700) : random.Range(700, 1800);
            float radius = stray ? random.Range(1.2f, 2.0f) : random.Range(2.3f, 4.6f);
            float bias = stray ? random.Range(-0.6f, 0.6f) : random.Range(-0.07f, 0.07f);
            Color base = PickShade(random) * random.Range(0.85f, 1.12f);
            float glossPhase = random.Range(0, 100);
            auto strand = GrowStrand(random, start, length, radius, bias);

            for (std::size_t i = 0; i + 1 < strand.size(); ++i) {
                const StrandPoint& a = strand[i];
                const StrandPoint& b = strand[i + 1];
                float r = std::max(a.radius, b.radius);
                Box box = Around(a.at, b.at, r + 1.5f);
                box.x0 = std::max(box.x0, 0);
                box.y0 = std::max(box.y0, 0);
                box.x1 = std::min(box.x1, Width);
                box.y1 = std::min(box.y1, Height);
                if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;

                // Sheen: a strand shines where it turns square to the light, so the
                // waves carry bands of gloss; it fades in patches along the head.
                float turn = a.angle - (MainAngle - 0.12f);
                float sheen = std::exp(-(turn * turn) / (0.018f));
                float patch = Fbm(a.at.x / 500.f, a.at.y / 500.f, 2, 71);
                sheen *= SmoothStep(0.3f, 0.7f, patch);
                float along = 0.86f + 0.28f * ValueNoise(glossPhase + float(i) / 40.f, 1.5f, 9);
                float light = depth * along * (0.78f + 0.22f * std::cos(turn * 2.2f));
                Color lit = base * light;
                Color shine = Mix(lit, Color{232, 200, 152}, 0.45f * sheen * depth);

                for (int y = box.y0; y < box.y1; ++y) {
                    for (int x = box.x0; x < box.x1; ++x) {
                        Vec2 p{x + 0.5f, y + 0.5f};
                        float d = SegmentDist(p, a.at, b.at);
                        float cover = Clamp01(a.radius - d + 0.5f);
                        if (cover <= 0) continue;
                        // Round in section: darker towards its edges, brightest off centre.
                        float s = std::min(d / std::max(a.radius, 0.5f), 1.f);
                        float round = 0.62f + 0.38f * std::sqrt(1 - s * s);
                        canvas.Touch(strandId, x, y, cover, shine * round);
                    }
                }
            }
            canvas.Settle(stray ? 0.7f : 0.96f);
        }
    }

    Picture out(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) out.At(x, y) = ToRgb8(canvas.At(x, y));
    return out;
}
