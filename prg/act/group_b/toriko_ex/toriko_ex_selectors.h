// TORIKO_EX's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The three tutorial
// subtrees answer in their modes (3, 4, 5), the mode subtrees in theirs;
// the range selectors rewrite their children's weights at every Run,
// keeping the children by role (RoleSelector). The composites TORIKO has
// alike are the shared nodes of their names (toriko_shared_nodes.h).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko_shared_nodes.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {

// Framework selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class SEARCH_PLAYER final : public TorikoNodes::SearchPlayer<TorikoNodes::kTorikoEx> {
public:
    using SearchPlayer::SearchPlayer;
};

// The subtrees of one mode each.
class PROWL_MODE final : public TorikoNodes::ModeGate<TorikoNodes::kTorikoEx, TorikoExMode::TORIKO_PROWL_MODE> {
public:
    using ModeGate::ModeGate;
};
class COMBAT_MODE final : public TorikoNodes::ModeGate<TorikoNodes::kTorikoEx, TorikoExMode::TORIKO_COMBAT_MODE> {
public:
    using ModeGate::ModeGate;
};
class EV_TORIKO_EX_TUTO_LOCKON final
    : public TorikoNodes::ModeGate<TorikoNodes::kTorikoEx, TorikoExMode::TORIKO_EX_TUTO_LOCKON_MODE> {
public:
    using ModeGate::ModeGate;
};
class EV_TORIKO_EX_TUTO_MORROW final
    : public TorikoNodes::ModeGate<TorikoNodes::kTorikoEx, TorikoExMode::TORIKO_EX_TUTO_MORROW_MODE> {
public:
    using ModeGate::ModeGate;
};
class EV_TORIKO_EX_TUTO_CHANCE final
    : public TorikoNodes::ModeGate<TorikoNodes::kTorikoEx, TorikoExMode::TORIKO_EX_TUTO_CHANCE_MODE> {
public:
    using ModeGate::ModeGate;
};

// Gates after a state and around the target, and the shot reaction.
class DAMAGE_REACTION_TRANSITION final : public TorikoNodes::DamageReactionTransition<TorikoNodes::kTorikoEx> {
public:
    using DamageReactionTransition::DamageReactionTransition;
};
class WATER_GRAPPLE_WARP_TRANSITION final : public TorikoNodes::WaterGrappleWarpTransition<TorikoNodes::kTorikoEx> {
public:
    using WaterGrappleWarpTransition::WaterGrappleWarpTransition;
};
class WARP_TRANSITION final : public TorikoNodes::WarpTransition<TorikoNodes::kTorikoEx> {
public:
    using WarpTransition::WarpTransition;
};
class RESET_TRANSITION final : public TorikoNodes::ResetTransition<TorikoNodes::kTorikoEx> {
public:
    using ResetTransition::ResetTransition;
};
class LOCKED_ACTION final : public TorikoNodes::LockedAction<TorikoNodes::kTorikoEx> {
public:
    using LockedAction::LockedAction;
};
class ATTACK_TRANSITION final : public TorikoNodes::AttackTransition<TorikoNodes::kTorikoEx> {
public:
    using AttackTransition::AttackTransition;
};
class RESET_RANGE_ACTION final : public TorikoNodes::ResetRangeAction<TorikoNodes::kTorikoEx> {
public:
    using ResetRangeAction::ResetRangeAction;
};
class LONG_RANGE_ACTION final : public TorikoNodes::LongRangeAction<TorikoNodes::kTorikoEx> {
public:
    using LongRangeAction::LongRangeAction;
};
class TURN_ACTION final : public TorikoNodes::TurnAction<TorikoNodes::kTorikoEx> {
public:
    using TurnAction::TurnAction;
};
class DAMAGE_REACTION_S final : public TorikoNodes::DamageReactionSmall<TorikoNodes::kTorikoEx> {
public:
    using DamageReactionSmall::DamageReactionSmall;
};
// The lock-on approach (a walk) beyond 370.
class LOCKED_MOVE final : public TorikoNodes::LockedMove<TorikoNodes::kTorikoEx, Act::PriorityBehaviorSelector> {
public:
    using LockedMove::LockedMove;
};

// The range selectors: each Run steps the three counters and weighs its
// children from their old values before the framework's draw.
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveLeft, kMoveRight, kMoveToTarget, kSqueal };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 6> {
public:
    enum Role : int32_t { kMoveToTarget, kResetAction, kStand, kMoveLeft, kMoveRight, kSqueal };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
