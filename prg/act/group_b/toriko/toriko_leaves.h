// TORIKO's decision leaves. Each Run requests a move state (a TorikoState
// number) with its time limit and parameters and answers success unless
// its row says otherwise; the movement root carries the request out.
// `Initialize` writes the start request, counters and the prowl mode;
// PAD_CONTROL turns pad 0's held actions into a state or an act macro.
//
// The leaves TORIKO_EX has alike are the shared nodes of their names
// (toriko_shared_nodes.h); the rest are TORIKO's own.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/group_b/toriko_shared_nodes.h"

namespace CharacterAct::TORIKO_ComBehavior {

class EVENT final : public TorikoNodes::EventLeaf<TorikoNodes::kToriko> {
public:
    using EventLeaf::EventLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class EV_MOVE_LEFT final : public TorikoNodes::EvMoveLeftLeaf<TorikoNodes::kToriko> {
public:
    using EvMoveLeftLeaf::EvMoveLeftLeaf;
};
class EV_MOVE_RIGHT final : public TorikoNodes::EvMoveRightLeaf<TorikoNodes::kToriko> {
public:
    using EvMoveRightLeaf::EvMoveRightLeaf;
};
class GRASP final : public TorikoNodes::GraspLeaf<TorikoNodes::kToriko> {
public:
    using GraspLeaf::GraspLeaf;
};
class CHECK_STATUS final : public TorikoNodes::CheckStatusLeaf<TorikoNodes::kToriko> {
public:
    using CheckStatusLeaf::CheckStatusLeaf;
};
class DAMAGE_REACTION_L final : public TorikoNodes::DamageReactionLarge<TorikoNodes::kToriko> {
public:
    using DamageReactionLarge::DamageReactionLarge;
};
class DEAD_REACTION final : public TorikoNodes::DeadReactionLeaf<TorikoNodes::kToriko> {
public:
    using DeadReactionLeaf::DeadReactionLeaf;
};
class MOVE_TO_TARGET final : public TorikoNodes::MoveToTargetLeaf<TorikoNodes::kToriko> {
public:
    using MoveToTargetLeaf::MoveToTargetLeaf;
};
class DAMAGE_MOVE_BACK final : public TorikoNodes::DamageMoveBackLeaf<TorikoNodes::kToriko> {
public:
    using DamageMoveBackLeaf::DamageMoveBackLeaf;
};
class DAMAGE_MOVE_SIDE final : public TorikoNodes::DamageMoveSideLeaf<TorikoNodes::kToriko> {
public:
    using DamageMoveSideLeaf::DamageMoveSideLeaf;
};
class WATER_GRAPPLE final : public TorikoNodes::WaterGrappleLeaf<TorikoNodes::kToriko> {
public:
    using WaterGrappleLeaf::WaterGrappleLeaf;
};
class LOCKED_ATTACK final : public TorikoNodes::LockedAttackLeaf<TorikoNodes::kToriko> {
public:
    using LockedAttackLeaf::LockedAttackLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ATTACK_MOVE_BACK final : public TorikoNodes::AttackMoveBackLeaf<TorikoNodes::kToriko> {
public:
    using AttackMoveBackLeaf::AttackMoveBackLeaf;
};
class OVERLAP_CHECK final : public TorikoNodes::OverlapCheckLeaf<TorikoNodes::kToriko> {
public:
    using OverlapCheckLeaf::OverlapCheckLeaf;
};
class CHECK_SQUEAL final : public TorikoNodes::CheckSquealLeaf<TorikoNodes::kToriko> {
public:
    using CheckSquealLeaf::CheckSquealLeaf;
};
class CHECK_DETECT final : public TorikoNodes::CheckDetectLeaf<TorikoNodes::kToriko> {
public:
    using CheckDetectLeaf::CheckDetectLeaf;
};
class LOOK_AROUND final : public TorikoNodes::LookAroundLeaf<TorikoNodes::kToriko> {
public:
    using LookAroundLeaf::LookAroundLeaf;
};
class CHECK_LOST final : public TorikoNodes::CheckLostLeaf<TorikoNodes::kToriko> {
public:
    using CheckLostLeaf::CheckLostLeaf;
};
class LOOK_AROUND_TRANSITION final : public TorikoNodes::LookAroundTransitionLeaf<TorikoNodes::kToriko> {
public:
    using LookAroundTransitionLeaf::LookAroundTransitionLeaf;
};
class MOVE_TO_PARTY final : public TorikoNodes::MoveToPartyLeaf<TorikoNodes::kToriko> {
public:
    using MoveToPartyLeaf::MoveToPartyLeaf;
};
class DOWN_GRAPPLE final : public TorikoNodes::DownGrappleLeaf<TorikoNodes::kToriko> {
public:
    using DownGrappleLeaf::DownGrappleLeaf;
};
class DOWN_MOVE_TO_TARGET final : public TorikoNodes::DownedTargetRushLeaf<TorikoNodes::kToriko> {
public:
    using DownedTargetRushLeaf::DownedTargetRushLeaf;
};
class MOVE_LEFT final : public TorikoNodes::MoveLeftLeaf<TorikoNodes::kToriko> {
public:
    using MoveLeftLeaf::MoveLeftLeaf;
};
class MOVE_RIGHT final : public TorikoNodes::MoveRightLeaf<TorikoNodes::kToriko> {
public:
    using MoveRightLeaf::MoveRightLeaf;
};
class SQUEAL final : public TorikoNodes::SquealLeaf<TorikoNodes::kToriko> {
public:
    using SquealLeaf::SquealLeaf;
};
class STAND final : public TorikoNodes::StandLeaf<TorikoNodes::kToriko> {
public:
    using StandLeaf::StandLeaf;
};
class WARP_RANDOM final : public TorikoNodes::WarpRandomLeaf<TorikoNodes::kToriko> {
public:
    using WarpRandomLeaf::WarpRandomLeaf;
};
class RESET_ACTION final : public TorikoNodes::ResetActionLeaf<TorikoNodes::kToriko> {
public:
    using ResetActionLeaf::ResetActionLeaf;
};

// TORIKO's own leaves.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(BUDDY_TO_SAFE);
QM_ACT_CHECKED_LEAF(MORROW_REACTION);
QM_ACT_CHECKED_LEAF(FAST_MOVE_TO_TARGET);
QM_ACT_CHECKED_LEAF(STAND_GRAPPLE);
QM_ACT_CHECKED_LEAF(SAFE_WARP);
QM_ACT_CHECKED_LEAF(BUDDY_GRAPPLE);
QM_ACT_CHECKED_LEAF(WATER_GRAPPLE_WARP);
QM_ACT_CHECKED_LEAF(ATTACK);

}  // namespace CharacterAct::TORIKO_ComBehavior
