// Character::FinderAimControl: bends the player's upper body (joint 10) up
// and down with the camera's pitch while she aims the Finder in the
// first-person camera. With the right stick at rest the body lags the
// camera by at most 0.1 rad and closes a fifth of the gap per pass; while
// the stick moves, or input is locked, it follows at once.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CPoseBuffer;
}

namespace Character {

class CharacterObject;
struct CharacterUpdateContext;

struct FinderAimControl {
    // The camera mode of the first-person Finder view.
    static constexpr int32_t kFirstPersonCameraMode = 4;
    // The largest lag while the stick rests, and its band.
    static constexpr float kRestLag = 0.1f;

    float aimPitch = 0.0f;  // radians, positive bends down

    // The pose hook of every pass: nothing.
    void OnPose(CharacterObject& /*character*/, qmgl::CPoseBuffer* /*pose*/) {}
    // One pass, after the root placement: only for the player object in
    // control mode with the Finder raised, under the first-person camera.
    void Update(CharacterObject& character, const CharacterUpdateContext& step);
    // Moves the aim pitch towards `cameraPitch` (positive looking down):
    // clamped to +-pi/4 when asked; smoothed when the stick rests.
    void Follow(float cameraPitch, bool clampToQuarterTurn, bool stickAtRest);
};

}  // namespace Character
