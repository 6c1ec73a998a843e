// Pointers and icons from Windows cursor and icon files compiled into the program.
#include "cursors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "resources.h"

TCursorImage TCursorImage::FromText(const std::vector<std::string>& rows, int hotX, int hotY)
{
    TCursorImage image;
    image.Height = int(rows.size());
    image.Width = 0;
    for (const std::string& row : rows) image.Width = std::max(image.Width, int(row.size()));
    image.HotX = hotX;
    image.HotY = hotY;
    image.Pixels.assign(std::size_t(image.Width) * std::size_t(image.Height), Clear);
    for (int y = 0; y < image.Height; ++y) {
        const std::string& row = rows[std::size_t(y)];
        for (int x = 0; x < int(row.size()); ++x) {
            Pixel p = Clear;
            switch (row[std::size_t(x)]) {
                case 'X':
                    p = Black;
                    break;
                case 'O':
                    p = White;
                    break;
                case '~':
                    p = Invert;
                    break;
                default:
                    p = Clear;
                    break;
            }
            image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)] = p;
        }
    }
    return image;
}

namespace {

// Reads little-endian numbers from a file held in memory, refusing to read past it.
class Reader {
public:
    Reader(const void* data, std::size_t size, std::string name)
        : data_(static_cast<const unsigned char*>(data)), size_(size), name_(std::move(name))
    {
    }

    std::uint32_t U8(std::size_t at) const { return Need(at, 1), data_[at]; }
    std::uint32_t U16(std::size_t at) const
    {
        return Need(at, 2), data_[at] | (std::uint32_t(data_[at + 1]) << 8);
    }
    std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
    std::int32_t I32(std::size_t at) const { return std::int32_t(U32(at)); }
    const unsigned char* Bytes(std::size_t at, std::size_t count) const
    {
        return Need(at, count), data_ + at;
    }
    [[noreturn]] void Fail(const std::string& reason) const { throw ELoadError(name_, reason); }

private:
    void Need(std::size_t at, std::size_t count) const
    {
        if (at > size_ || count > size_ - at) Fail("the file ends too early");
    }
    const unsigned char* data_;
    std::size_t size_;
    std::string name_;
};

// One picture of an icon or cursor file: its colours and its AND mask (true
// where the screen shows through, or is inverted by a white pixel).
struct IconPicture {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<TColor> colours;
    std::vector<bool> masked;
};

IconPicture ReadIconFile(const Reader& in, bool cursor)
{
    if (in.U16(0) != 0 || in.U16(2) != (cursor ? 2u : 1u))
        in.Fail(cursor ? "not a Windows cursor file" : "not a Windows icon file");
    const std::uint32_t count = in.U16(4);
    if (count == 0) in.Fail("the file holds no picture");

    // A cursor takes its first picture, an icon its largest and most colourful.
    std::size_t chosen = 6;
    std::uint64_t best = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * std::size_t(i);
        const std::uint64_t w = in.U8(entry) ? in.U8(entry) : 256;
        const std::uint64_t bits = cursor ? 1 : std::max<std::uint32_t>(in.U16(entry + 6), 1);
        if (w * w * bits > best) {
            best = w * w * bits;
            chosen = entry;
        }
        if (cursor) break;
    }

    IconPicture picture;
    if (cursor) {
        picture.hotX = int(in.U16(chosen + 4));
        picture.hotY = int(in.U16(chosen + 6));
    }
    const std::size_t at = in.U32(chosen + 12);
    if (std::memcmp(in.Bytes(at, 4), "\x89PNG", 4) == 0) in.Fail("compressed pictures are not supported");
    const std::uint32_t headerSize = in.U32(at);
    const std::int32_t width = in.I32(at + 4);
    const std::int32_t doubleHeight = in.I32(at + 8);
    const std::uint32_t bits = in.U16(at + 14);
    const std::uint32_t compression = in.U32(at + 16);
    std::uint32_t paletteSize = in.U32(at + 32);
    if (headerSize < 40 || width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight > 512 ||
        compression != 0)
        in.Fail("the picture's header is damaged");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) in.Fail("unsupported colour depth");
    if (bits <= 8 && (paletteSize == 0 || paletteSize > (1u << bits))) paletteSize = 1u << bits;
    if (bits > 8) paletteSize = 0;

    picture.width = width;
    picture.height = doubleHeight / 2;
    const std::size_t palette = at + headerSize;
    const std::size_t colourStride = ((std::size_t(width) * bits + 31) / 32) * 4;
    const std::size_t maskStride = ((std::size_t(width) + 31) / 32) * 4;
    const std::size_t colourRows = palette + 4 * std::size_t(paletteSize);
    const std::size_t maskRows = colourRows + colourStride * std::size_t(picture.height);
    in.Bytes(colourRows, colourStride * std::size_t(picture.height));
    // Some writers leave the AND mask out of 32-bit pictures, so alpha decides there.
    if (bits != 32) in.Bytes(maskRows, maskStride * std::size_t(picture.height));

    const auto paletteColour = [&](std::uint32_t index) {
        if (index >= paletteSize) return clBlack;
        const std::size_t e = palette + 4 * std::size_t(index);
        return MakeColor(int(in.U8(e + 2)), int(in.U8(e + 1)), int(in.U8(e)));
    };
    picture.colours.resize(std::size_t(width) * std::size_t(picture.height));
    picture.masked.resize(picture.colours.size());
    for (int y = 0; y < picture.height; ++y) {
        // Rows are stored bottom-up.
        const std::size_t row = colourRows + colourStride * std::size_t(picture.height - 1 - y);
        const std::size_t maskRow = maskRows + maskStride * std::size_t(picture.height - 1 - y);
        for (int x = 0; x < width; ++x) {
            TColor c = clBlack;
            bool masked = false;
            switch (bits) {
                case 1:
                    c = paletteColour((in.U8(row + std::size_t(x) / 8) >> (7 - x % 8)) & 1);
                    break;
                case 4:
                    c = paletteColour((in.U8(row + std::size_t(x) / 2) >> (x % 2 ? 0 : 4)) & 15);
                    break;
                case 8:
                    c = paletteColour(in.U8(row + std::size_t(x)));
                    break;
                case 24: {
                    const std::size_t p = row + 3 * std::size_t(x);
                    c = MakeColor(int(in.U8(p + 2)), int(in.U8(p + 1)), int(in.U8(p)));
                    break;
                }
                case 32: {
                    const std::size_t p = row + 4 * std::size_t(x);
                    c = MakeColor(int(in.U8(p + 2)), int(in.U8(p + 1)), int(in.U8(p)));
                    masked = in.U8(p + 3) == 0;
                    break;
                }
            }
            if (bits != 32) masked = (in.U8(maskRow + std::size_t(x) / 8) >> (7 - x % 8)) & 1;
            picture.colours[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c;
            picture.masked[std::size_t(y) * std::size_t(width) + std::size_t(x)] = masked;
        }
    }
    return picture;
}

