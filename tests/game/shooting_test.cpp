// What the window does with presses and keys in a game: cartridges on the strip,
// hits with their points and flashes, reloads, and the early end.
#include <string>
#include <vector>

#include "game_fixture.h"
#include "random.h"
#include "texts.h"

namespace {

// Each test calls Play first and then stands its own lice on the field, so every hit, miss and
// score comes from a known position. The random source is fixed at 0 before the game starts and
// put back in TearDown.
class ShootingTest : public GameTest {
protected:
    // A game one tick old, with the field painted and no louse on it.
    void Play()
    {
        Open();
        SetRandomSource([](int) { return 0; });  // spawns bring no lice
        StartGame();
        // One tick is 100 ms. It also gives Image1 its picture, which the test of flashes copies
        // right after Play.
        session->Advance(100);
    }
    void TearDown() override
    {
        // The random source is not part of the fixture and would outlive it; without this, later
        // tests would draw nothing but zeros. An empty function brings the real numbers back.
        SetRandomSource({});
        GameTest::TearDown();
    }
    // A wood louse of full size at (x, y), standing still.
    TUtvar& Louse(int x, int y, bool good = true)
    {
        const TField& field = Form1->Game.Field();
        if (good)
            Form1->Game.Shapes.push_back(std::make_unique<TDobry>(field, x, y, 0, 0, 1.0));
        else
            Form1->Game.Shapes.push_back(std::make_unique<TZly>(field, x, y, 0, 0, 1.0));
        // The louse belongs to Shapes: the reference outlasts further additions, but not the hit
        // that removes the louse.
        return *Form1->Game.Shapes.back();
    }
    TGameState& game() { return Form1->Game; }
};

TEST_F(ShootingTest, CartridgesGoOnlyOnShotsAtAFieldWithLice)
{
    Play();
    session->Click(300, 300);
    EXPECT_EQ(game().Ammo, 6) << "no louse: nothing spent";
    Louse(500, 300);
    // The press is left of the louse's corner at x = 500, so it is a miss, yet with a louse on the
    // field it costs a cartridge.
    session->Click(100, 300);
    EXPECT_EQ(game().Ammo, 5) << "a miss spends one";
    EXPECT_EQ(CartridgesOnStrip(), 5);
    EXPECT_EQ(game().Shapes.size(), 1u);
    session->Click(300, 300, mbRight);
    session->Click(300, 300, mbMiddle);
    EXPECT_EQ(game().Ammo, 5) << "right and middle presses with cartridges do nothing";
    EXPECT_EQ(game().Score, 0);
    session->DoubleClick(100, 300);
    EXPECT_EQ(game().Ammo, 3) << "a double click is two shots";
    // Three presses use up the last cartridges; the two after them must leave the count at 0, not
    // below.
    for (int i = 0; i < 5; ++i) session->Click(100, 300);
    EXPECT_EQ(game().Ammo, 0);
    EXPECT_EQ(CartridgesOnStrip(), 0);
    EXPECT_EQ(game().Score, 0);
    // This point is 20 units inside the louse on both axes, so only the empty magazine can explain
    // its survival.
    session->Click(520, 320);
    EXPECT_EQ(game().Shapes.size(), 1u) << "an empty magazine hits nothing";
}

TEST_F(ShootingTest, AHitScoresFlashesAndRemovesTheLouseButLeavesTheFieldToTheTick)
{
    Play();
    Louse(500, 300, false);  // arctic: -15 at full size
    Louse(300, 300);
    // A copy, because the picture itself is painted over at the tick that follows.
    const TBitmap before = *Form1->Image1->Picture();
    session->Click(320, 320);
    EXPECT_EQ(game().Score, 15);
    EXPECT_EQ(Form1->Label1->Caption(), "15");
    EXPECT_EQ(Form1->Label2->Caption(), "Skóre: 15");
    ASSERT_EQ(game().Hits.size(), 1u);
    // The flash is placed by the louse, half its width from its left edge, not by the point
    // pressed.
    EXPECT_EQ(game().Hits[0]->X, 300 + game().GoodWidth / 2);
    ASSERT_EQ(game().Shapes.size(), 1u);
    EXPECT_FALSE(game().Shapes[0]->Good);
    EXPECT_TRUE(SameFrame(before, *Form1->Image1->Picture())) << "the press paints nothing on the field";
    session->Click(520, 320);
    // The total is 15 - 15 = 0, while Label1 shows the points of the last hit alone.
    EXPECT_EQ(game().Score, 0);
    EXPECT_EQ(Form1->Label1->Caption(), "-15");
    session->Advance(100);
    EXPECT_FALSE(SameFrame(before, *Form1->Image1->Picture())) << "the next tick shows the flashes";
}

TEST_F(ShootingTest, PressesOverTheStripOrTheLabelsDoNothing)
{
    Play();
    const int stripTop = Form1->Image2->Top;
    Louse(400, stripTop - 20);  // reaches under the strip
    Louse(Form1->Label3->Left - 5, 10);
    session->Click(420, stripTop + 5);
    session->Click(Form1->Label3->Left + 3, Form1->Label3->Top + 5);
    // With lice on the field even a miss would cost a cartridge, so a full magazine shows that
    // neither press counted as a shot.
    EXPECT_EQ(game().Ammo, 6);
    EXPECT_EQ(game().Shapes.size(), 2u);
}

TEST_F(ShootingTest, ReloadsRefillOnlyAnEmptyMagazineAndOnlyTheMouseCosts)
{
    Play();
    Louse(500, 300);
    session->Key('R');
    EXPECT_EQ(game().Ammo, 6) << "R with cartridges";
    for (int i = 0; i < 6; ++i) session->Click(100, 100);
    // A marker set by hand: a reload that wrote its points here would replace it.
    Form1->Label1->SetCaption("30");
    session->Key('R', 3, ssShift);  // held, with Shift: the first refills, the repeats find it full
    EXPECT_EQ(game().Ammo, 6);
    EXPECT_EQ(CartridgesOnStrip(), 6);
    EXPECT_EQ(game().Score, 0);
    EXPECT_EQ(Form1->Label1->Caption(), "30") << "a free reload shows no points";

    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < 6; ++i) session->Click(100, 100);
        session->Click(100, 100, mbRight);
        EXPECT_EQ(game().Ammo, 6);
        // The cost adds up in the score, -60 and then -120, while Label1 shows -60 both times.
        EXPECT_EQ(game().Score, -60 * round);
        EXPECT_EQ(Form1->Label1->Caption(), "-60");
        EXPECT_EQ(Form1->Label2->Caption(), "Skóre: " + std::to_string(-60 * round));
    }
    session->Click(100, 100, mbRight);
    EXPECT_EQ(game().Score, -120) << "a right press with a full magazine";

    session->Key('Q');
    EXPECT_EQ(session->Messages(), std::vector<std::string>{"Hru ste ukončili predčasne.\nVaše skóre: -120"});
    EXPECT_FALSE(game().Playing);
    EXPECT_FALSE(Form1->Timer1->Enabled);
    EXPECT_TRUE(game().Shapes.empty());
    EXPECT_TRUE(Form1->BitBtn1->Visible);
}

