// KILLER's lost-target search in the fire-hitback mode: the hold of the
// act in force with its countdown, running away when weak, the search
// warp, looking around and standing.
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_nodes.h"
#include "qmx/math/random.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// A target this near (flat), or this near while conspicuous or within
// the angle, ends the search.
constexpr float kFoundWithin = 400.0f;
constexpr float kNoticedWithin = 600.0f;
constexpr float kNoticedAngle = 65.0f;
// Below this share of its hit points KILLER runs away.
constexpr float kRunAwayRatio = 0.1f;
// The search warp: its limit and where around the target.
constexpr float kSearchWarpTime = 2.0f;
constexpr float kSearchWarpDistanceBase = 350.0f;
constexpr float kSearchWarpDistanceSpread = 150.0f;
constexpr float kSearchWarpAngleBase = -180.0f;
constexpr float kSearchWarpAngleSpread = 360.0f;
// Standing: 3 + r.
constexpr float kLostStandBase = 3.0f;

}  // namespace

bool CHECK_LOST::Check(Act::Blackboard& bb) { return ModeOf(bb) == KillerMode::FIRE_HITBACK; }

bool LOST_CHECK_STATS::Check(Act::Blackboard& bb)
{
    return ModeOf(bb) == KillerMode::FIRE_HITBACK && bb.FindFloat(KeysE::kActTimer) > 0.0f;
}

int32_t LOST_CHECK_STATS::Run(Act::Blackboard& bb)
{
    if (bb.FindBool(KeysE::kSmallDamage))
        return Act::kBehaviorFailure;
    if (IsAct(bb, KillerAct::LOST_STAND) || IsAct(bb, KillerAct::LOST_LOOK_AROUND)) {
        const float flat = bb.FindFloat(KeysE::kTargetFlatDistance);
        if (flat < kFoundWithin)
            bb.GetInt(KeysE::kMode) = KillerMode::COMBAT;
        if (flat < kNoticedWithin &&
            (bb.FindBool(KeysE::kTargetConspicuous) || bb.FindFloat(KeysE::kTargetAngle) < kNoticedAngle))
            bb.GetInt(KeysE::kMode) = KillerMode::COMBAT;
    }
    if (!IsAct(bb, KillerAct::SAFE_WARP)) {
        int32_t& counter = bb.GetInt(KeysE::kKindCounter);
        if (counter > 0)
            --counter;
    }
    return Act::kBehaviorSuccess;
}

bool RUN_AWAY_CHECK::Check(Act::Blackboard& bb) { return bb.FindFloat(KeysE::kHitPointRatio) < kRunAwayRatio; }

int32_t RUN_AWAY_CHECK::Run(Act::Blackboard& bb) { return RequestRunAway(bb); }

bool LOST_WARP_CHECK::Check(Act::Blackboard& bb) { return bb.FindInt(KeysE::kKindCounter) == 0; }

int32_t LOST_WARP_CHECK::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::SAFE_WARP, kSearchWarpTime);
    const float distance = Spread(kSearchWarpDistanceBase, kSearchWarpDistanceSpread);
    SetWarp(bb, distance, Spread(kSearchWarpAngleBase, kSearchWarpAngleSpread));
    RestartLostCounter(bb);
    return Act::kBehaviorSuccess;
}

bool LOST_LOOK_AROUND::Check(Act::Blackboard& bb)
{
    return IsAct(bb, KillerAct::FIRE_ON) || IsAct(bb, KillerAct::LOST_LOOK_AROUND);
}

int32_t LOST_LOOK_AROUND::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::LOST_LOOK_AROUND, DistanceOf(bb) >= kFarLookFrom ? kFarLookTime : kNearLookTime);
    return Act::kBehaviorSuccess;
}

int32_t LOST_STAND::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::LOST_STAND, kLostStandBase + qmx::math::RandomFloat());
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KILLER_ComBehavior
