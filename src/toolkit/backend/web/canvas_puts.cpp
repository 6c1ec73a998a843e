// What a frame puts on a canvas.
#include "canvas_puts.h"

namespace {

// Widened before multiplying, so a large area does not overflow int.
std::int64_t Area(const TRect& r)
{
    return std::int64_t(r.Right - r.Left) * std::int64_t(r.Bottom - r.Top);
}

TRect Union(const TRect& a, const TRect& b)
{
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

}  // namespace

std::vector<TRect> RectanglesToPut(const std::vector<TRect>& changed, int width, int height)
{
    std::vector<TRect> puts;
    const TRect canvas = Rect(0, 0, width, height);
    for (const TRect& r : changed)
        if (const TRect inside = Intersect(r, canvas); !IsEmpty(inside)) puts.push_back(inside);
    // Starts over after each join, since the grown rectangle may now join one already passed over.
    // Every join removes one rectangle, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < puts.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < puts.size() && !joined; ++j) {
                const TRect both = Union(puts[i], puts[j]);
                const std::int64_t shared = Area(Intersect(puts[i], puts[j]));
                // (0,0,10,10) and (5,0,15,10) span 150 pixels and cover 100 + 100 - 50 = 150, so
                // they join. Shift the second down by 5 and the span is 225 against 175 covered:
                // they stay apart.
                if (Area(both) > Area(puts[i]) + Area(puts[j]) - shared) continue;
                puts[i] = both;
                puts.erase(puts.begin() + std::ptrdiff_t(j));
                joined = true;
            }
    }
    return puts;
}

// `out` needs room for four bytes a pixel of the area; an empty area writes nothing.
void CopyAsCanvasPixels(const TBitmap& frame, const TRect& area, std::uint8_t* out)
{
    for (int y = area.Top; y < area.Bottom; ++y) {
        const TColor* row = frame.ScanLine(y);
        for (int x = area.Left; x < area.Right; ++x) {
            const TColor c = row[x];
            *out++ = std::uint8_t(RedOf(c));
            *out++ = std::uint8_t(GreenOf(c));
            *out++ = std::uint8_t(BlueOf(c));
            *out++ = 0xFF;
        }
    }
}
