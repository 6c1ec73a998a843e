// Timers against the loop's clock: absolute deadlines, stopping at once, the
// loop's work between ticks, and waiting without a busy loop.
#include <gtest/gtest.h>

#include <vector>

#include "backend/backend.h"
#include "forms.h"
#include "headless.h"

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
    session.Advance(30);
    form->Clock->Enabled = true;
    session.Key(65);  // the loop sees the change after the event at hand
    session.Advance(1000);
    ASSERT_EQ(ticks.size(), 10u);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 30 + 100 * (i + 1));

    // Time given in odd slices adds up to the same ticks.
    for (int i = 0; i < 13; ++i) session.Advance(23);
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
    session.Key(65);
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
    session.Key(65);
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
    session.Key(65);
    session.Advance(100);
    session.Advance(99);
    session.Click(10, 10);
    session.Advance(500);
    EXPECT_EQ(ticks.size(), 1u);

    // Enabled again, it counts a full interval from then.
    form->Clock->Enabled = true;
    session.Key(65);
    session.Advance(99);
    EXPECT_EQ(ticks.size(), 1u);
    session.Advance(1);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(Timers, ChangedIntervalCountsFromTheChange)
{
    form->Clock->Enabled = true;
    session.Key(65);
    session.Advance(50);
    form->Clock->Interval = 300;
    session.Key(65);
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
            session.Key(13);
        }
    });
    form->Clock->Enabled = true;
    session.Key(65);
    session.Advance(100);
    EXPECT_EQ(deepest, 1);
    // Held up for a second, the timer fires once late, as the one tick it
    // owes, instead of the ten it missed; then it keeps time from there.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(session.Now(), 1100u);
    session.Advance(100);
    EXPECT_EQ(calls, 3);
}

// A back end that only records how long the loop asks to wait.
class WaitRecorder : public Backend {
public:
    explicit WaitRecorder(std::vector<int>& waits) : waits_(waits) {}
    int ScreenWidth() const override { return 640; }
    int ScreenHeight() const override { return 480; }
    int CreateWindow(int, int, int, int) override { return 1; }
    void DestroyWindow(int) override {}
    void SetWindowBounds(int, int, int, int, int) override {}
    void ShowWindow(int, bool) override {}
    void RaiseWindow(int) override {}
    void SetWindowIcon(int, const TBitmap&) override {}
    void Present(int, const TBitmap&) override {}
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
