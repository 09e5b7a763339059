// Which mission results replace the progress record.
#include "app/ingame/ingame_result_record.h"

#include <gtest/gtest.h>

#include "game/story/story_progress.h"

namespace {

using Game::IngameMenu::MissionResult;
using Game::Story::ProgressRecord;

TEST(IngameResultRecordTest, ABetterResultReplacesTheRecord)
{
    // A cleared record at rank 3 in 9000 ticks with 500 points.
    constexpr ProgressRecord kKept{1, {}, 9000.0f, 500, 3};
    struct Case {
        const char* name;
        ProgressRecord record;
        MissionResult result;
        bool stored;
    };
    const Case cases[] = {
        {"higher rank, slower", kKept, {4, 12000.0f, 100}, true},
        {"same rank, faster", kKept, {3, 8999.0f, 100}, true},
        {"same rank, same clock", kKept, {3, 9000.0f, 900}, false},
        {"same rank, slower", kKept, {3, 9001.0f, 900}, false},
        {"lower rank, faster", kKept, {2, 10.0f, 900}, false},
        {"empty record, worse in every way", ProgressRecord{0, {}, 1.0f, 900, 0}, {0, 50000.0f, 0}, true},
        {"cleared without a rank", ProgressRecord{1, {}, 0.0f, 0, 0}, {0, 50000.0f, 0}, false},
        {"a rank but not cleared", ProgressRecord{0, {}, 100.0f, 0, 2}, {1, 50.0f, 0}, false},
    };
    for (const Case& c : cases) {
        ProgressRecord record = c.record;
        EXPECT_EQ(Game::IngameMenu::StoreBetterResult(&record, c.result), c.stored) << c.name;
        const ProgressRecord& expected = c.stored ? ProgressRecord{c.record.cleared, {}, c.result.clock,
                                                                   c.result.score, c.result.rank}
                                                  : c.record;
        EXPECT_EQ(record.cleared, expected.cleared) << c.name << ": the clear flag is the story's";
        EXPECT_EQ(record.bestTime, expected.bestTime) << c.name;
        EXPECT_EQ(record.bestScore, expected.bestScore) << c.name;
        EXPECT_EQ(record.resultValue, expected.resultValue) << c.name;
    }
    EXPECT_FALSE(Game::IngameMenu::StoreBetterResult(nullptr, MissionResult{6, 1.0f, 1}));
}

}  // namespace
