// The drawing rules: nearest-pixel stretching, mirroring by a reversed rectangle,
// exact key-colour transparency and clipping, all in one routine.
#include "canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LICE_VECTOR_ROWS 1
#endif

#include "fonts.h"

namespace {

bool gVectorRows = true;

// One axis of a stretched drawing after clipping: the destination span that is
// visible and how to find the source index of each of its positions.
struct Span {
    int first = 0;            // first visible destination index
    int count = 0;            // number of visible destination indices
    std::int64_t offset = 0;  // index of `first` within the whole (unclipped) span
    std::int64_t length = 1;  // length of the whole span, never 0
    bool mirrored = false;
    int sourceLength = 0;

    // Position j of the whole span shows source index j * sourceLength / length,
    // rounded down. Stepped by additions: a division per index would cost more
    // than drawing a small sprite. The products stay far inside 64 bits:
    // j < 2^33 and sourceLength < 2^31.
    void SourceIndices(int* out) const
    {
        // Mirrored, the visible positions are the whole span's last ones, read backwards.
        const std::int64_t j0 = mirrored ? length - offset - count : offset;
        const std::int64_t start = j0 * sourceLength;
        std::int64_t index = start / length;
        std::int64_t remainder = start % length;
        const std::int64_t quotient = sourceLength / length;
        const std::int64_t step = sourceLength % length;
        for (int k = 0; k < count; ++k) {
            out[mirrored ? count - 1 - k : k] = int(index);
            index += quotient;
            remainder += step;
            if (remainder >= length) {
                remainder -= length;
                ++index;
            }
        }
    }
};

// `from` and `to` are the rectangle's edges on this axis (to exclusive, or to < from
// for a mirrored drawing); only destination indices in [low, high) are drawn.
std::optional<Span> ClipAxis(std::int64_t from, std::int64_t to, int low, int high, int sourceLength)
{
    if (from == to || low >= high || sourceLength <= 0) return std::nullopt;
    Span s;
    s.mirrored = to < from;
    const std::int64_t lo = std::min(from, to);
    const std::int64_t hi = std::max(from, to);
    s.length = hi - lo;
    s.sourceLength = sourceLength;
    const std::int64_t visibleLo = std::max<std::int64_t>(lo, low);
    const std::int64_t visibleHi = std::min<std::int64_t>(hi, high);
    if (visibleLo >= visibleHi) return std::nullopt;
    s.first = int(visibleLo);
    s.count = int(visibleHi - visibleLo);
    s.offset = visibleLo - lo;
    return s;
}

// The source column of every visible destination column, and for the vector
// rows the same in groups of eight: a group whose source pixels lie within eight
// neighbours (any stretch by 1 or more, mirrored or not) is read with one load
// and a permute, one within sixteen (down to half size) with two, and the others
// with a gather, which costs more than either.
struct ColumnPlan {
    const int* table = nullptr;
    int count = 0;
    const int* groupBase = nullptr;   // first column of the group's loads
    const int* groupLoads = nullptr;  // 1 or 2 loads of eight pixels from groupBase, or 0 to gather
    const int* groupIndex = nullptr;  // eight columns relative to groupBase, per group
    bool oneLoadEach = false;         // every group is read with a single load
};

// Where the rows go and where they come from: row r of the drawing is
// out + r * outStride, and it shows source row rowTable[r] of `in`.
struct RowRun {
    TColor* out;
    std::size_t outStride;
    const TColor* in;
    std::size_t inStride;
    const int* rowTable;
    int rows;
};

template <bool Keyed>
void DrawRowsPlain(const RowRun& run, const ColumnPlan& plan, TColor key)
{
    for (int r = 0; r < run.rows; ++r) {
        const TColor* in = run.in + std::size_t(run.rowTable[r]) * run.inStride;
        TColor* out = run.out + std::size_t(r) * run.outStride;
        for (int i = 0; i < plan.count; ++i) {
            const TColor c = in[plan.table[i]];
            if (!Keyed || c != key) out[i] = c;
        }
    }
}

#ifdef LICE_VECTOR_ROWS
bool CpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// OneLoadEach: every group takes one load (a stretch by 1 or more, the
// background's case), so the loop needs no test per group.
template <bool Keyed, bool OneLoadEach>
__attribute__((target("avx2"))) void DrawRowsAvx2(const RowRun& run, const ColumnPlan& plan, TColor key)
{
    // Copied out of the plan: the vector stores may alias anything, and the
    // compiler would read the plan again after each of them.
    const int count = plan.count;
    const int groups = count / 8;
    const int* const table = plan.table;
    const int* const groupBase = plan.groupBase;
    const int* const groupLoads = plan.groupLoads;
    const int* const groupIndex = plan.groupIndex;
    const __m256i keys = _mm256_set1_epi32(int(key));
    const __m256i seven = _mm256_set1_epi32(7);
    for (int r = 0; r < run.rows; ++r) {
        const TColor* const in = run.in + std::size_t(run.rowTable[r]) * run.inStride;
        TColor* const out = run.out + std::size_t(r) * run.outStride;
        for (int g = 0; g < groups; ++g) {
            __m256i pixels;
            const int loads = OneLoadEach ? 1 : groupLoads[g];
            if (loads > 0) {
                const TColor* near = in + groupBase[g];
                const __m256i index =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groupIndex + 8 * g));
                // The permute reads the low three bits of each index.
                pixels = _mm256_permutevar8x32_epi32(
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(near)), index);
                if (!OneLoadEach && loads == 2) {
                    const __m256i further = _mm256_permutevar8x32_epi32(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(near + 8)), index);
                    pixels = _mm256_blendv_epi8(pixels, further, _mm256_cmpgt_epi32(index, seven));
                }
            } else {
                const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + 8 * g));
                pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), index, 4);
            }
            auto* to = reinterpret_cast<__m256i*>(out + 8 * g);
            if (Keyed) {
                const __m256i keep = _mm256_cmpeq_epi32(pixels, keys);
                pixels = _mm256_blendv_epi8(pixels, _mm256_loadu_si256(to), keep);
            }
            _mm256_storeu_si256(to, pixels);
        }
        for (int i = groups * 8; i < count; ++i) {
            const TColor c = in[table[i]];
            if (!Keyed || c != key) out[i] = c;
        }
    }
}
#endif

