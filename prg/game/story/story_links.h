// The story manager's narrow view of the start-point table, the story data
// and the event-script machine: the few calls it makes into them, in one
// place.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Story::Links {

// The fields of a start-point record the manager reads.
struct StartPointFields {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    float yaw = 0.0f;
    int32_t zone = 0;
    int32_t subZone = 0;
    uint32_t stageId = 0;  // 0: no zone request
    int32_t secondBankSet = 0;
    int32_t firstEvent = -1;
    int32_t missionFirstEvent = 0;
    int32_t playerKind = 0;  // resolved through the override
    int32_t bankSet = -1;
    int32_t missionBankEntry = 0xFFFF;
    int32_t subEntry = -1;
    int32_t missionKind = 0;
};
// False (and defaults) for a start point without a record.
bool ReadStartPoint(int32_t index, StartPointFields* out);

// Script variable 0, the story step (-1 none).
int32_t GetStoryStep();
void SetStoryStep(int32_t step);
// Every flag and variable clear.
void ClearScriptState();
void ClearStoryFlags();
void ClearPersistentFlag(int32_t bit);
// Byte forms of the three blocks for the game data.
constexpr size_t kStoryFlagBytes = 3328;
constexpr size_t kPersistentFlagBytes = 160;
constexpr size_t kVariableBytes = 1024;
void CopyOutStoryFlags(uint8_t* out);
void CopyInStoryFlags(const uint8_t* in);
void CopyOutPersistentFlags(uint8_t* out);
void CopyInPersistentFlags(const uint8_t* in);
void CopyOutVariables(uint8_t* out);
void CopyInVariables(const uint8_t* in);

// The event-script control.
bool UpdateEvents(double ticks);
void StartMissionEvents(int32_t eventId, int32_t startPoint);
// Ids end with -1.
void RestoreEvents(const int32_t* ids);
void ResetEvents();
void StopEvents();
bool GetControlMissionMark(int32_t which);
// The event ids of the running threads in list order, at most `capacity`;
// returns how many were written.
int32_t CollectEventIds(int32_t* out, int32_t capacity);

// The story data: parses the image (null: resets); its numbered base.
void ParseStoryData(const uint8_t* image, size_t size);
void ResetStoryData();
int32_t GetStoryDataBase();

}  // namespace Game::Story::Links
