// Drawing primitives of the picture generator: colours and vectors, layers painted
// with anti-aliasing from signed distances, simple lighting, noise, a fixed random
// sequence, and the 8-bit pictures that end up in the files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

constexpr float Pi = 3.14159265358979f;

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float k)
{
    return {a.x * k, a.y * k};
}
inline float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec2 a)
{
    return std::sqrt(Dot(a, a));
}
inline Vec2 Normalize(Vec2 a)
{
    float l = Length(a);
    return l > 0 ? a * (1 / l) : Vec2{};
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t)
{
    return a + (b - a) * t;
}
inline Vec2 Rotate(Vec2 a, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
// The point of a cubic Bézier curve at t.
Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t);

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Normalize(Vec3 a)
{
    float l = std::sqrt(Dot(a, a));
    return l > 0 ? Vec3{a.x / l, a.y / l, a.z / l} : Vec3{0, 0, 1};
}

// A colour with channels from 0 to 255, kept as floats until the picture is written.
struct Color {
    float r = 0, g = 0, b = 0;
};
inline Color operator+(Color a, Color b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator*(Color a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline Color Mix(Color a, Color b, float t)
{
    return a * (1 - t) + b * t;
}
inline float Luma(Color c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

inline float Clamp01(float v)
{
    return std::clamp(v, 0.f, 1.f);
}
inline float SmoothStep(float e0, float e1, float v)
{
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Pixels (x0, y0) up to but not including (x1, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The pixels a shape within `margin` of the rectangle [a, b] can touch.
Box Around(Vec2 a, Vec2 b, float margin);

// A picture being painted: premultiplied colour and opacity per pixel.
class Layer {
public:
    Layer(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Paints `c` with opacity `alpha` over what the pixel holds.
    void Over(int x, int y, Color c, float alpha);
    Color ColorAt(int x, int y) const { return color_[Index(x, y)]; }
    float AlphaAt(int x, int y) const { return alpha_[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    int width_;
    int height_;
    std::vector<Color> color_;
    std::vector<float> alpha_;
};

// Paints the shape whose signed distance (in pixels, negative inside) `dist` gives,
// each pixel in the colour `shade` gives at its centre; edges are anti-aliased by the
// distance from the pixel's centre.
template <class Dist, class Shade>
void Paint(Layer& layer, Box box, Dist&& dist, Shade&& shade, float opacity = 1.f)
{
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, layer.Width());
    box.y1 = std::min(box.y1, layer.Height());
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            float cover = Clamp01(0.5f - dist(p));
            if (cover > 0) layer.Over(x, y, shade(p), cover * opacity);
        }
    }
}

// Signed distances, negative inside.
float CircleDist(Vec2 p, Vec2 c, float r);
float EllipseDist(Vec2 p, Vec2 c, float rx, float ry, float angle = 0);
float SegmentDist(Vec2 p, Vec2 a, Vec2 b);
// A capsule whose radius runs from ra at a to rb at b.
float RoundConeDist(Vec2 p, Vec2 a, float ra, Vec2 b, float rb);
float RoundRectDist(Vec2 p, Vec2 centre, Vec2 half, float radius);
float PolygonDist(Vec2 p, const std::vector<Vec2>& v);
float SmoothMin(float a, float b, float k);

// The surface normal of a dome standing on an ellipse; `flat` < 1 flattens it.
Vec3 DomeNormal(Vec2 p, Vec2 c, float rx, float ry, float angle, float flat);
// The normal of a cylinder lying along `axis` with radius r through `c`.
Vec3 CylinderNormal(Vec2 p, Vec2 c, Vec2 axis, float r);

// A material lit from the upper left and the front: the shadowed, middle and lit
// tones, and the colour of its glint.
struct Material {
    Color dark, mid, light, glint;
    float shininess = 24;
    float gloss = 0.6f;
};
Color Lit(const Material& m, Vec3 normal);

// A fixed sequence of random numbers, the same on every run.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    float Uniform();  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }

private:
    std::uint64_t state_;
};

// Smooth noise in [0, 1] with features about one unit apart.
float ValueNoise(float x, float y, std::uint32_t seed);
// Noise summed over octaves, in [0, 1].
float Fbm(float x, float y, int octaves, std::uint32_t seed);

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};
inline Rgb8 ToRgb8(Color c)
{
    auto channel = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 255.f))); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}
inline Color FromRgb8(Rgb8 c)
{
    return {float(c.r), float(c.g), float(c.b)};
}

// A finished picture of 8-bit colours, top row first.
struct Picture {
    Picture() = default;
    Picture(int w, int h, Rgb8 fill = {}) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill)
    {
    }
    Rgb8& At(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Rgb8 At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    int width = 0;
    int height = 0;
    std::vector<Rgb8> pixels;
};

// Turns a painted layer into a picture on a key colour: pixels less opaque than
// `threshold` become `key`, the others are laid over `matte` (the colour the game
// will mostly show behind them, so the fringe blends in). No painted pixel comes out
// as the key colour or as pure white, either of which the game would leave out.
Picture OnKeyColor(const Layer& layer, Rgb8 key, Color matte, float threshold);
// Lays the layer over a picture of its size.
void Composite(Picture& under, const Layer& layer);
