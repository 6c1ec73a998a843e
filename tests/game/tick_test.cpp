// What the window shows of the game tick: the seconds counted down and the end
// of a game that runs out of time.
#include <string>
#include <vector>

#include "game_fixture.h"
#include "random.h"

namespace {

class TickTest : public GameTest {
protected:
    void TearDown() override
    {
        SetRandomSource({});
        GameTest::TearDown();
    }
};

// The whole countdown is the rules' to keep (their own test plays it from 120 to
// 0); the window shows its first second and, brought near the end, its last ones.
TEST_F(TickTest, TheWindowCountsTheSecondsAndShowsTheEndOfAGame)
{
    Open(640, 480);
    TSeededRandom numbers(7);
    SetRandomSource([&](int n) { return numbers.Next(n); });
    StartGame();
    EXPECT_EQ(Form1->Timer1->Interval, 100);
    TGameState& game = Form1->Game;
    session->Advance(100);
    EXPECT_EQ(Form1->Label3->Caption(), "119");
    ASSERT_NE(Form1->Image1->Picture(), nullptr) << "the first tick paints the field";

    // Two seconds left: the tenth tick from here shows 1, the twentieth ends the game.
    game.SecondsLeft = 2;
    int tick = 0;
    while (game.Playing) {
        ASSERT_LT(tick, 20);
        ++tick;
        session->Advance(100);
        if (tick == 19) {
            EXPECT_EQ(Form1->Label3->Caption(), "1");
            EXPECT_TRUE(session->Messages().empty());
        }
    }
    EXPECT_EQ(tick, 20);
    EXPECT_EQ(Form1->Label3->Caption(), "0");
    EXPECT_EQ(session->Messages(), std::vector<std::string>{"Vaše skóre: 0"});
    EXPECT_TRUE(game.Shapes.empty());
    EXPECT_TRUE(game.Hits.empty());
    EXPECT_FALSE(Form1->Timer1->Enabled);
    EXPECT_TRUE(Form1->BitBtn1->Visible);
    EXPECT_EQ(session->Cursor(), crHandPoint);
}

}  // namespace
