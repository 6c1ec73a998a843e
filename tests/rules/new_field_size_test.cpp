// A game handed a field of a new size in the middle of play, as the window does
// when its screen changes: its state stays, and the next tick paints the new
// field whole, drops the lice now beyond it and lets new lice in at its edges.
#include <sstream>
#include <string>

#include "rules_fixture.h"

namespace {

std::unique_ptr<TJPEGImage> Hair()
{
    auto hair = std::make_unique<TJPEGImage>();
    hair->LoadFromFile(LICE_DATA_DIR "/hair.jpg");
    return hair;
}

// Where the two fields differ first, or "" when they are alike.
std::string Difference(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "another size";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                std::ostringstream at;
                at << "(" << x << ", " << y << ")";
                return at.str();
            }
    return "";
}

// The field is 400 x 300 before the change: lice are dropped beyond x 500 and y 400.
TEST_F(RulesTest, AGameGoesOnOnAFieldOfANewSize)
{
    const struct {
        const char* name;
        int width, height;
        std::string afterFirst, afterSecond;  // the lice left after one tick and after two
    } cases[] = {
        // D, beyond the old field's bounds, is inside the new one's.
        {"bigger", 640, 480, "ABCD", "ABCD"},
        // B and C go at once; D, moved into B's place by the removal, at the tick after.
        {"smaller", 200, 150, "AD", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeField(400, 300);
        game.PicBackground = Hair();
        game.Start();
        game.Shapes.push_back(std::make_unique<Tagged>('A', 10, 10));
        game.Shapes.push_back(std::make_unique<Tagged>('B', 350, 20));  // beyond the smaller field's x 300
        game.Shapes.push_back(std::make_unique<Tagged>('C', 20, 280));  // beyond its y 250
        game.Hits.push_back(std::make_unique<TTrafil>(TField{}, 5, 5, 10, 10));
        game.Score = -45;
        game.Ammo = 4;
        game.SecondsLeft = 77;
        game.TickPhase = 5;  // no second boundary in the next two ticks
        game.SpawnToggle = false;
        // The old field's background shown, so that only a field set anew is painted whole.
        game.PlayFrame();
        ASSERT_EQ(Tags(game), "ABC");
        game.Shapes.push_back(std::make_unique<Tagged>('D', 600, 30));  // beyond the old field's x 500

        field->SetSize(c.width, c.height);  // white, as a new picture of the field is
        game.SetField(field->Canvas(), c.width, c.height);
        EXPECT_TRUE(game.Playing);
        EXPECT_EQ(Tags(game), "ABCD") << "a new size removes nothing by itself";
        EXPECT_EQ(game.Field().Width, c.width);
        EXPECT_EQ(game.Field().Height, c.height);

        const TOutcome outcome = game.Tick();
        EXPECT_EQ(outcome.Ending, TEnding::None);
        EXPECT_EQ(Tags(game), c.afterFirst);
        EXPECT_EQ(game.Shapes[0]->X, 10) << "a louse keeps its field coordinates";
        EXPECT_EQ(game.Shapes[0]->Y, 10);
        TBitmap whole(c.width, c.height);
        whole.Canvas()->StretchDraw(Rect(0, 0, c.width, c.height), game.PicBackground.get());
        EXPECT_EQ(Difference(*field, whole), "") << "the new field painted whole from the background";
        game.Tick();
        EXPECT_EQ(Tags(game), c.afterSecond);

        EXPECT_EQ(game.Score, -45);
        EXPECT_EQ(game.Ammo, 4);
        EXPECT_EQ(game.SecondsLeft, 77);
        EXPECT_EQ(game.TickPhase, 7) << "the two ticks count on";
        EXPECT_FALSE(game.SpawnToggle);
        ASSERT_EQ(game.Hits.size(), 1u);
        EXPECT_EQ(game.Hits[0]->Frame, 4) << "the flash goes on through its frames";

        // A louse entering from the right starts one pixel past the new field, at
        // a height drawn from the new field's.
        {
            ScriptedRandom script({1, 0, c.height - 1, 2, 0, 0, 0});
            game.SpawnLice();
            EXPECT_EQ(script.asked, (std::vector<int>{3, 3, c.height, 5, 10, 3, 2}));
        }
        const TUtvar& entering = *game.Shapes.back();
        EXPECT_EQ(entering.X, c.width + 1);
        EXPECT_EQ(entering.Y, 2 * (c.height - 1) / 3 + c.height / 10);
        game.End();
    }
}

}  // namespace
