// YUUKON_K's movement root on the group F move rig (group_f_move_rig.h):
// the ghost is type 58 (or 59, which runs the same root), on the ground,
// its type id on its blackboard as the behaviour set writes it; its
// motions have fixed lengths and follow-ups.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "support/group_f_move_rig.h"

namespace testsupport {

class YuukonKMoveRig : public GroupFMoveRig<CharacterAct::YUUKON_K_MoveBehavior::Root, 58> {
protected:
    static constexpr int32_t kYuukonKType = 58;
    static constexpr int32_t kYuukonGType = 59;

    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f},
                   int32_t type = kYuukonKType)
    {
        // Lengths the tests step through: the walks loop, the closing
        // motions are short, the knock-downs lie down (71 -> 72 -> 73,
        // 74 -> 75 -> 76), the hits and the death outlast their timed
        // steps, the boss direction outlasts 20 s.
        SetMotion(1, 2.0f, 0, 1, true);
        SetMotion(4, 2.0f, 0, 4, true);
        SetMotion(7, 2.0f, 0, 7, true);
        SetMotion(10, 2.0f, 0, 10, true);
        SetMotion(3, 1.0f);
        SetMotion(6, 1.0f);
        SetMotion(9, 1.0f);
        SetMotion(12, 1.0f);
        SetMotion(71, 4.0f, 0, 72);
        SetMotion(72, 2.0f, 0, 73);
        SetMotion(73, 1.0f);
        SetMotion(74, 5.0f, 0, 75);
        SetMotion(75, 2.0f, 0, 76);
        SetMotion(76, 1.0f);
        SetMotion(77, 3.0f);
        SetMotion(78, 3.0f);
        SetMotion(81, 6.0f);
        SetMotion(85, 21.0f);
        MakeGhostScene(type, withPlayer, position);
        bb().GetInt(CharacterAct::KeysF::CharacterTypeId) = type;
        bb().GetFloat(CharacterAct::KeysF::HitPointRatio) = 1.0f;
        bb().GetBool(CharacterAct::KeysF::Visible) = true;
    }
};

}  // namespace testsupport
