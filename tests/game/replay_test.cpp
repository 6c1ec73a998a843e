// Whole games replayed tick by tick from a seed and a script of presses and keys,
// checked against figures recorded when the game was known to be right: the
// rules' figures every hundred ticks and at the end, and apart from them the
// field's pixels at a few ticks, so that a change in the rules and a change in
// the drawing fail different checks. The commit that changes a figure says why.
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

// What the rules had done by the end of a tick: the lice spawned of each kind,
// shot, and gone off the field, the score and the seconds left.
struct Rules {
    int woodSpawned = 0;
    int arcticSpawned = 0;
    int shot = 0;
    int gone = 0;
    int score = 0;
    int secondsLeft = 0;
    friend bool operator==(const Rules&, const Rules&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rules& r)
{
    return out << "{" << r.woodSpawned << ", " << r.arcticSpawned << ", " << r.shot << ", " << r.gone << ", "
               << r.score << ", " << r.secondsLeft << "}";
}

// The figures of one game: its length, its message, the rules' figures at the
// ticks asked for and at its end, and the field's pixels at a few ticks.
struct Figures {
    int ticks = 0;
    std::string message;
    std::map<int, Rules> rules;
    Rules end;
    std::map<int, std::uint64_t> fieldChecksums;
};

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
        Rules now;
        std::size_t next = 0;
        while (game.Playing && f.ticks <= 2000) {
            ++f.ticks;
            spawnNumbers.clear();
            session->Advance(100);
            if (spawnNumbers.size() >= 2) {
                now.woodSpawned += spawnNumbers[0];
                now.arcticSpawned += spawnNumbers[1];
            }
            now.score = game.Score;
            now.secondsLeft = game.SecondsLeft;
            if (!game.Playing) break;
            for (int tick : checksumTicks)
                if (tick == f.ticks) f.fieldChecksums[tick] = Checksum(*Form1->Image1->Picture());
            for (; next < script.size() && script[next].tick == f.ticks && game.Playing; ++next)
                Do(script[next].act);
            now.score = game.Score;
            if (!game.Playing) break;
            // Flashes stay in Hits for the whole game, one for every louse shot.
            now.shot = int(game.Hits.size());
            now.gone = now.woodSpawned + now.arcticSpawned - now.shot - int(game.Shapes.size());
            if (f.ticks % 100 == 0) f.rules[f.ticks] = now;
        }
        f.end = now;
        f.message = session->Messages().empty() ? "" : session->Messages().back();
        return f;
    }

    // Each figure in a check of its own, so that a failure names what changed.
    static void ExpectFigures(const Figures& played, int ticks, const std::string& message,
                              const std::map<int, Rules>& rules, const Rules& end,
                              const std::map<int, std::uint64_t>& fieldChecksums)
    {
        EXPECT_EQ(played.ticks, ticks);
        EXPECT_EQ(played.message, message);
        for (const auto& [tick, recorded] : rules) {
            const auto found = played.rules.find(tick);
            ASSERT_NE(found, played.rules.end()) << "the game ended before tick " << tick;
            EXPECT_EQ(found->second, recorded) << "the rules' figures at tick " << tick;
        }
        EXPECT_EQ(played.rules.size(), rules.size());
        EXPECT_EQ(played.end, end) << "the rules' figures at the end";
        const bool rulesHold = played.rules == rules && played.end == end;
        for (const auto& [tick, recorded] : fieldChecksums)
            EXPECT_EQ(played.fieldChecksums.at(tick), recorded)
                << "the field's pixels at tick " << tick
                << (rulesHold ? ": the rules' figures hold, so the drawing changed" : "");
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
    // Tick 17 shows the second frame of a flash.
    const Figures played = Replay(2026, FullGameScript(), {12, 17, 200, 600, 1190});
    // wood and arctic lice spawned, shot, gone off the field, score, seconds left
    const std::map<int, Rules> rules{
        {100, {5, 5, 5, 0, -30, 110}},      {200, {13, 11, 10, 5, -60, 100}},
        {300, {17, 14, 13, 12, -120, 90}},  {400, {24, 18, 15, 18, -120, 80}},
        {500, {28, 23, 22, 23, -90, 70}},   {600, {33, 29, 26, 27, -90, 60}},
        {700, {39, 33, 30, 30, -180, 50}},  {800, {47, 37, 35, 40, -180, 40}},
        {900, {52, 44, 39, 47, -135, 30}},  {1000, {54, 51, 42, 53, -225, 20}},
        {1100, {60, 58, 47, 62, -375, 10}},
    };
    ExpectFigures(played, 1191, "Vaše skóre: -420", rules, {66, 61, 51, 68, -420, 0},
                  {{12, 0xef29952e9cc0b5f1u},
                   {17, 0x30e0a76472f09f17u},
                   {200, 0xd1d3879a690ba4f4u},
                   {600, 0xfe17c30e5acf9225u},
                   {1190, 0x16b5a10a2cbeaa8fu}});
}

TEST_F(ReplayTest, AGameEndedEarly)
{
    std::vector<Event> script;
    for (int tick = 20; tick < 400; tick += 10)
        script.push_back({tick, tick % 80 == 0 ? Act::Right : Act::Aim});
    script.push_back({400, Act::Quit});
    script.push_back({401, Act::Aim});
    const Figures played = Replay(99, script, {21, 399});
    const std::map<int, Rules> rules{
        {100, {3, 6, 6, 0, -60, 110}}, {200, {9, 11, 10, 2, -120, 100}}, {300, {13, 16, 19, 7, -225, 90}}};
    ExpectFigures(played, 400, "Hru ste ukončili predčasne.\nVaše skóre: -345", rules,
                  {19, 21, 25, 8, -345, 80}, {{21, 0xdb9a586c3d09e09du}, {399, 0x7d713382e37653dfu}});
}

}  // namespace
