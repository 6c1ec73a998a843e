// The screen takes a new size: the menu is laid out for it at once, and a game
// in progress goes on in the new screen with its state kept.
#include <array>
#include <string>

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

// A game five ticks old with a hit scored: a louse standing at (100, 200), one at
// (950, 650), which only a field narrower than 850 leaves behind, a flash and
// five cartridges.
class FollowTest : public GameTest {
protected:
    void Play()
    {
        Open(1024, 768);
        StartGame();
        session->Advance(500);
        Stand(100, 200);
        Stand(950, 650);
        Stand(300, 300);
        session->Click(310, 310);
        ASSERT_EQ(game().Score, 15);
        ASSERT_EQ(game().Hits.size(), 1u);
        before_ = Now();
    }

    void Stand(int x, int y)
    {
        game().Shapes.push_back(std::make_unique<TDobry>(game().Field(), x, y, 0, 0, 1.0));
    }

    struct State {
        bool playing;
        int score, ammo, secondsLeft, tickPhase;
        bool spawnToggle;
        std::vector<std::pair<int, int>> lice;
        std::size_t hits;
        std::string points, countdown;
        friend bool operator==(const State&, const State&) = default;
    };

    State Now()
    {
        State s{game().Playing,
                game().Score,
                game().Ammo,
                game().SecondsLeft,
                game().TickPhase,
                game().SpawnToggle,
                {},
                game().Hits.size(),
                Form1->Label1->Caption(),
                Form1->Label3->Caption()};
        for (const auto& louse : game().Shapes) s.lice.push_back({louse->X, louse->Y});
        return s;
    }

    // The game as it was, laid out as a start lays it out on a screen of this size.
    void ExpectFollowed(int width, int height)
    {
        EXPECT_TRUE(Now() == before_) << "the game's state is kept";
        EXPECT_EQ(Form1->Image1->Width, width);
        EXPECT_EQ(Form1->Image1->Height, height);
        EXPECT_EQ(game().Field().Width, width);
        EXPECT_EQ(game().Field().Height, height);
        EXPECT_EQ(Form1->Image2->Top, height - 99);
        EXPECT_EQ(Form1->Image2->Width, width + 4);
        ASSERT_NE(Form1->Image2->Picture(), nullptr);
        EXPECT_EQ(Form1->Image2->Picture()->Width(), width + 4);
        EXPECT_EQ(CartridgesOnStrip(), 5);
        EXPECT_EQ(Form1->Label2->Top, height - 99 + 15);
        EXPECT_EQ(Form1->Label2->Caption(), "Skóre: 15");
        EXPECT_EQ(Form1->Label1->Left, width / 2 - 10);
        EXPECT_EQ(Form1->Label3->Left, width - 100);
        // The panel's dark rim along the top of the strip, at the new bottom.
        EXPECT_EQ(session->PixelAt(60, height - 94), StripRim);
        EXPECT_EQ(session->Frame(*Form1).Width(), width);
        EXPECT_EQ(session->Frame(*Form1).Height(), height);
    }

    TGameState& game() { return Form1->Game; }

    static constexpr TColor StripRim = MakeColor(70, 44, 24);
    State before_;
};

TEST_F(FollowTest, AGameGoesOnInABiggerOrASmallerScreen)
{
    const struct {
        int width, height;
        std::size_t liceAfterTick;
    } cases[] = {{1366, 900, 2}, {800, 600, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Play();
        session->ChangeScreen(c.width, c.height);
        ExpectFollowed(c.width, c.height);
        // Until the next tick the old field stays in view rather than black.
        EXPECT_NE(session->PixelAt(500, 300), clBlack);

        session->Advance(100);
        ASSERT_NE(Form1->Image1->Picture(), nullptr);
        EXPECT_EQ(Form1->Image1->Picture()->Width(), c.width);
        EXPECT_EQ(Form1->Image1->Picture()->Height(), c.height);
        // The hair reaches the new screen's far corner, above the strip.
        EXPECT_NE(session->PixelAt(c.width - 1, c.height - 120), clBlack);
        EXPECT_EQ(session->PixelAt(60, c.height - 94), StripRim);
        ASSERT_EQ(game().Shapes.size(), c.liceAfterTick);
        EXPECT_EQ(game().Shapes[0]->X, 100);
        EXPECT_EQ(game().Shapes[0]->Y, 200);
        EXPECT_EQ(game().TickPhase, before_.tickPhase + 1);
        EXPECT_EQ(game().Score, 15);

        // A second shot is counted on the new strip.
        session->Click(110, 210);
        EXPECT_EQ(game().Score, 30);
        EXPECT_EQ(CartridgesOnStrip(), 4);
        session->Key(VK_ESCAPE);
        ExpectMenuFor(*session, c.width, c.height);
    }
}

TEST_F(FollowTest, WithTheEndBoxUpTheGameAndTheBoxFollowTheScreen)
{
    Play();
    int asked = 0;
    session->Answer([&](const headless::Waiting& w) {
        ASSERT_TRUE(w.Message);
        if (++asked == 1) {
            session->ChangeScreen(800, 600);
            return;
        }
        ExpectFollowed(800, 600);
        EXPECT_EQ(w.Form->Left, (800 - w.Form->ClientWidth) / 2) << "the box centred anew";
        EXPECT_EQ(w.Form->Top, (600 - w.Form->ClientHeight) / 2);
        EXPECT_NE(session->PixelAt(20, 300), clBlack) << "the field stays in view behind the box";
        session->Key(VK_RETURN);
    });
    session->Key(VK_ESCAPE);
    EXPECT_EQ(asked, 2);
    ASSERT_FALSE(session->Messages().empty());
    EXPECT_EQ(session->Messages().back(), "Hru ste ukončili predčasne.\nVaše skóre: 15");
    EXPECT_FALSE(game().Playing);
    ExpectMenuFor(*session, 800, 600);
    StartGame();
    ExpectGameFor(*session, 800, 600);
}

// A start that failed to read its pictures lays out nothing of a game: a change
// of screen under its box draws no strip and shows no score.
TEST_F(GameTest, AStartThatFailedLaysOutNoGameWhenTheScreenChanges)
{
    fs::remove(File("naboj.bmp"));
    Open(1024, 768);
    int asked = 0;
    session->Answer([&](const headless::Waiting& w) {
        ASSERT_TRUE(w.Message);
        if (++asked == 1) {
            session->ChangeScreen(800, 600);
            return;
        }
        EXPECT_EQ(Form1->BitBtn1->Left, 300) << "the window follows the screen";
        EXPECT_EQ(Form1->Image2->Picture(), nullptr);
        EXPECT_EQ(Form1->Label2->Caption(), "");
        session->Key(VK_RETURN);
    });
    StartGame();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Application->ExitCode, 1);
}

}  // namespace
