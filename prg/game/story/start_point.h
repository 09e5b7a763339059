// Game::Story::GetStartPoint: the start-point record of a mission id, as far
// as the layouts read it (player kind, mission bank entry, mission record
// index). The records are content: until the story tables are read, the
// owner (or a test) installs a table of (mission id, record) rows.
//
// The player kind -2 stands for the current player character and reads the
// process-wide player-kind override (0 at start); an override of -2 gives 0.
//
// Thread rules: update thread; the table is installed before any lookup.
#pragma once
#include <cstdint>

namespace Game::Story {

// The mission bank entry of a start point without one.
constexpr int32_t kNoMissionBankEntry = 0xFFFF;
// The player kind that defers to the override.
constexpr int32_t kPlayerKindFromOverride = -2;

struct StartPoint {
    int32_t playerKind;          // 0-3, or kPlayerKindFromOverride
    int32_t missionBankEntry;    // a load-set index, or kNoMissionBankEntry
    int32_t missionRecordIndex;  // row of the layouts' mission tables; -1 none
};

struct StartPointRow {
    int32_t missionId;
    StartPoint point;
};

// Installs the rows (static storage; null: none).
void SetStartPointTable(const StartPointRow* rows, int32_t count);
// The record of the mission id, or null (always for -1).
const StartPoint* GetStartPoint(int32_t missionId);

void SetPlayerKindOverride(int32_t kind);
int32_t GetPlayerKindOverride();
// The start point's player kind with -2 resolved through the override.
int32_t ResolvePlayerKind(const StartPoint& point);

}  // namespace Game::Story
