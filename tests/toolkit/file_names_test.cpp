// Picture files whose path is not ASCII, as a player's folder may be named
// ("Hry\Vši ľúbia"): the toolkit takes every path in UTF-8. On Windows this
// test program has no manifest, so it runs in the system's ANSI code page
// (Western European has no "ľ"), and a path read in that code page would miss
// the file; the game's own manifest asks for UTF-8 instead, and either works.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bmp_file.h"
#include "errors.h"
#include "graphics.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(FileNames, PicturesUnderAFolderWithSlovakLettersLoadAndAreNamedWhenMissing)
{
    const fs::path folder = fs::temp_directory_path() / fs::path(u8"lice Vši ľúbia účty");
    fs::remove_all(folder);
    fs::create_directories(folder);
    BmpFile bmp;
    bmp.width = 2;
    bmp.height = 1;
    bmp.pixels = {0x102030, 0x405060};
    const fs::path file = folder / fs::path(u8"náboj.bmp");
    const auto bytes = BmpBytes(bmp);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string picture = Utf8(file);

    TBitmap bitmap;
    bitmap.LoadFromFile(picture);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Pixel(1, 0), TColor(0x405060));

    // A file that is not there is refused as missing, under its own name.
    const std::string missing = Utf8(folder / fs::path(u8"vlasy.jpg"));
    try {
        TJPEGImage().LoadFromFile(missing);
        ADD_FAILURE() << "a missing picture loaded";
    } catch (const ELoadError& error) {
        EXPECT_EQ(error.FileName(), missing);
        EXPECT_EQ(error.Reason(), "the file does not exist");
    }
    fs::remove_all(folder);
}

}  // namespace
