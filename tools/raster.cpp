/*
 * Supplies the shapes, shading, noise and blending that the pictures are built from. Shape
 * distances are negative inside, except SegmentDist, which is never below zero; callers join
 * shapes with min and cut them with max. The normal functions feed Lit, which turns a normal into
 * a colour. A Layer gathers colour already multiplied by alpha, and OnKeyColor and Composite rely
 * on that when they add the ground behind it.
 */
#include "raster.h"

Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t)
{
    float u = 1 - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

Box Around(Vec2 a, Vec2 b, float margin)
{
    // The upper bounds are exclusive and the box is not clipped to a picture. With both x at 10.2
    // and a margin of 1, it runs from 9 to 13, so columns 9 to 12 are visited.
    return {int(std::floor(std::min(a.x, b.x) - margin)), int(std::floor(std::min(a.y, b.y) - margin)),
            int(std::ceil(std::max(a.x, b.x) + margin)) + 1, int(std::ceil(std::max(a.y, b.y) + margin)) + 1};
}

Layer::Layer(int width, int height)
    : width_(width),
      height_(height),
      color_(std::size_t(width) * std::size_t(height)),
      alpha_(std::size_t(width) * std::size_t(height), 0.f)
{
}

void Layer::Over(int x, int y, Color c, float alpha)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
    std::size_t i = Index(x, y);
    // Colour is stored multiplied by alpha. Two coats at 0.5 give an alpha of 0.75, with the first
    // coat's colour weighted 0.25 and the second's 0.5.
    color_[i] = c * alpha + color_[i] * (1 - alpha);
    alpha_[i] = alpha + alpha_[i] * (1 - alpha);
}

float CircleDist(Vec2 p, Vec2 c, float r)
{
    return Length(p - c) - r;
}

float EllipseDist(Vec2 p, Vec2 c, float rx, float ry, float angle)
{
    // A first-order estimate: exact enough within a pixel of the edge, which is
    // all the anti-aliasing looks at.
    Vec2 q = Rotate(p - c, -angle);
    float k0 = Length(Vec2{q.x / rx, q.y / ry});
    float k1 = Length(Vec2{q.x / (rx * rx), q.y / (ry * ry)});
    // At the exact centre the estimate would be 0 / 0; the depth there is the smaller radius.
    if (k1 == 0) return -std::min(rx, ry);
    return k0 * (k0 - 1) / k1;
}

float SegmentDist(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 pa = p - a, ba = b - a;
    // Clamping holds the nearest point between the ends; the tiny floor makes a zero-length
    // segment act as the point a.
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f));
    return Length(pa - ba * h);
}

