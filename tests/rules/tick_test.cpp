// The game tick on a plain field: the countdown, its spawns, the removal walk,
// the spawned lice, and the background put back where the last tick drew.
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "random.h"
#include "rules_fixture.h"

namespace {

TEST_F(RulesTest, LiceAreRemovedOnlyOnePixelPastEachBound)
{
    const int W = field->Width(), H = field->Height();
    const struct {
        int x, y;
        bool stays;
    } cases[] = {
        {-200, 50, true},   {-201, 50, false},        {W + 100, 50, true}, {W + 101, 50, false},
        {50, -100, true},   {50, -101, false},        {50, H + 100, true}, {50, H + 101, false},
        {-200, -100, true}, {W + 100, H + 100, true},
    };
    for (const auto& c : cases) {
        game.Shapes.push_back(std::make_unique<Tagged>('A', c.x, c.y));
        game.PlayFrame();
        EXPECT_EQ(game.Shapes.size(), c.stays ? 1u : 0u) << "(" << c.x << ", " << c.y << ")";
        game.Shapes.clear();
    }
}

TEST_F(RulesTest, TheRemovalWalkGoesOnPastTheLouseMovedIntoThePlace)
{
    const struct {
        std::string before;  // lower case: outside the field
        std::string afterFirst, afterSecond;
    } cases[] = {{"aBc", "cB", "B"}, {"ab", "b", ""}, {"AbC", "AC", "AC"}};
    for (const auto& c : cases) {
        for (char tag : c.before) {
            const bool out = std::islower(static_cast<unsigned char>(tag));
            game.Shapes.push_back(std::make_unique<Tagged>(tag, out ? -500 : 10, 10));
        }
        game.PlayFrame();
        EXPECT_EQ(Tags(game), c.afterFirst) << c.before;
        game.PlayFrame();
        EXPECT_EQ(Tags(game), c.afterSecond) << c.before << ", next tick";
        game.Shapes.clear();
    }
}

struct SpawnCase {
    const char* name;
    std::vector<int> numbers;  // g, b, then r, c, d, e, f for each louse
    struct Louse {
        bool good;
        int x, y, dx, dy;
        double scale;
    };
    std::vector<Louse> lice;
};

// The field is 400 x 300 and both louse pictures are 45 x 30.
TEST_F(RulesTest, SpawnedLiceFollowTheirNumbers)
{
    const std::vector<SpawnCase> cases = {
        {"nothing", {0, 0}, {}},
        {"one wood louse from the left at half size", {1, 0, 0, 0, 0, 1, 1}, {{true, -23, 30, 5, 2, 0.5}}},
        {"fastest wood louse from the right, lowest and steepest",
         {1, 0, 299, 4, 9, 0, 0},
         {{true, 401, 229, -14, -2, 1.0}}},
        {"wood lice come before arctic ones; arctic speeds reach 9",
         {1, 2, 150, 2, 3, 2, 1, 10, 1, 4, 0, 0, 11, 3, 0, 1, 1},
         {{true, -16, 130, 8, 0, 1.0 / 3}, {false, 401, 36, -9, 1, 1.0}, {false, -23, 37, 5, -1, 0.5}}},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        game.Shapes.push_back(std::make_unique<Tagged>('A', 10, 10));
        {
            ScriptedRandom script(c.numbers);
            game.SpawnLice();
            EXPECT_TRUE(script.Finished());
            std::vector<int> asked = {3, 3};
            for (const auto& l : c.lice) asked.insert(asked.end(), {300, 5, l.good ? 10 : 5, 3, 2});
            EXPECT_EQ(script.asked, asked);
        }
        ASSERT_EQ(game.Shapes.size(), 1 + c.lice.size());
        EXPECT_EQ(static_cast<const Tagged&>(*game.Shapes[0]).tag, 'A')
            << "new lice come after those present";
        for (std::size_t k = 0; k < c.lice.size(); ++k) {
            const TUtvar& louse = *game.Shapes[1 + k];
            const auto& want = c.lice[k];
            EXPECT_EQ(louse.Good, want.good) << k;
            EXPECT_EQ(louse.X, want.x) << k;
            EXPECT_EQ(louse.Y, want.y) << k;
            EXPECT_EQ(louse.DX, want.dx) << k;
            EXPECT_EQ(louse.DY, want.dy) << k;
            EXPECT_EQ(louse.Scale, want.scale) << k;
        }
        EXPECT_EQ(BoxOf(*field, GoodColor), PaintedBox{}) << "spawning paints nothing";
        game.Shapes.clear();
    }
}

TEST_F(RulesTest, AnArcticLouseEntersLeftByItsOwnWidth)
{
    SetPictures(45, 30, 61, 30);
    ScriptedRandom script({0, 1, 0, 0, 0, 0, 1});
    game.SpawnLice();
    ASSERT_EQ(game.Shapes.size(), 1u);
    EXPECT_EQ(game.Shapes[0]->X, -62);
}

TEST_F(RulesTest, ALouseTooWideToEnterIsDrawnOnceAndRemovedInThatTick)
{
    SetPictures(215, 30, 45, 30);
    {
        ScriptedRandom script({1, 0, 0, 2, 0, 0, 1});  // speed 5, scale 1, from the left
        game.SpawnLice();
    }
    ASSERT_EQ(game.Shapes[0]->X, -216);
    game.PlayFrame();
    EXPECT_EQ(BoxOf(*field, GoodColor), (PaintedBox{0, 30, 4, 30})) << "drawn at -211";
    EXPECT_TRUE(game.Shapes.empty());
}

// The tick puts the background back only where the last tick drew. Beside the
// game under test runs a twin whose field is painted whole at every tick; the
// two fields must not differ in a single pixel.
class PutBackTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        twin.SetField(twinField.Canvas(), 400, 300);
        game.Start();
        twin.Start();
        game.PicBackground = Hair();
        twin.PicBackground = Hair();
        // A wood louse with a white corner left out, so that the hair shows through it.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) game.PicGood->SetPixel(x, y, clWhite);
        game.PicGood->Transparent = true;
        game.PicGood->SetTransparentColor(clWhite);
        for (auto picture : {&TPictures::PicGood, &TPictures::PicGoodMirrored, &TPictures::PicBad,
                             &TPictures::PicBadMirrored, &TPictures::PicBoom})
            twin.*picture = std::make_unique<TBitmap>(*(game.*picture));
        twin.GoodWidth = game.GoodWidth, twin.GoodHeight = game.GoodHeight;
        twin.BadWidth = game.BadWidth, twin.BadHeight = game.BadHeight;
    }

    static std::unique_ptr<TJPEGImage> Hair()
    {
        auto hair = std::make_unique<TJPEGImage>();
        hair->LoadFromFile(LICE_DATA_DIR "/hair.jpg");
        return hair;
    }

    // The same louse in both games.
    template <class Kind>
    void Add(int x, int y, int dx, int dy, double scale)
    {
        for (TGameState* g : {&game, &twin})
            g->Shapes.push_back(std::make_unique<Kind>(g->Field(), x, y, dx, dy, scale));
    }

    void ShootBoth(int x, int y)
    {
        for (TGameState* g : {&game, &twin}) g->Press(mbLeft, x, y);
    }

    void TickBoth()
    {
        game.PlayFrame();
        twin.SetField(twinField.Canvas(), 400, 300);  // a field set anew is painted whole
        twin.PlayFrame();
    }

    // "" when the fields agree, else the first pixel that differs.
    std::string Difference() const
    {
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (field->Pixel(x, y) != twinField.Pixel(x, y)) {
                    std::ostringstream at;
                    at << "(" << x << ", " << y << ")";
                    return at.str();
                }
        return "";
    }

    TBitmap twinField{400, 300};
    TGameState twin;
};

