// Timers against the loop's clock: absolute deadlines, stopping at once, the
// loop's work between ticks, and waiting without a busy loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/backend.h"
#include "forms.h"
#include "session.h"

namespace {

struct TTicking : TForm {
    TTicking()
    {
        Field = Add<TImage>();
        Clock = Add<TTimer>();
        Other = Add<TTimer>();
        Clock->Enabled = false;
        Clock->Interval = 100;
        Other->Enabled = false;
        Other->Interval = 100;
        OnCreate = [this](TObject*) { Field->SetBounds(0, 0, Screen->Width, Screen->Height); };
    }
    TImage* Field;
    TTimer* Clock;
    TTimer* Other;
};

class Timers : public ::testing::Test {
protected:
    headless::Session session{320, 200};
    TTicking* form = nullptr;
    std::vector<std::uint64_t> ticks;

    void SetUp() override
    {
        Application->CreateForm(form);
        session.Start();
        form->Clock->OnTimer = [this](TObject*) { ticks.push_back(session.Now()); };
    }
};

TEST_F(Timers, DisabledTimerNeverFires)
{
    session.Advance(5000);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(Timers, TicksFallOnAbsoluteDeadlinesFromTheMomentOfEnabling)
{
    // Each tick's own work takes 7 ms, and a key whose handler runs 15 ms
    // holds up the fourth tick: deadlines counted from the end of an event, or
    // from the moment a tick fires, would drift from there on.
    form->Clock->OnTimer = [this](TObject*) {
        ticks.push_back(session.Now());
        session.Busy(7);
    };
    form->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key == 'B') session.Busy(15);
    };
    session.Advance(30);
    form->Clock->Enabled = true;
    session.Key('A');  // the loop sees the change after the event at hand
    session.Advance(395);
    session.Key('B');
    session.Advance(605);
    ASSERT_EQ(ticks.size(), 10u);
    const std::vector<std::uint64_t> late{130, 230, 330, 440, 530, 630, 730, 830, 930, 1030};
    EXPECT_EQ(ticks, late) << "the fourth tick comes after the slow key, the rest on time";

    // Time given in odd slices adds up to the same ticks.
    for (int i = 0; i < 12; ++i) session.Advance(23);
    EXPECT_EQ(ticks.size(), 12u);
    EXPECT_EQ(ticks.back(), 1230u);
}

TEST_F(Timers, LoopComposesAndPresentsBetweenTicks)
{
    // Each tick draws one more stripe, and must find the stripe of the tick
    // before it already on screen, as the player would have seen it.
    int n = 0;
    form->Clock->OnTimer = [&](TObject*) {
        if (n > 0) {
            EXPECT_EQ(session.Frame(*form).Pixel((n - 1) * 10 + 5, 5), clRed) << "tick " << n;
        }
        form->Field->Canvas()->Brush.Color = clRed;
        form->Field->Canvas()->FillRect(Rect(n * 10, 0, n * 10 + 10, 10));
        ++n;
    };
    form->Clock->Enabled = true;
    session.Key('A');
    session.Advance(500);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(session.PixelAt(45, 5), clRed);
    EXPECT_EQ(session.PixelAt(55, 5), clWhite);
}

TEST_F(Timers, ClearingEnabledStopsEvenAnEventAlreadyDue)
{
    // Both timers fall due at the same moment; the first to fire stops the other.
    int other = 0;
    form->Other->OnTimer = [&](TObject*) { ++other; };
    form->Clock->OnTimer = [&](TObject*) {
        ticks.push_back(session.Now());
        form->Other->Enabled = false;
    };
    form->Clock->Enabled = true;
    form->Other->Enabled = true;
    session.Key('A');
    session.Advance(100);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_EQ(other, 0);

    // A timer that stops itself fires no more.
    form->Clock->OnTimer = [&](TObject*) {
        ticks.push_back(session.Now());
        form->Clock->Enabled = false;
    };
    session.Advance(1000);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(Timers, TimerStoppedByAPressDoesNotFireAtItsDeadline)
{
    form->Field->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        form->Clock->Enabled = false;
    };
    form->Clock->Enabled = true;
    session.Key('A');
    session.Advance(100);
    session.Advance(99);
    session.Click(10, 10);
    session.Advance(500);
    EXPECT_EQ(ticks.size(), 1u);

    // Enabled again, it counts a full interval from then.
    form->Clock->Enabled = true;
    session.Key('A');
    session.Advance(99);
    EXPECT_EQ(ticks.size(), 1u);
    session.Advance(1);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(Timers, ChangedIntervalCountsFromTheChange)
{
    form->Clock->Enabled = true;
    session.Key('A');
    session.Advance(50);
    form->Clock->Interval = 300;
    session.Key('A');
    session.Advance(1000);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 350u);
    EXPECT_EQ(ticks[2], 950u);
}

