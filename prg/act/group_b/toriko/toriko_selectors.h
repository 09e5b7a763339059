// TORIKO's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The mode subtrees
// (PROWL_MODE, COMBAT_MODE) answer in their modes; the range selectors
// rewrite their children's weights at every Run, keeping the children by
// role (RoleSelector). The composites TORIKO_EX has alike are the shared
// nodes of their names (toriko_shared_nodes.h).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko_shared_nodes.h"

namespace CharacterAct::TORIKO_ComBehavior {

// Framework selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class SEARCH_PLAYER final : public TorikoNodes::SearchPlayer<TorikoNodes::kToriko> {
public:
    using SearchPlayer::SearchPlayer;
};

// The subtrees of one mode each.
class PROWL_MODE final : public TorikoNodes::ModeGate<TorikoNodes::kToriko, TorikoMode::TORIKO_PROWL_MODE> {
public:
    using ModeGate::ModeGate;
};
class COMBAT_MODE final : public TorikoNodes::ModeGate<TorikoNodes::kToriko, TorikoMode::TORIKO_COMBAT_MODE> {
public:
    using ModeGate::ModeGate;
};
class EV_TUTO_LOCKON final : public TorikoNodes::ModeGate<TorikoNodes::kToriko, TorikoMode::TORIKO_TUTO_LOCKON_MODE> {
public:
    using ModeGate::ModeGate;
};

// Gates after a state and around the target, and the shot reaction.
class DAMAGE_REACTION_TRANSITION final : public TorikoNodes::DamageReactionTransition<TorikoNodes::kToriko> {
public:
    using DamageReactionTransition::DamageReactionTransition;
};
class WATER_GRAPPLE_WARP_TRANSITION final : public TorikoNodes::WaterGrappleWarpTransition<TorikoNodes::kToriko> {
public:
    using WaterGrappleWarpTransition::WaterGrappleWarpTransition;
};
class WARP_TRANSITION final : public TorikoNodes::WarpTransition<TorikoNodes::kToriko> {
public:
    using WarpTransition::WarpTransition;
};
class RESET_TRANSITION final : public TorikoNodes::ResetTransition<TorikoNodes::kToriko> {
public:
    using ResetTransition::ResetTransition;
};
class LOCKED_ACTION final : public TorikoNodes::LockedAction<TorikoNodes::kToriko> {
public:
    using LockedAction::LockedAction;
};
class ATTACK_TRANSITION final : public TorikoNodes::AttackTransition<TorikoNodes::kToriko> {
public:
    using AttackTransition::AttackTransition;
};
class RESET_RANGE_ACTION final : public TorikoNodes::ResetRangeAction<TorikoNodes::kToriko> {
public:
    using ResetRangeAction::ResetRangeAction;
};
class LONG_RANGE_ACTION final : public TorikoNodes::LongRangeAction<TorikoNodes::kToriko> {
public:
    using LongRangeAction::LongRangeAction;
};
class TURN_ACTION final : public TorikoNodes::TurnAction<TorikoNodes::kToriko> {
public:
    using TurnAction::TurnAction;
};
class DAMAGE_REACTION_S final : public TorikoNodes::DamageReactionSmall<TorikoNodes::kToriko> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
// The lock-on approach (walk or rush, ten to ten) beyond 370.
class LOCKED_MOVE final : public TorikoNodes::LockedMove<TorikoNodes::kToriko, Act::RandomBehaviorSelector> {
public:
    using LockedMove::LockedMove;
};

// After a grasp of the companion.
QM_ACT_GATE(BUDDY_GRASP_TRANSITION, PriorityBehaviorSelector);

// The range selectors: each Run steps the three counters and weighs its
// children from their old values before the framework's draw.
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveLeft, kMoveRight, kMoveToTarget, kWaterGrappleWarp, kSqueal, kFastMoveToTarget };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t {
        kMoveToTarget,
        kResetAction,
        kAttack,
        kStand,
        kMoveLeft,
        kMoveRight,
        kWaterGrappleWarp,
        kSqueal,
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TORIKO_ComBehavior