TEST_F(PutBackTest, TickByTickTheFieldEqualsOnePaintedWhole)
{
    Add<TDobry>(-30, 40, 7, 1, 1.0);
    Add<TZly>(390, 200, -9, -2, 0.5);
    Add<TDobry>(100, 150, 5, 0, 1.0 / 3);
    Add<TZly>(380, 5, 13, -2, 1.0);      // leaves on the right
    Add<TDobry>(-190, 280, -3, 3, 1.0);  // leaves on the left in the fourth tick
    std::size_t most = 0;
    for (int tick = 1; tick <= 40; ++tick) {
        if (tick == 3 || tick == 9 || tick == 10) {
            ASSERT_FALSE(game.Shapes.empty());
            ShootBoth(game.Shapes.back()->X + 2, game.Shapes.back()->Y + 2);
        }
        TickBoth();
        most = std::max(most, game.Hits.size());
        ASSERT_EQ(Difference(), "") << "tick " << tick;
    }
    EXPECT_EQ(most, 3u) << "the script shoots three lice";
    EXPECT_LT(game.Shapes.size(), 5u) << "some lice left the field";
}

// Whatever the field holds, the first tick after one of these paints it whole.
TEST_F(PutBackTest, TheFieldIsPaintedWholeAfterAClearANewBackgroundOrANewField)
{
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"the game cleared",
         [this] {
             game.Clear();
             twin.Clear();
         }},
        {"a new background", [this] { game.PicBackground = Hair(); }},
        {"the field set again", [this] { game.SetField(field->Canvas(), 400, 300); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Add<TDobry>(50, 50, 4, 0, 1.0);
        TickBoth();
        TickBoth();
        ASSERT_EQ(Difference(), "");
        // Written straight into the pixels, past the canvas, as nothing in the game does.
        field->SetPixel(0, 0, FieldColor);
        field->SetPixel(399, 299, FieldColor);
        c.change();
        TickBoth();
        EXPECT_EQ(Difference(), "");
        game.Clear();
        twin.Clear();
    }
}

