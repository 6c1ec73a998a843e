// Fingers on a touch screen as the web back end's mouse buttons: a tap is the
// left button where it lands, two fingers together the right one, and a
// finger held long enough shoots without waiting to lift.
#include <gtest/gtest.h>

#include <vector>

#include "backend/web/touch_taps.h"

// Found by the test's messages beside the press's own class.
void PrintTo(const TouchTaps::Press& p, std::ostream* os)
{
    *os << (p.down ? "down " : "up ") << (p.button == mbLeft ? "left" : "right") << " at " << p.x << ","
        << p.y;
}

namespace {

using Press = TouchTaps::Press;
constexpr std::uint64_t Together = TouchTaps::TogetherMs;

std::vector<Press> Join(std::vector<Press> a, const std::vector<Press>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TouchTaps, AQuickTapIsALeftClickWhereTheFingerLanded)
{
    TouchTaps taps;
    EXPECT_TRUE(taps.Land(7, 100, 200, 1000).empty());
    ASSERT_TRUE(taps.Deadline());
    EXPECT_EQ(*taps.Deadline(), 1000 + Together);
    EXPECT_EQ(taps.Lift(7, 1030), (std::vector<Press>{{true, mbLeft, 100, 200}, {false, mbLeft, 100, 200}}));
    EXPECT_TRUE(taps.Idle());
    EXPECT_FALSE(taps.Deadline());
}

TEST(TouchTaps, AFingerHeldPastTheDeadlinePressesThenReleasesOnLifting)
{
    TouchTaps taps;
    taps.Land(1, 5, 6, 0);
    EXPECT_TRUE(taps.Expire(Together - 1).empty());
    EXPECT_EQ(taps.Expire(Together), (std::vector<Press>{{true, mbLeft, 5, 6}}));
    EXPECT_TRUE(taps.Expire(Together + 500).empty());
    // A second finger now is too late to make it the right button.
    EXPECT_TRUE(taps.Land(2, 50, 60, Together + 10).empty());
    EXPECT_TRUE(taps.Lift(1, Together + 20).empty());
    EXPECT_EQ(taps.Lift(2, Together + 30), (std::vector<Press>{{false, mbLeft, 5, 6}}));
}

TEST(TouchTaps, TwoFingersTogetherAreTheRightButtonInEitherOrderOfLifting)
{
    for (const bool firstLiftsFirst : {true, false}) {
        TouchTaps taps;
        taps.Land(1, 30, 40, 100);
        EXPECT_EQ(taps.Land(2, 300, 400, 100 + Together - 1), (std::vector<Press>{{true, mbRight, 30, 40}}));
        EXPECT_FALSE(taps.Deadline());
        std::vector<Press> lifted = taps.Lift(firstLiftsFirst ? 1 : 2, 150);
        lifted = Join(lifted, taps.Lift(firstLiftsFirst ? 2 : 1, 160));
        EXPECT_EQ(lifted, (std::vector<Press>{{false, mbRight, 30, 40}})) << firstLiftsFirst;
    }
}

TEST(TouchTaps, ASecondFingerPastTheDeadlineFindsTheLeftButtonAlreadyPressed)
{
    // The browser told nothing in between: the landing of the second finger
    // tells the left press that was due first.
    TouchTaps taps;
    taps.Land(1, 1, 2, 0);
    EXPECT_EQ(taps.Land(2, 9, 9, Together + 5), (std::vector<Press>{{true, mbLeft, 1, 2}}));
    EXPECT_TRUE(taps.Lift(2, Together + 6).empty());
    EXPECT_EQ(taps.Lift(1, Together + 7), (std::vector<Press>{{false, mbLeft, 1, 2}}));
}

TEST(TouchTaps, CancelReleasesWhatWasPressedAndForgetsATapNotYetTold)
{
    TouchTaps gathering;
    gathering.Land(1, 0, 0, 0);
    EXPECT_TRUE(gathering.Cancel().empty());
    EXPECT_TRUE(gathering.Idle());
    EXPECT_TRUE(gathering.Lift(1, 10).empty());

    TouchTaps right;
    right.Land(1, 3, 4, 0);
    right.Land(2, 5, 6, 1);
    EXPECT_EQ(right.Cancel(), (std::vector<Press>{{false, mbRight, 3, 4}}));
    // The next tap begins afresh.
    right.Land(3, 7, 8, 500);
    EXPECT_EQ(right.Lift(3, 510), (std::vector<Press>{{true, mbLeft, 7, 8}, {false, mbLeft, 7, 8}}));
}

TEST(TouchTaps, AFingerToldTwiceCountsOnce)
{
    TouchTaps taps;
    taps.Land(4, 10, 10, 0);
    EXPECT_TRUE(taps.Land(4, 10, 10, 1).empty());  // the same finger again is no second one
    EXPECT_TRUE(taps.Lift(9, 2).empty());          // nor is a finger that never landed
    EXPECT_EQ(taps.Lift(4, 3).size(), 2u);
}

}  // namespace
