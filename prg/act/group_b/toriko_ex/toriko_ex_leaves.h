// TORIKO_EX's decision leaves. Each Run requests a move state (a
// TorikoExState number) with its time limit and parameters and answers
// success unless its row says otherwise. `Initialize` writes the start
// request, counters and the combat mode; PAD_CONTROL turns pad 0's held
// actions into a state or an act macro, and always succeeds.
//
// The leaves TORIKO has alike are the shared nodes of their names
// (toriko_shared_nodes.h); the rest, the tutorial drills' most of all, are
// TORIKO_EX's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/group_b/toriko_shared_nodes.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {

class EVENT final : public TorikoNodes::EventLeaf<TorikoNodes::kTorikoEx> {
public:
    using EventLeaf::EventLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class EV_MOVE_LEFT final : public TorikoNodes::EvMoveLeftLeaf<TorikoNodes::kTorikoEx> {
public:
    using EvMoveLeftLeaf::EvMoveLeftLeaf;
};
class EV_MOVE_RIGHT final : public TorikoNodes::EvMoveRightLeaf<TorikoNodes::kTorikoEx> {
public:
    using EvMoveRightLeaf::EvMoveRightLeaf;
};
class GRASP final : public TorikoNodes::GraspLeaf<TorikoNodes::kTorikoEx> {
public:
    using GraspLeaf::GraspLeaf;
};
class CHECK_STATUS final : public TorikoNodes::CheckStatusLeaf<TorikoNodes::kTorikoEx> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class DAMAGE_REACTION_L final : public TorikoNodes::DamageReactionLarge<TorikoNodes::kTorikoEx> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class DEAD_REACTION final : public TorikoNodes::DeadReactionLeaf<TorikoNodes::kTorikoEx> {
public:
    using DeadReactionLeaf::DeadReactionLeaf;
};
class MOVE_TO_TARGET final : public TorikoNodes::MoveToTargetLeaf<TorikoNodes::kTorikoEx> {
public:
    using MoveToTargetLeaf::MoveToTargetLeaf;
};
class DAMAGE_MOVE_BACK final : public TorikoNodes::DamageMoveBackLeaf<TorikoNodes::kTorikoEx> {
public:
    using DamageMoveBackLeaf::DamageMoveBackLeaf;
};
class DAMAGE_MOVE_SIDE final : public TorikoNodes::DamageMoveSideLeaf<TorikoNodes::kTorikoEx> {
public:
    using DamageMoveSideLeaf::DamageMoveSideLeaf;
};
class WATER_GRAPPLE final : public TorikoNodes::WaterGrappleLeaf<TorikoNodes::kTorikoEx> {
public:
    using WaterGrappleLeaf::WaterGrappleLeaf;
};
class LOCKED_ATTACK final : public TorikoNodes::LockedAttackLeaf<TorikoNodes::kTorikoEx> {
public:
    using LockedAttackLeaf::LockedAttackLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ATTACK_MOVE_BACK final : public TorikoNodes::AttackMoveBackLeaf<TorikoNodes::kTorikoEx> {
public:
    using AttackMoveBackLeaf::AttackMoveBackLeaf;
};
class OVERLAP_CHECK final : public TorikoNodes::OverlapCheckLeaf<TorikoNodes::kTorikoEx> {
public:
    using OverlapCheckLeaf::OverlapCheckLeaf;
};
class CHECK_SQUEAL final : public TorikoNodes::CheckSquealLeaf<TorikoNodes::kTorikoEx> {
public:
    using CheckSquealLeaf::CheckSquealLeaf;
};
class CHECK_DETECT final : public TorikoNodes::CheckDetectLeaf<TorikoNodes::kTorikoEx> {
public:
    using CheckDetectLeaf::CheckDetectLeaf;
};
class LOOK_AROUND final : public TorikoNodes::LookAroundLeaf<TorikoNodes::kTorikoEx> {
public:
    using LookAroundLeaf::LookAroundLeaf;
};
class CHECK_LOST final : public TorikoNodes::CheckLostLeaf<TorikoNodes::kTorikoEx> {
public:
    using CheckLostLeaf::CheckLostLeaf;
};
class LOOK_AROUND_TRANSITION final : public TorikoNodes::LookAroundTransitionLeaf<TorikoNodes::kTorikoEx> {
public:
    using LookAroundTransitionLeaf::LookAroundTransitionLeaf;
};
class MOVE_TO_PARTY final : public TorikoNodes::MoveToPartyLeaf<TorikoNodes::kTorikoEx> {
public:
    using MoveToPartyLeaf::MoveToPartyLeaf;
};
class DOWN_GRAPPLE final : public TorikoNodes::DownGrappleLeaf<TorikoNodes::kTorikoEx> {
public:
    using DownGrappleLeaf::DownGrappleLeaf;
};
class FAST_MOVE_TO_TARGET final : public TorikoNodes::DownedTargetRushLeaf<TorikoNodes::kTorikoEx> {
public:
    using DownedTargetRushLeaf::DownedTargetRushLeaf;
};
class MOVE_LEFT final : public TorikoNodes::MoveLeftLeaf<TorikoNodes::kTorikoEx> {
public:
    using MoveLeftLeaf::MoveLeftLeaf;
};
class MOVE_RIGHT final : public TorikoNodes::MoveRightLeaf<TorikoNodes::kTorikoEx> {
public:
    using MoveRightLeaf::MoveRightLeaf;
};
class SQUEAL final : public TorikoNodes::SquealLeaf<TorikoNodes::kTorikoEx> {
public:
    using SquealLeaf::SquealLeaf;
};
class STAND final : public TorikoNodes::StandLeaf<TorikoNodes::kTorikoEx> {
public:
    using StandLeaf::StandLeaf;
};
class WARP_RANDOM final : public TorikoNodes::WarpRandomLeaf<TorikoNodes::kTorikoEx> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};
class RESET_ACTION final : public TorikoNodes::ResetActionLeaf<TorikoNodes::kTorikoEx> {
public:
    using ResetActionLeaf::ResetActionLeaf;
};

// TORIKO_EX's own leaves.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(EV_SQUEAL);
QM_ACT_CHECKED_LEAF(EV_CHECK_STATUS);
QM_ACT_CHECKED_LEAF(EV_DAMAGE_REACTION_L);
QM_ACT_CHECKED_LEAF(EV_ATTACK_WARP);
QM_ACT_CHECKED_LEAF(EV_MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(EV_ATTACK);
QM_ACT_CHECKED_LEAF(STAND_GRAPPLE);

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
