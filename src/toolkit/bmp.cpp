// Reading BMP files: our header check, then SDL's reader for palettes, 24 bits
// and runs, and our own for pixels read through colour masks.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>

#include "graphics.h"
#include "picture_budget.h"
#include "resources.h"
#include "sdl_ptrs.h"

namespace {

std::uint32_t ReadLE16(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t ReadLE32(const unsigned char* p)
{
    return ReadLE16(p) | ReadLE16(p + 2) << 16;
}

constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6;

// What the header says, as far as the checks and our own reader need it.
struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t pixelOffset = 0;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;

    bool HasBitFields() const { return compression == BitFields || compression == AlphaBitFields; }
    // 16 and 32 bits a pixel are read through masks, given or the format's own.
    bool ReadThroughMasks() const { return bitsPerPixel == 16 || bitsPerPixel == 32; }
};

// SDL's reader trusts the header: it allocates what the header claims before it
// reads a pixel. So the header is checked here first against the memory budget,
// and a file too short for the pixels it claims is refused before SDL sees it.
// Only the first `headSize` bytes of `data` are read; `size` is the whole file's.
BmpHeader CheckBmpHeader(const unsigned char* data, std::size_t headSize, std::uintmax_t size,
                         const std::string& name)
{
    constexpr std::size_t FileHeader = 14;
    if (size == 0) throw ELoadError(name, "the file is empty");
    if (headSize < 2 || data[0] != 'B' || data[1] != 'M') throw ELoadError(name, "not a BMP file");
    if (headSize < FileHeader + 4) throw ELoadError(name, "the BMP header is truncated");
    BmpHeader header;
    header.pixelOffset = ReadLE32(data + 10);
    const std::uint32_t infoSize = ReadLE32(data + 14);
    if (infoSize != 12 && infoSize < 40) throw ELoadError(name, "unsupported BMP header");
    if (infoSize > size - FileHeader || FileHeader + std::min<std::size_t>(infoSize, 40) > headSize)
        throw ELoadError(name, "the BMP header is truncated");

    // An OS/2 1.x header (12 bytes) holds 16-bit sizes; every later one 32-bit
    // sizes and the compression in the same places.
    const unsigned char* info = data + FileHeader;
    std::int64_t width, height;
    std::uint32_t coloursUsed = 0;
    if (infoSize == 12) {
        width = ReadLE16(info + 4);
        height = ReadLE16(info + 6);
        header.bitsPerPixel = ReadLE16(info + 10);
    } else {
        width = std::int32_t(ReadLE32(info + 4));
        height = std::int32_t(ReadLE32(info + 8));
        header.bitsPerPixel = ReadLE16(info + 14);
        header.compression = ReadLE32(info + 16);
        coloursUsed = ReadLE32(info + 32);
    }
    // A negative height marks a picture stored top row first.
    header.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0) throw ELoadError(name, "the BMP has no pixels");
    if (const std::string overBudget = PixelsOverBudget("BMP", width, height); !overBudget.empty())
        throw ELoadError(name, overBudget);
    header.width = width;
    header.height = height;

    const std::uint32_t bitsPerPixel = header.bitsPerPixel;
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
    if (header.pixelOffset < FileHeader + infoSize || header.pixelOffset > size) {
        throw ELoadError(name, "the BMP's pixel data is missing");
    }

    const std::uint32_t compression = header.compression;
    // OS/2 2.x headers (64 bytes) number their own compressions from 3 on.
    const bool os2Compression = infoSize == 64 && compression >= BitFields;
    if (header.HasBitFields() && !os2Compression) {
        if (bitsPerPixel != 16 && bitsPerPixel != 32)
            throw ELoadError(name,
                             "colour masks need 16 or 32 bits a pixel, not " + std::to_string(bitsPerPixel));
        // Headers of 52 bytes and more hold the masks; after the 40-byte one they follow it.
        const std::size_t masksAt = FileHeader + (infoSize >= 52 ? 40 : infoSize);
        if (masksAt + 12 > headSize) throw ELoadError(name, "the BMP's colour masks are missing");
        header.redMask = ReadLE32(data + masksAt);
        header.greenMask = ReadLE32(data + masksAt + 4);
        header.blueMask = ReadLE32(data + masksAt + 8);
    } else if (compression == Rgb && bitsPerPixel == 16) {
        header.redMask = 0x7C00, header.greenMask = 0x03E0, header.blueMask = 0x001F;
    } else if (compression == Rgb && bitsPerPixel == 32) {
        header.redMask = 0xFF0000, header.greenMask = 0x00FF00, header.blueMask = 0x0000FF;
    }
    if (compression == Rgb || (header.HasBitFields() && !os2Compression)) {
        const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        if (std::int64_t(size) - header.pixelOffset < rowBytes * height) {
            throw ELoadError(name, "the BMP is truncated: its pixel data is shorter than its header claims");
        }
    } else if ((compression == Rle8 && bitsPerPixel == 8) || (compression == Rle4 && bitsPerPixel == 4)) {
        // Runs, skips and end-of-line codes can cover a picture of any size with
        // a few bytes, so no length follows from the header; the budget above
        // bounds what SDL allocates for it.
    } else {
        throw ELoadError(name, "unsupported BMP compression " + std::to_string(compression) + " at " +
                                   std::to_string(bitsPerPixel) + " bits");
    }
    return header;
}

// One colour channel of a pixel read through a mask.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

Channel ChannelOf(std::uint32_t mask, const std::string& name)
{
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> shift;
    if ((run & (run + 1)) != 0) throw ELoadError(name, "a colour mask of the BMP is not one run of bits");
    return {mask, shift, std::popcount(mask)};
}

