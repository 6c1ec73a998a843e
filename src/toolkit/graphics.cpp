// Pictures: 32-bit bitmaps, their key colour and the picture loaders.
#include "graphics.h"

#include <algorithm>

#include "canvas.h"

ELoadError::ELoadError(std::string fileName, std::string reason)
    : std::runtime_error(fileName + ": " + reason), fileName_(std::move(fileName)), reason_(std::move(reason))
{
}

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

TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(other), width_(other.width_), height_(other.height_), pixels_(other.pixels_)
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this == &other) return *this;
    TGraphic::operator=(other);
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    return *this;
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) width = height = 0;
    pixels_.assign(std::size_t(width) * std::size_t(height), clWhite);
    width_ = width;
    height_ = height;
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<TCanvas>([this] { return this; });
    return canvas_.get();
}
