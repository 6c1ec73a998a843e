// The game on a screen that scales: laid out in the desktop's units, drawn at
// the device's pixels: the menu's faces as sharp as the scale allows, the hair
// picked from its own pixels for the device's field, the crosshair at the scale.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "lice.h"
#include "random.h"

#include "game_fixture.h"

namespace {

constexpr TColor LeftRim = MakeColor(85, 85, 85);
constexpr TColor Plate = MakeColor(153, 153, 153);

class ScaledGame : public GameTest, public testing::WithParamInterface<double> {
protected:
    TScale Scale() const { return TScale(GetParam()); }
};

TEST_P(ScaledGame, TheMenuIsLaidOutInUnitsWithItsRimsAtTheScale)
{
    Open(1920, 1080, GetParam());
    const TScale scale = Scale();
    const TBitmap frame = session->Frame(*Form1);
    EXPECT_EQ(frame.Width(), scale.Length(1920));
    EXPECT_EQ(frame.Height(), scale.Length(1080));
    EXPECT_EQ(Screen->Width, 1920);
    const std::array<TBitBtn*, 3> buttons{Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->Left, 860);
        EXPECT_EQ(buttons[i]->Top, 100 + 200 * i);
        // The plate's left rim is one unit wide on the device, black before it and the plate after.
        const int row = scale.Edge(buttons[i]->Top + 70);
        for (int x = scale.Edge(860); x < scale.Edge(861); ++x) EXPECT_EQ(frame.Pixel(x, row), LeftRim) << x;
        EXPECT_EQ(frame.Pixel(scale.Edge(860) - 1, row), clBlack);
        EXPECT_EQ(frame.Pixel(scale.Edge(861), row), Plate);
    }
    if (GetParam() == 2) {
        EXPECT_EQ(scale.Edge(860), 1720);
    }
}

TEST_P(ScaledGame, AFaceShowsTheLetteringDrawnForTheScaleNotTheUnitsOneStretched)
{
    Open(1920, 1080, GetParam());
    const TScale scale = Scale();
    // The help button, which does not hold the focus: its face alone, pixel for pixel.
    const TBitBtn& button = *Form1->BitBtn2;
    TBitmap face;
    if (GetParam() == 1) {
        face.LoadFromResourceName("BUTTON_NAVOD");
    } else {
        TScaledPicture drawn = LoadScaledResource("BUTTON_NAVOD", GetParam());
        ASSERT_TRUE(drawn.Picture);
        EXPECT_EQ(drawn.Scale, GetParam());
        face = *drawn.Picture;
    }
    ASSERT_EQ(face.Width(), scale.Length(200));
    const TRect on = scale.Device(Rect(button.Left, button.Top, button.Left + 199, button.Top + 99));
    const TBitmap frame = session->Frame(*Form1);
    int letters = 0;
    for (int y = 0; y < on.Bottom - on.Top; ++y)
        for (int x = 0; x < on.Right - on.Left; ++x) {
            const TColor want = face.Pixel(x, y);
            ASSERT_EQ(frame.Pixel(on.Left + x, on.Top + y), want) << x << "," << y;
            if (RedOf(want) > 153) ++letters;
        }
    // The word's white takes about as many units at every scale.
    EXPECT_NEAR(double(letters) / (GetParam() * GetParam()), 1100, 400);
}

TEST_P(ScaledGame, TheFieldIsTheHairPickedFromItsOwnPixelsAtTheDevicesSize)
{
    Open(1920, 1080, GetParam());
    StartGame();
    session->Advance(100);  // the first tick paints the whole field, with no louse yet
    const TScale scale = Scale();
    const TBitmap* field = Form1->Image1->Picture();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->Width(), scale.Length(1920));
    ASSERT_EQ(field->Height(), scale.Length(1080));
    TJPEGImage hair;
    hair.LoadFromFile("hair.jpg");
    const TBitmap& source = *hair.Pixels();
    ASSERT_EQ(source.Width(), 2560);
    const int w = field->Width();
    const int h = field->Height();
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5)
            ASSERT_EQ(field->Pixel(x, y), source.Pixel(x * 2560 / w, y * 1440 / h)) << x << "," << y;
    // The strip's picture too holds device pixels, for its 1924 x 100 units.
    ASSERT_NE(Form1->Image2->Picture(), nullptr);
    EXPECT_EQ(Form1->Image2->Picture()->Width(), scale.Length(1924));
    EXPECT_EQ(Form1->Image2->Picture()->Height(), scale.Length(100));
}