// Fills the groups of the plan; false when rows are to be drawn one pixel at a time.
bool PlanGroups(ColumnPlan& plan, int sourceWidth, std::vector<int>& base, std::vector<int>& loads,
                std::vector<int>& index)
{
#ifdef LICE_VECTOR_ROWS
    if (!gVectorRows || !CpuHasAvx2() || plan.count < 8) return false;
    const int groups = plan.count / 8;
    plan.oneLoadEach = true;
    base.resize(std::size_t(groups));
    loads.resize(std::size_t(groups));
    index.resize(std::size_t(groups) * 8);
    for (int g = 0; g < groups; ++g) {
        const int* t = plan.table + 8 * g;
        // The table runs one way, so its ends bound the group.
        const int lo = std::min(t[0], t[7]);
        const int hi = std::max(t[0], t[7]);
        const int n = hi - lo < 8 ? 1 : 2;
        plan.oneLoadEach = plan.oneLoadEach && n == 1 && sourceWidth >= 8;
        if (hi - lo >= 16 || sourceWidth < 8 * n) {
            loads[std::size_t(g)] = 0;
            continue;
        }
        // Near the source's right edge the loads start further left, to stay inside the row.
        const int b = std::min(lo, sourceWidth - 8 * n);
        base[std::size_t(g)] = b;
        loads[std::size_t(g)] = n;
        for (int k = 0; k < 8; ++k) index[std::size_t(8 * g + k)] = t[k] - b;
    }
    plan.groupBase = base.data();
    plan.groupLoads = loads.data();
    plan.groupIndex = index.data();
    return true;
#else
    (void)plan, (void)sourceWidth, (void)base, (void)loads, (void)index;
    return false;
#endif
}

void DrawRows(const RowRun& run, const ColumnPlan& plan, bool vector, const TColor* key)
{
#ifdef LICE_VECTOR_ROWS
    if (vector) {
        if (key) {
            plan.oneLoadEach ? DrawRowsAvx2<true, true>(run, plan, *key)
                             : DrawRowsAvx2<true, false>(run, plan, *key);
        } else {
            plan.oneLoadEach ? DrawRowsAvx2<false, true>(run, plan, 0)
                             : DrawRowsAvx2<false, false>(run, plan, 0);
        }
        return;
    }
#else
    (void)vector;
#endif
    if (key) {
        DrawRowsPlain<true>(run, plan, *key);
    } else {
        DrawRowsPlain<false>(run, plan, 0);
    }
}