// Spreads a channel over 0..255 the way viewers do: 5 bits of 31 become 255.
// Wider channels keep their top 8 bits.
std::uint32_t Widen(std::uint32_t pixel, const Channel& channel)
{
    if (channel.bits == 0) return 0;
    const std::uint32_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.bits >= 8) return value >> (channel.bits - 8);
    const std::uint32_t top = (1u << channel.bits) - 1;
    return (value * 255 + top / 2) / top;
}

// SDL has a pixel format for the usual mask layouts only, and widens 6 bits of
// green to 0xFE where viewers show 0xFF; so every picture of 16 or 32 bits is
// read here, pixel by pixel. The header check has made sure every row is in the file.
std::vector<TColor> ReadBitFields(const unsigned char* data, const BmpHeader& header, const std::string& name)
{
    const Channel red = ChannelOf(header.redMask, name);
    const Channel green = ChannelOf(header.greenMask, name);
    const Channel blue = ChannelOf(header.blueMask, name);
    const std::size_t width = std::size_t(header.width);
    const std::size_t height = std::size_t(header.height);
    const std::size_t rowBytes = (width * header.bitsPerPixel + 31) / 32 * 4;
    std::vector<TColor> pixels(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        const unsigned char* in =
            data + header.pixelOffset + rowBytes * (header.topDown ? y : height - 1 - y);
        TColor* out = pixels.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                header.bitsPerPixel == 16 ? ReadLE16(in + 2 * x) : ReadLE32(in + 4 * x);
            out[x] = MakeColor(int(Widen(pixel, red)), int(Widen(pixel, green)), int(Widen(pixel, blue)));
        }
    }
    return pixels;
}

struct BmpPixels {
    int width = 0;
    int height = 0;
    std::vector<TColor> pixels;
};

// Reads a BMP into 32-bit pixels. `fileBytes`, when given, holds `data` and is
// freed as soon as SDL has read it, so that the file, SDL's picture and ours
// are never all alive at once.
BmpPixels ReadBmp(const unsigned char* data, std::size_t size, const std::string& name,
                  std::vector<unsigned char>* fileBytes)
{
    const BmpHeader header = CheckBmpHeader(data, size, size, name);
    if (header.ReadThroughMasks())
        return {int(header.width), int(header.height), ReadBitFields(data, header, name)};
    if (size > std::size_t(INT32_MAX)) throw ELoadError(name, "the file is too large for a picture");

    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    if (!stream) throw ELoadError(name, SDL_GetError());
    SurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) throw ELoadError(name, std::string("SDL cannot read the BMP: ") + SDL_GetError());
    if (fileBytes) std::vector<unsigned char>().swap(*fileBytes);

    // Converted once, so that drawing never meets another pixel format, and
    // straight into our own pixels: SDL's copy and ours are the only two alive.
    BmpPixels out{loaded->w, loaded->h, {}};
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    {
        SurfacePtr target = WrapPixels(out.pixels.data(), out.width, out.height, out.width);
        if (!target) throw ELoadError(name, std::string("cannot convert the BMP: ") + SDL_GetError());
        // A 32-bit BMP with an alpha mask would otherwise be blended onto black.
        SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE);
        if (SDL_BlitSurface(loaded.get(), nullptr, target.get(), nullptr) != 0) {
            throw ELoadError(name, std::string("cannot convert the BMP: ") + SDL_GetError());
        }
    }
    // The unused top byte is not part of the colour: keys are compared whole.
    for (TColor& pixel : out.pixels) pixel &= 0xFFFFFF;
    return out;
}

}  // namespace

void TBitmap::LoadFromFile(const std::string& fileName)
{
    std::vector<unsigned char> bytes =
        ReadPictureFile(fileName, [&](const unsigned char* head, std::size_t headSize, std::uintmax_t size) {
            CheckBmpHeader(head, headSize, size, fileName);
        });
    BmpPixels read = ReadBmp(bytes.data(), bytes.size(), fileName, &bytes);
    SetSize(0, 0);  // pixels of its own again, and a new version for the windows showing it
    width_ = read.width;
    height_ = read.height;
    pixels_ = std::move(read.pixels);
}

void TBitmap::LoadFromMemory(const void* data, std::size_t size, const std::string& name)
{
    BmpPixels read = ReadBmp(static_cast<const unsigned char*>(data), size, name, nullptr);
    SetSize(0, 0);  // pixels of its own again, and a new version for the windows showing it
    width_ = read.width;
    height_ = read.height;
    pixels_ = std::move(read.pixels);
}

void TBitmap::LoadFromResourceName(const std::string& name)
{
    const TResource* resource = FindResource(name);
    if (!resource) throw ELoadError(name, "no such resource in the program");
    LoadFromMemory(resource->Data, resource->Size, name);
    resource_ = name;
    resourceVersion_ = version_;
}

TScaledPicture LoadScaledResource(const std::string& name, double scale)
{
    // The scales desktops offer most; tools/ draws every picture the program
    // carries at each of them.
    static constexpr const char* Drawn[] = {"1.25", "1.5", "1.75", "2", "2.5", "3"};
    const char* chosen = nullptr;
    for (const char* drawn : Drawn) {
        chosen = drawn;
        if (std::strtod(drawn, nullptr) >= scale - 1e-9) break;
    }
    TScaledPicture scaled;
    const std::string scaledName = name + "@" + chosen;
    const TResource* resource = scale > 1 ? FindResource(scaledName) : nullptr;
    if (!resource) return scaled;
    scaled.Picture = std::make_unique<TBitmap>();
    scaled.Picture->LoadFromMemory(resource->Data, resource->Size, scaledName);
    scaled.Scale = std::strtod(chosen, nullptr);
    return scaled;
}
