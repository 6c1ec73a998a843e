/*
 * Turns pictures held in memory into BMP, JPEG, PNG and ICO files, and reads BMP and JPEG files
 * back into the same in-memory form. The BMP writers only fill in a BmpFile and leave the bytes on
 * disk to WriteBmpFile, while JPEG goes through libjpeg straight into a stdio file. PNG is put
 * together by hand in PngBytes, with zlib for packing and checksums; WritePng saves that result as
 * it is and WriteIco wraps several of them behind a directory. Failures found here are thrown as
 * std::runtime_error.
 */
#include "files.h"

#include <SDL.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "bmp_file.h"

namespace {

// Replaces whatever the file held. A failed open leaves the stream in a failed state in which
// write does nothing, so the single check after the write covers both.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

// unique_ptr skips its deleter for a null pointer, so fclose is not called when fopen failed.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

// The pictures are written at 96 dots per inch.
void WriteBmp24(const std::string& path, const Picture& picture)
{
    BmpFile bmp;
    bmp.width = picture.width;
    bmp.height = picture.height;
    // 96 dots per inch are 96 / 0.0254 = 3779.5 dots per metre, rounded up.
    bmp.pixelsPerMetre = 3780;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb8 c = picture.At(x, y);
            bmp.pixels.push_back(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
        }
    WriteBmpFile(path, bmp);
}

void WriteBmpGrey(const std::string& path, const Picture& picture)
{
    BmpFile bmp;
    bmp.width = picture.width;
    bmp.height = picture.height;
    bmp.bitsPerPixel = 8;
    bmp.compression = 1;
    bmp.pixelsPerMetre = 3780;
    bmp.allColoursImportant = true;
    // Entry v is the grey v, so a pixel's channel value serves directly as its palette index.
    for (std::uint32_t v = 0; v < 256; ++v) bmp.palette.push_back(v << 16 | v << 8 | v);
    // Runs of one grey, a row at a time from the bottom, as RLE8 stores them.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width;) {
            const Rgb8 c = picture.At(x, y);
            // Only the first pixel of a run needs this test, as the others must equal it in all
            // three channels. It throws before WriteBmpFile is reached.
            if (c.r != c.g || c.g != c.b) throw std::runtime_error(path + ": not a grey picture");
            // A run's length has to fit one byte, and a length of 0 is reserved for escapes. A row
            // of 600 equal pixels therefore becomes runs of 255, 255 and 90.
            int run = 1;
            while (x + run < picture.width && run < 255 && picture.At(x + run, y) == c) ++run;
            bmp.encoded.push_back(std::uint8_t(run));
            bmp.encoded.push_back(c.r);
            x += run;
        }
        bmp.encoded.push_back(0);
        // After the escape byte 0, a 0 ends the row and a 1 ends the whole bitmap; row 0 comes
        // last because the rows run from the bottom.
        bmp.encoded.push_back(y == 0 ? 1 : 0);
    }
    WriteBmpFile(path, bmp);
}