// The edges of a drawing, 64 bits wide so that a picture placed near the end of
// the int range still clips.
struct Edges {
    std::int64_t left, top, right, bottom;
};

// Draws the part of the stretched picture that falls inside `within` (already
// inside the destination) and returns that part, empty when nothing was drawn.
TRect Blit(TBitmap& dest, const Edges& e, const TBitmap& source, const TColor* key, const TRect& within)
{
    if (source.Empty() || dest.Empty()) return {};
    const auto cols = ClipAxis(e.left, e.right, within.Left, within.Right, source.Width());
    const auto rows = ClipAxis(e.top, e.bottom, within.Top, within.Bottom, source.Height());
    if (!cols || !rows) return {};
    const TRect drawn = Rect(cols->first, rows->first, cols->first + cols->count, rows->first + rows->count);

    // Drawing a bitmap onto itself would read pixels already overwritten.
    std::optional<TBitmap> selfCopy;
    const TBitmap* src = &source;
    if (src == &dest) src = &selfCopy.emplace(source);

    // Reused between calls: sprites are drawn many times a tick, and none of the
    // tables is longer than a row or a column of the destination.
    thread_local std::vector<int> columnTable, rowTable, groupBase, groupLoads, groupIndex;
    columnTable.resize(std::size_t(cols->count));
    rowTable.resize(std::size_t(rows->count));
    cols->SourceIndices(columnTable.data());
    rows->SourceIndices(rowTable.data());
    ColumnPlan plan;
    plan.table = columnTable.data();
    plan.count = cols->count;
    const bool vector = PlanGroups(plan, src->Width(), groupBase, groupLoads, groupIndex);
    const bool identity = !cols->mirrored && cols->length == src->Width();

    const std::size_t destStride = std::size_t(dest.Stride());
    const std::size_t sourceStride = std::size_t(src->Stride());
    TColor* const out = dest.DrawArea(drawn);
    if (key) {
        // What lies under the key differs from row to row, so every row is drawn.
        DrawRows({out, destStride, src->ScanLine(0), sourceStride, rowTable.data(), rows->count}, plan,
                 vector, key);
        return drawn;
    }
    const std::size_t rowBytes = std::size_t(cols->count) * sizeof(TColor);
    for (int k = 0; k < rows->count; ++k) {
        TColor* const row = out + std::size_t(k) * destStride;
        const int sourceRow = rowTable[std::size_t(k)];
        if (k > 0 && sourceRow == rowTable[std::size_t(k - 1)]) {
            std::memcpy(row, row - destStride, rowBytes);
        } else if (identity) {
            std::memcpy(row, src->ScanLine(sourceRow) + plan.table[0], rowBytes);
        } else {
            DrawRows({row, destStride, src->ScanLine(0), sourceStride, &rowTable[std::size_t(k)], 1}, plan,
                     vector, nullptr);
        }
    }
    return drawn;
}

TRect WholeOf(const TBitmap& bitmap)
{
    return Rect(0, 0, bitmap.Width(), bitmap.Height());
}

}  // namespace

void SetVectorRows(bool enabled)
{
    gVectorRows = enabled;
}

void StretchBlit(TBitmap& dest, const TRect& rect, const TBitmap& source, const TColor* key)
{
    Blit(dest, {rect.Left, rect.Top, rect.Right, rect.Bottom}, source, key, WholeOf(dest));
}

TCanvas::TCanvas(TargetFn target) : target_(std::move(target)) {}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) canvas_ = {new TCanvas([this] { return this; }), [](TCanvas* canvas) { delete canvas; }};
    return canvas_.get();
}

