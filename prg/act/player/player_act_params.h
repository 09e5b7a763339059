// CharacterAct::PLAYER_ComBehavior::PlayerActParams: the tuning values the
// player's act decisions read. One writable record for all player
// characters (tuning pages and tests change it); angles in radians,
// counters in frames.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace CharacterAct::PLAYER_ComBehavior {

struct PlayerActParams {
    float turnYawLimit = 1.55334f;          // a stick this far from the facing starts a turn (89 degrees)
    float wideTurnLimit = 2.26893f;         // crawl: beyond this the crawl turns about (130 degrees)
    float turnInnerLimitCam = 0.174533f;    // inner limit of the camera-reset turn (10 degrees)
    float turnInnerLimitTarget = 0.349066f; // inner limit of the turn to a target (20 degrees)
    float controlTurnMin = -2.0944f;        // under control a turn starts outside this window
    float controlTurnMax = 2.0944f;
    float facingBlendYaw = 0.349066f;       // scripted walks keep the body facing within this
    float facingBlendYawZavuro = 0.785398f; // the same for character type 5
    float runToTargetDistance = 300.0f;     // a run to a target goes straight only beyond this
    float grappleDefenceTime = 2.5f;        // act timer of the defence towards the Finder
    float finderReentryTime = 1.0f;         // act timer of raising the Finder in a grapple
    int32_t runThreshold = 3;               // RunCounter above this runs
    int32_t runInHold = 20;                 // RunCounter above this ends the run start
    int32_t hitShakeDuration = 15;          // frames of the hit camera shakes
    int32_t hitShakeLight = 22;             // shake presets of a light and a heavy hit
    int32_t hitShakeHeavy = 21;
};

// The one record; its fields start at the defaults above.
PlayerActParams& GetPlayerActParams();

}  // namespace CharacterAct::PLAYER_ComBehavior
