/*
 * Lays out a BMP image in memory and saves it. BmpBytes first settles the masks, row size and
 * pixel offset, because the header states them before the data they describe, then appends header,
 * masks, palette and pixels in file order. Row packs one line of pixels at the chosen depth, with
 * PutChannel placing the colours of masked pixels; data that is already encoded is copied in
 * instead.
 */
#include "bmp_file.h"

#include <bit>
#include <fstream>
#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first; bits above the lower 16 are dropped.
void Put16(Bytes& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A channel's 8 bits put where the mask says, keeping as many top bits as it has.
std::uint32_t PutChannel(std::uint32_t value, std::uint32_t mask)
{
    // For a zero mask countr_zero gives 32, and shifting a 32-bit value that far is undefined.
    if (mask == 0) return 0;
    const int bits = std::popcount(mask);
    // The mask's bits must be contiguous. With 0x7C00, five bits from bit 10, 0xFF becomes 31 and
    // lands as 0x7C00.
    const std::uint32_t v = bits <= 8 ? value >> (8 - bits) : value << (bits - 8);
    return v << std::countr_zero(mask);
}

// One row as stored, padded to four bytes.
Bytes Row(const BmpFile& bmp, const std::array<std::uint32_t, 4>& masks, int y, std::uint32_t rowBytes)
{
    const int bits = bmp.bitsPerPixel;
    Bytes out(rowBytes, 0);
    for (int x = 0; x < bmp.width; ++x) {
        const std::uint32_t p = bmp.pixels[std::size_t(y) * std::size_t(bmp.width) + std::size_t(x)];
        if (bits < 8) {
            const int perByte = 8 / bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0. An index must fit its depth, or it spills into its neighbour.
            out[std::size_t(x / perByte)] |= std::uint8_t(p << (8 - bits * (x % perByte + 1)));
        } else if (bits == 8) {
            out[std::size_t(x)] = std::uint8_t(p);
        } else if (bits == 24) {
            out[std::size_t(3 * x)] = std::uint8_t(p);
            out[std::size_t(3 * x + 1)] = std::uint8_t(p >> 8);
            out[std::size_t(3 * x + 2)] = std::uint8_t(p >> 16);
        } else {
            // Alpha fully set, so that a reader mixing it into the colour shows.
            const std::uint32_t v = PutChannel((p >> 16) & 0xFF, masks[0]) |
                                    PutChannel((p >> 8) & 0xFF, masks[1]) | PutChannel(p & 0xFF, masks[2]) |
                                    masks[3];
            for (int k = 0; k < bits / 8; ++k)
                out[std::size_t(x * bits / 8 + k)] = std::uint8_t(v >> (8 * k));
        }
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> BmpBytes(const BmpFile& bmp)
{
    const int bits = bmp.bitsPerPixel;
    const bool os2Core = bmp.headerSize == 12;
    std::array<std::uint32_t, 4> masks = bmp.masks;
    // Plain files have fixed layouts, so the caller's masks are replaced here.
    if (bmp.compression == 0 && bits == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bmp.compression == 0 && bits == 32) masks = {0xFF0000, 0xFF00, 0xFF, 0};
    // A 40-byte header has no room for masks, so they follow it: three take 12 bytes, four take
    // 16.
    const std::size_t masksAfterHeader = bmp.headerSize == 40 && bmp.compression == 3   ? 12
                                         : bmp.headerSize == 40 && bmp.compression == 6 ? 16
                                                                                        : 0;
    // Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, giving 16 bytes.
    const std::uint32_t rowBytes = (std::uint32_t(bmp.width * bits) + 31) / 32 * 4;
    const std::uint32_t imageSize =
        bmp.encoded.empty() ? rowBytes * std::uint32_t(bmp.height) : std::uint32_t(bmp.encoded.size());
    const std::uint32_t colours = std::uint32_t(bmp.palette.size());
    // Must match what is appended below: a 40-byte header with 16 colours and no masks gives 14 +
    // 40 + 64 = 118.
    const std::uint32_t offset =
        14 + std::uint32_t(bmp.headerSize + masksAfterHeader) + colours * (os2Core ? 3 : 4);

    Bytes b{'B', 'M'};
    Put32(b, offset + imageSize);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, std::uint32_t(bmp.headerSize));
    if (os2Core) {
        Put16(b, std::uint32_t(bmp.width));
        Put16(b, std::uint32_t(bmp.height));
        Put16(b, 1);
        Put16(b, std::uint32_t(bits));
    } else {
        Put32(b, std::uint32_t(bmp.width));
        // A negative height marks rows stored top first.
        Put32(b, std::uint32_t(bmp.topDown ? -bmp.height : bmp.height));
        Put16(b, 1);
        Put16(b, std::uint32_t(bits));
        Put32(b, bmp.compression);
        Put32(b, imageSize);
        Put32(b, bmp.pixelsPerMetre);
        Put32(b, bmp.pixelsPerMetre);
        Put32(b, colours);
        Put32(b, bmp.allColoursImportant ? colours : 0);
        if (bmp.headerSize >= 52 && bmp.headerSize != 64) {
            for (int i = 0; i < (bmp.headerSize >= 56 ? 4 : 3); ++i) Put32(b, masks[std::size_t(i)]);
        }
        if (bmp.headerSize >= 108) Put32(b, 0x73524742);  // "sRGB"
        // Zeroes the header fields not set above; trailing masks must come after this padding.
        b.resize(14 + std::size_t(bmp.headerSize), 0);
        for (std::size_t i = 0; i < masksAfterHeader / 4; ++i) Put32(b, masks[i]);
    }
    for (std::uint32_t c : bmp.palette) {
        b.push_back(std::uint8_t(c));
        b.push_back(std::uint8_t(c >> 8));
        b.push_back(std::uint8_t(c >> 16));
        if (!os2Core) b.push_back(0);
    }
    if (!bmp.encoded.empty()) {
        b.insert(b.end(), bmp.encoded.begin(), bmp.encoded.end());
        return b;
    }
    for (int i = 0; i < bmp.height; ++i) {
        // Without topDown the bottom row goes first: height 3 gives rows 2, 1, 0.
        const Bytes row = Row(bmp, masks, bmp.topDown ? i : bmp.height - 1 - i, rowBytes);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

void WriteBmpFile(const std::string& path, const BmpFile& bmp)
{
    const Bytes bytes = BmpBytes(bmp);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also leaves the stream failed, so it is reported here too.
    if (!file) throw std::runtime_error("cannot write " + path);
}
