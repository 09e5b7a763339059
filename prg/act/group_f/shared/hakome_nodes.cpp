// The composites HAKOME_G and HAKOME_K share, for each kind.
#include "act/group_f/shared/hakome_nodes.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::GroupF {
namespace {

constexpr float kHakomeTurnAngle = 60.0f;
constexpr float kCounterReach = 400.0f;
constexpr float kCounterHeadAngle = 60.0f;
// A group member nearer than this crowds the ghost.
constexpr uint32_t kLeastGroup = 2;
constexpr float kCrowdDistance = 45.0f;
// The sectors of the crowding member's bearing (degrees): ahead, the sides,
// behind.
constexpr float kAheadSector = 30.0f;
constexpr float kBehindSector = 150.0f;
constexpr float kMoveNormalApproach = 300.0f;

int32_t Weight(bool on) { return on ? 1 : 0; }

}  // namespace

HakomeRow HakomeRowOf(GroupFKind kind)
{
    if (kind == kHakomeG)
        return HakomeRow{HakomeGMode::FLYING, HakomeGMode::CRAWL, true};
    return HakomeRow{HakomeKMode::FLYING, HakomeKMode::CRAWL, false};
}

template <GroupFKind K>
bool FlyingModeGate<K>::Check(Act::Blackboard& bb)
{
    return bb.FindInt(KeysF::BehaviorMode) == HakomeRowOf(K).flyingMode;
}

template <GroupFKind K>
bool CrawlModeGate<K>::Check(Act::Blackboard& bb)
{
    return bb.FindInt(KeysF::BehaviorMode) == HakomeRowOf(K).crawlMode;
}

template <GroupFKind K>
bool HakomeTurnAction<K>::Check(Act::Blackboard& bb)
{
    return std::fabs(bb.FindFloat(KeysF::TargetSignedAngle)) > kHakomeTurnAngle;
}

template <GroupFKind K>
bool CounterAttack<K>::Check(Act::Blackboard& bb)
{
    return bb.FindUInt(KeysF::EngagingCount) == 0 && bb.FindInt(KeysF::BehaviorMode) == HakomeRowOf(K).flyingMode;
}

template <GroupFKind K>
int32_t CounterAttack<K>::Run(Act::Blackboard& bb)
{
    const bool straight = bb.FindFloat(KeysF::TargetHorizontalDistance) < kCounterReach &&
                          bb.FindFloat(KeysF::HeadSignedAngle) < kCounterHeadAngle;
    this->Weigh({Weight(!straight), Weight(straight)});
    if (HakomeRowOf(K).counterRaisesWarpPressure) {
        int32_t& warpPressure = bb.GetInt(KeysF::WarpPressure);
        warpPressure = Math::AddClamped(warpPressure, 1);
    }
    return PriorityBehaviorSelector::Run(bb);
}

template <GroupFKind K>
bool OverlapCheck<K>::Check(Act::Blackboard& bb)
{
    return bb.FindUInt(KeysF::GroupSize) >= kLeastGroup && bb.FindFloat(KeysF::NearestMemberDistance) < kCrowdDistance;
}

template <GroupFKind K>
int32_t OverlapCheck<K>::Run(Act::Blackboard& bb)
{
    // The member's bearing x picks the move: ahead (|x| <= 30) toward the
    // target, to its left (-150 < x < -30) left; the right and the back
    // sectors mirror these (30 < x < 150 right, |x| >= 150 back), where the
    // bounds as first written could never hold and always fell to the
    // approach.
    const float x = bb.FindFloat(KeysF::NearestMemberAngle);
    this->Weigh({Weight(x >= -kAheadSector && x <= kAheadSector), Weight(x >= kBehindSector || x <= -kBehindSector),
                 Weight(x > -kBehindSector && x < -kAheadSector), Weight(x > kAheadSector && x < kBehindSector)});
    return PriorityBehaviorSelector::Run(bb);
}

template <GroupFKind K>
int32_t MoveNormal<K>::Run(Act::Blackboard& bb)
{
    const bool approach = bb.FindFloat(KeysF::TargetDistance) >= kMoveNormalApproach;
    this->Weigh({Weight(approach), Weight(!approach)});
    return RandomBehaviorSelector::Run(bb);
}

#define QM_HAKOME_KINDS(NODE)        \
    template class NODE<kHakomeG>;   \
    template class NODE<kHakomeK>;
QM_HAKOME_KINDS(FlyingModeGate)
QM_HAKOME_KINDS(CrawlModeGate)
QM_HAKOME_KINDS(HakomeTurnAction)
QM_HAKOME_KINDS(CounterAttack)
QM_HAKOME_KINDS(OverlapCheck)
QM_HAKOME_KINDS(MoveNormal)
#undef QM_HAKOME_KINDS

}  // namespace CharacterAct::GroupF
