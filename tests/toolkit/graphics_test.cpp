// Bitmaps and the picture loaders, on files the tests write themselves.
#include <SDL.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "canvas.h"
#include "child_memory.h"
#include "graphics.h"
#include "picture_budget.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The stream is a temporary that closes at the end of the statement, so the bytes are flushed
// before the path goes back to a caller that opens the file at once.
std::string WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// Gives each test a folder of its own, named after the process, the suite and the test, so that
// test programs running side by side do not overwrite each other's files.
class TempDir : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "lice-pictures-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                           "-" + info->name();
        // Names of parameterised suites and tests contain '/', as in "AllDepths/BmpDepths", which
        // would otherwise be taken as nested folders.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / name;
        // Process numbers are reused, and create_directories accepts a folder that already exists,
        // so files left by an earlier run have to go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        return WriteFile(dir_ / name, bytes);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// Whether `load` refuses its picture with the toolkit's load error, naming
// `fileName` (in the error and in its message) and giving a reason that
// mentions `mentions`; any reason will do when that is empty.
testing::AssertionResult Refused(const std::function<void()>& load, const std::string& fileName,
                                 const std::string& mentions = "")
{
    // Only ELoadError is caught. Any other exception leaves this function and makes the test fail,
    // so a loader that lets a foreign exception through is not taken for one that refuses
    // properly.
    try {
        load();
    } catch (const ELoadError& e) {
        if (e.FileName() != fileName)
            return testing::AssertionFailure() << "refused as " << e.FileName() << ", not " << fileName;
        if (std::string(e.what()).find(fileName) == std::string::npos)
            return testing::AssertionFailure() << "the message does not name the file: " << e.what();
        if (e.Reason().empty()) return testing::AssertionFailure() << "refused without a reason";
        // Searching for an empty string finds it at position 0, which is how an empty `mentions`
        // accepts any reason; the check above has already ruled out an empty one.
        if (e.Reason().find(mentions) == std::string::npos)
            return testing::AssertionFailure()
                   << "refused because " << e.Reason() << ", not for " << mentions;
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << fileName << " loaded";
}

// ---------------------------------------------------------------------------
// TBitmap

TEST(Bitmap, IsMadeWhiteAtItsSize)
{
    TBitmap bitmap(3, 2);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixel(x, y), clWhite);

    bitmap.SetPixel(1, 1, clRed);
    bitmap.SetSize(4, 1);
    EXPECT_EQ(bitmap.Width(), 4);
    // After a resize the whole new width must be white, including column 3, which the old bitmap
    // did not have.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.Pixel(x, 0), clWhite);
}

TEST(Bitmap, EmptyBitmapHasNoPixelsToDraw)
{
    TBitmap none;
    // A negative side counts as zero rather than reaching the allocation, and a bitmap without
    // area has a null pixel pointer, so callers have to check Empty() before they draw from it.
    TBitmap negative(-3, 5);
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(negative.Empty());
    EXPECT_EQ(negative.Width(), 0);
    EXPECT_EQ(none.Pixels(), nullptr);
    EXPECT_EQ(negative.Pixels(), nullptr);
}

// A canvas draws on the bitmap that owns it. Had copying taken over the canvas pointer, filling
// through the copy would colour the original, which is what the differing pointers and the white
// original pixel rule out.
TEST(Bitmap, CopyHasItsOwnPixelsAndItsOwnCanvas)
{
    TBitmap original(2, 1);
    original.Transparent = true;
    original.SetTransparentColor(clBlue);
    TCanvas* originalCanvas = original.Canvas();
    TBitmap copy(original);
    copy.Canvas()->Brush.Color = clRed;
    copy.Canvas()->FillRect(Rect(0, 0, 2, 1));
    EXPECT_NE(copy.Canvas(), originalCanvas);
    EXPECT_EQ(original.Pixel(0, 0), clWhite);
    EXPECT_EQ(copy.Pixel(0, 0), clRed);
    EXPECT_TRUE(copy.Transparent);
    EXPECT_EQ(copy.TransparentColor(), clBlue);

    TBitmap assigned;
    assigned = copy;
    assigned.Canvas()->Brush.Color = clBlack;
    // Fills one of the two pixels: the other, still red, shows that assignment brought the pixels
    // over, and the red pixel in `copy` shows that they are not shared.
    assigned.Canvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(copy.Pixel(0, 0), clRed);
    EXPECT_EQ(assigned.Pixel(0, 0), clBlack);
    EXPECT_EQ(assigned.Pixel(1, 0), clRed);
}

// The bottom-left pixel of a 2 x 2 bitmap is (0, 1). Changing it twice shows that the key follows
// the pixel at each call instead of being remembered. Setting a colour switches the mode to Fixed,
// and white then wins over the blue pixel.
TEST(Bitmap, KeyColourIsTheBottomLeftPixelUntilOneIsSet)
{
    TBitmap bitmap(2, 2);
    bitmap.SetPixel(0, 1, clRed);
    EXPECT_EQ(bitmap.TransparentColor(), clRed);
    bitmap.SetPixel(0, 1, clBlue);
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);
    bitmap.SetTransparentColor(clWhite);
    EXPECT_EQ(bitmap.TransparentMode, TTransparentMode::Fixed);
    EXPECT_EQ(bitmap.TransparentColor(), clWhite);
}

// ---------------------------------------------------------------------------
// BMP

using Grid = std::vector<std::vector<TColor>>;  // top row first

// How a BMP is stored.
struct BmpLayout {
    int bitsPerPixel;
    int headerSize = 40;  // 12 OS/2 1.x, 40, 56 (V3), 64 OS/2 2.x, 108 V4, 124 V5
    bool topDown = false;
    std::uint32_t compression = 0;         // 0 plain, 3 bit fields, 6 bit fields with alpha
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

// A BMP of the grid stored the given way. Depths up to 8 bits get a palette of
// the grid's colours.
Bytes MakeBmpWithLayout(const Grid& grid, const BmpLayout& layout)
{
    BmpFile bmp;
    bmp.width = int(grid[0].size());
    bmp.height = int(grid.size());
    bmp.bitsPerPixel = layout.bitsPerPixel;
    bmp.headerSize = layout.headerSize;
    bmp.topDown = layout.topDown;
    bmp.compression = layout.compression;
    bmp.masks = layout.masks;
    for (const auto& row : grid)
        for (TColor c : row) {
            // Above 8 bits a stored pixel is the colour itself; up to 8 bits it is an index into
            // the palette, which grows in the order in which colours first appear.
            if (layout.bitsPerPixel > 8) {
                bmp.pixels.push_back(c);
                continue;
            }
            auto found = std::find(bmp.palette.begin(), bmp.palette.end(), c);
            // A new colour goes in at the end, where the search stopped. The insertion may move
            // the palette in memory, so `found` takes the returned iterator; with the old one the
            // index computed below would be meaningless.
            if (found == bmp.palette.end()) found = bmp.palette.insert(found, c);
            bmp.pixels.push_back(std::uint32_t(found - bmp.palette.begin()));
        }
    return BmpBytes(bmp);
}

// The common BMP: a 40-byte header and no masks.
Bytes MakeBmp(const Grid& grid, int bitsPerPixel, bool topDown)
{
    return MakeBmpWithLayout(grid, {bitsPerPixel, 40, topDown});
}

// 5 wide so that every depth pads its rows.
Grid TestGrid(int bitsPerPixel)
{
    // One bit can index just two colours, so that depth has its own pair. The pattern shifts by
    // three from row to row: with four colours row 0 starts with red and row 1 with black (index
    // 3), so rows loaded in the wrong order do not compare equal.
    const std::vector<TColor> colours =
        bitsPerPixel == 1 ? std::vector<TColor>{MakeColor(0x12, 0x34, 0x56), MakeColor(0xFF, 0x84, 0x00)}
                          : std::vector<TColor>{clRed, MakeColor(0x00, 0xFF, 0xFF), clWhite, clBlack};
    Grid grid(3, std::vector<TColor>(5));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grid[std::size_t(y)][std::size_t(x)] = colours[std::size_t(x + 3 * y) % colours.size()];
    // 16 bits keep 5 per channel; full and empty channels are the only ones every reader maps back exactly.
    if (bitsPerPixel != 1 && bitsPerPixel != 16) grid[2][4] = MakeColor(0x12, 0x34, 0x56);
    return grid;
}

// Goes through Pixel() for each position, so the result depends on neither the stride nor the
// owner of the memory, and whole pictures can be compared with ==.
Grid PixelsOf(const TBitmap& bitmap)
{
    Grid grid(std::size_t(bitmap.Height()), std::vector<TColor>(std::size_t(bitmap.Width())));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) grid[std::size_t(y)][std::size_t(x)] = bitmap.Pixel(x, y);
    return grid;
}

struct BmpCase {
    int bitsPerPixel;
    bool topDown;
};

class BmpDepths : public TempDir, public testing::WithParamInterface<BmpCase> {};