void WriteBmp4(const std::string& path, int width, int height, const std::vector<std::uint8_t>& indices,
               const std::array<Rgb8, 16>& palette)
{
    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitsPerPixel = 4;
    bmp.pixelsPerMetre = 3780;
    bmp.allColoursImportant = true;
    // The indices stay one to an element here, not two to a byte, and must lie in 0 to 15 to fit
    // the palette.
    bmp.pixels.assign(indices.begin(), indices.end());
    for (Rgb8 c : palette) bmp.palette.push_back(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
    WriteBmpFile(path, bmp);
}

void WriteJpeg(const std::string& path, const Picture& picture, int quality)
{
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the compressor is created, since creating it can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and the other settings
    // follow because this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(picture.width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < picture.width; ++x) {
            Rgb8 c = picture.At(x, int(info.next_scanline));
            row[std::size_t(x) * 3] = c.r;
            row[std::size_t(x) * 3 + 1] = c.g;
            row[std::size_t(x) * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        // This call advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

std::vector<std::uint8_t> PngBytes(const Layer& layer)
{
    // Rows of straight (not premultiplied) RGBA, each behind filter byte 0.
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < layer.Height(); ++y) {
        rows.push_back(0);
        for (int x = 0; x < layer.Width(); ++x) {
            float a = layer.AlphaAt(x, y);
            // The layer's colours are premultiplied, so they are divided by alpha: a stored 100 at
            // alpha 0.5 becomes 200. Fully transparent pixels skip the division by zero and become
            // black.
            Rgb8 c = a > 0 ? ToRgb8(layer.ColorAt(x, y) * (1 / a)) : Rgb8{};
            rows.insert(rows.end(), {c.r, c.g, c.b, std::uint8_t(std::lround(Clamp01(a) * 255))});
        }
    }
    // packedSize goes into compress2 as the room available, here the worst case, and comes back as
    // the length used, to which the buffer is then cut.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9) != Z_OK)
        throw std::runtime_error("cannot compress a PNG");
    packed.resize(packedSize);

    auto putBig32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
    };
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        putBig32(out, std::uint32_t(data.size()));
        // The checksum covers the chunk's type and data but not its length, so its start is taken
        // after the length is written.
        std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        putBig32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    };
    std::vector<std::uint8_t> header;
    putBig32(header, std::uint32_t(layer.Width()));
    putBig32(header, std::uint32_t(layer.Height()));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, no interlace
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

void WritePng(const std::string& path, const Layer& layer)
{
    WriteBytes(path, PngBytes(layer));
}

void WriteIco(const std::string& path, const std::vector<Layer>& layers)
{
    // The directory, then each picture as a whole PNG, which Windows reads in
    // icons since Vista; a width or height of 256 is written as 0.
    auto putLittle = [](std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    // The pictures are encoded first because the directory, which precedes them, states their
    // sizes and offsets.
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const Layer& layer : layers) pngs.push_back(PngBytes(layer));
    std::vector<std::uint8_t> out;
    putLittle(out, 0, 2);
    putLittle(out, 1, 2);  // an icon, not a cursor
    putLittle(out, std::uint32_t(layers.size()), 2);
    // The first picture follows the 6-byte header and one 16-byte entry per picture: with 7
    // pictures it starts at 118.
    std::uint32_t offset = std::uint32_t(6 + 16 * layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The mask turns 256 into 0 and leaves smaller sizes as they are.
        out.push_back(std::uint8_t(layers[i].Width() & 0xFF));
        out.push_back(std::uint8_t(layers[i].Height() & 0xFF));
        out.insert(out.end(), {0, 0});  // no palette
        putLittle(out, 1, 2);           // planes
        putLittle(out, 32, 2);          // bits a pixel
        putLittle(out, std::uint32_t(pngs[i].size()), 4);
        putLittle(out, offset, 4);
        offset += std::uint32_t(pngs[i].size());
    }
    // Same order as the directory entries, or their offsets would point at the wrong pictures.
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    WriteBytes(path, out);
}

Picture ReadBmp(const std::string& path)
{
    std::unique_ptr<SDL_Surface, SurfaceFree> loaded(SDL_LoadBMP(path.c_str()));
    if (!loaded) throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
    std::unique_ptr<SDL_Surface, SurfaceFree> rgb(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) throw std::runtime_error("cannot convert " + path);
    Picture out(rgb->w, rgb->h);
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are found by pitch, not width times 3, because SDL may pad them.
        const auto* row =
            static_cast<const std::uint8_t*>(rgb->pixels) + std::size_t(y) * std::size_t(rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) out.At(x, y) = {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
    }
    return out;
}

Picture ReadJpeg(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot read " + path);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default output colour space, so RGB is set after it and before
    // decompression starts, which also fixes the output size used below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Picture out(int(info.output_width), int(info.output_height));
    std::vector<std::uint8_t> row(std::size_t(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        // The row number is taken before the read, which moves output_scanline on.
        int y = int(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < out.width; ++x) out.At(x, y) = {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}
