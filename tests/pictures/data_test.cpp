// The picture files that ship in data/, against the way the game draws them: key
// colours, sizes, and the places where the strip puts its score and cartridges.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "picture_files.h"

namespace {

constexpr Rgb PanelBlue{0, 0, 255};

// Pictures drawn with the automatic key colour: the colour of the bottom-left pixel.
class KeyedPictureTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { picture = LoadBmpFile(DataFile(GetParam())); }
    Image picture;
};

TEST_P(KeyedPictureTest, StandsOnAFlatKeyColourThatFillsBothBottomCorners)
{
    const Rgb key = picture.BottomLeft();
    EXPECT_NE(key, White);
    // The mirrored copy takes its key from here: the source's bottom-right pixel.
    EXPECT_EQ(picture.BottomRight(), key);
    for (int x = 0; x < picture.width; ++x) {
        EXPECT_EQ(picture.At(x, 0), key) << "top row, column " << x;
        EXPECT_EQ(picture.At(x, picture.height - 1), key) << "bottom row, column " << x;
    }
    for (int y = 0; y < picture.height; ++y) {
        EXPECT_EQ(picture.At(0, y), key) << "left column, row " << y;
        EXPECT_EQ(picture.At(picture.width - 1, y), key) << "right column, row " << y;
    }
    const int figure = picture.width * picture.height - picture.Count(key);
    EXPECT_GT(figure, picture.width * picture.height / 4);
}

TEST_P(KeyedPictureTest, HoldsNoPureWhiteThatAMirroredCopyWouldLeaveOut)
{
    EXPECT_EQ(picture.Count(White), 0);
}

// The copy the game makes for a louse walking left: white, the picture drawn on it
// mirrored without its key colour, then shown without the copy's own bottom-left colour.
TEST_P(KeyedPictureTest, MirroredCopyShowsTheWholeFigureAndNoBox)
{
    const Rgb key = picture.BottomLeft();
    Image copy{picture.width, picture.height, std::vector<Rgb>(picture.pixels.size(), White)};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(picture.width - 1 - x, y);
            if (c != key) copy.pixels[std::size_t(y * picture.width + x)] = c;
        }
    const Rgb copyKey = copy.BottomLeft();
    EXPECT_EQ(copyKey, White);
    const int shown = copy.width * copy.height - copy.Count(copyKey);
    EXPECT_EQ(shown, picture.width * picture.height - picture.Count(key));
}