// The expected grid is the same for both row orders: a bottom-up file and a top-down one of the
// same picture must load alike.
TEST_P(BmpDepths, LoadsEveryPixelTopRowFirst)
{
    const auto [bitsPerPixel, topDown] = GetParam();
    const Grid grid = TestGrid(bitsPerPixel);
    const std::string path = Write("picture.bmp", MakeBmp(grid, bitsPerPixel, topDown));

    TBitmap bitmap;
    bitmap.LoadFromFile(path);

    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(PixelsOf(bitmap), grid);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, BmpDepths,
                         testing::Values(BmpCase{1, false}, BmpCase{1, true}, BmpCase{4, false},
                                         BmpCase{4, true}, BmpCase{8, false}, BmpCase{8, true},
                                         BmpCase{16, false}, BmpCase{16, true}, BmpCase{24, false},
                                         BmpCase{24, true}, BmpCase{32, false}, BmpCase{32, true}),
                         [](const testing::TestParamInfo<BmpCase>& info) {
                             // GoogleTest requires the names to be unique and made of letters,
                             // digits and underscores, so depth and row order are joined into one
                             // such as "24BitsTopDown".
                             return std::to_string(info.param.bitsPerPixel) + "Bits" +
                                    (info.param.topDown ? "TopDown" : "BottomUp");
                         });

class BmpFiles : public TempDir {};

TEST_F(BmpFiles, FileWrittenBySdlLoads)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(surface, nullptr);
    const std::uint32_t pixels[6] = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x000001};
    // Copied row by row because SDL may pad a surface's rows; 12 is three pixels of four bytes,
    // while the pitch says where the next row starts.
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, pixels + 3 * y, 12);
    const std::string path = PathOf("sdl.bmp");
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);

    TBitmap bitmap;
    bitmap.LoadFromFile(path);
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    // The XRGB numbers are compared unconverted, so this also holds TColor to red in bits 16 to
    // 23, green in 8 to 15 and blue in 0 to 7.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bitmap.Pixel(i % 3, i / 3), pixels[i]);
}

// An RLE8 or RLE4 BMP of the grid, bottom row first: runs for repeated
// colours, absolute stretches for three or more single ones, an end-of-line
// after every row and an end-of-bitmap after the last.
Bytes MakeRleBmp(const Grid& grid, int bitsPerPixel)
{
    // Top row of RleGrid at 8 bits, with red 0, cyan 1, white 2 and black 3: four reds become 4 0,
    // and the three single colours become 0 3 1 2 3 with a padding 0. As the last row written it
    // closes with 0 1. At 4 bits the same stretch is 0 3 0x12 0x30 and needs no padding.
    const int width = int(grid[0].size());
    const int height = int(grid.size());
    std::vector<TColor> palette;
    for (const auto& row : grid)
        for (TColor c : row)
            if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    const auto indexOf = [&](TColor c) {
        return std::uint8_t(std::find(palette.begin(), palette.end(), c) - palette.begin());
    };
    // Absolute stretches are packed like uncompressed rows and padded to two bytes.
    const auto putAbsolute = [&](Bytes& out, const std::vector<std::uint8_t>& indices) {
        out.push_back(0);
        out.push_back(std::uint8_t(indices.size()));
        const std::size_t start = out.size();
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (bitsPerPixel == 8)
                out.push_back(indices[i]);
            else if (i % 2 == 0)
                out.push_back(std::uint8_t(indices[i] << 4));
            else
                out.back() |= indices[i];
        }
        // Counted from the first index byte. At 8 bits three indices get a padding byte and four
        // get none; a reader skips the padding, so leaving it out would shift all codes after it.
        if ((out.size() - start) % 2) out.push_back(0);
    };
    Bytes pixels;
    for (int y = height - 1; y >= 0; --y) {
        const auto& row = grid[std::size_t(y)];
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && row[std::size_t(x + run)] == row[std::size_t(x)]) ++run;
            // Counts pixels that differ from their right neighbour, and the last of the row
            // always. It stops at the first pixel of the next run: in k w c g r r w it gives 4,
            // and the two reds are then written as a run.
            int single = 0;
            while (x + single < width && (x + single + 1 == width ||
                                          row[std::size_t(x + single + 1)] != row[std::size_t(x + single)]))
                ++single;
            // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and skip, so
            // a stretch stored as it is needs at least three pixels. One or two single pixels are
            // written as runs of length 1 instead.
            if (run == 1 && single >= 3) {
                std::vector<std::uint8_t> indices;
                for (int i = 0; i < single; ++i) indices.push_back(indexOf(row[std::size_t(x + i)]));
                putAbsolute(pixels, indices);
                x += single;
            } else {
                const std::uint8_t index = indexOf(row[std::size_t(x)]);
                pixels.push_back(std::uint8_t(run));
                // A 4-bit run alternates between the two halves of its colour byte, so a run of
                // one colour needs the index in both: index 3 gives 0x33.
                pixels.push_back(bitsPerPixel == 8 ? index : std::uint8_t(index << 4 | index));
                x += run;
            }
        }
        pixels.push_back(0);
        // Rows are written from the bottom up, so y == 0 comes last and gets the end-of-bitmap
        // code 0 1; the others get the end-of-line code 0 0.
        pixels.push_back(y == 0 ? 1 : 0);
    }

    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitsPerPixel = bitsPerPixel;
    bmp.compression = bitsPerPixel == 8 ? 1 : 2;
    bmp.palette = palette;
    // Filled up with black to the full 256 or 16 entries of the depth, so each index that the
    // pixel bytes can express has a colour.
    bmp.palette.resize(std::size_t(1) << bitsPerPixel, clBlack);
    bmp.encoded = pixels;
    return BmpBytes(bmp);
}

// Runs, absolute stretches of odd and even length and a row that is one run.
Grid RleGrid()
{
    // Five colours, so the indices fit into 4 bits as well. The rows hold single-colour stretches
    // of three, four and seven pixels, which covers stretches with and without padding at 8 bits.
    const TColor r = clRed, c = MakeColor(0x00, 0xFF, 0xFF), w = clWhite, k = clBlack,
                 g = MakeColor(0x12, 0x34, 0x56);
    return {
        {r, r, r, r, c, w, k},
        {g, g, g, g, g, g, g},
        {k, w, c, g, r, r, w},
        {w, c, k, g, r, w, c},
    };
}

class RleBmp : public TempDir, public testing::WithParamInterface<int> {};

TEST_P(RleBmp, LoadsEveryPixel)
{
    const Grid grid = RleGrid();
    TBitmap bitmap;
    bitmap.LoadFromFile(Write("rle.bmp", MakeRleBmp(grid, GetParam())));
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 4);
    EXPECT_EQ(PixelsOf(bitmap), grid);
}

INSTANTIATE_TEST_SUITE_P(RleDepths, RleBmp, testing::Values(8, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Rle" + std::to_string(info.param);
                         });

// `n` must not exceed the size of `b`, since the end iterator is computed without a check.
Bytes Prefix(const Bytes& b, std::size_t n)
{
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n));
}

// Bytes 10 to 13 of a BMP give, little-endian, where the pixel data starts. Resizing a file to
// this offset keeps its headers and palette and drops the pixels. At least 14 bytes are required.
std::size_t ReadOffset(const Bytes& b)
{
    return std::size_t(b[10]) | std::size_t(b[11]) << 8 | std::size_t(b[12]) << 16 | std::size_t(b[13]) << 24;
}

// Works on its own copy, so calls can be nested to patch several fields. Just these four bytes
// change; sizes stored elsewhere in the file keep their old values, which is how the tests get
// headers that contradict the data.
Bytes WithLE32(Bytes b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    return b;
}

// ---------------------------------------------------------------------------
// Every header, layout and mask a well-formed BMP may have

// Colours every channel width of the table keeps exactly: 5 and 6 bits keep
// only full and empty channels, 4 bits multiples of 0x11, 8 bits anything.
Grid GridOf(const std::vector<TColor>& colours)
{
    // The index reaches 4 + 2 * 2 = 8, so each colour of a list of up to seven appears at least
    // once, and with the lists used here neighbouring rows start with different colours or repeat
    // them in a known order.
    Grid grid(3, std::vector<TColor>(5));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grid[std::size_t(y)][std::size_t(x)] = colours[std::size_t(x + 2 * y) % colours.size()];
    return grid;
}
// Two colours for the 1-bit layout. They need not survive narrow channels, because the palette
// holds them in full.
const std::vector<TColor> TwoColours = {MakeColor(0x12, 0x34, 0x56), MakeColor(0xFF, 0x84, 0x00)};
const std::vector<TColor> FullAndEmpty = {clRed,   MakeColor(0, 255, 0),  clBlue, clWhite,
                                          clBlack, MakeColor(255, 0, 255)};
const std::vector<TColor> Nibbles = {
    MakeColor(0x11, 0x22, 0x33), MakeColor(0xFF, 0x00, 0x88), MakeColor(0x44, 0xEE, 0x99), clWhite, clBlack,
    MakeColor(0xAA, 0x55, 0xCC), MakeColor(0x66, 0x77, 0xDD)};