// A whole game of ticks on the rules alone, with numbers from a seed: the
// countdown, the second boundaries and the spawns, and where new lice start.
TEST_F(RulesTest, AFullGameCountsDownSpawnsEveryTwoSecondsAndEnds)
{
    MakeField(640, 480);
    int tick = 0;
    std::set<int> spawnTicks;
    TSeededRandom numbers(7);
    SetRandomSource([&](int n) {
        spawnTicks.insert(tick);
        return numbers.Next(n);
    });
    game.Start();
    std::set<int> secondTicks;
    TOutcome outcome;
    std::vector<std::pair<TUtvar*, int>> spawnedAt11;  // and where each starts
    while (outcome.Ending == TEnding::None) {
        ASSERT_LT(tick, 1191);
        const std::size_t before = game.Shapes.size();
        ++tick;
        outcome = game.Tick();
        if (outcome.SecondPassed) secondTicks.insert(tick);
        EXPECT_EQ(game.SecondsLeft, 120 - (tick + 9) / 10) << "tick " << tick;
        if (tick == 11) {
            for (std::size_t i = before; i < game.Shapes.size(); ++i)
                spawnedAt11.push_back({game.Shapes[i].get(), game.Shapes[i]->X});
            ASSERT_FALSE(spawnedAt11.empty()) << "seed 7 spawns lice at the first chance";
            // Not moved yet: wholly left of the field, or one pixel right of it.
            for (const auto& [louse, start] : spawnedAt11) {
                const int width = louse->Good ? game.GoodWidth : game.BadWidth;
                EXPECT_EQ(start, louse->DX > 0 ? -RoundHalfEven(width * louse->Scale) - 1 : 641);
            }
        }
        if (tick == 12) {
            for (const auto& [louse, start] : spawnedAt11)
                EXPECT_EQ(louse->X, start + louse->DX) << "moved once";
        }
    }
    SetRandomSource({});
    EXPECT_EQ(tick, 1191);
    EXPECT_EQ(outcome.Ending, TEnding::TimeUp);
    EXPECT_EQ(outcome.FinalScore, game.Score);
    EXPECT_EQ(game.SecondsLeft, 0);
    std::set<int> seconds, spawns;
    for (int t = 1; t <= 1191; t += 10) seconds.insert(t);
    for (int t = 11; t <= 1171; t += 20) spawns.insert(t);
    EXPECT_EQ(secondTicks, seconds);
    EXPECT_EQ(spawnTicks, spawns);
    EXPECT_EQ(spawnTicks.size(), 59u);
    // The last tick leaves the phase and the toggle for the next start to set.
    EXPECT_EQ(game.TickPhase, 0);
    EXPECT_TRUE(game.Playing) << "the game is left when the window has shown its end";
    EXPECT_FALSE(game.Shapes.empty());
    game.End();
    EXPECT_FALSE(game.Playing);
    EXPECT_TRUE(game.Shapes.empty());
    EXPECT_EQ(game.Tick().Ending, TEnding::None) << "a tick after the end does nothing";
}

TEST_F(RulesTest, ATickWithoutAGameChangesNothing)
{
    game.Shapes.push_back(Louse(true, 100, 100, 5, 0, 1.0));
    game.Hits.push_back(std::make_unique<TTrafil>(game.Field(), 50, 50, 10, 10));
    game.TickPhase = 0;
    game.SecondsLeft = 17;
    game.SpawnToggle = false;
    SetRandomSource([](int) -> int { throw std::logic_error("no spawn without a game"); });
    const TOutcome outcome = game.Tick();
    SetRandomSource({});
    EXPECT_FALSE(outcome.SecondPassed);
    EXPECT_EQ(outcome.Ending, TEnding::None);
    EXPECT_EQ(game.TickPhase, 0);
    EXPECT_EQ(game.SecondsLeft, 17);
    EXPECT_FALSE(game.SpawnToggle);
    EXPECT_EQ(game.Shapes[0]->X, 100);
    EXPECT_EQ(game.Hits[0]->Frame, 1);
    EXPECT_EQ(BoxOf(*field, FieldColor), (PaintedBox{0, 0, 400, 300})) << "nothing drawn";
}

}  // namespace
