// Scoring: the points of a louse by its size and kind, and the reload's cost.
#include <vector>

#include "rules_fixture.h"

namespace {

TEST_F(RulesTest, PointsGoBySizeAndKind)
{
    struct Row {
        bool good;
        double scale;
        int points;
    };
    const std::vector<Row> table{
        {true, 1.0, 15},
        {true, 0.5, 30},
        {true, 1.0 / 3.0, 45},
        {false, 1.0, -15},
        {false, 0.5, -30},
        {false, 1.0 / 3.0, -45},
        {false, ReloadPenaltyScale, -60},
    };
    for (const Row& row : table) {
        game.Score = 0;
        EXPECT_EQ(game.AddPoints(row.good, row.scale), row.points) << row.good << " " << row.scale;
        EXPECT_EQ(game.Score, row.points) << row.good << " " << row.scale;
    }
    // Points add up, and the score goes below zero.
    game.Score = 30;
    game.AddPoints(false, ReloadPenaltyScale);
    game.AddPoints(true, 1.0 / 3.0);
    EXPECT_EQ(game.Score, 15);
    game.AddPoints(false, ReloadPenaltyScale);
    EXPECT_EQ(game.Score, -45);
}

}  // namespace