namespace {

// Asks the graphic for its pixels (a JPEG decodes here) and its key colour, and
// returns the part of the destination drawn on.
TRect DrawGraphic(TBitmap* dest, const Edges& e, TGraphic* graphic, const TRect& within)
{
    if (!dest || !graphic || graphic->Empty()) return {};
    TBitmap* cache = graphic->Transparent ? nullptr : graphic->StretchCache();
    const std::int64_t width = e.right - e.left;
    const std::int64_t height = e.bottom - e.top;
    // Kept only for sizes that fit the destination: a copy is never larger than
    // what it covers. Nor for a picture enlarged both ways (the hair on a 4K
    // field): the copy would take more memory than the pixels it lets go, and a
    // row drawn from those reads one load per eight pixels, about as fast.
    const bool shrunk = width < graphic->Width() || height < graphic->Height();
    if (cache && shrunk && width > 0 && height > 0 && width <= dest->Width() && height <= dest->Height()) {
        if (cache->Width() != width || cache->Height() != height) {
            const TBitmap* pixels = graphic->Pixels();
            if (!pixels) return {};
            cache->SetSize(int(width), int(height));
            Blit(*cache, {0, 0, width, height}, *pixels, nullptr, WholeOf(*cache));
            graphic->StretchCacheFilled();
        }
        return Blit(*dest, e, *cache, nullptr, within);
    }
    // A copy for a smaller field of before is of no more use once the picture is drawn larger.
    if (cache && !shrunk && !cache->Empty()) *cache = TBitmap();
    const TBitmap* pixels = graphic->Pixels();
    if (!pixels) return {};
    if (graphic->Transparent) {
        const TColor key = graphic->TransparentColor();
        return Blit(*dest, e, *pixels, &key, within);
    }
    return Blit(*dest, e, *pixels, nullptr, within);
}

}  // namespace

void TCanvas::Note(const TRect& drawn)
{
    if (noting_ && drawn.Left < drawn.Right) drawings_.push_back(Scale.UnitsCovering(drawn));
}

void TCanvas::NoteDrawings(bool on)
{
    noting_ = on;
    drawings_.clear();
}

std::vector<TRect> TCanvas::TakeDrawings()
{
    return std::exchange(drawings_, {});
}

namespace {

Edges DeviceEdges(const TScale& scale, std::int64_t left, std::int64_t top, std::int64_t right,
                  std::int64_t bottom)
{
    return {scale.Edge(left), scale.Edge(top), scale.Edge(right), scale.Edge(bottom)};
}

int ClampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TRect DeviceRect(const TScale& scale, const TRect& r)
{
    const Edges e = DeviceEdges(scale, r.Left, r.Top, r.Right, r.Bottom);
    return Rect(ClampToInt(e.left), ClampToInt(e.top), ClampToInt(e.right), ClampToInt(e.bottom));
}

}  // namespace

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic)
{
    TBitmap* dest = target_();
    if (!dest) return;
    Note(DrawGraphic(dest, DeviceEdges(Scale, rect.Left, rect.Top, rect.Right, rect.Bottom), graphic,
                     WholeOf(*dest)));
}

void TCanvas::StretchDrawWithin(const TRect& rect, TGraphic* graphic, const TRect& within)
{
    TBitmap* dest = target_();
    if (!dest) return;
    const TRect clip = Intersect(DeviceRect(Scale, within), WholeOf(*dest));
    Note(DrawGraphic(dest, DeviceEdges(Scale, rect.Left, rect.Top, rect.Right, rect.Bottom), graphic, clip));
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    TBitmap* dest = target_();
    if (!dest || !graphic) return;
    const Edges e =
        DeviceEdges(Scale, x, y, std::int64_t(x) + graphic->Width(), std::int64_t(y) + graphic->Height());
    Note(DrawGraphic(dest, e, graphic, WholeOf(*dest)));
}

void TCanvas::FillRect(const TRect& rect)
{
    TBitmap* dest = target_();
    if (!dest) return;
    const TRect r = Intersect(DeviceRect(Scale, rect), WholeOf(*dest));
    Fill(*dest, r, Brush.Color);
    Note(r);
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    TBitmap* dest = target_();
    if (!dest) return;
    const TScaledText scaled = RenderTextAt(Font, text, Scale.Factor());
    const TRect box = DeviceRect(Scale, Rect(x, y, ClampToInt(std::int64_t(x) + scaled.Width),
                                             ClampToInt(std::int64_t(y) + scaled.Height)));
    // A solid brush notes the box as it fills it; the text lies within it.
    if (Brush.Style == TBrushStyle::Solid) {
        const TRect r = Intersect(box, WholeOf(*dest));
        Fill(*dest, r, Brush.Color);
        Note(r);
    } else {
        Note(Intersect(box, WholeOf(*dest)));
    }
    BlendText(*dest, box.Left, box.Top, scaled.Mask, Font.Color);
}