// In play only what the lice drew over goes back to hair at a tick: the field's
// picture must be the one painted whole at the first tick, kept, at every scale.
TEST_P(ScaledGame, TheFieldKeepsItsPictureAndShowsTheHairBesideTheLiceTickAfterTick)
{
    // Numbers of a seed that brings lice within the first seconds.
    TSeededRandom numbers(7);
    SetRandomSource([&](int n) { return numbers.Next(n); });
    struct RealRandomAfter {
        ~RealRandomAfter() { SetRandomSource({}); }
    } realRandomAfter;
    Open(1920, 1080, GetParam());
    StartGame();
    session->Advance(100);
    const TBitmap* first = Form1->Image1->Picture();
    ASSERT_NE(first, nullptr);
    session->Advance(4000);
    const TBitmap* field = Form1->Image1->Picture();
    EXPECT_EQ(field, first);
    ASSERT_NE(field, nullptr);
    const TGameState& game = Form1->Game;
    ASSERT_FALSE(game.Shapes.empty());
    const TScale scale = Scale();
    // Each louse as drawn this tick, a unit wider all round, on the device.
    std::vector<TRect> lice;
    const int most = std::max(game.GoodWidth, game.BadWidth);
    const int tallest = std::max(game.GoodHeight, game.BadHeight);
    for (const auto& louse : game.Shapes)
        lice.push_back(scale.Device(Rect(louse->X - 1, louse->Y - 1, louse->X + int(most * louse->Scale) + 2,
                                         louse->Y + int(tallest * louse->Scale) + 2)));
    TJPEGImage hair;
    hair.LoadFromFile("hair.jpg");
    const TBitmap& source = *hair.Pixels();
    const int w = field->Width();
    const int h = field->Height();
    int checked = 0;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            const bool underALouse = std::any_of(lice.begin(), lice.end(), [&](const TRect& r) {
                return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
            });
            if (underALouse) continue;
            ++checked;
            ASSERT_EQ(field->Pixel(x, y), source.Pixel(x * 2560 / w, y * 1440 / h)) << x << "," << y;
        }
    EXPECT_GT(checked, w / 5 * (h / 7) / 2);
}

TEST_F(GameTest, AGameMovedToAScreenOfAnotherScaleRepaintsItsFieldAtTheNextTick)
{
    // The same 1920 x 1080 units, first at 1, then at 2 (the window moved to a
    // monitor of twice the pixels), then at 1.5: the next tick paints the whole
    // field from the hair at the new device size, and the game goes on.
    Open(1920, 1080, 1);
    StartGame();
    session->Advance(200);
    TJPEGImage hair;
    hair.LoadFromFile("hair.jpg");
    const TBitmap& source = *hair.Pixels();
    for (double factor : {2.0, 1.5}) {
        SCOPED_TRACE(factor);
        session->ChangeScreen(1920, 1080, factor);
        session->Advance(100);
        EXPECT_TRUE(Form1->Game.Playing);
        const TBitmap* field = Form1->Image1->Picture();
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->Width(), TScale(factor).Length(1920));
        const int w = field->Width();
        const int h = field->Height();
        for (int y = 0; y < h; y += 11)
            for (int x = 0; x < w; x += 13)
                ASSERT_EQ(field->Pixel(x, y), source.Pixel(x * 2560 / w, y * 1440 / h)) << x << "," << y;
    }
}

TEST_F(GameTest, AGameStartedAfterTheScaleChangedInTheMenuPaintsItsWholeField)
{
    // A desktop tells its scale once the window shows (X11's resources, a
    // Wayland output's configure): the menu came up at 1, and the first game
    // is played at 2.
    Open(1920, 1080, 1);
    session->ChangeScreen(1920, 1080, 2);
    session->Advance(100);
    StartGame();
    ASSERT_TRUE(Form1->Game.Playing);
    session->Advance(200);
    TJPEGImage hair;
    hair.LoadFromFile("hair.jpg");
    const TBitmap& source = *hair.Pixels();
    const TBitmap* field = Form1->Image1->Picture();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->Width(), 3840);
    int hairPixels = 0;
    int checked = 0;
    for (int y = 0; y < field->Height(); y += 37)
        for (int x = 0; x < field->Width(); x += 41, ++checked)
            hairPixels += field->Pixel(x, y) == source.Pixel(x * 2560 / 3840, y * 1440 / 2160);
    // Lice cover some of it; the rest is the hair, none of it the white of a new picture.
    EXPECT_GT(hairPixels, checked * 9 / 10);
}

