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

namespace Animation {

// The player object's fields that scripts write.
struct PlayerScriptState {
    uint8_t avoid = 0;
    uint8_t avoidNext = 0;  // the flag stored after the avoid flag
    uint8_t camera = 0;
    uint8_t alert = 0;
    uint8_t alertLastFrame = 0;
    Math::Vector4 alertDirection{0.0f, 0.0f, 0.0f, 0.0f};
    // The player object's home position, read as the direction that turns
    // the player's camera frame.
    Math::Vector4 homePosition{0.0f, 0.0f, 1.0f, 0.0f};
    // What motion keys read to choose a variant.
    int32_t holdState = 0;
    uint8_t row2Flag = 0;
    uint8_t column4Flag = 0;
    uint8_t statusFlag = 0;  // the flag that shows the weak effects
    uint8_t searchBlocked = 0;
    uint8_t searchHasBlockingTarget = 0;
    uint8_t action45Flag = 0;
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
