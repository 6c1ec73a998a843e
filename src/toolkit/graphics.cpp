// Pictures: 32-bit bitmaps, their key colour and the picture loaders.
#include "graphics.h"

#include <SDL.h>
#include <jpeglib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "canvas.h"
#include "resources.h"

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
    ++version_;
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
    ++version_;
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
    ++version_;
    width_ = width;
    height_ = height;
    stride_ = stride;
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<TCanvas>([this] { return this; });
    return canvas_.get();
}

// ---------------------------------------------------------------------------
// Loaders

namespace {

// Nothing the game shows comes near this; it keeps a damaged header from asking
// for gigabytes.
constexpr std::int64_t kMaxSide = 16384;
// A JPEG of a few hundred bytes can claim any size and is decoded in full at
// its first drawing. This is twice an 8K picture (7680 x 4320).
constexpr std::int64_t kMaxJpegPixels = std::int64_t(64) << 20;
// The largest file worth reading: a 32-bit picture at the largest size, plus headers.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(kMaxSide * kMaxSide * 4 + (1 << 20));

std::vector<unsigned char> ReadWholeFile(const std::string& fileName)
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
    if (size > kMaxFileBytes) throw ELoadError(fileName, "the file is too large for a picture");

    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw ELoadError(fileName, "cannot open the file");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (std::size_t(in.gcount()) != bytes.size()) throw ELoadError(fileName, "cannot read the file");
    return bytes;
}

std::uint32_t ReadLE16(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t ReadLE32(const unsigned char* p)
{
    return ReadLE16(p) | ReadLE16(p + 2) << 16;
}

// SDL's reader trusts the header: it allocates what the header claims before it
// reads a pixel. So the header is checked here first, and a file too short for
// the pixels it claims is refused before SDL sees it.
void CheckBmpHeader(const unsigned char* data, std::size_t size, const std::string& name)
{
    constexpr std::size_t kFileHeader = 14;
    if (size == 0) throw ELoadError(name, "the file is empty");
    if (size < 2 || data[0] != 'B' || data[1] != 'M') throw ELoadError(name, "not a BMP file");
    if (size < kFileHeader + 4) throw ELoadError(name, "the BMP header is truncated");
    const std::uint32_t pixelOffset = ReadLE32(data + 10);
    const std::uint32_t infoSize = ReadLE32(data + 14);
    if (infoSize != 12 && infoSize < 40) throw ELoadError(name, "unsupported BMP header");
    if (infoSize > size - kFileHeader) throw ELoadError(name, "the BMP header is truncated");

    const unsigned char* info = data + kFileHeader;
    std::int64_t width, height;
    std::uint32_t bitsPerPixel, compression = 0, coloursUsed = 0;
    if (infoSize == 12) {
        width = ReadLE16(info + 4);
        height = ReadLE16(info + 6);
        bitsPerPixel = ReadLE16(info + 10);
    } else {
        width = std::int32_t(ReadLE32(info + 4));
        height = std::int32_t(ReadLE32(info + 8));
        bitsPerPixel = ReadLE16(info + 14);
        compression = ReadLE32(info + 16);
        coloursUsed = ReadLE32(info + 32);
    }
    // A negative height marks a picture stored top row first.
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0) throw ELoadError(name, "the BMP has no pixels");
    if (width > kMaxSide || height > kMaxSide) {
        throw ELoadError(name, "the BMP claims " + std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels, more than " + std::to_string(kMaxSide) + " x " +
                                   std::to_string(kMaxSide));
    }
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            throw ELoadError(name, "unsupported BMP depth of " + std::to_string(bitsPerPixel) + " bits");
    }
    if (bitsPerPixel <= 8 && coloursUsed > (1u << bitsPerPixel)) {
        throw ELoadError(name, "the BMP palette has more colours than its depth allows");
    }
    if (pixelOffset < kFileHeader + infoSize || pixelOffset > size) {
        throw ELoadError(name, "the BMP's pixel data is missing");
    }

    constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        if (std::int64_t(size) - pixelOffset < rowBytes * height) {
            throw ELoadError(name, "the BMP is truncated: its pixel data is shorter than its header claims");
        }
    } else if (compression == kRle8 || compression == kRle4) {
        // SDL allocates the whole picture before it reads a run, so a few bytes
        // claiming the largest size would cost gigabytes. A 2-byte run covers
        // at most 255 pixels; data shorter than that can never fill the picture.
        constexpr std::int64_t kPixelsPerRun = 255;
        const std::int64_t shortest = (width * height + kPixelsPerRun - 1) / kPixelsPerRun * 2;
        if (std::int64_t(size) - pixelOffset < shortest) {
            throw ELoadError(name, "the BMP is truncated: its compressed data is too short for " +
                                       std::to_string(width) + " x " + std::to_string(height) + " pixels");
        }
    } else {
        throw ELoadError(name, "unsupported BMP compression " + std::to_string(compression));
    }
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

}  // namespace

