// Pictures: 32-bit bitmaps and their key colour.
#include "graphics.h"

#include <algorithm>

void TGraphic::SetTransparentColor(TColor color)
{
    fixedKey_ = color;
    TransparentMode = TTransparentMode::Fixed;
}

TColor TGraphic::TransparentColor()
{
    if (TransparentMode == TTransparentMode::Fixed) return fixedKey_;
    // Read at every drawing: whatever was drawn on the picture since counts.
    const TBitmap* pixels = Pixels();
    if (!pixels) return fixedKey_;
    return pixels->Pixel(0, pixels->Height() - 1);
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height)
{
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

TBitmap::TBitmap(const TBitmap& other) : TGraphic(other)
{
    *this = other;
}

// A copy always has pixels of its own, rows side by side.
TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this == &other) return *this;
    TGraphic::operator=(other);
    borrowed_ = nullptr;
    ChangedWhole();
    width_ = other.width_;
    height_ = other.height_;
    if (!other.borrowed_) {
        pixels_ = other.pixels_;
        return *this;
    }
    pixels_.resize(std::size_t(width_) * std::size_t(height_));
    for (int y = 0; y < height_; ++y)
        std::copy_n(other.ScanLine(y), width_, pixels_.data() + std::size_t(y) * std::size_t(width_));
    return *this;
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) width = height = 0;
    borrowed_ = nullptr;
    ChangedWhole();
    pixels_.assign(std::size_t(width) * std::size_t(height), clWhite);
    width_ = width;
    height_ = height;
}

bool TBitmap::UseArea(TBitmap& whole, const TRect& area)
{
    const TRect on = Intersect(area, Rect(0, 0, whole.Width(), whole.Height()));
    if (IsEmpty(on) || on.Left != area.Left || on.Top != area.Top || on.Right != area.Right) {
        SetSize(0, 0);
        return false;
    }
    UsePixels(whole.ScanLine(on.Top) + on.Left, on.Right - on.Left, on.Bottom - on.Top, whole.Stride());
    return true;
}

void TBitmap::UsePixels(TColor* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width) {
        SetSize(0, 0);
        return;
    }
    pixels_ = {};
    borrowed_ = pixels;
    ChangedWhole();
    width_ = width;
    height_ = height;
    stride_ = stride;
}

TColor* TBitmap::DrawArea(const TRect& area)
{
    ++version_;
    if (!changedWhole_) {
        // A window recomposes a few dozen areas faster than the whole picture; past
        // that, and for a bitmap no window takes the areas from, the whole counts.
        constexpr std::size_t MostAreasKept = 256;
        if (changedAreas_.size() < MostAreasKept) {
            changedAreas_.push_back(area);
        } else {
            changedWhole_ = true;
            changedAreas_.clear();
        }
    }
    return First() + std::size_t(area.Top) * std::size_t(Stride()) + std::size_t(area.Left);
}

std::optional<std::vector<TRect>> TBitmap::TakeChangedAreas()
{
    std::optional<std::vector<TRect>> areas;
    if (!changedWhole_) areas = std::move(changedAreas_);
    changedAreas_.clear();
    changedWhole_ = false;
    return areas;
}

void Fill(TBitmap& bitmap, const TRect& rect, TColor color)
{
    const TRect r = Intersect(rect, Rect(0, 0, bitmap.Width(), bitmap.Height()));
    if (IsEmpty(r)) return;
    // Only the rectangle counts as drawn on, so that a window shows again just that.
    TColor* const first = bitmap.DrawArea(r);
    for (int y = 0; y < r.Bottom - r.Top; ++y)
        std::fill_n(first + std::size_t(y) * std::size_t(bitmap.Stride()), r.Right - r.Left, color);
}