float RoundConeDist(Vec2 p, Vec2 a, float ra, Vec2 b, float rb)
{
    Vec2 ba = b - a;
    float l2 = Dot(ba, ba);
    if (l2 < 1e-6f) return Length(p - a) - std::max(ra, rb);
    float rr = ra - rb;
    float a2 = l2 - rr * rr;
    float il2 = 1 / l2;
    Vec2 pa = p - a;
    // Along the axis, y is 0 level with a and z is 0 level with b. Everything is scaled by l2 to
    // put off the division, which is why the results are multiplied by il2.
    float y = Dot(pa, ba);
    float z = y - l2;
    Vec2 xv = pa * l2 - ba * y;
    float x2 = Dot(xv, xv);
    float y2 = y * y * l2;
    float z2 = z * z * l2;
    float k = (rr > 0 ? 1.f : rr < 0 ? -1.f : 0.f) * rr * rr * x2;
    // The tests choose the cap at b, the cap at a, or the slanted side. With equal radii k is 0
    // and only the signs matter: z above 0 takes b, y below 0 takes a.
    if ((z > 0 ? 1.f : -1.f) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - rb;
    if ((y > 0 ? 1.f : -1.f) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - ra;
    return (std::sqrt(std::max(x2 * a2 * il2, 0.f)) + y * rr) * il2 - ra;
}

float RoundRectDist(Vec2 p, Vec2 centre, Vec2 half, float radius)
{
    // q is measured from the corner of a rectangle shrunk by the radius. For half sizes 10 and 5
    // and radius 2, the centre has q = (-8, -3) and the result is -3 - 2 = -5.
    Vec2 q{std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float PolygonDist(Vec2 p, const std::vector<Vec2>& v)
{
    // Needs at least one point, and neighbouring points must differ because each edge's squared
    // length is a divisor. Distances stay squared until the return.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        // The sign flips for each edge crossed by a ray from p towards larger x, so an odd count
        // means inside, whichever way the outline winds. Using >= at one end and < at the other
        // keeps a shared corner from counting twice.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float SmoothMin(float a, float b, float k)
{
    // k must be above 0. Inputs at least k apart give the plain minimum; equal ones dip k / 4
    // below it, so 3 and 3 with k = 2 give 2.5.
    float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

Vec3 DomeNormal(Vec2 p, Vec2 c, float rx, float ry, float angle, float flat)
{
    Vec2 q = Rotate(p - c, -angle);
    q = {q.x / rx, q.y / ry};
    float r2 = Dot(q, q);
    // Points at or past the rim are pulled just inside it, so edge pixels still get a normal
    // facing slightly towards the viewer.
    if (r2 > 0.999f) q = q * (0.9995f / std::sqrt(r2));
    float z = std::sqrt(std::max(1 - Dot(q, q), 0.f)) / std::max(flat, 0.05f);
    Vec2 n = Rotate(q, angle);
    return Normalize(Vec3{n.x, n.y, z});
}

Vec3 CylinderNormal(Vec2 p, Vec2 c, Vec2 axis, float r)
{
    Vec2 across{-axis.y, axis.x};
    across = Normalize(across);
    // Only the sideways offset counts, so c can be any point on the axis.
    float s = std::clamp(Dot(p - c, across) / r, -0.999f, 0.999f);
    return Normalize(Vec3{across.x * s, across.y * s, std::sqrt(1 - s * s)});
}

Color Lit(const Material& m, Vec3 n)
{
    // Rows grow downwards, so negative x and y put the light at the upper left.
    const Vec3 light = Normalize(Vec3{-0.55f, -0.65f, 0.75f});
    const Vec3 half = Normalize(Vec3{light.x, light.y, light.z + 1});
    float diffuse = std::max(Dot(n, light), 0.f);
    // Brightness 0, 0.5 and 1 give dark, mid and light; 0.75 is halfway from mid to light.
    Color base = diffuse < 0.5f ? Mix(m.dark, m.mid, diffuse * 2) : Mix(m.mid, m.light, diffuse * 2 - 1);
    float highlight = std::pow(std::max(Dot(n, half), 0.f), m.shininess) * m.gloss;
    return Mix(base, m.glint, Clamp01(highlight));
}

std::uint64_t Random::Next()
{
    // splitmix64: tiny, and the same on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::Uniform()
{
    // The top 24 bits fit a float exactly, so the result never rounds up to 1.
    return float(Next() >> 40) / float(1ull << 24);
}

namespace {

float Lattice(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

}  // namespace

float ValueNoise(float x, float y, std::uint32_t seed)
{
    // Floor, not truncation, keeps cells even below zero: -0.25 falls in cell -1 at 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, int octaves, std::uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + std::uint32_t(i) * 101u) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
    }
    // Dividing by the summed amplitudes, 1.75 for three octaves, keeps the range at 0 to 1;
    // octaves must be at least 1.
    return sum / weight;
}

Picture OnKeyColor(const Layer& layer, Rgb8 key, Color matte, float threshold)
{
    Picture out(layer.Width(), layer.Height(), key);
    const Rgb8 white{255, 255, 255};
    for (int y = 0; y < layer.Height(); ++y) {
        for (int x = 0; x < layer.Width(); ++x) {
            float a = layer.AlphaAt(x, y);
            // A keyed pixel is either drawn or left out, so faint ones keep the key and the rest
            // are filled up with the matte.
            if (a < threshold) continue;
            Rgb8 c = ToRgb8(layer.ColorAt(x, y) + matte * (1 - a));
            // One step off in the least visible channel keeps the pixel drawn.
            if (c == key || c == white) c.b = c.b > 0 ? std::uint8_t(c.b - 1) : std::uint8_t(1);
            out.At(x, y) = c;
        }
    }
    return out;
}

void Composite(Picture& under, const Layer& layer)
{
    for (int y = 0; y < under.height; ++y) {
        for (int x = 0; x < under.width; ++x) {
            float a = layer.AlphaAt(x, y);
            if (a <= 0) continue;
            under.At(x, y) = ToRgb8(layer.ColorAt(x, y) + FromRgb8(under.At(x, y)) * (1 - a));
        }
    }
}
