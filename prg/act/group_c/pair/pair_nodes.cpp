// The decision nodes MUSUBIME and TADASUME share, for each kind.
#include "act/group_c/pair/pair_nodes.h"

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_names.h"
#include "act/group_c/pair/pair_tree_steps.h"

namespace CharacterAct::PairTree {
namespace {

using Bb = Act::Blackboard;
namespace State = PairNames::SharedState;
namespace Mode = PairNames::SharedMode;

constexpr float kMorrowTime = 100.0f;
constexpr float kReactionTime = 10.0f;
// The change to the guard form: at half the hit points, for 4 s, 600 away.
constexpr float kGuardRatio = 0.5f;
constexpr float kModeChangeTime = 4.0f;
constexpr float kModeChangeDistance = 600.0f;
constexpr float kResetHeight = 250.0f;

}  // namespace

template <PairKind K>
bool GraspLeaf<K>::Check(Bb& bb)
{
    return bb.FindBool(KeysBC::ActLinked);
}
template <PairKind K>
int32_t GraspLeaf<K>::Run(Bb& bb)
{
    return RequestAndSucceed(bb, State::GRASP, 0.0f);
}

template <PairKind K>
bool MorrowReactionLeaf<K>::Check(Bb& bb)
{
    return bb.FindBool(KeysBC::MorrowShot);
}
template <PairKind K>
int32_t MorrowReactionLeaf<K>::Run(Bb& bb)
{
    return RequestAndSucceed(bb, State::MORROW_REACTION, kMorrowTime);
}

template <PairKind K>
bool DamageReactionLarge<K>::Check(Bb& bb)
{
    return bb.FindBool(KeysBC::Stunned);
}
template <PairKind K>
int32_t DamageReactionLarge<K>::Run(Bb& bb)
{
    return RequestAndSucceed(bb, State::DAMAGE_REACTION, kReactionTime);
}

template <PairKind K>
bool DeadReactionLeaf<K>::Check(Bb& bb)
{
    return bb.FindInt(KeysBC::HitPoints) == 0;
}
template <PairKind K>
int32_t DeadReactionLeaf<K>::Run(Bb& bb)
{
    return RequestAndSucceed(bb, State::DEAD_REACTION, kReactionTime);
}

template <PairKind K>
bool DamageReactionSmall<K>::Check(Bb& bb)
{
    return bb.FindBool(KeysBC::ShotHit) && !bb.FindBool(KeysBC::Stunned);
}
template <PairKind K>
int32_t DamageReactionSmall<K>::Run(Bb&)
{
    return Act::kBehaviorSuccess;
}

template <PairKind K>
bool ModeChangeLeaf<K>::Check(Bb& bb)
{
    return GhostTree::IsInMode(bb, Mode::NORMAL) && bb.FindFloat(KeysBC::HitPointRatio) <= kGuardRatio;
}
template <PairKind K>
int32_t ModeChangeLeaf<K>::Run(Bb& bb)
{
    RequestPlacement(bb, kModeChangeDistance, 0.0f);
    return RequestAndSucceed(bb, RowOf(K).modeChange, kModeChangeTime);
}

template <PairKind K>
bool SafeWarpLeaf<K>::Check(Bb& bb)
{
    return GhostTree::IsSafeWarpDue(bb);
}
template <PairKind K>
int32_t SafeWarpLeaf<K>::Run(Bb& bb)
{
    bb.GetInt(KeysBC::MoveState) = RowOf(K).safeWarp;
    RandomizeWanderParameters(bb);
    return Act::kBehaviorSuccess;
}

template <PairKind K>
int32_t MirrorAttackLeaf<K>::Run(Bb& bb)
{
    return RequestMirrorAttack(bb, RowOf(K).mirrorAttack);
}

template <PairKind K>
int32_t WarpRandomLeaf<K>::Run(Bb& bb)
{
    RequestRandomWarp(bb, State::WARP_RANDOM);
    return Act::kBehaviorSuccess;
}

template <PairKind K>
bool WarpTransition<K>::Check(Bb& bb)
{
    return bb.FindInt(KeysBC::MoveState) == State::WARP_RANDOM;
}
template <PairKind K>
bool NormalMode<K>::Check(Bb& bb)
{
    return GhostTree::IsInMode(bb, Mode::NORMAL);
}
template <PairKind K>
bool GuardMode<K>::Check(Bb& bb)
{
    return GhostTree::IsInMode(bb, Mode::GUARD);
}
template <PairKind K>
bool ResetRangeAction<K>::Check(Bb& bb)
{
    const float h = bb.FindFloat(KeysBC::HeightToTarget);
    return h > kResetHeight || h < -kResetHeight;
}

template <PairKind K>
bool LockedCounter<K>::Check(Bb& bb)
{
    const float d = bb.FindFloat(KeysBC::HorizontalDistanceToTarget);
    const bool inReach = RowOf(K).counterAtReach ? d >= RowOf(K).counterReach : d > RowOf(K).counterReach;
    return inReach && bb.FindInt(KeysBC::ModeCounter) <= 0 && bb.FindBool(KeysBC::LockedOn);
}
template <PairKind K>
int32_t LockedCounter<K>::Run(Bb& bb)
{
    if (!LockedCounterAnswers())
        return Act::kBehaviorFailure;
    return PriorityBehaviorSelector::Run(bb);
}

#define QM_PAIR_KINDS(NODE)           \
    template class NODE<kMusubime>;   \
    template class NODE<kTadasume>;
QM_PAIR_KINDS(GraspLeaf)
QM_PAIR_KINDS(MorrowReactionLeaf)
QM_PAIR_KINDS(DamageReactionLarge)
QM_PAIR_KINDS(DeadReactionLeaf)
QM_PAIR_KINDS(DamageReactionSmall)
QM_PAIR_KINDS(ModeChangeLeaf)
QM_PAIR_KINDS(SafeWarpLeaf)
QM_PAIR_KINDS(MirrorAttackLeaf)
QM_PAIR_KINDS(WarpRandomLeaf)
QM_PAIR_KINDS(WarpTransition)
QM_PAIR_KINDS(NormalMode)
QM_PAIR_KINDS(GuardMode)
QM_PAIR_KINDS(ResetRangeAction)
QM_PAIR_KINDS(LockedCounter)
#undef QM_PAIR_KINDS

}  // namespace CharacterAct::PairTree
