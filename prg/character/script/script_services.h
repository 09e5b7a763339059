// What animation script operations reach outside the character floor: the
// player object's script-driven flags, the companion's motion choice and the
// touch-mode manager. Their owners install themselves here; with nothing
// installed the operations that need them do nothing. (Sound requests play
// through the game's SE manager, on a floor below.)
//
// Thread rules: installed during start-up, read on the update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Animation {

// The player object's fields that scripts write.
struct PlayerScriptState {
    // The avoid window her dodge motions' scripts open (the attack windows
    // see it as her dodge flag) and avoid taken, set when an attack window
    // accepts her dodge; either opens the evade.
    uint8_t avoid = 0;
    uint8_t avoidTaken = 0;
    uint8_t camera = 0;
    uint8_t alert = 0;
    uint8_t alertLastFrame = 0;
    // From the alerting character to the player; an evade turns against it.
    Math::Vector4 alertDirection{0.0f, 0.0f, 0.0f, 0.0f};
    // The player object's home position: where the player was placed (the
    // placement hands it over), read as the direction that turns the
    // player's camera frame; +z until then.
    Math::Vector4 homePosition{0.0f, 0.0f, 1.0f, 0.0f};
    // What motion keys read to choose a variant. The motion style (the
    // column choice's hold state) is the player object's own: event scripts
    // set it, the stand behaviour sets it aside for a moment.
    int32_t motionStyle = 6;
    uint8_t row2Flag = 0;
    uint8_t column4Flag = 0;
};

// The rest of the player object's state that the column choice reads. It
// lives in the player object and the search object, so it is asked for at
// every choice rather than copied here.
struct PlayerColumnState {
    bool weak = false;  // the wet level, which shows the weak effects
    bool searchBlocked = false;
    bool searchHasBlockingTarget = false;
    bool action45Flag = false;  // the careful step
    int32_t actionCode = 0;
};

// The companion's two state values that choose its motion variants.
struct CompanionMotionState {
    int32_t first = 0;
    int32_t second = -1;
};

struct ScriptServices {
    PlayerScriptState* player = nullptr;  // the player object, null: none
    const void* playerWorkTag = nullptr;  // type tag of the player's work object
    // The column state of the player object that is `character`'s work;
    // null: all clear.
    PlayerColumnState (*playerColumnState)(const Character::CharacterObject* character) = nullptr;
    bool (*isTouchFlowRunning)() = nullptr;
    // The companion's state, when its work object exists.
    const CompanionMotionState* companion = nullptr;
    const void* companionWorkTag = nullptr;  // type tag of the companion's work object
    // Raises the touch-mode manager's two sound-request flags.
    void (*raiseTouchSoundRequests)() = nullptr;
};

void SetScriptServices(const ScriptServices& services);
const ScriptServices& GetScriptServices();

}  // namespace Animation