TEST_F(Timers, EventThatRunsAModalLoopIsNotEnteredAgain)
{
    int depth = 0, deepest = 0, calls = 0;
    form->Clock->OnTimer = [&](TObject*) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        ShowMessage("tick");
        --depth;
    };
    bool first = true;
    session.Answer([&](const headless::Waiting&) {
        // The player reads the first box for a second while the timer stays
        // enabled, and closes every box at once after that.
        if (first) {
            first = false;
            session.Advance(1000);
        } else {
            session.Key(VK_RETURN);
        }
    });
    form->Clock->Enabled = true;
    session.Key('A');
    session.Advance(100);
    EXPECT_EQ(deepest, 1);
    // Held up for a second, the timer fires once late, as the one tick it
    // owes, instead of the ten it missed; then it keeps time from there.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(session.Now(), 1100u);
    session.Advance(100);
    EXPECT_EQ(calls, 3);
}

// Ticks whose event outlasts the interval, as a full-screen repaint on a slow
// machine does: the player's input must still get through between them.
enum class Input { Key, Click };

class SlowTicks : public Timers, public ::testing::WithParamInterface<Input> {
protected:
    std::vector<std::string> log;

    void Inject()
    {
        BackendEvent event;
        event.window = form->WindowId;
        event.x = 10;
        event.y = 10;
        event.kind = GetParam() == Input::Key ? BackendEvent::KeyDown : BackendEvent::MouseDown;
        event.key = 27;
        event.shift = ssLeft;
        session.Backend().Inject(event);
        if (GetParam() == Input::Click) {
            event.kind = BackendEvent::MouseUp;
            event.shift = 0;
            session.Backend().Inject(event);
        }
    }
};

TEST_P(SlowTicks, InputQueuedDuringATickIsHandledBeforeTheNextTick)
{
    form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) {
        log.push_back("input " + std::to_string(session.Now()));
    };
    form->Field->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        log.push_back("input " + std::to_string(session.Now()));
    };
    int n = 0;
    form->Clock->Interval = 50;
    form->Clock->OnTimer = [&](TObject*) {
        log.push_back("tick " + std::to_string(session.Now()));
        // The first three ticks take 60 ms each, and the player presses during each.
        if (++n <= 3) {
            Inject();
            session.Busy(60);
        }
    };
    form->Clock->Enabled = true;
    session.Key('A');
    log.clear();
    session.Advance(50);
    // Ticks that keep up stay on their deadlines (50, 100, 150, 200); once a
    // tick falls a whole interval behind, the next one counts from its end.
    EXPECT_EQ(log, (std::vector<std::string>{"tick 50", "input 110", "tick 110", "input 170", "tick 170",
                                             "input 230", "tick 230"}));
    EXPECT_EQ(session.Now(), 230u);
    session.Advance(20);
    EXPECT_EQ(log.back(), "tick 250");
}

INSTANTIATE_TEST_SUITE_P(KeyAndClick, SlowTicks, ::testing::Values(Input::Key, Input::Click),
                         [](const auto& info) { return info.param == Input::Key ? "Key" : "Click"; });

// A flood of input, each event taking 10 ms of work, as a storm of clicks on a
// slow machine: the timer keeps its pace between the events instead of waiting
// for the end of the flood.
TEST_F(Timers, FloodOfInputDoesNotHoldTheTimerBack)
{
    std::vector<std::uint64_t> ticks;
    form->Clock->Interval = 100;
    form->Clock->OnTimer = [&](TObject*) { ticks.push_back(session.Now()); };
    form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) { session.Busy(10); };
    form->Clock->Enabled = true;
    session.Advance(0);
    BackendEvent key;
    key.kind = BackendEvent::KeyDown;
    key.window = form->WindowId;
    key.key = 65;
    for (int i = 0; i < 100; ++i) session.Backend().Inject(key);
    session.Advance(0);
    EXPECT_EQ(session.Now(), 1000u);
    // Each tick comes at most a few events after its deadline.
    ASSERT_EQ(ticks.size(), 10u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i], 100 * (i + 1));
        EXPECT_LT(ticks[i], 100 * (i + 1) + 100);
    }
}

