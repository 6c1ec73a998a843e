// Pictures: 32-bit bitmaps and their key colour, and what the loaders share.
#include "graphics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "canvas.h"
#include "picture_budget.h"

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

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<TCanvas>([this] { return this; });
    return canvas_.get();
}

// ---------------------------------------------------------------------------
// What the loaders share

std::vector<unsigned char> ReadPictureFile(const std::string& fileName, const HeadCheck& checkHead)
{
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw ELoadError(fileName, "cannot reach the file: " + error.message());
    }
    if (!std::filesystem::exists(status)) throw ELoadError(fileName, "the file does not exist");
    if (!std::filesystem::is_regular_file(status)) throw ELoadError(fileName, "not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (error) throw ELoadError(fileName, "cannot read the file's size: " + error.message());
    if (size > std::uintmax_t(kMaxPictureFileBytes))
        throw ELoadError(fileName, "the file is too large for a picture");

    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw ELoadError(fileName, "cannot open the file");
    const auto read = [&](unsigned char* into, std::size_t count) {
        in.read(reinterpret_cast<char*>(into), std::streamsize(count));
        if (std::size_t(in.gcount()) != count) throw ELoadError(fileName, "cannot read the file");
    };
    std::vector<unsigned char> head(std::min<std::size_t>(size, kPictureHeadBytes));
    read(head.data(), head.size());
    if (checkHead) checkHead(head.data(), head.size(), size);
    if (head.size() == size) return head;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::copy(head.begin(), head.end(), bytes.begin());
    read(bytes.data() + head.size(), bytes.size() - head.size());
    return bytes;
}

std::string PixelsOverBudget(const char* kind, std::int64_t width, std::int64_t height)
{
    if (width * height <= kMaxPicturePixels) return {};
    return std::string("the ") + kind + " claims " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(kMaxPicturePixels) + " a picture may have";
}
