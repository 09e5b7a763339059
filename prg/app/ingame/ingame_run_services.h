// What the run set-up steps, the restart and the run end share: the common
// effect data the run registers with the effect manager, and the sound
// system's voice information a run loads before it starts.
//
// Private to the in-game scene's files. Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {
struct MissionRecord;
}

namespace Game::IngameRun {

// Layout kinds of the mission intro: the start screen and its title part.
constexpr int32_t kMissionTitleLayout = 25;
constexpr int32_t kMissionTitlePartLayout = 148;

// Whether a run at `startPoint` shows the mission intro: not start point 4,
// nor one whose record says it has none, nor one without a record (-1).
bool HasMissionIntro(int32_t startPoint);
// The mission record of the start point's mission (record 0 for a start
// point without one, as the mission table answers).
const Layout::MissionRecord& MissionOfStartPoint(int32_t startPoint);

// The effect data of the common effect set, in the effect manager's common
// slot (once: a second registration while it is held changes nothing).
// Nothing while the set or its data is not there.
void RegisterCommonEffects();
// Lets the common slot go.
void ReleaseCommonEffects();

// Starts loading the voice information (the two voice pack indexes).
void LoadVoiceInformation();
// Whether no voice information is loading (also without a voice system).
bool IsVoiceInformationIdle();
// Lets the voice information go with the scene that loaded it.
void ReleaseVoiceInformation();

}  // namespace Game::IngameRun
