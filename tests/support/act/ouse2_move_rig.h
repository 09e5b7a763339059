// The fixture for OUSE2's movement root inside the whole behaviour pass
// (60 Hz): OUSE2 with its decision tree taken out, so that only the test's
// requests choose the act, and the player (its target) at the origin
// facing +z unless a test goes without.
//
// Header-only; for the game's test program.
#pragma once
#include <cstdint>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "support/act/group_d_move_rig.h"

namespace testsupport {

class Ouse2MoveRig : public GroupDMoveRig {
protected:
    static constexpr int32_t kOuse2Type = 70;
    static constexpr int32_t kIsameType = CharacterAct::GroupD::kIsameType;

    // OUSE2 at `position` turned `yawDegrees`, with the player at the
    // origin when asked (once).
    Character::CharacterObject* Scene(const Math::Vector4& position, float yawDegrees = 180.0f,
                                      bool withPlayer = true)
    {
        if (withPlayer && player == nullptr)
            player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return SpawnGhost(kOuse2Type, position, yawDegrees, true);
    }
    // Steps until the movement root asks for the act's end, at most `limit`
    // steps; the number of steps taken, -1 when it never did.
    int32_t StepsUntilEnd(Character::CharacterObject* c, int32_t limit)
    {
        for (int32_t i = 1; i <= limit; ++i) {
            Step();
            if (c->blackboard.FindBool(CharacterAct::ActKey::EndActRequest))
                return i;
        }
        return -1;
    }
    // Steps until the act's motion clock stands at or past `t`; false
    // after `limit` steps.
    bool StepToMotionTime(Character::CharacterObject* c, float t, int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Step();
            if (History(c).back().motionTime >= t)
                return true;
        }
        return false;
    }

    Character::CharacterObject* player = nullptr;
};

}  // namespace testsupport
