// The lice and the hit flashes on a plain field: which picture, what size, where,
// and who destroys them.
#include <string>
#include <vector>

#include "rules_fixture.h"

namespace {

// Lice and flashes are drawn on a bitmap of one plain colour and judged by the box that a
// picture's own colour covers there, so a wrong picture, size or place shows as a wrong box. The
// field has to be cleared between draws, or old paint would widen the next box. Later tests fill
// game.Shapes and game.Hits by hand, call PlayFrame, RemoveShape or Clear, and read the result
// from tags and from logs written by destructors. Those logs are locals of the tests, so the lists
// must be emptied before a log goes out of scope.
struct PictureCase {
    bool good;
    int dx, dy;
    TColor expected;
};

// A positive DX gives the plain picture; zero counts with the negative ones and gives the mirrored
// one. The rows with a DY of 2 or -2 show that vertical movement has no say.
TEST_F(RulesTest, LouseChoosesItsPictureByTheSignOfDXAlone)
{
    SetPictures(20, 10, 30, 16);  // the two kinds differ in size
    const std::vector<PictureCase> cases = {
        {true, 1, 0, GoodColor},           {true, 0, 0, GoodMirroredColor},  {true, -1, 0, GoodMirroredColor},
        {true, 1, -2, GoodColor},          {true, -1, 2, GoodMirroredColor}, {false, 1, 0, BadColor},
        {false, 0, 0, BadMirroredColor},   {false, -1, 0, BadMirroredColor}, {false, 1, 2, BadColor},
        {false, -1, -2, BadMirroredColor},
    };
    for (const PictureCase& c : cases) {
        ClearField();
        const std::unique_ptr<TUtvar> louse = Louse(c.good, 50, 60, c.dx, c.dy, 1.0);
        EXPECT_EQ(BoxOf(*field, c.expected), PaintedBox{}) << "the constructor paints nothing";
        louse->Draw();
        const PaintedBox size = c.good ? PaintedBox{50, 60, 20, 10} : PaintedBox{50, 60, 30, 16};
        EXPECT_EQ(BoxOf(*field, c.expected), size) << "good " << c.good << " DX " << c.dx << " DY " << c.dy;
        EXPECT_EQ(louse->Good, c.good);
        EXPECT_EQ(louse->Canvas, field->Canvas());
    }
}

// The picture's own size and the scale go in; the painted size is the whole number of pixels
// expected on the field.
struct SizeCase {
    int width, height;
    double scale;
    int paintedWidth, paintedHeight;
};

// Halves go to the even neighbour, for widths and heights alike.
TEST_F(RulesTest, PaintedSizeIsThePictureTimesScaleRoundedHalfToEven)
{
    // At one half, 25 gives 12.5 and goes down to 12, while 27 gives 13.5 and goes up to 14, so
    // neither truncation nor rounding halves up would pass. The thirds cover the ordinary cases:
    // 31 gives 10.33 and 32 gives 10.67.
    const std::vector<SizeCase> cases = {
        {25, 27, 1.0 / 2, 12, 14}, {27, 25, 1.0 / 2, 14, 12}, {31, 32, 1.0 / 3, 10, 11},
        {32, 31, 1.0 / 3, 11, 10}, {25, 31, 1.0, 25, 31},     {45, 30, 1.0 / 2, 22, 15},
    };
    for (const SizeCase& c : cases) {
        for (bool good : {true, false}) {
            ClearField();
            // The other kind's picture has another size, so a mix-up shows.
            if (good)
                SetPictures(c.width, c.height, c.width + 7, c.height + 5);
            else
                SetPictures(c.width + 7, c.height + 5, c.width, c.height);
            // DX is 3, so the plain picture's colour is the one to look for below. The louse is
            // destroyed at the end of this statement, but its paint stays on the field.
            Louse(good, 100, 100, 3, 0, c.scale)->Draw();
            EXPECT_EQ(BoxOf(*field, good ? GoodColor : BadColor),
                      (PaintedBox{100, 100, c.paintedWidth, c.paintedHeight}))
                << c.width << " x " << c.height << " at " << c.scale << (good ? " wood" : " arctic");
        }
    }
}

TEST_F(RulesTest, LouseBeyondTheLeftEdgeShowsTheRightPartOfItsPicture)
{
    // Three vertical bands, so the columns shown tell which part of the picture they are.
    const TColor bands[3] = {MakeColor(1, 0, 0), MakeColor(2, 0, 0), MakeColor(3, 0, 0)};
    game.PicGood = std::make_unique<TBitmap>(30, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) game.PicGood->SetPixel(x, y, bands[x / 10]);
    // The sizes are kept beside the pictures in the game state, so a picture replaced by hand
    // needs them set too, as SetPictures does.
    game.GoodWidth = 30;
    game.GoodHeight = 10;
    // Picture column x lands on field column x - 10. Columns 0 to 9 fall off the field, 10 to 19
    // land on 0 to 9, and 20 to 29 on 10 to 19, so column 20 of the field stays bare. A louse
    // pushed inward would show the first band instead.
    Louse(true, -10, 5, 4, 0, 1.0)->Draw();
    EXPECT_EQ(BoxOf(*field, bands[0]), PaintedBox{});
    EXPECT_EQ(BoxOf(*field, bands[1]), (PaintedBox{0, 5, 10, 10}));
    EXPECT_EQ(BoxOf(*field, bands[2]), (PaintedBox{10, 5, 10, 10}));
    EXPECT_EQ(field->Pixel(20, 5), FieldColor);
}

TEST_F(RulesTest, MoveStepsThenPaintsAtTheNewPlace)
{
    for (bool good : {true, false}) {
        ClearField();
        const std::unique_ptr<TUtvar> louse = Louse(good, 100, 200, -7, 2, 1.0);
        louse->Move();
        EXPECT_EQ(louse->X, 93);
        EXPECT_EQ(louse->Y, 202);
        // Painting at the old place as well would stretch the box to columns 93 to 144, 52 wide
        // instead of 45.
        EXPECT_EQ(BoxOf(*field, good ? GoodMirroredColor : BadMirroredColor), (PaintedBox{93, 202, 45, 30}));
        EXPECT_EQ(BoxOf(*field, good ? GoodColor : BadColor), PaintedBox{});
    }
}

// Each game paints on the field it was handed, whichever was handed last.
TEST_F(RulesTest, LiceAndFlashesPaintOnTheFieldOfTheirOwnGame)
{
    TBitmap otherField(400, 300);
    TGameState other;
    // The second game gets its field after the fixture gave the first one its own, so a field
    // shared between games would send the paint below to otherField.
    other.SetField(otherField.Canvas(), 400, 300);
    {
        // The script must hold as many answers as SpawnLice asks for, since one question too many
        // throws. The block ends before the frame is played, which takes the script out as the
        // random source.
        ScriptedRandom script({1, 0, 0, 2, 0, 0, 1});  // one wood louse from the left
        game.SpawnLice();
    }
    // A new louse waits outside the field. From 50 the frame moves it by its speed of 5, hence the
    // box at 55.
    game.Shapes[0]->X = 50;
    game.Hits.push_back(std::make_unique<TTrafil>(game.Field(), 200, 100, 10, 10));
    game.PlayFrame();
    EXPECT_EQ(BoxOf(*field, GoodColor), (PaintedBox{55, 30, 45, 30}));
    // The flash's centre is (205, 105), and its first frame starts 25 columns and 12 rows before
    // that, at (180, 93).
    EXPECT_EQ(BoxOf(*field, BoomColor), (PaintedBox{180, 93, 50, 25}));
    EXPECT_EQ(BoxOf(otherField, GoodColor), PaintedBox{});
    EXPECT_EQ(BoxOf(otherField, BoomColor), PaintedBox{});
}

TEST_F(RulesTest, RemoveShapePutsTheLastLouseInThePlaceOfTheRemovedOne)
{
    const struct {
        std::string before;
        std::size_t i;
        std::string after;
    } cases[] = {{"ABC", 0, "CB"}, {"ABC", 1, "AC"}, {"ABC", 2, "AB"}, {"A", 0, ""}};
    for (const auto& c : cases) {
        std::vector<char> destroyed;
        for (char tag : c.before) game.Shapes.push_back(std::make_unique<Tagged>(tag, 0, 0, 1.0, &destroyed));
        game.RemoveShape(c.i);
        EXPECT_EQ(Tags(game), c.after) << c.before << " without " << c.i;
        EXPECT_EQ(destroyed, std::vector<char>{c.before[c.i]});
        // The lice still listed hold a pointer to this round's log and write to it when destroyed,
        // so they must go before the log does.
        game.Shapes.clear();
    }
}

#ifdef NDEBUG
TEST_F(RulesTest, RemoveShapeOutsideTheListChangesNothingInReleaseBuilds)
{
    std::vector<char> destroyed;
    game.Shapes.push_back(std::make_unique<Tagged>('A', 0, 0, 1.0, &destroyed));
    // With one louse, index 1 is the first one past the end.
    game.RemoveShape(1);
    EXPECT_EQ(Tags(game), "A");
    EXPECT_TRUE(destroyed.empty());
    game.Shapes.clear();
}
#else
TEST_F(RulesTest, RemoveShapeOutsideTheListIsCaughtInDebugBuilds)
{
    // The death test runs the call in a child process, so the state of this game is not touched.
    EXPECT_DEATH(game.RemoveShape(0), "RemoveShape outside the list");
}
#endif

// The frame number is the one held before Draw, and the box is what that Draw paints.
struct FlashFrame {
    int frame;
    PaintedBox box;
};

TEST_F(RulesTest, FlashGrowsOverThreeFramesThenPaintsNothing)
{
    TTrafil flash(game.Field(), 100, 50, 25, 15);  // centred at (112, 57): halves dropped
    EXPECT_EQ(flash.X, 112);
    EXPECT_EQ(flash.Y, 57);
    EXPECT_EQ(BoxOf(*field, BoomColor), PaintedBox{}) << "the constructor paints nothing";
    // The top edge rises by 12 rows a frame, not by half the height: frame 2 is 50 rows high but
    // starts 24 above the centre, and frame 3 is 75 high and starts 36 above.
    const FlashFrame frames[] = {
        {1, {112 - 25, 57 - 12, 50, 25}},
        {2, {112 - 50, 57 - 24, 100, 50}},
        {3, {112 - 75, 57 - 36, 150, 75}},
    };
    for (const FlashFrame& f : frames) {
        ClearField();
        // Draw moves the counter on after painting, so it is read first.
        EXPECT_EQ(flash.Frame, f.frame);
        flash.Draw();
        EXPECT_EQ(BoxOf(*field, BoomColor), f.box) << "frame " << f.frame;
    }
    // The counter stops at 4 however often a finished flash is drawn.
    for (int i = 0; i < 5; ++i) {
        ClearField();
        flash.Draw();
        EXPECT_EQ(flash.Frame, 4);
        EXPECT_EQ(BoxOf(*field, BoomColor), PaintedBox{});
    }
    const TTrafil empty(game.Field(), 10, 10, 0, 0);
    EXPECT_EQ(empty.X, 10);
    EXPECT_EQ(empty.Y, 10);
}

TEST_F(RulesTest, FlashAtTheEdgeIsClippedNotMovedInward)
{
    // The first frame would cover columns -25 to 24 and rows -12 to 12. Only 0 to 24 and 0 to 12
    // are on the field, which leaves 25 x 13.
    TTrafil flash(game.Field(), -5, -4, 10, 8);  // centre (0, 0)
    flash.Draw();
    EXPECT_EQ(BoxOf(*field, BoomColor), (PaintedBox{0, 0, 25, 13}));
}

// Two flashes overlap by half; the explosion's left half is one colour and its
// right half another, so the columns they share tell whose half lies on top.
TEST_F(RulesTest, AnOlderFlashCoversANewerOne)
{
    constexpr TColor Left = MakeColor(250, 0, 0), Right = MakeColor(0, 0, 250);
    game.PicBoom = std::make_unique<TBitmap>(2, 1);
    // Stretched to 50 columns, each of the two pixels becomes 25 columns wide. Column 105 is then
    // in the right half of the older flash, 100 to 124, and in the left half of the newer one, 85
    // to 109.
    game.PicBoom->SetPixel(0, 0, Left);
    game.PicBoom->SetPixel(1, 0, Right);
    game.Hits.push_back(std::make_unique<TTrafil>(game.Field(), 100, 100, 0, 0));  // columns 75 to 124
    game.Hits.push_back(std::make_unique<TTrafil>(game.Field(), 110, 100, 0, 0));  // columns 85 to 134
    game.PlayFrame();
    EXPECT_EQ(field->Pixel(80, 100), Left);    // the older one's alone
    EXPECT_EQ(field->Pixel(105, 100), Right);  // the older one's right half over the newer one's left
    EXPECT_EQ(field->Pixel(130, 100), Right);  // the newer one's alone
    // A finished flash no longer covers anything.
    game.Hits[0]->Frame = 4;
    // The frame just played moved this flash on, so it is set back to cover the same columns as
    // before.
    game.Hits[1]->Frame = 1;
    ClearField();
    game.PlayFrame();
    EXPECT_EQ(field->Pixel(80, 100), FieldColor);
    EXPECT_EQ(field->Pixel(105, 100), Left);
}

TEST_F(RulesTest, ClearDestroysTheLiceThenTheFlashesOnce)
{
    std::vector<char> destroyed;
    // The log gets its letter only if deleting through a TTrafil pointer reaches this destructor,
    // which needs a virtual destructor in the base.
    struct CountedFlash : TTrafil {
        CountedFlash(std::vector<char>& d) : TTrafil(TField{}, 0, 0, 0, 0), d(d) {}
        ~CountedFlash() { d.push_back('f'); }
        std::vector<char>& d;
    };
    game.Shapes.push_back(std::make_unique<Tagged>('A', 0, 0, 1.0, &destroyed));
    game.Shapes.push_back(std::make_unique<Tagged>('B', 0, 0, 1.0, &destroyed));
    game.Hits.push_back(std::make_unique<CountedFlash>(destroyed));
    game.Score = 77;
    game.Clear();
    EXPECT_EQ(destroyed, (std::vector<char>{'A', 'B', 'f'}));
    EXPECT_TRUE(game.Shapes.empty());
    EXPECT_TRUE(game.Hits.empty());
    // Clear empties the lists but keeps the score.
    EXPECT_EQ(game.Score, 77);
}

}  // namespace
