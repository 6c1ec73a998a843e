// Random(n), Randomize, the seeded generator recorded games rely on, and the
// seam tests script the numbers through.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "random.h"

namespace {

class RandomNumbers : public ::testing::Test {
protected:
    void TearDown() override { SetRandomSource({}); }
};

TEST_F(RandomNumbers, StayInRangeAndCoverIt)
{
    Randomize();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int r = Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
}

TEST_F(RandomNumbers, RandomizeSeedsFromTheClock)
{
    Randomize();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random(1000000));
    Randomize();
    std::vector<int> second;
    for (int i = 0; i < 20; ++i) second.push_back(Random(1000000));
    EXPECT_NE(first, second);
}

// A recorded game relies on every step of the generator: SplitMix64 as published
// (its first output from state 0), then the top 32 bits scaled to the range.
TEST_F(RandomNumbers, SeededGeneratorIsSplitMix64ScaledByItsTopBits)
{
    TSeededRandom reference(0);
    EXPECT_EQ(reference.Next64(), 0xE220A8397B1DCDAFull);
    TSeededRandom scaled(0);
    EXPECT_EQ(scaled.Next(10), 8) << "0xE220A839 * 10 >> 32";
    TSeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(768), b.Next(768));
    EXPECT_EQ(a.Next(0), 0);
}

TEST_F(RandomNumbers, ScriptedSourceAnswersInOrderAndIsCheckedAgainstTheRange)
{
    std::vector<int> asked;
    std::vector<int> script = {3, 0, 9};
    std::size_t next = 0;
    SetRandomSource([&](int n) {
        asked.push_back(n);
        return script[next++];
    });
    EXPECT_EQ(Random(4), 3);
    EXPECT_EQ(Random(2), 0);
    EXPECT_THROW(Random(5), std::out_of_range) << "9 cannot come from Random(5)";
    EXPECT_EQ(asked, (std::vector<int>{4, 2, 5}));

    SetRandomSource({});
    EXPECT_LT(Random(3), 3);
}

}  // namespace
