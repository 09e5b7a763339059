// What the mission select screens share beyond their layout: the start
// point's mission record and character, its start kind, the unlock bits of
// the extras, and the number formats of the loadout.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

struct MissionRecord;

// The unlock word's bit that offers difficulty 2, and the one that lists
// start point 32 whatever its progress.
constexpr uint32_t kUnlockHardDifficulty = 0x200000;
constexpr uint32_t kUnlockStartPoint32 = 0x400000;
// The start kind of a quick start: no difficulty choice, no loadout.
constexpr int32_t kQuickStartKind = 1;

// The released extras of the secret release manager (0 without one).
uint32_t GetMissionUnlockWord();
bool IsMissionUnlockBitSet(uint32_t bit);
// Null outside the start-point table.
const MissionRecord* FindStartPointMission(int32_t startPoint);
// The start point's character 0-3 (-2 and anything else count as 0).
int32_t GetStartPointCharacter(int32_t startPoint);
// The start kind; -1 outside the table.
int32_t GetStartPointKind(int32_t startPoint);
// Difficulty 3 counts as 0 for loadout counts and prices.
inline int32_t LoadoutDifficulty(int32_t difficulty)
{
    constexpr int32_t kEasyAlias = 3;
    return difficulty == kEasyAlias ? 0 : difficulty;
}
// A cost: "-%d" when positive, else "%d".
void FormatCost(char16_t* buffer, int32_t capacity, int32_t cost);

}  // namespace Layout