TEST_F(Timers, EachRoundFiresOnlyTheTimersDueAtItsStartAndEachOnce)
{
    std::vector<std::vector<std::string>> rounds;
    int n = 0;
    form->Clock->Interval = 50;
    form->Clock->OnTimer = [&](TObject*) {
        rounds.back().push_back("clock");
        if (++n <= 4) session.Busy(60);
    };
    form->Other->Interval = 60;
    form->Other->OnTimer = [&](TObject*) { rounds.back().push_back("other"); };
    form->Clock->Enabled = true;
    form->Other->Enabled = true;
    session.Key('A');
    session.Busy(50);
    for (int i = 0; i < 6; ++i) {
        rounds.emplace_back();
        Application->HandleOne(false);
    }
    // The first round began at 50, before the other timer's deadline at 60,
    // although the clock's event ran to 110.
    using R = std::vector<std::string>;
    EXPECT_EQ(rounds, (std::vector<R>{R{"clock"}, R{"other", "clock"}, R{"other", "clock"},
                                      R{"other", "clock"}, R{"other", "clock"}, R{}}));
}

TEST_F(Timers, TickHeldUpByItsOwnEventFiresOnceLateThenCountsFromItsEnd)
{
    std::vector<std::uint64_t> busy{250, 30};
    form->Clock->OnTimer = [&](TObject*) {
        ticks.push_back(session.Now());
        if (ticks.size() <= busy.size()) session.Busy(busy[ticks.size() - 1]);
    };
    form->Clock->Enabled = true;
    session.Key('A');
    session.Advance(100);
    // The ticks owed for 200 and 300 come as one, and no burst follows it.
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100, 350}));
    session.Advance(200);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100, 350, 480, 580}));
}

TEST_F(Timers, InputArrivingDuringOneTimerEventIsHandledBeforeTheNext)
{
    // Both timers fall due at 100; the clock's event is the first and the
    // player presses a key during it. A key that stops the other timer stops
    // its event too.
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "the key stops the other timer" : "the key only reports");
        std::vector<std::string> log;
        form->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) {
            log.push_back("key");
            if (stops) form->Other->Enabled = false;
        };
        form->Clock->OnTimer = [&](TObject*) {
            log.push_back("clock");
            BackendEvent key;
            key.kind = BackendEvent::KeyDown;
            key.window = form->WindowId;
            key.key = 32;
            session.Backend().Inject(key);
        };
        form->Other->OnTimer = [&](TObject*) { log.push_back("other"); };
        form->Clock->Enabled = false;
        form->Other->Enabled = false;
        session.Key('A');
        form->Clock->Enabled = true;
        form->Other->Enabled = true;
        session.Key('A');
        log.clear();
        session.Advance(100);
        EXPECT_EQ(log, stops ? (std::vector<std::string>{"clock", "key"})
                             : (std::vector<std::string>{"clock", "key", "other"}));
    }
}

// A back end that only records how long the loop asks to wait.
class WaitRecorder : public Backend {
public:
    explicit WaitRecorder(std::vector<int>& waits) : waits_(waits) {}
    int ScreenWidth() const override { return 640; }
    int ScreenHeight() const override { return 480; }
    int CreateWindow(int, int, int, int, bool) override { return 1; }
    void DestroyWindow(int) override {}
    void SetWindowBounds(int, int, int, int, int) override {}
    void ShowWindow(int, bool) override {}
    void RaiseWindow(int) override {}
    void SetWindowIcon(int, const TBitmap&) override {}
    Frame BeginFrame(int) override { return {}; }
    TBitmap* FramePixels(int, const TRect&) override { return nullptr; }
    void EndFrame(int, const std::vector<TRect>&) override {}
    void SetCursor(TCursor, const TCursorImage*) override {}
    std::uint64_t Now() const override { return now; }
    bool WaitEvent(BackendEvent&, int timeoutMs) override
    {
        waits_.push_back(timeoutMs);
        if (timeoutMs > 0) now += std::uint64_t(timeoutMs);
        return false;
    }
    std::uint64_t now = 1000;

private:
    std::vector<int>& waits_;
};

TEST(IdleLoop, WaitsWithoutLimitWhileNoTimerRunsAndUntilTheDeadlineOtherwise)
{
    TApplication application;
    TScreen screen;
    TApplication* const savedApplication = Application;
    TScreen* const savedScreen = Screen;
    Application = &application;
    Screen = &screen;
    std::vector<int> waits;
    {
        auto backend = std::make_unique<WaitRecorder>(waits);
        WaitRecorder* clock = backend.get();
        application.Initialize(std::move(backend));
        TTicking* form = nullptr;
        application.CreateForm(form);
        int fired = 0;
        form->Clock->OnTimer = [&](TObject*) { ++fired; };

        application.HandleOne(true);
        form->Clock->Enabled = true;
        clock->now += 30;
        application.HandleOne(true);  // arms at 1030, waits 100
        clock->now += 40;
        application.HandleOne(true);  // the deadline is 60 away
        EXPECT_EQ(fired, 2);
        EXPECT_EQ(waits, (std::vector<int>{-1, 100, 60}));
        application.DestroyForms();
    }
    Application = savedApplication;
    Screen = savedScreen;
}

}  // namespace
