// Game::Story::GetStartPoint: the 200 start-point records, one static table
// indexed 0 to 199, that say where and how play begins: the player's place
// and facing, the zone and stage to stream in, the banks to load, the first
// event to run and the mission and progress record it belongs to. Indices 9
// to 35 are the missions that keep progress records; record 199 is the
// empty end record.
//
// The table holds the records this build knows; every other record is
// neutral (like the end record). The zone and sub-zone are filled from a
// fixed list by InitializeStartPoints at start-up; the game's data can
// replace a record with SetStartPointRecord.
//
// The player kind -2 stands for the current player character and reads the
// process-wide player-kind override (0 at start); an override of -2 gives 0.
//
// Thread rules: update thread; the start-up fill runs before any lookup.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Story {

constexpr int32_t kStartPointCount = 200;
// The empty record at the end of the table.
constexpr int32_t kEndStartPoint = 199;
// The mission bank entry of a start point without one.
constexpr int32_t kNoMissionBankEntry = 0xFFFF;
// The player kind that defers to the override.
constexpr int32_t kPlayerKindFromOverride = -2;

// Mission kinds.
constexpr int32_t kMissionKindPlain = 0;
// A clear marks all three progress records; the mission select offers a quick start.
constexpr int32_t kMissionKindAllRecords = 1;
// Chained to its predecessor: starts with its best time and best score.
constexpr int32_t kMissionKindChained = 2;

struct StartPoint {
    Math::Vector4 position;          // the player's x, y, z; w 0
    float yaw;                       // radians
    int32_t zone;                    // for the zone manager's request
    int32_t subZone;                 // 0, 1 or 2
    uint32_t stageId;                // 0: no zone request
    int32_t reserved0;
    int32_t secondCharacterBankSet;  // 0: none
    int32_t firstEvent;              // event id of the first event to run
    int32_t missionFirstEvent;       // event id of the mission's first event
    int32_t playerKind;              // 0-3, or kPlayerKindFromOverride
    int32_t characterBankSet;        // -1: none
    int32_t missionBankEntry;        // a load-set index, or kNoMissionBankEntry
    int32_t missionBankSubEntry;     // also the act kind of the player; -1: none
    int32_t missionRecordIndex;      // row of the layouts' mission tables; -1 none
    int32_t missionKind;             // kMissionKind*
    int32_t sceneFlag;               // 0 or 1, read by the in-game scene's set-up
    int32_t reserved1;
};

// The record at `index`, or null outside 0-199 (always for -1).
const StartPoint* GetStartPoint(int32_t index);
// Restores the built-in records and fills the zones and sub-zones of
// records 0 to 198 from the fixed list. At start-up.
void InitializeStartPoints();
// Replaces the record at `index` (0-199); false (nothing changed) outside.
bool SetStartPointRecord(int32_t index, const StartPoint& record);

// The event id a fresh begin at `point` starts: the story data numbers a
// mission's events from its `base`, the table from the mission's first event.
int32_t GetFreshStartEventId(const StartPoint& point, int32_t base);

void SetPlayerKindOverride(int32_t kind);
int32_t GetPlayerKindOverride();
// The start point's player kind with -2 resolved through the override.
int32_t ResolvePlayerKind(const StartPoint& point);

}  // namespace Game::Story
