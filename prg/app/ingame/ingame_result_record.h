// The mission result against the progress record of its mission and
// difficulty: a new result replaces the record when its rank is higher,
// when the rank is the same and the clock is lower, or when the record is
// empty (never cleared and no rank).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story {
struct ProgressRecord;
}

namespace Game::IngameMenu {

struct MissionResult {
    int32_t rank;    // 0 none, 1 D .. 6 SS
    float clock;     // play time, 1/30-second ticks
    int32_t score;   // the result screen's total
};

bool IsBetterResult(const Story::ProgressRecord& record, const MissionResult& result);
// Stores the result in the record when it is better; whether it did.
bool StoreBetterResult(Story::ProgressRecord* record, const MissionResult& result);

}  // namespace Game::IngameMenu
