// The values the scenes hand each other: where the next in-game run starts,
// whether it resumes at a check point, where the out-game load scene goes
// next, and whether photo mode is running. The in-game scene owns them; the
// other scenes, the story code and the sound code read and set them.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::SceneFlow {

// Out-game load destinations.
inline constexpr int32_t kDestinationTitleMenu = 0;
inline constexpr int32_t kDestinationMissionSelect = 1;

// The start point the next run starts at; -1 until something chooses one.
int32_t GetCurrentStartPoint();
void SetCurrentStartPoint(int32_t startPoint);

// The next run resumes at a check point (initially false).
bool GetResumeFlag();
void SetResumeFlag(bool resume);

// 0 the title menu, 1 mission select (initially 0).
int32_t GetOutgameDestination();
void SetOutgameDestination(int32_t destination);

// Photo mode is running (initially false).
bool IsPhotoModeActive();
void SetPhotoModeActive(bool active);

// Back to the values at start-up (tests).
void ResetSceneFlow();

}  // namespace Game::SceneFlow
