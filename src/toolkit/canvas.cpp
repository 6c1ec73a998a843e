// The drawing rules: nearest-pixel stretching, mirroring by a reversed rectangle,
// exact key-colour transparency and clipping, all in one routine.
#include "canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fonts.h"

namespace {

// One axis of a stretched drawing after clipping: the destination span that is
// visible and how to find the source index of each of its positions.
struct Span {
    int first = 0;        // first visible destination index
    int count = 0;        // number of visible destination indices
    std::int64_t offset;  // index of `first` within the whole (unclipped) span
    std::int64_t length;  // length of the whole span, never 0
    bool mirrored;
    int sourceLength;

    // Source index for the k-th visible position. The products stay far inside
    // 64 bits: offset + k < 2^33 and sourceLength <= 2^31.
    int SourceAt(int k) const
    {
        std::int64_t i = offset + k;
        if (mirrored) i = length - 1 - i;
        return int(i * sourceLength / length);
    }
};

// `from` and `to` are the rectangle's edges on this axis (to exclusive, or to < from
// for a mirrored drawing); `limit` is the destination's size on this axis.
std::optional<Span> ClipAxis(std::int64_t from, std::int64_t to, int limit, int sourceLength)
{
    if (from == to || limit <= 0 || sourceLength <= 0) return std::nullopt;
    Span s;
    s.mirrored = to < from;
    const std::int64_t lo = std::min(from, to);
    const std::int64_t hi = std::max(from, to);
    s.length = hi - lo;
    s.sourceLength = sourceLength;
    const std::int64_t visibleLo = std::max<std::int64_t>(lo, 0);
    const std::int64_t visibleHi = std::min<std::int64_t>(hi, limit);
    if (visibleLo >= visibleHi) return std::nullopt;
    s.first = int(visibleLo);
    s.count = int(visibleHi - visibleLo);
    s.offset = visibleLo - lo;
    return s;
}

void Blit(TBitmap& dest, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
          const TBitmap& source, const TColor* key)
{
    if (source.Empty() || dest.Empty()) return;
    const auto cols = ClipAxis(left, right, dest.Width(), source.Width());
    const auto rows = ClipAxis(top, bottom, dest.Height(), source.Height());
    if (!cols || !rows) return;

    // Drawing a bitmap onto itself would read pixels already overwritten.
    std::optional<TBitmap> selfCopy;
    const TBitmap* src = &source;
    if (src == &dest) src = &selfCopy.emplace(source);

    // Reused between calls: sprites are drawn many times a tick and the table is
    // at most one destination row long.
    thread_local std::vector<int> columnTable;
    columnTable.resize(std::size_t(cols->count));
    for (int k = 0; k < cols->count; ++k) columnTable[std::size_t(k)] = cols->SourceAt(k);
    const int* table = columnTable.data();
    const bool identity = !cols->mirrored && cols->length == src->Width();

    const std::size_t rowBytes = std::size_t(cols->count) * sizeof(TColor);
    int previousSourceRow = -1;
    for (int k = 0; k < rows->count; ++k) {
        const int y = rows->first + k;
        const int sourceRow = rows->SourceAt(k);
        TColor* out = dest.ScanLine(y) + cols->first;
        if (!key) {
            if (sourceRow == previousSourceRow) {
                // Rows only repeat when stretched taller, and then row y - 1 holds it already.
                std::memcpy(out, dest.ScanLine(y - 1) + cols->first, rowBytes);
            } else if (identity) {
                std::memcpy(out, src->ScanLine(sourceRow) + table[0], rowBytes);
            } else {
                const TColor* in = src->ScanLine(sourceRow);
                for (int i = 0; i < cols->count; ++i) out[i] = in[table[i]];
            }
            previousSourceRow = sourceRow;
        } else {
            // The pixels under the key differ from row to row, so every row is drawn.
            const TColor* in = src->ScanLine(sourceRow);
            const TColor keyColor = *key;
            for (int i = 0; i < cols->count; ++i) {
                const TColor c = in[table[i]];
                if (c != keyColor) out[i] = c;
            }
        }
    }
}

}  // namespace

void StretchBlit(TBitmap& dest, const TRect& rect, const TBitmap& source, const TColor* key)
{
    Blit(dest, rect.Left, rect.Top, rect.Right, rect.Bottom, source, key);
}

TCanvas::TCanvas(TargetFn target) : target_(std::move(target)) {}

namespace {

// Asks the graphic for its pixels (a JPEG decodes here) and its key colour.
void DrawGraphic(TBitmap* dest, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 TGraphic* graphic)
{
    if (!dest || !graphic || graphic->Empty()) return;
    const TBitmap* pixels = graphic->Pixels();
    if (!pixels) return;
    if (graphic->Transparent) {
        const TColor key = graphic->TransparentColor();
        Blit(*dest, left, top, right, bottom, *pixels, &key);
    } else {
        Blit(*dest, left, top, right, bottom, *pixels, nullptr);
    }
}

}  // namespace

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic)
{
    DrawGraphic(target_(), rect.Left, rect.Top, rect.Right, rect.Bottom, graphic);
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    TBitmap* dest = target_();
    if (!graphic) return;
    // 64-bit edges: a picture placed near the end of the int range still clips.
    DrawGraphic(dest, x, y, std::int64_t(x) + graphic->Width(), std::int64_t(y) + graphic->Height(), graphic);
}

void TCanvas::FillRect(const TRect& rect)
{
    TBitmap* dest = target_();
    if (!dest) return;
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, dest->Width());
    const int bottom = std::min(rect.Bottom, dest->Height());
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y)
        std::fill(dest->ScanLine(y) + left, dest->ScanLine(y) + right, Brush.Color);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    TBitmap* dest = target_();
    if (!dest) return;
    const TTextMask mask = RenderText(Font, text);
    if (Brush.Style == TBrushStyle::Solid) {
        const auto clampToInt = [](std::int64_t v) {
            return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
        };
        FillRect(
            Rect(x, y, clampToInt(std::int64_t(x) + mask.Width), clampToInt(std::int64_t(y) + mask.Height)));
    }
    BlendText(*dest, x, y, mask, Font.Color);
}