TEST_P(ScaledGame, TheCrosshairIsHandedOverAtTheScaleWithItsHotSpotWhereTheBarsCross)
{
    Open(1920, 1080, GetParam());
    StartGame();
    ASSERT_EQ(session->Cursor(), crCrosshair);
    ASSERT_TRUE(session->CursorImage().has_value());
    const TCursorImage& shown = *session->CursorImage();
    const TCursorImage units = LoadCursorFromResource("KURZOR1");
    const TScale scale = Scale();
    ASSERT_EQ(shown.Width, scale.Length(32));
    EXPECT_EQ(shown.HotX, scale.Edge(16));
    EXPECT_EQ(shown.HotY, scale.Edge(16));
    for (int y = 0; y < shown.Height; ++y)
        for (int x = 0; x < shown.Width; ++x)
            ASSERT_EQ(shown.At(x, y), units.At(scale.UnitAt(x), scale.UnitAt(y))) << x << "," << y;
    if (GetParam() == 2) {
        // Each black pixel of the crosshair is four: the bars 8 device pixels thick.
        for (int x = 28; x < 36; ++x) EXPECT_EQ(shown.At(x, 0), TCursorImage::Black) << x;
        EXPECT_EQ(shown.At(27, 0), TCursorImage::Clear);
        EXPECT_EQ(shown.At(36, 0), TCursorImage::Clear);
    }
}

TEST_P(ScaledGame, AShotLandsOnTheUnitUnderTheDevicePixelPressed)
{
    Open(1920, 1080, GetParam());
    StartGame();
    session->Advance(100);
    // A wood louse standing at (300, 400): a shot hits it only right of and
    // below its corner, strictly, in units.
    Form1->Game.Shapes.push_back(std::make_unique<TDobry>(Form1->Game.Field(), 300, 400, 0, 0, 1.0));
    const TScale scale = Scale();
    // The last device pixel of unit 300 misses; the first of unit 301 hits.
    session->Click(scale.Edge(301) - 1, scale.Edge(401));
    EXPECT_EQ(Form1->Game.Ammo, 5);
    EXPECT_EQ(Form1->Game.Shapes.size(), 1u);
    EXPECT_EQ(Form1->Game.Score, 0);
    session->Click(scale.Edge(301), scale.Edge(401));
    EXPECT_EQ(Form1->Game.Ammo, 4);
    EXPECT_TRUE(Form1->Game.Shapes.empty());
    EXPECT_EQ(Form1->Game.Score, 15);
}

TEST_P(ScaledGame, TheHelpScreensRulesAreWrittenAtTheDevicesSize)
{
    Open(1920, 1080, GetParam());
    const TScale scale = Scale();
    const TBitmap* rules = nullptr;
    session->Answer([&](const headless::Waiting& w) {
        rules = Form2->Image1->Picture();
        w.Form->Close();
    });
    session->ClickOn(*Form1->BitBtn2);
    ASSERT_NE(rules, nullptr);
    ASSERT_EQ(rules->Width(), scale.Length(792));
    ASSERT_EQ(rules->Height(), scale.Length(466));
    // The first line of the goal, from (50, 50) in units: at a scale, its ink has
    // detail finer than a unit, which a picture drawn in units and enlarged has not.
    int split = 0;
    for (int uy = 50; uy < 78; ++uy)
        for (int ux = 50; ux < 400; ++ux) {
            const TColor first = rules->Pixel(scale.Edge(ux), scale.Edge(uy));
            for (int y = scale.Edge(uy); y < scale.Edge(uy + 1); ++y)
                for (int x = scale.Edge(ux); x < scale.Edge(ux + 1); ++x)
                    if (rules->Pixel(x, y) != first) {
                        ++split;
                        y = x = 1 << 20;
                    }
        }
    if (GetParam() == 1) {
        EXPECT_EQ(split, 0);
    } else {
        EXPECT_GT(split, 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledGame, testing::Values(1.0, 1.5, 2.0, 3.0),
                         [](const testing::TestParamInfo<double>& info) {
                             std::string name(1, 'x');
                             name += std::to_string(int(info.param * 100));
                             return name;
                         });

}  // namespace