const TResource& Resource(const std::string& name)
{
    const TResource* resource = FindResource(name);
    if (!resource) throw ELoadError(name, "the program holds no resource of that name");
    return *resource;
}

}  // namespace

namespace {

// The text form kept beside the sources: "hotspot X Y", then 32 rows of 32
// characters as TCursorImage::FromText reads them.
TCursorImage ReadTextCursor(const std::string& text, const std::string& name)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    int hotX = -1, hotY = -1;
    char rest = 0;
    if (lines.empty() || std::sscanf(lines[0].c_str(), "hotspot %d %d %c", &hotX, &hotY, &rest) != 2)
        throw ELoadError(name, "the first line must be \"hotspot X Y\"");
    lines.erase(lines.begin());
    if (lines.size() != 32) throw ELoadError(name, "a pointer must have 32 rows");
    for (const std::string& row : lines)
        if (row.size() != 32 || row.find_first_not_of("X.O~") != std::string::npos)
            throw ELoadError(name, "every row must hold 32 of the characters X . O ~");
    if (hotX < 0 || hotX > 31 || hotY < 0 || hotY > 31)
        throw ELoadError(name, "the hot spot lies outside the pointer");
    return TCursorImage::FromText(lines, hotX, hotY);
}

}  // namespace

TCursorImage LoadCursorFromMemory(const void* data, std::size_t size, const std::string& name)
{
    const std::string prefix = "hotspot";
    if (size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0)
        return ReadTextCursor(std::string(static_cast<const char*>(data), size), name);
    const Reader in(data, size, name);
    const IconPicture picture = ReadIconFile(in, true);
    if (picture.width != 32 || picture.height != 32) in.Fail("a pointer must be 32 x 32 pixels");
    TCursorImage image;
    image.HotX = std::clamp(picture.hotX, 0, 31);
    image.HotY = std::clamp(picture.hotY, 0, 31);
    image.Pixels.resize(picture.colours.size());
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
        const TColor c = picture.colours[i];
        const bool light = RedOf(c) + GreenOf(c) + BlueOf(c) >= 3 * 128;
        // The AND mask lets the screen through; a light pixel over it inverts the screen.
        if (picture.masked[i])
            image.Pixels[i] = light ? TCursorImage::Invert : TCursorImage::Clear;
        else
            image.Pixels[i] = light ? TCursorImage::White : TCursorImage::Black;
    }
    return image;
}

TCursorImage LoadCursorFromResource(const std::string& name)
{
    const TResource& resource = Resource(name);
    return LoadCursorFromMemory(resource.Data, resource.Size, name);
}

TBitmap LoadIconFromMemory(const void* data, std::size_t size, const std::string& name)
{
    TBitmap bitmap;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        bitmap.LoadFromMemory(data, size, name);
        return bitmap;
    }
    const IconPicture picture = ReadIconFile(Reader(data, size, name), false);
    bitmap.SetSize(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(picture.width) + std::size_t(x);
            bitmap.SetPixel(x, y, picture.masked[i] ? clBlack : picture.colours[i]);
        }
    return bitmap;
}

TBitmap LoadIconFromResource(const std::string& name)
{
    const TResource& resource = Resource(name);
    return LoadIconFromMemory(resource.Data, resource.Size, name);
}