const std::vector<TColor> AnyBytes = {
    MakeColor(0x12, 0x34, 0x56), MakeColor(0xFE, 0x01, 0x80), MakeColor(0x7F, 0xC3, 0x09), clWhite, clBlack,
    MakeColor(0x3C, 0x5A, 0xA5), MakeColor(0x01, 0x02, 0x03)};

// `colours` points to a list whose values the layout stores without rounding, so the loaded
// picture can be compared exactly.
struct OddBmp {
    const char* name;
    BmpLayout layout;
    const std::vector<TColor>* colours;
};

// A layout reads: bits, header size, top-down, compression, masks. Fields16WithOneBitOfRed has 1
// bit of red (0x8000), 6 of green (0x7E00) and 5 of blue (0x001F), so red can be just 0 or 255 and
// the list of full and empty channels is the one that fits.
const OddBmp OddBmpCases[] = {
    {"Os2Core1Bit", {1, 12}, &TwoColours},
    {"Os2Core4Bit", {4, 12}, &AnyBytes},
    {"Os2Core8Bit", {8, 12}, &AnyBytes},
    {"Os2Core24Bit", {24, 12}, &AnyBytes},
    {"Os2Version2With8Bit", {8, 64}, &AnyBytes},
    {"Os2Version2With24Bit", {24, 64}, &AnyBytes},
    {"V4With4Bit", {4, 108}, &AnyBytes},
    {"V4With24Bit", {24, 108}, &AnyBytes},
    {"V5With8BitTopDown", {8, 124, true}, &AnyBytes},
    {"V5With32Bit", {32, 124}, &AnyBytes},
    {"V5With16Bit", {16, 124}, &FullAndEmpty},
    {"Fields565", {16, 40, false, 3, {0xF800, 0x07E0, 0x001F}}, &FullAndEmpty},
    {"Fields444BlueFirst", {16, 40, false, 3, {0x000F, 0x00F0, 0x0F00}}, &Nibbles},
    {"Fields555InV5TopDown", {16, 124, true, 3, {0x7C00, 0x03E0, 0x001F}}, &FullAndEmpty},
    {"Fields16WithOneBitOfRed", {16, 40, false, 3, {0x8000, 0x7E00, 0x001F}}, &FullAndEmpty},
    {"Fields888", {32, 40, false, 3, {0xFF0000, 0x00FF00, 0x0000FF}}, &AnyBytes},
    {"FieldsInUnusualPlaces", {32, 40, false, 3, {0xFF000000, 0x00000FF0, 0x00FF0000}}, &AnyBytes},
    {"FieldsInUnusualPlacesInV5TopDown",
     {32, 124, true, 3, {0xFF000000, 0x00000FF0, 0x00FF0000, 0x0000000F}},
     &AnyBytes},
    {"Fields32OfMixedWidths", {32, 108, false, 3, {0xF8000000, 0x0003F000, 0x0000000F}}, &FullAndEmpty},
    {"Fields32Of4BitsInV3", {32, 56, false, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}}, &Nibbles},
    {"AlphaFields", {32, 40, false, 6, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}}, &AnyBytes},
};

class OddBmps : public TempDir, public testing::WithParamInterface<OddBmp> {};

TEST_P(OddBmps, LoadAsTheSamePictureStoredPlainly)
{
    const OddBmp& odd = GetParam();
    const Grid grid = GridOf(*odd.colours);
    TBitmap plain;
    plain.LoadFromFile(Write("plain.bmp", MakeBmp(grid, 24, false)));
    // The plain file is checked against the grid first, so that a mismatch at the end points to
    // the odd layout and not to the reference.
    ASSERT_EQ(PixelsOf(plain), grid);

    TBitmap bitmap;
    // Turns a refusal into a failure that prints the loader's reason, which tells more than an
    // uncaught exception would.
    try {
        bitmap.LoadFromFile(Write("odd.bmp", MakeBmpWithLayout(grid, odd.layout)));
    } catch (const ELoadError& e) {
        FAIL() << e.Reason();
    }
    EXPECT_EQ(PixelsOf(bitmap), PixelsOf(plain));
}

INSTANTIATE_TEST_SUITE_P(Layouts, OddBmps, testing::ValuesIn(OddBmpCases),
                         [](const testing::TestParamInfo<OddBmp>& info) { return info.param.name; });

TEST_F(BmpFiles, MasksThatAreNotOneRunOfBitsAreRefused)
{
    // The red mask 0xF0F00000 has bits 28 to 31 and 20 to 23 set with a gap between them, so one
    // shift and one width cannot extract the channel. Green and blue are ordinary, which leaves
    // red as the cause of the refusal.
    Bytes b = MakeBmpWithLayout(GridOf(AnyBytes), {32, 40, false, 3, {0xF0F00000, 0x0000FF00, 0x000000FF}});
    const std::string path = Write("split.bmp", b);
    EXPECT_TRUE(Refused([&] { TBitmap().LoadFromFile(path); }, path, "run of bits"));
}

// Runs, skips and end-of-line codes: a skip (delta) moves right and up
// without drawing, an end of line goes to the next row up, and the end of the
// bitmap leaves every pixel not yet drawn. Pixels skipped take the palette's
// first colour, as in the palette pictures Windows keeps.
TEST_F(BmpFiles, RleSkipsAndEndsOfLineLeaveThePaletteFirstColour)
{
    // The expected grid lists the top row first, the data the bottom row. After white, red and
    // blue the position is column 3; the skip of 2 right and 1 up leads to column 5 of the top
    // row, where the single white pixel lands.
    const TColor z = MakeColor(0x20, 0x60, 0x20), r = clRed, b = clBlue, w = clWhite;
    const Grid expected = {
        {z, z, z, z, z, w},
        {w, r, b, z, z, z},
        {z, z, z, z, z, z},
        {r, r, r, z, b, b},
    };
    // Bottom row first: 3 red, skip 1, 2 blue, end of line; an empty row;
    // white, red, blue as they are, skip 2 right and 1 up, one white, end.
    const Bytes rle8 = {3, 1, 0, 2, 1, 0, 2, 2, 0, 0, 0, 0, 0, 3, 3, 1, 2, 0, 0, 2, 2, 1, 1, 3, 0, 1};
    const Bytes rle4 = {3, 0x11, 0,    2,    1, 0, 2, 0x22, 0, 0,    0, 0,
                        0, 3,    0x31, 0x20, 0, 2, 2, 1,    1, 0x33, 0, 1};
    for (const auto& [bits, data] : {std::pair{8, rle8}, std::pair{4, rle4}}) {
        // Borrowed for its headers and palette alone: the colours get the indices 0 to 3 in the
        // order given, which are the ones used in the data above. The encoded pixels are cut off,
        // the hand-written codes appended, and the size patched to 6 x 4.
        Bytes file = MakeRleBmp({{z, r, b, w}}, bits);
        file.resize(ReadOffset(file));
        file.insert(file.end(), data.begin(), data.end());
        file = WithLE32(WithLE32(file, 18, 6), 22, 4);
        TBitmap bitmap;
        try {
            bitmap.LoadFromFile(Write("skips.bmp", file));
        } catch (const ELoadError& e) {
            ADD_FAILURE() << bits << " bits: " << e.Reason();
            // Goes on to the other depth, so one refusal does not hide how that one fares.
            continue;
        }
        EXPECT_EQ(PixelsOf(bitmap), expected) << bits << " bits";
    }
}

// `make` is a function, not the bytes, so each file is built when its own test runs; lambdas
// without captures convert to it.
struct BadFile {
    const char* name;
    Bytes (*make)();
    const char* reasonMentions;
};

Bytes Good24()
{
    return MakeBmp(TestGrid(24), 24, false);
}

