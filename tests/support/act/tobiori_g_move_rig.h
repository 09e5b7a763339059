// TOBIORI_G's movement root on the group F move rig (group_f_move_rig.h):
// the ghost is type 55, on the ground; its motions have fixed lengths.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "support/act/group_f_move_rig.h"

namespace testsupport {

class TobioriGMoveRig : public GroupFMoveRig<CharacterAct::TOBIORI_G_MoveBehavior::Root, 55> {
protected:

    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        // Lengths the tests step through: the walk and pushed walk loop, the
        // closing motions, the collapse and the landings.
        SetMotion(1, 2.0f, 0, 1, true);
        SetMotion(3, 1.0f);
        SetMotion(4, 2.0f, 0, 5);
        SetMotion(5, 2.0f, 0, 5, true);
        SetMotion(6, 1.0f);
        SetMotion(11, 2.0f);
        SetMotion(13, 5.0f, 0, 13, true);
        SetMotion(14, 1.0f);
        SetMotion(54, 5.0f, 0, 54, true);
        SetMotion(56, 6.0f);
        SetMotion(57, 1.0f);
        SetMotion(58, 1.0f);
        SetMotion(65, 3.0f);
        SetMotion(70, 5.0f, 0, 70, true);
        GroupFMoveRig::MakeScene(withPlayer, position);
    }
};

}  // namespace testsupport