void TBitmap::LoadFromFile(const std::string& fileName)
{
    const std::vector<unsigned char> bytes = ReadWholeFile(fileName);
    LoadFromMemory(bytes.data(), bytes.size(), fileName);
}

void TBitmap::LoadFromMemory(const void* data, std::size_t size, const std::string& name)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    CheckBmpHeader(bytes, size, name);
    if (size > std::size_t(INT32_MAX)) throw ELoadError(name, "the file is too large for a picture");

    SDL_RWops* stream = SDL_RWFromConstMem(bytes, int(size));
    if (!stream) throw ELoadError(name, SDL_GetError());
    SurfacePtr loaded(SDL_LoadBMP_RW(stream, 1), SDL_FreeSurface);
    if (!loaded) throw ELoadError(name, std::string("SDL cannot read the BMP: ") + SDL_GetError());

    // Converted once, so that drawing never meets another pixel format, and
    // straight into our own pixels: SDL's copy and ours are the only two alive.
    const int width = loaded->w;
    const int height = loaded->h;
    std::vector<TColor> pixels(std::size_t(width) * std::size_t(height));
    {
        SurfacePtr target(
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * int(sizeof(TColor)),
                                               SDL_PIXELFORMAT_XRGB8888),
            SDL_FreeSurface);
        if (!target) throw ELoadError(name, std::string("cannot convert the BMP: ") + SDL_GetError());
        // A 32-bit BMP with an alpha mask would otherwise be blended onto black.
        SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitSurface(loaded.get(), nullptr, target.get(), nullptr) != 0) {
            throw ELoadError(name, std::string("cannot convert the BMP: ") + SDL_GetError());
        }
    }
    loaded.reset();
    // The unused top byte is not part of the colour: keys are compared whole.
    for (TColor& pixel : pixels) pixel &= 0xFFFFFF;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
}

void TBitmap::LoadFromResourceName(const std::string& name)
{
    const TResource* resource = FindResource(name);
    if (!resource) throw ELoadError(name, "no such resource in the program");
    LoadFromMemory(resource->Data, resource->Size, name);
}

// ---------------------------------------------------------------------------
// JPEG

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return;
// the default one ends the program. Ours jumps back to the call into libjpeg.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about damaged data are expected; what was recovered is drawn, silently.
void JpegQuietMessage(j_common_ptr, int) {}

// Fatal errors jump back to the caller's setjmp instead of ending the program.
void UseJpegErrors(jpeg_decompress_struct& info, JpegErrors& errors)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegQuietMessage;
}

// A damaged progressive file can hold thousands of tiny scans, each of which
// costs a pass over the whole picture.
constexpr int kMaxScans = 500;

// A picture of the largest size we accept (kMaxJpegPixels) takes 256 MiB as
// our bitmap; libjpeg's own buffers get as much again at most. An 8K
// progressive picture needs about 200 MiB of them.
constexpr long kMaxJpegWorkBytes = 256L << 20;

struct JpegHeader {
    int width = 0;
    int height = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
};