// Most entries spoil one field of a good file: offset 10 is the start of the pixels, 18 the width,
// 22 the height, 28 the depth, 30 the compression and 46 the number of palette colours. Since the
// rest stays valid, the word expected in the reason shows which check stopped the file.
const BadFile BadFiles[] = {
    {"Empty", [] { return Bytes{}; }, "empty"},
    {"OneByte", [] { return Bytes{'B'}; }, "not a BMP"},
    {"HeaderCutShort", [] { return Prefix(Good24(), 30); }, "truncated"},
    {"PixelsCutShort", [] { return Prefix(Good24(), Good24().size() - 7); }, "truncated"},
    {"PixelOffsetBeyondTheEnd", [] { return WithLE32(Good24(), 10, 100000); }, "pixel data"},
    {"TextFile", [] { return Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'l', 'i', 'c', 'e', '\n'}; }, "not a BMP"},
    {"PngSignature", [] { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}; },
     "not a BMP"},
    {"BillionRows", [] { return WithLE32(Good24(), 22, 1000000000); }, "a picture may have"},
    {"BillionRowsTopDown", [] { return WithLE32(Good24(), 22, std::uint32_t(-1000000000)); },
     "a picture may have"},
    {"MostNegativeHeight", [] { return WithLE32(Good24(), 22, 0x80000000u); }, "a picture may have"},
    {"WidestRow", [] { return WithLE32(Good24(), 18, 0x7FFFFFFF); }, "a picture may have"},
    // Within the budget but far more pixels than the file holds.
    {"LargeSizeInATinyFile", [] { return WithLE32(WithLE32(Good24(), 18, 6000), 22, 6000); }, "truncated"},
    {"ZeroWidth", [] { return WithLE32(Good24(), 18, 0); }, "no pixels"},
    {"DepthOf7Bits", [] { return WithLE32(Good24(), 28, 7); }, "depth"},
    {"PaletteLargerThanDepth", [] { return WithLE32(MakeBmp(TestGrid(4), 4, false), 46, 1000); }, "palette"},
    {"JpegCompressed", [] { return WithLE32(Good24(), 30, 4); }, "compression"},
    // A few bytes of runs claiming a huge picture: SDL would allocate it all.
    {"Rle8Claiming16384Squared",
     [] { return WithLE32(WithLE32(MakeRleBmp(RleGrid(), 8), 18, 16384), 22, 16384); }, "a picture may have"},
    {"Rle4Claiming16384Squared",
     [] { return WithLE32(WithLE32(MakeRleBmp(RleGrid(), 4), 18, 16384), 22, 16384); }, "a picture may have"},
    {"Rle8OfDepth24", [] { return WithLE32(Good24(), 30, 1); }, "compression"},
    {"BitFieldsOfDepth24", [] { return WithLE32(Good24(), 30, 3); }, "masks"},
    // SDL reads the runs and stops at the end of the data without an end-of-bitmap code.
    {"Rle8OneRunShortOfItsPixels",
     [] {
         // 254 runs of 255 pixels fill one row fewer than the 255 claimed. With rows padded to
         // four bytes the picture takes 256 * 255 = 65280 bytes at 8 bits, just below the 64 KiB
         // that BmpRefused allows for a single allocation; a larger claim would fail there
         // although SDL has to read this file to refuse it.
         Bytes b = WithLE32(WithLE32(MakeRleBmp(RleGrid(), 8), 18, 255), 22, 255);
         const std::size_t offset = ReadOffset(b);
         b.resize(offset);
         for (int i = 0; i < 254; ++i) b.insert(b.end(), {255, 0});
         return b;
     },
     "SDL cannot read"},
};

class BmpRefused : public TempDir, public testing::WithParamInterface<BadFile> {};

// SDL's allocations while a bad file is refused: the largest must stay small.
std::size_t gLargestSdlAllocation = 0;
// SDL's own functions, fetched before a test installs its replacements. Both the counting and the
// tracking wrappers pass their calls on through these four.
SDL_malloc_func gRealMalloc;
SDL_calloc_func gRealCalloc;
SDL_realloc_func gRealRealloc;
SDL_free_func gRealFree;

// Notes the largest single request and hands it on. The memory still comes from SDL's own
// allocator, so blocks can be released by the real free function, before or after the wrappers are
// taken out.
void* CountingMalloc(size_t n)
{
    gLargestSdlAllocation = std::max(gLargestSdlAllocation, n);
    return gRealMalloc(n);
}
void* CountingCalloc(size_t count, size_t n)
{
    // A calloc request is the product of both arguments; looking at one of them would miss a
    // picture asked for as rows times bytes.
    gLargestSdlAllocation = std::max(gLargestSdlAllocation, count * n);
    return gRealCalloc(count, n);
}
void* CountingRealloc(void* p, size_t n)
{
    gLargestSdlAllocation = std::max(gLargestSdlAllocation, n);
    return gRealRealloc(p, n);
}

TEST_P(BmpRefused, WithTheLoadErrorNamingTheFileBeforeSdlAllocatesThePicture)
{
    const BadFile& bad = GetParam();
    const std::string path = Write("bad.bmp", bad.make());
    TBitmap bitmap(2, 2);
    // A mark in the old picture, by which the end of the test can tell an untouched bitmap from
    // one that was cleared or made anew at the same size.
    bitmap.SetPixel(0, 0, clRed);

    // The real functions must be known before the wrappers go in, because the first allocation
    // already calls through these pointers. Free stays the real one, since the size of a request
    // is all that matters here.
    SDL_GetMemoryFunctions(&gRealMalloc, &gRealCalloc, &gRealRealloc, &gRealFree);
    SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, gRealFree);
    gLargestSdlAllocation = 0;
    EXPECT_TRUE(Refused([&] { bitmap.LoadFromFile(path); }, path, bad.reasonMentions));
    // Has to happen before the next test fetches the functions: it would otherwise store
    // CountingMalloc as the real malloc, and the wrapper would then call itself without end.
    SDL_SetMemoryFunctions(gRealMalloc, gRealCalloc, gRealRealloc, gRealFree);

    // The refusal must come from the header. A loader that let SDL allocate the claimed picture
    // first would show up here even if it reported the right error afterwards.
    EXPECT_LT(gLargestSdlAllocation, 64u * 1024u);
    // A failed load leaves the picture as it was.
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BmpRefused, testing::ValuesIn(BadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// SDL's bytes alive at once while a picture loads.
std::map<void*, std::size_t> gSdlBlocks;
// Sum of the sizes in gSdlBlocks; the peak below is the highest value this sum has had since the
// test reset both.
std::size_t gSdlBytesAlive = 0;
std::size_t gSdlBytesPeak = 0;

// A failed allocation holds no memory and is not entered. The size has to be remembered per
// address, because a later free is given the pointer alone.
void* Track(void* p, std::size_t n)
{
    if (!p) return p;
    gSdlBlocks[p] = n;
    gSdlBytesAlive += n;
    gSdlBytesPeak = std::max(gSdlBytesPeak, gSdlBytesAlive);
    return p;
}
void Untrack(void* p)
{
    // Blocks from before the watch started are not counted.
    const auto it = gSdlBlocks.find(p);
    if (it == gSdlBlocks.end()) return;
    gSdlBytesAlive -= it->second;
    gSdlBlocks.erase(it);
}
void* TrackedMalloc(size_t n)
{
    return Track(gRealMalloc(n), n);
}
void* TrackedCalloc(size_t count, size_t n)
{
    return Track(gRealCalloc(count, n), count * n);
}
void* TrackedRealloc(void* p, size_t n)
{
    // Taken out first, because the old address may be gone after the call. A resize thus counts as
    // one block changing its size, not as two alive together. A null pointer is not in the map and
    // passes through.
    Untrack(p);
    return Track(gRealRealloc(p, n), n);
}
void TrackedFree(void* p)
{
    Untrack(p);
    gRealFree(p);
}

TEST_F(BmpFiles, SdlNeverHoldsASecondCopyOfThePicture)
{
    // 24 bits a pixel as read; a second, 32-bit copy would take 4/3 as much again.
    Grid grid(200, std::vector<TColor>(300));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            grid[std::size_t(y)][std::size_t(x)] = MakeColor(x % 256, y, (x * y) % 256);
    const std::string path = Write("big.bmp", MakeBmp(grid, 24, false));
    // Rows of 300 * 3 = 900 bytes are a multiple of four and need no padding, so the picture is
    // 180000 bytes as read. The limit below is 225000; a 32-bit copy beside it would add 240000
    // and go well beyond.
    const std::size_t asRead = 300 * 3 * 200;

    TBitmap bitmap;
    SDL_GetMemoryFunctions(&gRealMalloc, &gRealCalloc, &gRealRealloc, &gRealFree);
    SDL_SetMemoryFunctions(TrackedMalloc, TrackedCalloc, TrackedRealloc, TrackedFree);
    gSdlBytesAlive = gSdlBytesPeak = 0;
    bitmap.LoadFromFile(path);
    // Read straight after the load, while the wrappers are still in place and before anything else
    // can allocate through SDL.
    const std::size_t alive = gSdlBytesAlive;
    SDL_SetMemoryFunctions(gRealMalloc, gRealCalloc, gRealRealloc, gRealFree);
    // Blocks freed from here on no longer pass through Untrack, so addresses left in the map would
    // be stale.
    gSdlBlocks.clear();

    // The lower bound shows that the wrappers did see SDL's surface; without it the upper bound
    // would also hold if nothing had been counted.
    EXPECT_GE(gSdlBytesPeak, asRead);
    EXPECT_LT(gSdlBytesPeak, asRead + asRead / 4);
    EXPECT_LT(alive, 64u * 1024u) << "SDL's copy is freed once ours is made";
    EXPECT_EQ(PixelsOf(bitmap), grid);
}

TEST_F(BmpFiles, LoadingIntoABitmapOnBorrowedPixelsGivesItPixelsOfItsOwn)
{
    std::vector<TColor> window(6 * 4, clBlack);
    TBitmap bitmap;
    // A 4 x 4 bitmap on rows 6 pixels apart, so the borrowed memory is wider than the picture.
    // After loading, a stride of 5 is the width of the new picture, which shows that the bitmap
    // has left the borrowed rows.
    bitmap.UsePixels(window.data(), 4, 4, 6);
    const std::uint64_t before = bitmap.Version();

    bitmap.LoadFromFile(Write("picture.bmp", MakeBmp(TestGrid(24), 24, false)));

    EXPECT_EQ(bitmap.Stride(), 5);
    EXPECT_EQ(PixelsOf(bitmap), TestGrid(24));
    // The version must grow with the new contents, so that whoever remembers the old number can
    // tell that the pixels are different.
    EXPECT_GT(bitmap.Version(), before);
    EXPECT_EQ(std::count(window.begin(), window.end(), clBlack), 24) << "the borrowed pixels are left alone";
}

// A folder exists but holds no picture; it has to end in the same load error as a missing file,
// for whatever reason.
TEST_F(BmpFiles, MissingFileAndFolderAreRefusedWithTheirNames)
{
    TBitmap bitmap;
    for (const std::string& path : {PathOf("vos_ne.bmp"), dir_.string()})
        EXPECT_TRUE(Refused([&] { bitmap.LoadFromFile(path); }, path));
}

TEST(BmpResources, PicturesCompiledIntoTheProgramLoad)
{
    TBitmap icon;
    icon.LoadFromResourceName("MAINICON");
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);

    TBitmap face;
    face.LoadFromResourceName("BUTTON_START");
    EXPECT_EQ(face.Width(), 200);
    EXPECT_EQ(face.Height(), 100);
    EXPECT_EQ(face.TransparentColor(), MakeColor(59, 59, 59));
}

