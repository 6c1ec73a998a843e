// A hundred games back to back in one program (a fifth of them under the
// sanitizers, which run ten times slower), each from its own seed and its own
// number of seconds left near the end of the countdown (the whole countdown is
// the rules' to keep, and their own test plays it), with every
// kind of press and key and the help screen opened between games: nothing may
// pile up from one game to the next. Under the sanitizers the same run also
// proves that no game reads freed memory or leaks.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fonts.h"
#include "game_fixture.h"
#include "heap_in_use.h"
#include "random.h"
#include "texts.h"

namespace {

// What is alive between two games.
struct Alive {
    std::size_t pictures = 0;
    std::size_t lice = 0;
    std::size_t flashes = 0;
    std::size_t fonts = 0;
    friend bool operator==(const Alive&, const Alive&) = default;
};

std::ostream& operator<<(std::ostream& out, const Alive& a)
{
    return out << "{pictures " << a.pictures << ", lice " << a.lice << ", flashes " << a.flashes << ", fonts "
               << a.fonts << "}";
}

#ifdef LICE_SOAK_GAMES
constexpr int Games = LICE_SOAK_GAMES;
#else
constexpr int Games = 100;
#endif
constexpr int Width = 320;
constexpr int Height = 240;
// Heap that may come and go between games without anything piling up: the
// lists keep the capacity of their longest game.
constexpr std::size_t HeapSlack = 64 * 1024;

class SoakTest : public GameTest {
protected:
    void TearDown() override
    {
        SetRandomSource({});
        GameTest::TearDown();
    }

    Alive Count() const
    {
        return Alive{TGraphic::Alive(), Form1->Game.Shapes.size(), Form1->Game.Hits.size(), OpenFonts()};
    }

    // A louse wholly on the field and not under the strip, or null.
    const TUtvar* Target() const
    {
        for (const auto& louse : Form1->Game.Shapes) {
            const int x = louse->X + int(Form1->Game.GoodWidth * louse->Scale / 2);
            const int y = louse->Y + int(Form1->Game.GoodHeight * louse->Scale / 2);
            if (x > 0 && y > 0 && x < Width && y < Height && Form1->ControlAt(x, y) == Form1->Image1)
                return louse.get();
        }
        return nullptr;
    }

    // One press or key, chosen by the script's own generator.
    void Act(TSeededRandom& script)
    {
        const TUtvar* louse = Target();
        const int x = louse ? louse->X + int(Form1->Game.GoodWidth * louse->Scale / 2) : script.Next(Width);
        const int y = louse ? louse->Y + int(Form1->Game.GoodHeight * louse->Scale / 2) : script.Next(Height);
        switch (script.Next(8)) {
            case 0:
            case 1:
            case 2:
                session->Click(x, y);
                break;
            case 3:
                session->DoubleClick(x, y);
                break;
            case 4:
                session->Click(x, y, mbRight);
                break;
            case 5:
                session->Click(x, y, mbMiddle);
                break;
            case 6:
                session->Key('R');
                break;
            case 7:
                session->Key('R', 3);
                break;
        }
    }

    // The help screen from the menu by the keyboard, as on a screen too small for
    // its button: Tab until the button has the focus, then Enter. Its own close
    // button holds the focus, so Enter closes it again.
    void OpenHelp()
    {
        for (int i = 0; i < 3 && Form1->ActiveControl != Form1->BitBtn2; ++i) session->Key(VK_TAB);
        ASSERT_EQ(Form1->ActiveControl, Form1->BitBtn2);
        session->Key(VK_RETURN);
    }
};

TEST_F(SoakTest, GamesBackToBackLeaveNothingBehind)
{
    Open(Width, Height);
    int helpShown = 0;
    session->Answer([&](const headless::Waiting& w) {
        if (w.Message) {
            session->Key(VK_RETURN);
        } else if (w.Form == Form2) {
            ++helpShown;
            session->Key(VK_RETURN);
        } else {
            FAIL() << "the program waits on an unexpected window";
        }
    });

    Alive level;
    std::size_t heapLevel = 0;
    int endedEarly = 0;  // by the program's own word: its early-end messages
    for (int game = 0; game < Games; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        TSeededRandom numbers(7000 + game);
        SetRandomSource([&](int n) { return numbers.Next(n); });
        TSeededRandom script(9000 + game);
        if (game % 7 == 0) OpenHelp();

        StartGame();
        ASSERT_TRUE(Form1->Game.Playing);
        // Games of different lengths: 10 to 30 seconds left, so the last second
        // ends at tick 10 * seconds - 9.
        const int seconds = 10 + script.Next(21);
        Form1->Game.SecondsLeft = seconds;
        const int length = 10 * seconds - 9;
        // Every fourth game is ended early, by Esc or by Q, somewhere in its time.
        const int endAt = game % 4 == 1 ? 5 + script.Next(length - 10) : -1;
        int tick = 0;
        while (Form1->Game.Playing) {
            session->Advance(100);
            ++tick;
            if (!Form1->Game.Playing) break;
            if (tick == endAt) {
                session->Key(game % 8 == 1 ? VK_ESCAPE : 'Q');
                break;
            }
            if (script.Next(6) == 0) Act(script);
            ASSERT_LE(tick, length);
        }
        ASSERT_FALSE(Form1->Game.Playing);
        ASSERT_TRUE(Form1->BitBtn1->Visible);
        ASSERT_EQ(session->Messages().size(), std::size_t(game + 1));
        const std::string score = texts::YourScore + std::to_string(Form1->Game.Score);
        const bool early = session->Messages().back().starts_with(texts::EndedEarly);
        endedEarly += early;
        EXPECT_EQ(session->Messages().back(), early ? texts::EndedEarly + ("\n" + score) : score);
        EXPECT_EQ(early, endAt >= 0);
        EXPECT_EQ(tick, early ? endAt : length);

        // The first game loads the pictures that stay until the window closes;
        // from then on each game must leave exactly what the one before left.
        const Alive now = Count();
        EXPECT_EQ(now.lice, 0u);
        EXPECT_EQ(now.flashes, 0u);
        const std::size_t heap = HeapInUse();
        if (game == 1) {
            level = now;
            heapLevel = heap;
        } else if (game > 1) {
            ASSERT_EQ(now, level);
            ASSERT_LE(heap, heapLevel + HeapSlack) << "the heap grew by " << heap - heapLevel << " bytes";
        }
    }
    std::printf(
        "%d games, %d ended early, help shown %d times; between games: %zu pictures, %zu fonts, "
        "%zu bytes of heap\n",
        Games, endedEarly, helpShown, level.pictures, level.fonts, heapLevel);
    EXPECT_EQ(endedEarly, Games / 4);
    EXPECT_GE(helpShown, Games / 7);
}

}  // namespace
