// Shooting and reloading on a plain game: the hit test, the walk over the lice,
// the cartridges, the reloads and the early end.
#include <cctype>
#include <numeric>
#include <string>
#include <vector>

#include "rules_fixture.h"

namespace {

// Lice are put at known places, a press or key is sent to the game, and the returned TOutcome is
// compared with the score, cartridges, lice and flashes left behind. The hit box is tested first
// through Under alone, with no list and no magazine. The other tests go through Press and Key,
// which need a started game, so Start comes before a test sets its own ammunition, score or lice.
// Tagged lice make the order of the list readable, and their scale makes the points tell them
// apart.
struct HitCase {
    const char* name;
    bool good;
    double scale;
    int x, y;
    bool hit;
};

// Under takes the louse's place and scale from the louse but the picture size from the game, so a
// SetPictures between two calls of ExpectHits changes the box being tested.
class HitTest : public RulesTest {
protected:
    // A louse at (100, 50); the wood louse's picture is 45 x 30, the arctic one's as given.
    void ExpectHits(const std::vector<HitCase>& cases)
    {
        for (const HitCase& c : cases) {
            const std::unique_ptr<TUtvar> louse = Louse(c.good, 100, 50, 5, 0, c.scale);
            EXPECT_EQ(game.Under(*louse, c.x, c.y), c.hit) << c.name << " at (" << c.x << ", " << c.y << ")";
        }
    }
};

// Both limits are excluded: at full size x must lie above 100 and below 145. The scaled size is
// not rounded as it is for painting: at one half the limit is 122.5, so 122 hits and 123 misses,
// while a width rounded to 22 would lose column 122.
TEST_F(HitTest, APressHitsStrictlyInsideTheWoodLouseBox)
{
    ExpectHits({
        {"left column", true, 1, 100, 60, false},
        {"next column", true, 1, 101, 60, true},
        {"top row", true, 1, 120, 50, false},
        {"next row", true, 1, 120, 51, true},
        {"right limit, whole width 45", true, 1, 145, 60, false},
        {"last column, whole width", true, 1, 144, 60, true},
        {"bottom limit, whole height 30", true, 1, 120, 80, false},
        {"last row, whole height", true, 1, 120, 79, true},
        {"last column of width 22.5", true, 0.5, 122, 55, true},
        {"past width 22.5", true, 0.5, 123, 55, false},
        {"last row of height 15", true, 0.5, 110, 64, true},
        {"bottom limit of height 15", true, 0.5, 110, 65, false},
    });
    // A third of 45 or 30 is whole and would not show rounding; a third of 31 is 10.33, so the
    // limits become 110.33 and 60.33.
    SetPictures(31, 31, 31, 31);
    ExpectHits({
        {"last column of width 10.33", true, 1.0 / 3, 110, 55, true},
        {"past width 10.33", true, 1.0 / 3, 111, 55, false},
        {"last row of height 10.33", true, 1.0 / 3, 105, 60, true},
        {"past height 10.33", true, 1.0 / 3, 105, 61, false},
    });
}

// The box keeps the wood louse's 45 x 30 whatever the arctic picture measures. With a picture of
// 90 x 60, a press at x 150 is on the painted louse and still misses.
TEST_F(HitTest, AnArcticLouseIsHitInTheWoodLouseBox)
{
    SetPictures(45, 30, 90, 60);
    ExpectHits({
        {"larger: its right part misses", false, 1, 150, 60, false},
        {"larger: its lower part misses", false, 1, 120, 90, false},
        {"larger: inside the wood box", false, 1, 144, 79, true},
    });
    SetPictures(45, 30, 20, 10);
    // The picture covers columns 100 to 119 and rows 50 to 59, so this press lies outside the
    // paint but inside the wood box.
    ExpectHits({{"smaller: beside it still hits", false, 1, 140, 75, true}});
}

// A louse under the press at (200, 100) or not, tagged to read the list. Its
// scale follows its tag, so the points tell which louse they were for: A 15,
// B 30, C 45.
std::unique_ptr<Tagged> Target(char tag, std::vector<char>* destroyed = nullptr)
{
    const bool under = std::isupper(tag);
    // The letter's distance from A gives the divisor: A is 1/1, B is 1/2 and C is 1/3.
    const double scale = 1.0 / (1 + (std::toupper(tag) - 'A'));
    // From (190, 90) a full-size box reaches to (235, 120) and a half-size one to (212.5, 105), so
    // both hold the press at (200, 100). A box from (10, 10) ends far short of it.
    return std::make_unique<Tagged>(tag, under ? 190 : 10, under ? 90 : 10, scale, destroyed);
}

// A louse that is hit is replaced by the last one, and the walk goes on to the next index without
// looking at the same place again. In AcB the shot removes A, B moves to index 0, index 1 holds c,
// which is missed, and the walk ends with B never tested.
TEST_F(RulesTest, OneShotHitsEveryLouseUnderItButTheOneMovedIntoAVisitedPlace)
{
    const struct {
        const char* name;
        std::string lice;  // upper case: under the press
        std::vector<int> points;
        std::string left;
    } cases[] = {
        {"i < j, j not last: both", "ABc", {15, 30}, "c"},
        {"i and the last index: the last survives", "AcB", {15}, "Bc"},
        {"none", "abc", {}, "abc"},
        {"all three", "ABC", {15, 30}, "C"},
    };
    for (const auto& c : cases) {
        // Clear leaves the score alone, so it is Start that brings score and magazine back to
        // their first values for each row.
        game.Start();
        std::vector<char> destroyed;
        for (char tag : c.lice) game.Shapes.push_back(Target(tag, &destroyed));
        const TOutcome outcome = game.Press(mbLeft, 200, 100);
        EXPECT_EQ(outcome.Points, c.points) << c.name;
        EXPECT_EQ(game.Score, std::accumulate(c.points.begin(), c.points.end(), 0)) << c.name;
        EXPECT_EQ(Tags(game), c.left) << c.name;
        EXPECT_EQ(game.Hits.size(), c.points.size()) << c.name;
        // Counted before Clear, which destroys the remaining lice and would add them to the log.
        EXPECT_EQ(destroyed.size(), c.points.size()) << c.name;
        EXPECT_TRUE(outcome.AmmoChanged);
        // A shot costs one cartridge whether it hits two lice or none.
        EXPECT_EQ(game.Ammo, MagazineSize - 1);
        // The survivors point to this round's log, so they have to be destroyed while it still
        // exists.
        game.Clear();
    }
}

TEST_F(RulesTest, TheFlashIsCentredOnTheWoodLouseBoxAtTheLouseScale)
{
    game.Start();
    game.Shapes.push_back(Target('B'));  // at (190, 90), 22.5 x 15
    game.Press(mbLeft, 200, 100);
    // An assertion that stops the test, because the lines below index the list.
    ASSERT_EQ(game.Hits.size(), 1u);
    // The width of 22.5 counts as 22 and the halves are whole divisions, so the centre is (201,
    // 97).
    EXPECT_EQ(game.Hits[0]->X, 190 + 22 / 2);
    EXPECT_EQ(game.Hits[0]->Y, 90 + 15 / 2);
    // The press only adds the flash; no frame has been drawn yet, so it is still at its first.
    EXPECT_EQ(game.Hits[0]->Frame, 1);
}

// Every press and key in every state of the magazine, on a field with one louse
// that is never under the press, or on an empty field.
TEST_F(RulesTest, PressesAndKeysSpendAndRefillTheMagazine)
{
    // From R onward the order must match the keys array below, which is indexed by the distance
    // from R.
    enum Input { Left, Right, Middle, R, r, Esc, Q, Other };
    const struct {
        const char* name;
        bool playing;
        int ammo;
        bool lice;
        Input input;
        int ammoAfter;
        std::vector<int> points;
        TEnding ending;
    } cases[] = {
        {"a shot", true, 6, true, Left, 5, {}, TEnding::None},
        {"the last shot", true, 1, true, Left, 0, {}, TEnding::None},
        {"a shot at an empty field costs nothing", true, 6, false, Left, 6, {}, TEnding::None},
        {"no shot from an empty magazine", true, 0, true, Left, 0, {}, TEnding::None},
        {"the right button refills an empty magazine at a cost",
         true,
         0,
         true,
         Right,
         6,
         {-60},
         TEnding::None},
        {"the right button with cartridges left", true, 1, true, Right, 1, {}, TEnding::None},
        {"the middle button", true, 3, true, Middle, 3, {}, TEnding::None},
        {"R refills an empty magazine for free", true, 0, true, R, 6, {}, TEnding::None},
        {"R with cartridges left", true, 5, true, R, 5, {}, TEnding::None},
        {"a small r is not the key code", true, 0, true, r, 0, {}, TEnding::None},
        {"Esc ends the game", true, 4, true, Esc, 4, {}, TEnding::EndedEarly},
        {"Q ends the game", true, 0, false, Q, 0, {}, TEnding::EndedEarly},
        {"another key", true, 0, true, Other, 0, {}, TEnding::None},
        {"a shot without a game", false, 6, true, Left, 6, {}, TEnding::None},
        {"a reload without a game", false, 0, true, Right, 0, {}, TEnding::None},
        {"R without a game", false, 0, true, R, 0, {}, TEnding::None},
        {"Esc without a game", false, 6, true, Esc, 6, {}, TEnding::None},
        {"Q without a game", false, 6, true, Q, 6, {}, TEnding::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.Start();
        // Start has already begun a game with a full magazine, so the row's own state is written
        // over it afterwards.
        game.Playing = c.playing;
        game.Ammo = c.ammo;
        // Starting from 100 tells a penalty from a reset: the paid reload leaves 40, and the free
        // one leaves 100.
        game.Score = 100;
        // The louse stands away from the press, so a shot here spends a cartridge without earning
        // points, while the list is not empty.
        if (c.lice) game.Shapes.push_back(Target('a'));
        // Windows key codes for letters equal the capital letters, so 'R' is the R key and 'r' is
        // the code of a different key.
        const std::uint16_t keys[] = {'R', 'r', VK_ESCAPE, 'Q', 'S'};
        const TOutcome outcome = c.input == Left     ? game.Press(mbLeft, 200, 100)
                                 : c.input == Right  ? game.Press(mbRight, 200, 100)
                                 : c.input == Middle ? game.Press(mbMiddle, 200, 100)
                                                     : game.Key(keys[c.input - R]);
        EXPECT_EQ(game.Ammo, c.ammoAfter);
        EXPECT_EQ(outcome.AmmoChanged, c.ammo != c.ammoAfter);
        EXPECT_EQ(outcome.Points, c.points);
        // The rows here have at most one entry of points, so the first is the whole sum.
        EXPECT_EQ(game.Score, 100 + (c.points.empty() ? 0 : c.points[0]));
        EXPECT_EQ(outcome.Ending, c.ending);
        // The final score is checked only for the rows that end the game.
        if (c.ending != TEnding::None) {
            EXPECT_EQ(outcome.FinalScore, 100);
        }
        EXPECT_EQ(game.Playing, c.playing) << "only the window's return to the menu leaves the game";
        // Ending early leaves the louse in the list; emptying it is a separate step.
        EXPECT_EQ(game.Shapes.size(), c.lice ? 1u : 0u);
        // A louse left over would spoil the rows that need an empty field.
        game.Clear();
    }
}

}  // namespace