TEST(BmpResources, UnknownOrNonPictureResourceIsRefusedWithItsName)
{
    // The second name belongs to a cursor resource, so a name known as another kind of resource is
    // refused just like an unknown one.
    for (const std::string name : {"NO_SUCH_PICTURE", "KURZOR1"})
        EXPECT_TRUE(Refused([&] { TBitmap().LoadFromResourceName(name); }, name));
}

// ---------------------------------------------------------------------------
// JPEG

// Colour files are subsampled 2 x 2 in colour, as cameras write them; "Full"
// keeps every colour sample, which makes a progressive file's buffer twice as large.
// "Textured" pictures change from pixel to pixel down and across, so that every
// row and column drawn, and every scan of a progressive file, shows.
enum class JpegKind { Colour, Grey, Progressive, ProgressiveFull, Textured, ProgressiveTextured };

// A real JPEG made with libjpeg: left half red, right half blue (or all grey,
// or textured).
Bytes MakeJpeg(int width, int height, JpegKind kind = JpegKind::Colour)
{
    const bool grey = kind == JpegKind::Grey;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind == JpegKind::ProgressiveFull) {
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    }
    if (kind == JpegKind::Progressive || kind == JpegKind::ProgressiveFull ||
        kind == JpegKind::ProgressiveTextured)
        jpeg_simple_progression(&info);
    const bool textured = kind == JpegKind::Textured || kind == JpegKind::ProgressiveTextured;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t(width * info.input_components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            if (grey) {
                row[std::size_t(x)] = 0x80;
            } else if (textured) {
                const int y = int(info.next_scanline);
                row[std::size_t(3 * x)] = JSAMPLE((x * 37 + y * 11) & 0xFF);
                row[std::size_t(3 * x + 1)] = JSAMPLE((x * 5 + y * 53) & 0xFF);
                row[std::size_t(3 * x + 2)] = JSAMPLE((x * y * 7) & 0xFF);
            } else {
                const bool left = x < width / 2;
                row[std::size_t(3 * x)] = left ? 255 : 0;
                row[std::size_t(3 * x + 1)] = 0;
                row[std::size_t(3 * x + 2)] = left ? 0 : 255;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// Where the scan header (SOS) with the given number, from 0, starts; 0 if there is none.
std::size_t ScanHeader(const Bytes& jpeg, int number)
{
    // Starts behind the two-byte start-of-image marker. `number` goes down just when a scan marker
    // is found, since && evaluates it last. Inside coded data a byte FF is followed by 00 or a
    // restart marker, so pixels are not mistaken for a scan header.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && number-- == 0) return i;
    }
    return 0;
}

// Where the entropy-coded data of the first scan starts.
std::size_t ScanDataStart(const Bytes& jpeg)
{
    const std::size_t at = ScanHeader(jpeg, 0);
    // The two bytes after the marker give the header's length, big-endian and including
    // themselves. With three colour components the length is 12, so the data starts 14 bytes after
    // the marker. 0 is passed on as "none".
    return at == 0 ? 0 : at + 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
}

// JPEG does not give back exact colours, so each channel may be off by `tolerance`; the whole
// colour is printed in hexadecimal when one is.
void ExpectNear(TColor actual, TColor expected, int tolerance)
{
    EXPECT_NEAR(RedOf(actual), RedOf(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(GreenOf(actual), GreenOf(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(BlueOf(actual), BlueOf(expected), tolerance) << std::hex << actual;
}

class JpegFiles : public TempDir {};

TEST_F(JpegFiles, HeaderIsReadAtLoadAndTheImageDecodedAtTheFirstDrawingOnly)
{
    const std::string path = Write("hair.jpg", MakeJpeg(64, 48));
    TJPEGImage hair;
    hair.LoadFromFile(path);
    EXPECT_EQ(hair.Width(), 64);
    EXPECT_EQ(hair.Height(), 48);
    EXPECT_FALSE(hair.Decoded());

    TBitmap field(32, 24);
    // Halves the picture, so red meets blue at column 16 of the field; the two pixels checked lie
    // close to opposite corners, far from that edge.
    field.Canvas()->StretchDraw(Rect(0, 0, 32, 24), &hair);
    ASSERT_TRUE(hair.Decoded());
    ExpectNear(field.Pixel(2, 2), clRed, 8);
    ExpectNear(field.Pixel(29, 21), clBlue, 8);

    // Later drawings scale the picture decoded the first time.
    const TBitmap* decoded = hair.Pixels();
    // Column 0 of the field shows column 40 of the picture, which lies right of the colour change
    // at 32 and must be blue. The unchanged pointer shows that the picture was not decoded anew.
    field.Canvas()->Draw(-40, 0, &hair);
    EXPECT_EQ(hair.Pixels(), decoded);
    ExpectNear(field.Pixel(0, 0), clBlue, 8);
}

// The stretched copy kept for the background, smaller than the picture, must
// not change a single pixel: at the same size again, at another height only,
// another width only, another size, clipped at the edges, and mirrored.
TEST_F(JpegFiles, DrawingsFromTheKeptStretchedCopyMatchTheDecodedPicture)
{
    TJPEGImage hair;
    hair.LoadFromFile(Write("hair.jpg", MakeJpeg(67, 41, JpegKind::Textured)));
    const TRect rects[] = {Rect(0, 0, 50, 30), Rect(0, 0, 50, 30),   Rect(0, 0, 50, 17),
                           Rect(0, 0, 41, 17), Rect(-7, -3, 43, 27), Rect(5, 4, 25, 14),
                           Rect(45, 0, 5, 30), Rect(0, 0, 80, 30),   Rect(-10, 0, 60, 40)};
    for (const TRect& rect : rects) {
        TBitmap viaCache(50, 30), direct(50, 30);
        viaCache.Canvas()->StretchDraw(rect, &hair);
        const TBitmap decoded = *hair.Pixels();
        StretchBlit(direct, rect, decoded, nullptr);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(viaCache.Pixel(x, y), direct.Pixel(x, y))
                    << "(" << x << ", " << y << ") in " << rect.Left << ", " << rect.Top << ", " << rect.Right
                    << ", " << rect.Bottom;
    }
    EXPECT_EQ(hair.StretchCache()->Width(), 20) << "the last size that fitted";
}

// The background is put back piece by piece: from the kept copy where the field
// is smaller than the picture, from the picture's own pixels where it is larger
// both ways (no copy then, which would take more memory than the picture). Each
// piece must match the whole drawing of the decoded picture there.
TEST_F(JpegFiles, PartsPutBackMatchTheWholeDrawingFromTheCopyOrFromThePicture)
{
    struct Case {
        int width, height;
        int copyWidth;  // 0: no copy kept
        bool holdsDecoded;
    };
    const Case cases[] = {{67, 41, 50, false}, {37, 23, 0, true}, {37, 41, 50, false}, {50, 30, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TJPEGImage hair;
        hair.LoadFromFile(Write("hair.jpg", MakeJpeg(c.width, c.height)));
        const TRect whole = Rect(0, 0, 50, 30);
        TBitmap direct(50, 30);
        const TBitmap decoded = *hair.Pixels();
        StretchBlit(direct, whole, decoded, nullptr);
        const TRect parts[] = {Rect(0, 0, 50, 30), Rect(3, 4, 17, 9), Rect(-5, 25, 7, 40),
                               Rect(45, -3, 60, 2)};
        for (const TRect& part : parts) {
            TBitmap field(50, 30);
            field.Canvas()->StretchDrawWithin(whole, &hair, part);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 50; ++x) {
                    const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
                    ASSERT_EQ(field.Pixel(x, y), inside ? direct.Pixel(x, y) : clWhite)
                        << "(" << x << ", " << y << ") of part " << part.Left << ", " << part.Top;
                }
        }
        EXPECT_EQ(hair.StretchCache()->Width(), c.copyWidth);
        EXPECT_EQ(hair.HoldsDecoded(), c.holdsDecoded);
    }
}

// A copy kept for a smaller field goes once the picture is drawn larger both ways.
TEST_F(JpegFiles, TheCopyForASmallerFieldGoesWhenThePictureIsDrawnLarger)
{
    TJPEGImage hair;
    hair.LoadFromFile(Write("hair.jpg", MakeJpeg(37, 23)));
    TBitmap field(80, 40);
    field.Canvas()->StretchDraw(Rect(0, 0, 30, 20), &hair);
    EXPECT_EQ(hair.StretchCache()->Width(), 30);
    EXPECT_FALSE(hair.HoldsDecoded());
    field.Canvas()->StretchDraw(Rect(0, 0, 80, 40), &hair);
    EXPECT_TRUE(hair.StretchCache()->Empty());
    EXPECT_TRUE(hair.HoldsDecoded());
    TBitmap direct(80, 40);
    StretchBlit(direct, Rect(0, 0, 80, 40), *hair.Pixels(), nullptr);
    EXPECT_EQ(PixelsOf(field), PixelsOf(direct));
}

TEST_F(JpegFiles, GreyJpegDrawsGrey)
{
    TJPEGImage picture;
    picture.LoadFromFile(Write("grey.jpg", MakeJpeg(16, 16, JpegKind::Grey)));
    TBitmap field(16, 16);
    field.Canvas()->Draw(0, 0, &picture);
    ExpectNear(field.Pixel(5, 5), MakeColor(0x80, 0x80, 0x80), 2);
}

// `apply` gets the offset where the coded data of the first scan starts. Damage done from there on
// leaves the frame header whole, so the file still loads and the fault is met while decoding.
struct Damage {
    const char* name;
    void (*apply)(Bytes& jpeg, std::size_t scanStart);
    JpegKind kind = JpegKind::Colour;
};

// DataZeroed and DataScrambled stop two bytes before the end and so keep the end-of-image marker;
// the entries that shorten the file lose it.
const Damage Damages[] = {
    {"CutInTheMiddleOfTheData", [](Bytes& j, std::size_t s) { j.resize(s + (j.size() - s) / 2); }},
    {"DataZeroed", [](Bytes& j, std::size_t s) { std::fill(j.begin() + std::ptrdiff_t(s), j.end() - 2, 0); }},
    {"DataScrambled",
     [](Bytes& j, std::size_t s) {
         // A fixed starting value gives the same damage in each run, so a failure can be repeated.
         // The first third of the data stays as it was.
         std::uint32_t state = 12345;
         for (std::size_t i = s + (j.size() - s) / 3; i < j.size() - 2; ++i) {
             state = state * 1103515245u + 12345u;
             j[i] = std::uint8_t(state >> 16);
         }
     }},
    // A table marker with a nonsense length inside the data: libjpeg gives up part way.
    {"BrokenTableInTheData",
     [](Bytes& j, std::size_t s) {
         const std::size_t at = s + (j.size() - s) / 2;
         // FF C4 announces a Huffman table. Its length of 5 counts the two length bytes and leaves
         // three, while a table needs at least 17: one for its class and number and 16 counts.
         const Bytes table{0xFF, 0xC4, 0x00, 0x05, 0x7F, 0xFF, 0xFF};
         std::copy(table.begin(), table.end(), j.begin() + std::ptrdiff_t(at));
     }},
    {"EverythingAfterTheScanHeaderMissing", [](Bytes& j, std::size_t s) { j.resize(s); }},
    // libjpeg reads every scan of a progressive file before the first row comes
    // out, and a scan header of the wrong length is a fatal error there.
    {"ProgressiveWithABrokenSecondScanHeader",
     [](Bytes& j, std::size_t) {
         const std::size_t at = ScanHeader(j, 1);
         // Inside this function a failed ASSERT ends just the lambda, not the test that called it;
         // the test therefore looks at HasFatalFailure() afterwards.
         ASSERT_GT(at, 0u);
         // A length of 2 covers nothing but the length field itself, so the header claims to
         // describe no components at all.
         j[at + 2] = 0;
         j[at + 3] = 2;
     },
     JpegKind::Progressive},
};

class DamagedJpeg : public TempDir, public testing::WithParamInterface<Damage> {};

TEST_F(JpegFiles, DecodedPixelsGoOnceHeldStretchedAndComeBackForAnotherSize)
{
    const std::string path = Write("hair.jpg", MakeJpeg(64, 48));
    // Used for its decoded pixels and never drawn through a canvas, so no stretched copy takes
    // their place and it can serve as the reference throughout.
    TJPEGImage fresh;
    fresh.LoadFromFile(path);
    // What a stretch of the decoded picture gives at a size, drawn straight from it.
    const auto stretched = [&](int width, int height) {
        // As large as the field and white where the stretch does not reach, so that the
        // surroundings of a smaller drawing are compared too.
        TBitmap expected(32, 24);
        StretchBlit(expected, Rect(0, 0, width, height), *fresh.Pixels(), nullptr);
        return PixelsOf(expected);
    };
    TJPEGImage hair;
    hair.LoadFromFile(path);
    TBitmap field(32, 24);

    // The first round decodes and keeps the stretched copy; the second has to give the same pixels
    // after the decoded ones are gone. Decoded() stays true all the while, whereas HoldsDecoded()
    // tells whether the pixels are in memory now.
    for (int round = 0; round < 2; ++round) {
        field.Canvas()->StretchDraw(Rect(0, 0, 32, 24), &hair);
        EXPECT_TRUE(hair.Decoded());
        EXPECT_FALSE(hair.HoldsDecoded()) << "round " << round;
        EXPECT_EQ(PixelsOf(field), stretched(32, 24)) << "round " << round;
    }
    // Another size decodes again and lets go again; the first size's pixels
    // then come out as before.
    field.SetSize(32, 24);
    field.Canvas()->StretchDraw(Rect(0, 0, 16, 12), &hair);
    EXPECT_FALSE(hair.HoldsDecoded());
    EXPECT_EQ(PixelsOf(field), stretched(16, 12));
    // A picture drawn larger than its target is never cached: its pixels stay.
    field.Canvas()->StretchDraw(Rect(-8, 0, 40, 24), &hair);
    EXPECT_TRUE(hair.HoldsDecoded());
    // A new file in the same picture is drawn from anew, not from the old stretch.
    hair.LoadFromFile(Write("grey.jpg", MakeJpeg(64, 48, JpegKind::Grey)));
    // The same 16 x 12 size as the stretch kept from the old file. A copy recognised by its size
    // alone would still be red here.
    field.Canvas()->StretchDraw(Rect(0, 0, 16, 12), &hair);
    ExpectNear(field.Pixel(2, 2), MakeColor(0x80, 0x80, 0x80), 4);
}

TEST_P(DamagedJpeg, LoadsAndDrawsWhatWasRecoveredWithoutCrashing)
{
    Bytes jpeg = MakeJpeg(64, 48, GetParam().kind);
    const std::size_t scanStart = ScanDataStart(jpeg);
    ASSERT_GT(scanStart, 0u);
    GetParam().apply(jpeg, scanStart);
    // A damage that could not be applied has already been reported; going on would test an
    // undamaged file.
    if (HasFatalFailure()) return;
    TJPEGImage hair;
    hair.LoadFromFile(Write("hair.jpg", jpeg));
    ASSERT_EQ(hair.Width(), 64);
    EXPECT_FALSE(hair.Decoded());

    // A colour found neither in the picture nor among the usual fill colours, so a pixel that
    // still has it was not drawn on.
    const TColor untouched = MakeColor(1, 2, 3);
    TBitmap field(64, 48);
    field.Canvas()->Brush.Color = untouched;
    field.Canvas()->FillRect(Rect(0, 0, 64, 48));
    field.Canvas()->StretchDraw(Rect(0, 0, 64, 48), &hair);

    EXPECT_TRUE(hair.Decoded());
    int covered = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) covered += field.Pixel(x, y) != untouched;
    EXPECT_EQ(covered, 64 * 48) << "the picture fills its rectangle";
}

TEST_F(JpegFiles, DataCutShortStillShowsTheTopRows)
{
    Bytes jpeg = MakeJpeg(64, 48);
    const std::size_t scanStart = ScanDataStart(jpeg);
    // A baseline file stores its blocks from the top down, so the first half of the data holds the
    // upper rows, and the top corners must show their true colours.
    jpeg.resize(scanStart + (jpeg.size() - scanStart) / 2);
    TJPEGImage hair;
    hair.LoadFromFile(Write("hair.jpg", jpeg));
    TBitmap field(64, 48);
    field.Canvas()->Draw(0, 0, &hair);
    ExpectNear(field.Pixel(0, 0), clRed, 8);
    ExpectNear(field.Pixel(63, 0), clBlue, 8);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedJpeg, testing::ValuesIn(Damages),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(JpegFiles, FilesWithoutAReadableHeaderAreRefusedWithTheirNames)
{
    const Bytes good = MakeJpeg(64, 48);
    Bytes huge = good;
    // The frame header (SOF0) holds the height and then the width, big-endian.
    for (std::size_t i = 2; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 20000 >> 8;
            huge[i + 6] = 20000 & 0xFF;
            huge[i + 7] = 20000 >> 8;
            huge[i + 8] = 20000 & 0xFF;
            break;
        }
    }
    const std::vector<std::pair<std::string, std::string>> files = {
        {Write("empty.jpg", {}), "empty"},
        {Write("text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}), "header"},
        {Write("bmp.jpg", Good24()), "header"},
        {Write("cut.jpg", Bytes(good.begin(), good.begin() + 100)), "header"},
        {Write("huge.jpg", huge), "a picture may have"},
        {PathOf("missing.jpg"), "does not exist"},
    };
    // Not a structured binding: clang 14, Emscripten's, cannot capture one.
    for (const auto& file : files) {
        const std::string& path = file.first;
        TJPEGImage hair;
        EXPECT_TRUE(Refused([&] { hair.LoadFromFile(path); }, path, file.second));
        EXPECT_TRUE(hair.Empty());
    }
}

// The frame header (SOF0 or SOF2) holds the height and then the width, big-endian.
Bytes WithJpegSize(Bytes jpeg, int width, int height)
{
    // The coded data stays that of the small picture. Loading reads the header alone, so a file of
    // a few hundred bytes can claim any size up to 65535; 7200 becomes 1C 20.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return jpeg;
}

struct JpegSize {
    const char* name;
    int width, height;
    JpegKind kind;
    const char* refusal;  // null when the picture loads
};

// Decoding happens in full at the first drawing, so a few hundred bytes
// claiming a picture too large to decode within the budget are refused at load;
// 8K pictures are not, nor a progressive one at the pixel cap.
const JpegSize JpegSizeCases[] = {
    {"Square16384", 16384, 16384, JpegKind::Colour, "a picture may have"},
    {"Square8192", 8192, 8192, JpegKind::Colour, "a picture may have"},
    {"ProgressiveSquare8192", 8192, 8192, JpegKind::Progressive, "a picture may have"},
    {"OneRowOverTheCap", 7200, 5001, JpegKind::Colour, "a picture may have"},
    {"ExactlyTheCap", 7200, 5000, JpegKind::Colour, nullptr},
    {"ProgressiveAtTheCap", 7200, 5000, JpegKind::Progressive, nullptr},
    {"EightK", 7680, 4320, JpegKind::Colour, nullptr},
    {"ProgressiveEightK", 7680, 4320, JpegKind::Progressive, nullptr},
    // Every colour sample of 8K kept as coefficients: 200 MB beside the picture.
    {"ProgressiveEightKFullColour", 7680, 4320, JpegKind::ProgressiveFull, "to decode"},
    {"ProgressiveFourKFullColour", 3840, 2160, JpegKind::ProgressiveFull, nullptr},
};

// The cases place the pixel cap at 7200 * 5000 = 36000000: one row more is refused, and 7680 *
// 4320 = 33177600 lies below it. The full-colour progressive file at that size is within the cap
// but fails on decoding memory: three coefficients of two bytes a pixel come to about 199 MB.
class JpegSizes : public TempDir, public testing::WithParamInterface<JpegSize> {};

TEST_P(JpegSizes, ClaimsTooLargeToDecodeAreRefusedAtLoad)
{
    const JpegSize& size = GetParam();
    const std::string path =
        Write("claim.jpg", WithJpegSize(MakeJpeg(16, 16, size.kind), size.width, size.height));
    TJPEGImage picture;
    if (size.refusal) {
        EXPECT_TRUE(Refused([&] { picture.LoadFromFile(path); }, path, size.refusal));
        EXPECT_TRUE(picture.Empty());
        return;
    }
    picture.LoadFromFile(path);
    EXPECT_EQ(picture.Width(), size.width);
    EXPECT_EQ(picture.Height(), size.height);
    EXPECT_FALSE(picture.Decoded());
}

INSTANTIATE_TEST_SUITE_P(Claims, JpegSizes, testing::ValuesIn(JpegSizeCases),
                         [](const testing::TestParamInfo<JpegSize>& info) { return info.param.name; });

// A progressive file of `scans` scans: the first scan of `good` (every colour,
// coarse) repeated before the rest of good's, which then come last.
Bytes WithScans(const Bytes& good, int scans)
{
    const std::size_t first = ScanHeader(good, 0);
    const std::size_t second = ScanHeader(good, 1);
    int own = 0;
    while (ScanHeader(good, own) > 0) ++own;
    Bytes jpeg(good.begin(), good.begin() + std::ptrdiff_t(second));
    for (int i = own; i < scans; ++i)
        jpeg.insert(jpeg.end(), good.begin() + std::ptrdiff_t(first), good.begin() + std::ptrdiff_t(second));
    jpeg.insert(jpeg.end(), good.begin() + std::ptrdiff_t(second), good.end());
    return jpeg;
}

// The file up to the header of its scan `number` (from 0), then its end: that
// scan and every later one are announced but bring nothing.
Bytes CutAfterScanHeader(const Bytes& jpeg, int number)
{
    const std::size_t at = ScanHeader(jpeg, number);
    Bytes cut(jpeg.begin(),
              jpeg.begin() + std::ptrdiff_t(at + 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3])));
    cut.insert(cut.end(), {0xFF, 0xD9});
    return cut;
}

// The limit is 500 scans: a file of exactly as many shows them all, and one of
// a scan more, or of many more, shows the first 500 and nothing of the next,
// which the reader meets only as a header.
TEST_F(JpegFiles, ProgressiveFileIsReadUpToTheScanLimitAndNoFurther)
{
    const Bytes good = MakeJpeg(64, 48, JpegKind::ProgressiveTextured);
    const auto drawn = [&](const Bytes& jpeg) {
        TJPEGImage hair;
        hair.LoadFromFile(Write("hair.jpg", jpeg));
        TBitmap field(64, 48);
        field.Canvas()->Draw(0, 0, &hair);
        return PixelsOf(field);
    };
    const Grid whole = drawn(good);
    for (const int scans : {500, 501, 700}) {
        SCOPED_TRACE(std::to_string(scans) + " scans");
        const Bytes jpeg = WithScans(good, scans);
        ASSERT_GT(ScanHeader(jpeg, scans - 1), 0u);
        ASSERT_EQ(ScanHeader(jpeg, scans), 0u);
        if (scans <= 500) {
            EXPECT_TRUE(drawn(jpeg) == whole) << "not every scan shows";
            continue;
        }
        const Grid first500 = drawn(CutAfterScanHeader(jpeg, 500));
        ASSERT_NE(first500, whole)
            << "the scans past the limit must change the picture for the limit to show";
        EXPECT_TRUE(drawn(jpeg) == first500) << "not the first 500 scans alone";
    }
}

// ---------------------------------------------------------------------------
// The memory budget of one picture

// A file written row by row, so that a picture of a hundred megabytes never
// sits in the test's own memory: `header`, `rows` times `row`, then `end`.
std::string WriteRows(const fs::path& path, const Bytes& header, const Bytes& row, int rows,
                      const Bytes& end = {})
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    for (int i = 0; i < rows; ++i)
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    out.write(reinterpret_cast<const char*>(end.data()), std::streamsize(end.size()));
    return path.string();
}

// A plain BMP of the given depth and size, all black.
std::string WriteBlackBmp(const fs::path& path, int bitsPerPixel, int width, int height)
{
    // A picture of one pixel supplies valid headers for the depth; its pixel data is cut off and
    // the real size patched in.
    Bytes header = MakeBmp(Grid{{clBlack}}, bitsPerPixel, false);
    header.resize(ReadOffset(header));
    // Rows are padded to whole groups of 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 gives 4 groups, hence 16 bytes.
    const std::uint32_t rowBytes = (std::uint32_t(width * bitsPerPixel) + 31) / 32 * 4;
    header = WithLE32(
        WithLE32(WithLE32(header, 2, std::uint32_t(header.size()) + rowBytes * std::uint32_t(height)), 18,
                 std::uint32_t(width)),
        22, std::uint32_t(height));
    return WriteRows(path, header, Bytes(rowBytes, 0), height);
}

// An RLE8 BMP of one colour, every row written as runs of 255 pixels and an
// end of line, and an end of bitmap after the last.
std::string WriteOneColourRle(const fs::path& path, int width, int height)
{
    Bytes header = MakeRleBmp({{clBlack, clRed}}, 8);
    header.resize(ReadOffset(header));
    header = WithLE32(WithLE32(header, 18, std::uint32_t(width)), 22, std::uint32_t(height));
    Bytes row;
    // A run holds at most 255 pixels. A width of 16384 gives 64 full runs and one of 64: 130
    // bytes, and 132 with the end of line. Times 16384 rows that is about 2.1 MB.
    for (int left = width; left > 0; left -= 255)
        row.insert(row.end(), {std::uint8_t(std::min(left, 255)), 1});
    row.insert(row.end(), {0, 0});
    return WriteRows(path, header, row, height, {0, 1});
}

enum class BudgetFile { OneColourRle, Black24, Black32, ClaimingJpeg };

struct BudgetCase {
    const char* name;
    BudgetFile file;
    int width, height;
    bool loads;
    JpegKind kind = JpegKind::Colour;  // of a claiming JPEG: a 16 x 16 file with the size patched in

    bool IsJpeg() const { return file == BudgetFile::ClaimingJpeg; }
};

const BudgetCase BudgetCases[] = {
    // 2.1 MB of runs for 16384 x 16384 pixels: SDL alone would take 256 MB and our copy 1 GiB.
    {"HugeRle", BudgetFile::OneColourRle, 16384, 16384, false},
    {"HugeProgressiveJpeg", BudgetFile::ClaimingJpeg, 8192, 8192, false, JpegKind::Progressive},
    {"HugeBaselineJpeg", BudgetFile::ClaimingJpeg, 8192, 8192, false},
    {"FullColourProgressiveEightKJpeg", BudgetFile::ClaimingJpeg, 7680, 4320, false,
     JpegKind::ProgressiveFull},
    // Just inside: 8K, and the largest pictures the cap lets through.
    {"BaselineEightKJpeg", BudgetFile::ClaimingJpeg, 7680, 4320, true},
    {"ProgressiveJpegAtTheCap", BudgetFile::ClaimingJpeg, 7200, 5000, true, JpegKind::Progressive},
    {"Bmp32AtTheCap", BudgetFile::Black32, 7200, 5000, true},
    {"Bmp24AtTheCap", BudgetFile::Black24, 7200, 5000, true},
    {"RleAtTheCap", BudgetFile::OneColourRle, 7200, 5000, true},
};

std::string WriteBudgetFile(const fs::path& dir, const BudgetCase& c)
{
    switch (c.file) {
        case BudgetFile::OneColourRle:
            return WriteOneColourRle(dir / "naboj.bmp", c.width, c.height);
        case BudgetFile::Black24:
            return WriteBlackBmp(dir / "panel.bmp", 24, c.width, c.height);
        case BudgetFile::Black32:
            return WriteBlackBmp(dir / "panel.bmp", 32, c.width, c.height);
        case BudgetFile::ClaimingJpeg:
            // Leaves the switch for the return below, which handles this kind, so every path
            // through the function returns a file.
            break;
    }
    return WriteFile(dir / "hair.jpg", WithJpegSize(MakeJpeg(16, 16, c.kind), c.width, c.height));
}

class PictureBudget : public TempDir, public testing::WithParamInterface<BudgetCase> {};

TEST_P(PictureBudget, LoadingAndFirstDrawingStayUnderTheBudget)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory aside, so peaks measure it, not the loaders";
#endif
    if (!ChildMemoryMeasured()) GTEST_SKIP() << "a child's peak memory is measured on Linux only";
    const BudgetCase& budget = GetParam();
    const std::string path = WriteBudgetFile(dir_, budget);
    // Loads and draws in a process of its own, because a peak never falls again: measured here, it
    // would include whatever earlier tests had used.
    const ChildMemory memory = LoadAndDrawInAChild(path, budget.IsJpeg());
    ASSERT_NE(memory.loaded, -1) << "the child did not report";
    EXPECT_EQ(memory.loaded == 1, budget.loads);
    // Two limits: the whole process at its peak against the full budget, and what loading and
    // drawing added to the start against the share of one picture. Refused files have to meet both
    // as well.
    EXPECT_LT(memory.peakBytes, PictureBudgetBytes);
    EXPECT_LT(memory.peakBytes - memory.startBytes, PictureBytes);
    const std::string figures = std::to_string(memory.peakBytes >> 20) + " MiB at the peak, " +
                                std::to_string(memory.startBytes >> 20) + " MiB before loading";
    RecordProperty("PeakMemory", figures);
    std::printf("%s: %s, %s\n", budget.name, budget.loads ? "loaded and drawn" : "refused", figures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureBudget, testing::ValuesIn(BudgetCases),
                         [](const testing::TestParamInfo<BudgetCase>& info) { return info.param.name; });

class BudgetRefusals : public TempDir {};

// A refusal reads no more than the header: it costs about what loading a small
// picture of the same kind costs, timed beside it in the same run, where reading
// the pixels of a picture this large would cost thousands of times more.
TEST_F(BudgetRefusals, AFileThatCannotFitIsRefusedAsFastAsASmallOneLoads)
{
    using Clock = std::chrono::steady_clock;
    // The fastest of five, so that a busy machine does not decide the figure.
    const auto fastest = [](const std::function<void()>& load) {
        // Starts at the largest duration, so the first run always replaces it.
        auto best = Clock::duration::max();
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            load();
            best = std::min(best, Clock::now() - start);
        }
        return best;
    };
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (const BudgetCase& budget : BudgetCases) {
        // Files that load are passed over; reading them takes time in proportion to their pixels,
        // and the bound is about refusals.
        if (budget.loads) continue;
        // Written before the clock starts, so creating the file is not part of the figure. The
        // names are fixed, so a later JPEG case overwrites the file of the one before.
        const std::string path = WriteBudgetFile(dir_, budget);
        const std::string small = budget.IsJpeg()
                                      ? WriteFile(dir_ / "small.jpg", MakeJpeg(64, 64, budget.kind))
                                      : WriteOneColourRle(dir_ / "small.bmp", 64, 64);
        const auto load = [&](const std::string& file) {
            if (budget.IsJpeg())
                TJPEGImage().LoadFromFile(file);
            else
                TBitmap().LoadFromFile(file);
        };
        const auto loaded = fastest([&] { load(small); });
        const auto refused = fastest([&] { EXPECT_TRUE(Refused([&] { load(path); }, path)) << budget.name; });
        // The factor 50 leaves room for noise, and the constant keeps the bound from shrinking to
        // nothing when the small file loads very fast: 0.1 ms for the small one allows 5.2 ms.
        EXPECT_LT(refused, 50 * loaded + std::chrono::microseconds(200))
            << budget.name << ": refused in " << ms(refused) << " ms, a 64 x 64 one loaded in " << ms(loaded)
            << " ms";
        std::printf("%s: refused in %.3f ms; a 64 x 64 picture of its kind loads in %.3f ms\n", budget.name,
                    ms(refused), ms(loaded));
    }
}

// A window shows again only the areas drawn on, as long as it can know them all.
TEST(ChangedAreas, AreThoseDrawnOnUntilAnyPixelMayHaveChanged)
{
    using Areas = std::optional<std::vector<TRect>>;
    TBitmap bitmap(20, 10);
    // No value means that any pixel may have changed and the whole bitmap must be shown; an empty
    // list means that nothing changed. Taking the answer also resets it, which is why the second
    // call differs from the first.
    EXPECT_EQ(bitmap.TakeChangedAreas(), Areas{}) << "a new bitmap is new everywhere";
    EXPECT_EQ(bitmap.TakeChangedAreas(), Areas{std::vector<TRect>{}}) << "and then unchanged";

    const std::uint64_t version = bitmap.Version();
    bitmap.DrawArea(Rect(1, 2, 3, 4))[0] = clRed;
    // The returned pointer stands at the area's top-left pixel, and rows are a stride apart. From
    // (5, 5) one stride and one pixel further is (6, 6).
    bitmap.DrawArea(Rect(5, 5, 20, 10))[bitmap.Stride() + 1] = clBlue;
    EXPECT_GT(bitmap.Version(), version);
    EXPECT_EQ(bitmap.Pixel(1, 2), clRed);
    EXPECT_EQ(bitmap.Pixel(6, 6), clBlue);
    EXPECT_EQ(bitmap.TakeChangedAreas(), (Areas{{Rect(1, 2, 3, 4), Rect(5, 5, 20, 10)}}));

    const struct {
        const char* what;
        std::function<void(TBitmap&)> change;
    } wholes[] = {
        {"a row handed out", [](TBitmap& b) { b.ScanLine(3); }},
        {"a pixel set", [](TBitmap& b) { b.SetPixel(0, 0, clRed); }},
        {"a new size", [](TBitmap& b) { b.SetSize(20, 10); }},
        {"a copy", [](TBitmap& b) { b = TBitmap(20, 10); }},
        {"too many areas",
         [](TBitmap& b) {
             // A long series of small areas has to end in "everywhere" instead of a list that
             // grows with each drawing.
             for (int i = 0; i < 1000; ++i) b.DrawArea(Rect(0, 0, 1, 1));
         }},
    };
    for (const auto& w : wholes) {
        // An area is drawn before and after each change, so neither an earlier list nor a later
        // entry may turn "everywhere" back into a list. Taking the answer resets the bitmap for
        // the next case.
        bitmap.DrawArea(Rect(0, 0, 1, 1));
        w.change(bitmap);
        bitmap.DrawArea(Rect(0, 0, 1, 1));
        EXPECT_EQ(bitmap.TakeChangedAreas(), Areas{}) << w.what;
    }
}

}  // namespace
