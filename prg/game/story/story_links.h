// The story manager's narrow view of the start-point table, the story data
// and the event-script machine: the few calls it makes into them, in one
// place.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/story/start_point.h"

namespace Game::Story::Links {

// The record of a start point, or the neutral end record for one without.
const StartPoint& StartPointOf(int32_t index);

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