INSTANTIATE_TEST_SUITE_P(Data, KeyedPictureTest, testing::Values("vos_ne.bmp", "vos_ok.bmp", "bum.bmp"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

struct Figure {
    Rgb mean;
    int pixels = 0;
};

Figure FigureOf(const Image& picture)
{
    const Rgb key = picture.BottomLeft();
    long r = 0, g = 0, b = 0;
    int n = 0;
    for (Rgb c : picture.pixels)
        if (c != key) {
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    if (n == 0) return {};
    return {{int(r / n), int(g / n), int(b / n)}, n};
}

TEST(Lice, BothKindsHaveOneSizeThatReadsAtEveryScale)
{
    const Image wood = LoadBmpFile(DataFile("vos_ne.bmp"));
    const Image arctic = LoadBmpFile(DataFile("vos_ok.bmp"));
    EXPECT_EQ(arctic.width, wood.width);
    EXPECT_EQ(arctic.height, wood.height);
    EXPECT_GE(wood.width, 90);
    EXPECT_LE(wood.width, 120);
    // Wider than high: it walks sideways across the field.
    EXPECT_GT(wood.width, wood.height);
    EXPECT_GE(wood.height, 45);
}

TEST(Lice, WoodIsWarmBrownAndArcticPaleAndIcy)
{
    const Figure wood = FigureOf(LoadBmpFile(DataFile("vos_ne.bmp")));
    const Figure arctic = FigureOf(LoadBmpFile(DataFile("vos_ok.bmp")));
    EXPECT_GT(wood.mean.r, wood.mean.b + 50);
    EXPECT_GT(wood.mean.r, wood.mean.g);
    EXPECT_GT(arctic.mean.b, arctic.mean.r + 15);
    EXPECT_GT(Luma(arctic.mean), Luma(wood.mean) + 40);
}

TEST(Explosion, HasTheProportionsOfItsFrames)
{
    const Image boom = LoadBmpFile(DataFile("bum.bmp"));
    EXPECT_EQ(boom.width, 2 * boom.height);
    EXPECT_GE(boom.width, 50);
}

TEST(Hair, IsSixteenByNineAndLargeEnoughFor4K)
{
    const std::string path = DataFile("hair.jpg");
    struct FileClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(file);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_GE(info.image_width, 2560u);
    EXPECT_GE(info.image_height, 1440u);
    EXPECT_EQ(info.image_width * 9, info.image_height * 16);
    EXPECT_EQ(info.num_components, 3);
    jpeg_destroy_decompress(&info);
    EXPECT_LT(std::filesystem::file_size(path), 3u * 1024 * 1024);
}

TEST(Hair, LetsBothKindsOfLiceStandOut)
{
    const Image hair = LoadJpegFile(DataFile("hair.jpg"));
    long sum = 0;
    for (Rgb c : hair.pixels) sum += Luma(c);
    const int hairLuma = int(sum / long(hair.pixels.size()));
    // Dark enough for the pale louse, and the wood louse lighter and warmer than the hair.
    EXPECT_LT(hairLuma, 110);
    const Figure wood = FigureOf(LoadBmpFile(DataFile("vos_ne.bmp")));
    const Figure arctic = FigureOf(LoadBmpFile(DataFile("vos_ok.bmp")));
    EXPECT_GT(Luma(arctic.mean), hairLuma + 80);
    EXPECT_GT(Luma(wood.mean), hairLuma + 20);
}

// The strip as the game makes it: the panel stretched to screen width + 4 by 100,
// each strip pixel taking the nearest panel pixel to its left and above.
Rgb StripPixel(const Image& panel, int stripWidth, int x, int y)
{
    return panel.At(int(long(x) * panel.width / stripWidth), int(long(y) * panel.height / 100));
}

TEST(Panel, HasNoWhiteAndSeesThroughAtItsBottomLeft)
{
    const Image panel = LoadBmpFile(DataFile("panel.bmp"));
    EXPECT_EQ(panel.BottomLeft(), PanelBlue);
    EXPECT_EQ(panel.Count(White), 0);
    EXPECT_EQ(panel.height, 100);
}

class StripWidthTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override { panel = LoadBmpFile(DataFile("panel.bmp")); }
    Image panel;
};

TEST_P(StripWidthTest, ScoreStandsOnALightSurface)
{
    const int width = GetParam();
    // "Skóre: -1230" in 53-pixel Arial Black from x = 150, y = 15, with room to grow.
    for (int y = 20; y < 72; ++y)
        for (int x = 140; x < 560; ++x) {
            const Rgb c = StripPixel(panel, width, x, y);
            ASSERT_NE(c, PanelBlue) << x << "," << y;
            ASSERT_GT(Luma(c), 170) << x << "," << y;
        }
}

TEST_P(StripWidthTest, SixCartridgesStandOnThePanel)
{
    const int width = GetParam();
    for (int a = 0; a < 6; ++a)
        for (int y = 15; y < 85; ++y)
            for (int x = width - 200 - 50 * a; x < width - 200 - 50 * a + 40; ++x)
                ASSERT_NE(StripPixel(panel, width, x, y), PanelBlue)
                    << "cartridge " << a << " at " << x << "," << y;
}

// Strips for screens 1024, 1366, 1920, 2560 and 3840 pixels wide.
INSTANTIATE_TEST_SUITE_P(Screens, StripWidthTest, testing::Values(1028, 1370, 1924, 2564, 3844));

TEST(Cartridge, StandsOnPureWhiteWithNoWhiteInside)
{
    const Image bullet = LoadBmpFile(DataFile("naboj.bmp"));
    EXPECT_NEAR(bullet.width, 40, 8);
    EXPECT_NEAR(bullet.height, 70, 10);
    EXPECT_EQ(bullet.At(0, 0), White);
    EXPECT_EQ(bullet.BottomLeft(), White);
    // Every white pixel belongs to the background around the cartridge: fill the
    // white from the border and find none left over.
    std::vector<char> reached(bullet.pixels.size(), 0);
    std::vector<std::pair<int, int>> todo;
    for (int x = 0; x < bullet.width; ++x) todo.insert(todo.end(), {{x, 0}, {x, bullet.height - 1}});
    for (int y = 0; y < bullet.height; ++y) todo.insert(todo.end(), {{0, y}, {bullet.width - 1, y}});
    int filled = 0;
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= bullet.width || y >= bullet.height) continue;
        const std::size_t i = std::size_t(y * bullet.width + x);
        if (reached[i] || bullet.At(x, y) != White) continue;
        reached[i] = 1;
        ++filled;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    EXPECT_EQ(filled, bullet.Count(White));
    EXPECT_GT(bullet.width * bullet.height - filled, bullet.width * bullet.height / 5);
}

// Where the marked (red) button lies, against the middle of the mouse (its grey body).
double RedMinusBodyColumn(const Image& mouse)
{
    double red = 0, body = 0;
    int reds = 0, bodies = 0;
    for (int y = 0; y < mouse.height; ++y)
        for (int x = 0; x < mouse.width; ++x) {
            const Rgb c = mouse.At(x, y);
            if (c.r > 170 && c.g < 110 && c.b < 110) {
                red += x;
                ++reds;
            } else if (c.r > 150 && c.r < 250 && std::abs(c.r - c.b) < 20) {
                body += x;
                ++bodies;
            }
        }
    EXPECT_GT(reds, 100);
    EXPECT_GT(bodies, 1000);
    return red / std::max(reds, 1) - body / std::max(bodies, 1);
}

TEST(HelpPictures, LeftMouseFitsBesideItsLineWithTheLeftButtonMarked)
{
    const Image mouse = LoadBmpFile(DataFile("lavy.bmp"));
    EXPECT_LE(mouse.width, 95);
    EXPECT_LT(RedMinusBodyColumn(mouse), -8);
}

TEST(HelpPictures, RightMouseStaysClearOfTheCloseButtonWithTheRightButtonMarked)
{
    const Image mouse = LoadBmpFile(DataFile("pravy.bmp"));
    EXPECT_LE(mouse.width, 140);
    EXPECT_LE(mouse.height, 145);
    EXPECT_GT(RedMinusBodyColumn(mouse), 8);
    // The second reloading line may run a few pixels into the picture's left edge.
    for (int y = 90; y < mouse.height; ++y)
        for (int x = 0; x < 15; ++x) EXPECT_EQ(mouse.At(x, y), White) << x << "," << y;
}

}  // namespace
