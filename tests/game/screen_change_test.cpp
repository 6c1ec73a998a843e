// The screen takes a new size while the game runs: the menu is laid out for it
// at once, a game goes on to its end on its own field, and the next one fits
// the new screen.
#include <array>

#include "game_fixture.h"

namespace {

constexpr TColor Plate = MakeColor(153, 153, 153);

void ExpectMenuFor(headless::Session& session, int width, int height)
{
    EXPECT_EQ(Form1->Image1->Width, width);
    EXPECT_EQ(Form1->Image1->Height, height);
    const int left = width / 2 - 100;
    const std::array<TBitBtn*, 3> buttons{Form1->BitBtn1, Form1->BitBtn2, Form1->BitBtn3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->Left, left);
        EXPECT_EQ(buttons[i]->Top, 100 + 200 * i);
        EXPECT_EQ(session.PixelAt(left + 100, 100 + 200 * i + 20), Plate);
    }
    EXPECT_EQ(session.Frame(*Form1).Width(), width);
    EXPECT_EQ(session.Frame(*Form1).Height(), height);
}

// The strip at the bottom of the screen and the field's picture of the screen's size.
void ExpectGameFor(headless::Session& session, int width, int height)
{
    session.Advance(100);
    EXPECT_EQ(Form1->Image2->Top, height - 99);
    EXPECT_EQ(Form1->Image2->Width, width + 4);
    ASSERT_NE(Form1->Image2->Picture(), nullptr);
    EXPECT_EQ(Form1->Image2->Picture()->Width(), width + 4);
    ASSERT_NE(Form1->Image1->Picture(), nullptr);
    EXPECT_EQ(Form1->Image1->Picture()->Width(), width);
    EXPECT_EQ(Form1->Image1->Picture()->Height(), height);
    EXPECT_EQ(Form1->Label3->Left, width - 100);
    // The field's hair reaches the screen's far corner, above the strip.
    EXPECT_NE(session.PixelAt(width - 1, height - 120), clBlack);
}

TEST_F(GameTest, MenuIsLaidOutAgainAtOnceAndTheNextGameFitsTheNewScreen)
{
    Open(1024, 768);
    // A first game leaves its field and strip drawn for the old screen.
    StartGame();
    session->Advance(300);
    session->Key(VK_ESCAPE);

    struct Change {
        int width, height;
    };
    for (const Change c : {Change{1366, 900}, Change{800, 600}}) {
        SCOPED_TRACE(c.width);
        session->ChangeScreen(c.width, c.height);
        ExpectMenuFor(*session, c.width, c.height);
        // Nothing of the old column stays on the screen.
        EXPECT_EQ(session->PixelAt(c.width / 2 - 100 - 30, 150), clBlack);
        StartGame();
        ExpectGameFor(*session, c.width, c.height);
        session->Key(VK_ESCAPE);
    }
}

TEST_F(GameTest, AGameGoesOnOnItsFieldAndTheMenuAfterItFitsTheNewScreen)
{
    Open(1024, 768);
    StartGame();
    session->Advance(1000);
    const int secondsLeft = Form1->Game.SecondsLeft;

    session->ChangeScreen(800, 600);
    EXPECT_TRUE(Form1->Game.Playing);
    EXPECT_EQ(Form1->Image1->Width, 1024);
    EXPECT_EQ(Form1->Image1->Height, 768);
    EXPECT_EQ(Form1->Image2->Top, 768 - 99);
    EXPECT_EQ(Form1->BitBtn1->Left, 412);
    EXPECT_EQ(session->Frame(*Form1).Width(), 800);
    session->Advance(1000);
    EXPECT_EQ(Form1->Game.SecondsLeft, secondsLeft - 1);
    EXPECT_NE(session->PixelAt(799, 300), clBlack);

    session->Key(VK_ESCAPE);
    EXPECT_FALSE(Form1->Game.Playing);
    ExpectMenuFor(*session, 800, 600);
    StartGame();
    ExpectGameFor(*session, 800, 600);
}

}  // namespace
