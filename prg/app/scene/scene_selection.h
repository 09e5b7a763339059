// What the next in-game scene starts from: the start point that the mission
// select or the last mission clear chose, and whether the scene resumes from
// the saved game data instead of starting fresh. Two process-wide values.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game {

// -1 until something chooses one.
int32_t GetSelectedStartPoint();
void SetSelectedStartPoint(int32_t startPoint);

// 0: the next scene starts fresh.
void SetResumeFromSave(bool resume);
bool IsResumeFromSave();

}  // namespace Game
