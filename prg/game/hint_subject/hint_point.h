// Game::HintSubject::HintPoint, as far as the Finder's solid circles use
// it: the aim points (the hint's own position and up to four sub-points),
// the circle links, the selectable flag and whether the Finder may aim at
// it now. The zone and event-area parts of that test come with the hint
// point manager; here it is the id range and the enabled and targetable
// flags.
//
// Update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {
class SolidTargetCircle;
}

namespace Game::HintSubject {

struct HintSubPoint {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Player::SolidTargetCircle* circle = nullptr;
};

struct HintPoint {
    // Ids from here on belong to scripted hints, which the Finder never aims at.
    static constexpr int32_t kScriptedIdBase = 0x10000000;
    static constexpr int32_t kMaxSubPoints = 4;

    bool IsTargetable() const { return id < kScriptedIdBase && enabled != 0 && targetable != 0; }

    int32_t id = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    HintSubPoint subPoints[kMaxSubPoints];
    int32_t subPointCount = 0;
    uint8_t enabled = 0;
    uint8_t targetable = 0;
    uint8_t selectable = 0;
    // A weak point grades a complete shot of it as a hint subject; whether
    // it is complete comes with the hint point manager (a plain flag here).
    uint8_t weakPoint = 0;
    uint8_t complete = 0;
    // Its circle shows above lock level 2 only with this set.
    uint8_t visibleWhenLocked = 0;
    // The photo kind a shot of it gives (1..10; 0 none).
    int32_t kindValue = 0;
    Player::SolidTargetCircle* circle = nullptr;

    bool IsComplete(bool /*lockedOn*/) const { return complete != 0; }
};

}  // namespace Game::HintSubject
