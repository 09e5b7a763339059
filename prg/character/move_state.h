// Character::MoveState: the movement record of a character: its move mode,
// the three ground probes (-10000.0 meaning no ground found) and the move
// request (target point and distance).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

struct MoveState {
    static constexpr float kNoGround = -10000.0f;
    static constexpr float kNoRequestDistance = 500.0f;

    void Init()
    {
        mode = 0;
        for (float& h : groundHeights)
            h = kNoGround;
        targetPoint = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        distance = kNoRequestDistance;
        velocity = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    void SetMode(int32_t m) { mode = m; }
    void SetTargetPoint(const Math::Vector4& point) { targetPoint = point; }
    void ClearRequest()
    {
        mode = 0;
        distance = kNoRequestDistance;
    }

    int32_t mode = 0;
    float groundHeights[3] = {kNoGround, kNoGround, kNoGround};
    Math::Vector4 targetPoint{0.0f, 0.0f, 0.0f, 0.0f};
    float distance = kNoRequestDistance;
    // Units per second of the last step; a slow probe-carrying character
    // drops its wall-hit probe.
    Math::Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Character
