/*
 * Decodes BMPs with SDL and JPEGs with libjpeg into one plain list of red, green and blue values,
 * top row first, so that tests compare colours whatever the stored format. Both BMP loaders hand
 * their surface to one converter, which owns it from then on and turns a null surface into an
 * exception.
 */
#include "picture_files.h"

#include <SDL.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

Image FromSurface(SurfacePtr loaded)
{
    if (!loaded) throw std::runtime_error(std::string("not a BMP: ") + SDL_GetError());
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) throw std::runtime_error(SDL_GetError());
    Image image{rgb->w, rgb->h, {}};
    image.pixels.reserve(std::size_t(rgb->w) * std::size_t(rgb->h));
    for (int y = 0; y < rgb->h; ++y) {
        // Steps by the pitch, as SDL may pad its rows: 5 pixels take 15 bytes, but the next row
        // may start at byte 16.
        const auto* row =
            static_cast<const std::uint8_t*>(rgb->pixels) + std::size_t(y) * std::size_t(rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) image.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
    }
    return image;
}

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int Image::Count(Rgb c) const
{
    return int(std::count(pixels.begin(), pixels.end(), c));
}

Image LoadBmp(const void* data, std::size_t size)
{
    // The final 1 makes SDL close the memory stream itself.
    return FromSurface(SurfacePtr(SDL_LoadBMP_RW(SDL_RWFromConstMem(data, int(size)), 1)));
}

Image LoadBmpFile(const std::string& path)
{
    return FromSurface(SurfacePtr(SDL_LoadBMP(path.c_str())));
}

Image LoadJpegFile(const std::string& path)
{
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open " + path);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // Set before the decompressor is created, since creating it can already report errors through
    // this handler.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Must stand between reading the header, which sets a default, and starting; the row buffer
    // below counts on three bytes a pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Image image{int(info.output_width), int(info.output_height), {}};
    std::vector<std::uint8_t> row(std::size_t(info.output_width) * 3);
    // Each read moves output_scanline on, which ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

std::string DataFile(const std::string& name)
{
    return std::string(LICE_DATA_DIR) + "/" + name;
}