// Reads the header only. No object with a destructor lives in this frame, so
// the jump back from libjpeg skips nothing. Returns false with `reason` set.
bool ReadJpegHeader(const unsigned char* data, std::size_t size, JpegHeader& header, char* reason,
                    std::size_t reasonSize)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    if (setjmp(errors.jump)) {
        std::snprintf(reason, reasonSize, "%s", errors.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(reason, reasonSize, "the JPEG holds no image");
        jpeg_destroy_decompress(&info);
        return false;
    }
    header.width = int(std::min<JDIMENSION>(info.image_width, INT32_MAX));
    header.height = int(std::min<JDIMENSION>(info.image_height, INT32_MAX));
    header.colourSpace = info.jpeg_color_space;
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes into `out` (width x height, filled white beforehand). On an error part
// way, the rows decoded so far stay and the rest stays white; libjpeg itself
// fills damaged blocks it can step over. A file of many scans is read scan by
// scan and drawn from the scans read when the end or the scan limit comes.
void DecodeJpeg(const unsigned char* data, std::size_t size, TBitmap& out)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    UseJpegErrors(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    // Past this, libjpeg refuses with an error instead of taking more.
    info.mem->max_memory_to_use = kMaxJpegWorkBytes;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return;
    }
    // Four bytes a pixel in the order that makes one 0x??RRGGBB word on this machine.
    info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    const bool manyScans = jpeg_has_multiple_scans(&info);
    info.buffered_image = manyScans;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != out.Width() || int(info.output_height) != out.Height() ||
        info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return;
    }
    if (manyScans) {
        int status = JPEG_SUSPENDED;
        while (status != JPEG_REACHED_EOI && info.input_scan_number <= kMaxScans)
            status = jpeg_consume_input(&info);
        // Stopped at the header of a scan past the limit, none of whose data was read.
        const int lastScan = status == JPEG_REACHED_EOI ? info.input_scan_number : kMaxScans;
        jpeg_start_output(&info, lastScan);
    }
    while (info.output_scanline < info.output_height) {
        TColor* row = out.ScanLine(int(info.output_scanline));
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        for (int x = 0; x < out.Width(); ++x) row[x] &= 0xFFFFFF;
    }
    jpeg_destroy_decompress(&info);
}

}  // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::LoadFromFile(const std::string& fileName)
{
    std::vector<unsigned char> bytes = ReadWholeFile(fileName);
    if (bytes.empty()) throw ELoadError(fileName, "the file is empty");
    JpegHeader header;
    char reason[JMSG_LENGTH_MAX + 64] = {};
    if (!ReadJpegHeader(bytes.data(), bytes.size(), header, reason, sizeof reason)) {
        throw ELoadError(fileName, std::string("no readable JPEG header: ") + reason);
    }
    if (header.width > kMaxSide || header.height > kMaxSide) {
        throw ELoadError(fileName, "the JPEG claims " + std::to_string(header.width) + " x " +
                                       std::to_string(header.height) + " pixels, more than " +
                                       std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide));
    }
    if (std::int64_t(header.width) * header.height > kMaxJpegPixels) {
        throw ELoadError(fileName, "the JPEG claims " + std::to_string(header.width) + " x " +
                                       std::to_string(header.height) + " pixels, more than " +
                                       std::to_string(kMaxJpegPixels >> 20) + " megapixels");
    }
    if (header.colourSpace != JCS_GRAYSCALE && header.colourSpace != JCS_YCbCr &&
        header.colourSpace != JCS_RGB) {
        throw ELoadError(fileName, "unsupported JPEG colour space (CMYK?)");
    }
    width_ = header.width;
    height_ = header.height;
    fileName_ = fileName;
    data_ = std::move(bytes);
    decoded_.reset();
}

const TBitmap* TJPEGImage::Pixels()
{
    if (Empty()) return nullptr;
    if (!decoded_) {
        auto bitmap = std::make_unique<TBitmap>(width_, height_);
        DecodeJpeg(data_.data(), data_.size(), *bitmap);
        decoded_ = std::move(bitmap);
        // Later drawings only scale the decoded picture.
        data_ = {};
    }
    return decoded_.get();
}
