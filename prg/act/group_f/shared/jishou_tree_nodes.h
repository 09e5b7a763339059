// Combat-tree nodes JISHOU_G and JISHOU_K build alike, each kind deriving
// its own class of the node's name from them: the leaves that choose an
// attack or a feint for the long limit (999 s, the movement ends it), and
// the gates on the target lying, the target's bearing, the act that has
// just run and the mode.
//
// Checks read keys without creating them; Runs write through the creating
// accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cmath>
#include <cstdint>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/group_f_kind_table.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::GroupF {

// Chooses `ActN` until the movement ends it; `ClearsPressure` starts the
// attack pressure over, `CountsAttack` raises the attack count
// (KindCounter).
template <int32_t ActN, bool ClearsPressure, bool CountsAttack>
class LongActLeaf : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override
    {
        SetAct(blackboard, ActN, kLongActTime);
        if constexpr (ClearsPressure)
            blackboard.GetInt(KeysF::AttackPressure) = 0;
        if constexpr (CountsAttack) {
            int32_t& count = blackboard.GetInt(KeysF::KindCounter);
            count = Math::AddClamped(count, 1);
        }
        return Act::kBehaviorSuccess;
    }
};

// The target lies (CHECK_DOWN).
class TargetDownSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override { return blackboard.FindBool(KeysF::TargetDown); }
};

// The target is more than 45 degrees off to either side (MOVE_TURN).
class TurnTowardSelector : public Act::PriorityBehaviorSelector {
public:
    static constexpr float kTurnAngle = 45.0f;
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override
    {
        return std::fabs(blackboard.FindFloat(KeysF::TargetSignedAngle)) > kTurnAngle;
    }
};

// The act that has just run (or still runs) is `ActN`.
template <int32_t ActN, class Base>
class AfterActSelector : public Base {
public:
    using Base::Base;
    bool Check(Act::Blackboard& blackboard) override { return blackboard.FindInt(KeysF::CurrentAct) == ActN; }
};

// The mode is `ModeN`.
template <int32_t ModeN>
class ModeSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override { return ModeOf(blackboard) == ModeN; }
};

// The target is farther than 3000 (the far reset warp of both kinds).
constexpr float kJishouResetFar = 3000.0f;

}  // namespace CharacterAct::GroupF