TEST_F(ShootingTest, EscAndQEndTheGameOnlyWhilePlaying)
{
    for (std::uint16_t key : std::initializer_list<std::uint16_t>{VK_ESCAPE, 'Q'}) {
        Play();
        session->Advance(2000);
        const int phase = game().TickPhase;
        std::vector<bool> timerOnUnderTheBox;
        session->Answer([&](const headless::Waiting&) {
            timerOnUnderTheBox.push_back(Form1->Timer1->Enabled);
            EXPECT_TRUE(game().Playing) << "the menu comes after the box";
            session->Key(VK_RETURN);
        });
        session->Key(key);
        // One entry means that the box came up once; false means that the timer had already
        // stopped by then.
        EXPECT_EQ(timerOnUnderTheBox, std::vector<bool>{false});
        EXPECT_EQ(session->Messages().back(), std::string(texts::EndedEarly) + "\n" + texts::YourScore + "0");
        session->Advance(1000);
        EXPECT_EQ(game().TickPhase, phase) << "no tick after the end";
        session->AnswerMessages();
        session->Key(key);
        session->Key('R');
        EXPECT_EQ(session->Messages().size(), 1u) << "keys in the menu do nothing";
        // The next key gets a session of its own, so its count of messages starts from none again.
        session.reset();
    }
}

}  // namespace
