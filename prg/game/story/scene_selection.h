// Two of the values the scenes hand each other (app/scene/scene_flow.h
// reads them through its own names): the start point the next in-game run
// starts at, and whether it resumes from the saved game data instead of
// starting fresh. The story code below the scenes sets and reads them too.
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
