// The composites TORIKO and TORIKO_EX share: the gates after a state and
// around a target, and the shot reaction, for each kind.
#include "character/act/blackboard.h"
#include "act/group_b/toriko_shared_nodes.h"

namespace CharacterAct::TorikoNodes {
namespace {

using Bb = Act::Blackboard;
namespace State = TorikoNames::SharedState;

}  // namespace

template <TorikoKind K>
bool DamageReactionTransition<K>::Check(Bb& bb)
{
    return FollowsStunReaction(bb);
}
template <TorikoKind K>
bool WaterGrappleWarpTransition<K>::Check(Bb& bb)
{
    return IsMoveState(bb, State::WATER_GRAPPLE_WARP);
}
template <TorikoKind K>
bool WarpTransition<K>::Check(Bb& bb)
{
    return IsMoveState(bb, State::WARP_RANDOM);
}
template <TorikoKind K>
bool ResetTransition<K>::Check(Bb& bb)
{
    return IsMoveState(bb, State::RESET_ACTION);
}
template <TorikoKind K>
bool LockedAction<K>::Check(Bb& bb)
{
    return IsLockedOnInCombat(bb);
}
template <TorikoKind K>
bool AttackTransition<K>::Check(Bb& bb)
{
    return FollowsAttack(bb);
}
template <TorikoKind K>
bool ResetRangeAction<K>::Check(Bb& bb)
{
    return IsTargetOffLevel(bb);
}
template <TorikoKind K>
bool LongRangeAction<K>::Check(Bb& bb)
{
    return IsLongRange(bb);
}
template <TorikoKind K>
bool TurnAction<K>::Check(Bb& bb)
{
    return IsTargetBehind(bb);
}

template <TorikoKind K>
bool DamageReactionSmall<K>::Check(Bb& bb)
{
    return IsPlainShotHit(bb);
}
template <TorikoKind K>
int32_t DamageReactionSmall<K>::Run(Bb& bb)
{
    if (!ShotReactionApproaches(bb))
        return Act::kBehaviorSuccess;  // the current move state goes on
    return PriorityBehaviorSelector::Run(bb);
}

#define QM_TORIKO_KINDS(NODE)         \
    template class NODE<kToriko>;     \
    template class NODE<kTorikoEx>;
QM_TORIKO_KINDS(DamageReactionTransition)
QM_TORIKO_KINDS(WaterGrappleWarpTransition)
QM_TORIKO_KINDS(WarpTransition)
QM_TORIKO_KINDS(ResetTransition)
QM_TORIKO_KINDS(LockedAction)
QM_TORIKO_KINDS(AttackTransition)
QM_TORIKO_KINDS(ResetRangeAction)
QM_TORIKO_KINDS(LongRangeAction)
QM_TORIKO_KINDS(TurnAction)
QM_TORIKO_KINDS(DamageReactionSmall)
#undef QM_TORIKO_KINDS

}  // namespace CharacterAct::TorikoNodes
