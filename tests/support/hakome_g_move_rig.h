// HAKOME_G's movement root on the group F move rig (group_f_move_rig.h):
// the ghost is type 51 and starts in the flying posture.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "support/group_f_move_rig.h"

namespace testsupport {

class HakomeGMoveRig : public GroupFMoveRig<CharacterAct::HAKOME_G_MoveBehavior::Root> {
protected:
    static constexpr int32_t kHakomeGType = 51;

    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        MakeGhostScene(kHakomeGType, withPlayer, position);
        if (ghost != nullptr)
            bb().GetInt(CharacterAct::KeysF::BehaviorMode) = CharacterAct::GroupF::HakomeGMode::FLYING;
    }
};

}  // namespace testsupport
