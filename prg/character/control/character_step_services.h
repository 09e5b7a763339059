// The per-sub-step services of the default update step that belong to the
// facial, glide, player-pose and look-at code: the facial control's update
// and its blink written into the pose, the position glide's pass, the
// player's Finder aim, and the look-at control's solve and its write into
// the head and eyes. A test may turn on a log of the calls (off by
// default, so the step allocates nothing for them).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Character {

class CharacterObject;
struct CharacterUpdateContext;

enum class StepService : uint8_t {
    kFaceStateStep,
    kFaceStateApply,
    kMoveBlendStep,
    kPlayerPoseStep,
    kLookAtStep,
    kLookAtUpdate,
};

void StepFaceState(CharacterObject& character, float dt);
void ApplyFaceState(CharacterObject& character);
void StepMoveBlend(CharacterObject& character, float dt);
void PlayerPoseStep(CharacterObject& character, const CharacterUpdateContext& context);
void StepLookAt(CharacterObject& character, float dt);
void UpdateLookAt(CharacterObject& character);

struct StepServiceCall {
    StepService service;
    const CharacterObject* character;
    float dt;
};
void SetStepServiceLogging(bool on);
// The calls since the last take, oldest first; the log is emptied.
std::vector<StepServiceCall> TakeStepServiceLog();

}  // namespace Character
