// Whole games replayed tick by tick from a seed and a script of presses and keys,
// checked against figures recorded when the game was known to be right. A changed
// figure means a rule changed: the commit that changes it says why.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "random.h"

namespace {

// What the player does after a given tick, before the next one.
enum class Act {
    Aim,        // a left press on the middle of the first louse that shows on the field
    DoubleAim,  // the same as a double click
    Right,      // a right press on the field
    Middle,     // a middle press on the field
    Strip,      // a left press on the status strip
    ReloadKey,  // R
    Quit,       // Esc
};

struct Event {
    int tick;
    Act act;
};

// The figures of one game: its length, the lice spawned of each kind, shot and
// left behind off the field, the score and its message, and the field's pixels at
// a few ticks.
struct Figures {
    int ticks = 0;
    int woodSpawned = 0;
    int arcticSpawned = 0;
    int hit = 0;
    int removedOffField = 0;
    int score = 0;
    std::string message;
    std::map<int, std::uint64_t> fieldChecksums;
    friend bool operator==(const Figures&, const Figures&) = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f)
{
    out << "{" << f.ticks << ", " << f.woodSpawned << ", " << f.arcticSpawned << ", " << f.hit << ", "
        << f.removedOffField << ", " << f.score << ", \"" << f.message << "\", {";
    for (const auto& [tick, sum] : f.fieldChecksums)
        out << "{" << tick << ", 0x" << std::hex << sum << std::dec << "u}, ";
    return out << "}}";
}

std::uint64_t Checksum(const TBitmap& picture)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the pixels, row by row
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            hash ^= picture.Pixel(x, y);
            hash *= 0x100000001B3ull;
        }
    return hash;
}

class ReplayTest : public GameTest {
protected:
    void TearDown() override
    {
        SetRandomSource({});
        GameTest::TearDown();
    }

    // Plays one game on a 640 x 480 screen and reads its figures.
    Figures Replay(std::uint64_t seed, const std::vector<Event>& script,
                   const std::vector<int>& checksumTicks)
    {
        Open(640, 480);
        TSeededRandom numbers(seed);
        // Only a spawn asks for numbers, and its first two are the counts of each kind.
        std::vector<int> spawnNumbers;
        SetRandomSource([&](int n) {
            const int value = numbers.Next(n);
            spawnNumbers.push_back(value);
            return value;
        });
        StartGame();
        TGameState& game = Form1->Game;
        Figures f;
        std::size_t next = 0;
        while (game.Playing) {
            ++f.ticks;
            spawnNumbers.clear();
            session->Advance(100);
            if (spawnNumbers.size() >= 2) {
                f.woodSpawned += spawnNumbers[0];
                f.arcticSpawned += spawnNumbers[1];
            }
            if (!game.Playing) break;
            for (int tick : checksumTicks)
                if (tick == f.ticks) f.fieldChecksums[tick] = Checksum(*Form1->Image1->Picture());
            for (; next < script.size() && script[next].tick == f.ticks; ++next) {
                Do(script[next].act);
                if (!game.Playing) break;
                f.hit = int(game.Hits.size());
            }
            if (!game.Playing) break;
            f.removedOffField = f.woodSpawned + f.arcticSpawned - f.hit - int(game.Shapes.size());
            if (f.ticks > 2000) break;
        }
        f.score = game.Score;
        f.message = session->Messages().empty() ? "" : session->Messages().back();
        return f;
    }

    void Do(Act act)
    {
        const int stripTop = Form1->Image2->Top;
        switch (act) {
            case Act::Aim:
            case Act::DoubleAim: {
                for (const auto& louse : Form1->Game.Shapes) {
                    const int x = louse->X + Form1->Game.GoodWidth * louse->Scale / 2;
                    const int y = louse->Y + Form1->Game.GoodHeight * louse->Scale / 2;
                    if (x < 0 || y < 0 || x >= 640 || y >= 480 || Form1->ControlAt(x, y) != Form1->Image1)
                        continue;
                    if (act == Act::Aim)
                        session->Click(x, y);
                    else
                        session->DoubleClick(x, y);
                    return;
                }
                session->Click(5, 240);  // nothing to aim at
                return;
            }
            case Act::Right:
                session->Click(320, 200, mbRight);
                return;
            case Act::Middle:
                session->Click(320, 200, mbMiddle);
                return;
            case Act::Strip:
                session->Click(320, stripTop + 50);
                return;
            case Act::ReloadKey:
                session->Key('R');
                return;
            case Act::Quit:
                session->Key(VK_ESCAPE);
                return;
        }
    }
};

// A shot every one and a half seconds, reloads by both ways, and presses that do nothing.
std::vector<Event> FullGameScript()
{
    std::vector<Event> script;
    for (int tick = 15; tick < 1191; tick += 15) {
        Act act = Act::Aim;
        if (tick % 150 == 0) act = Act::Right;
        if (tick % 150 == 75) act = Act::ReloadKey;
        if (tick == 300) act = Act::Middle;
        if (tick == 315) act = Act::Strip;
        if (tick == 495) act = Act::DoubleAim;
        script.push_back({tick, act});
    }
    return script;
}

TEST_F(ReplayTest, AFullGameWithShotsAndReloads)
{
    const Figures recorded{1191,
                           66,
                           61,
                           51,
                           68,
                           -420,
                           "Vaše skóre: -420",
                           {{12, 0xef29952e9cc0b5f1u},
                            {200, 0xd1d3879a690ba4f4u},
                            {600, 0xfe17c30e5acf9225u},
                            {1190, 0x16b5a10a2cbeaa8fu}}};
    const Figures played = Replay(2026, FullGameScript(), {12, 200, 600, 1190});
    EXPECT_EQ(played, recorded);
}

TEST_F(ReplayTest, AGameEndedEarly)
{
    std::vector<Event> script;
    for (int tick = 20; tick < 400; tick += 10)
        script.push_back({tick, tick % 80 == 0 ? Act::Right : Act::Aim});
    script.push_back({400, Act::Quit});
    script.push_back({401, Act::Aim});
    const Figures recorded{400,
                           19,
                           21,
                           25,
                           8,
                           -345,
                           "Hru ste ukončili predčasne.\nVaše skóre: -345",
                           {{21, 0xdb9a586c3d09e09du}, {399, 0x7d713382e37653dfu}}};
    const Figures played = Replay(99, script, {21, 399});
    EXPECT_EQ(played, recorded);
}

}  // namespace
