// TOBIORI_K's movement root on the group F move rig (group_f_move_rig.h):
// the ghost is type 54, on the ground; its motions have fixed lengths.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "support/act/group_f_move_rig.h"

namespace testsupport {

class TobioriKMoveRig : public GroupFMoveRig<CharacterAct::TOBIORI_K_MoveBehavior::Root> {
protected:
    static constexpr int32_t kTobioriKType = 54;

    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        // Lengths the tests step through: the walk loop and its closing, the
        // turns and the attack (long enough for their timed steps), the
        // collapse, the falls and hover (looping), crouching and landings.
        SetMotion(1, 2.0f, 0, 1, true);
        SetMotion(3, 1.0f);
        SetMotion(4, 5.0f);
        SetMotion(5, 5.0f);
        SetMotion(6, 5.0f);
        SetMotion(7, 3.0f);
        SetMotion(9, 5.0f, 0, 9, true);
        SetMotion(12, 5.0f, 0, 12, true);
        SetMotion(13, 1.0f);
        SetMotion(14, 10.0f);
        SetMotion(15, 5.0f, 0, 15, true);
        SetMotion(76, 5.0f, 0, 76, true);
        SetMotion(85, 5.0f, 0, 85, true);
        SetMotion(86, 1.0f);
        SetMotion(87, 3.0f);
        SetMotion(88, 5.0f, 0, 88, true);
        MakeGhostScene(kTobioriKType, withPlayer, position);
    }
};

}  // namespace testsupport
