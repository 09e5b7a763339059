// HAKAMORI's root-level nodes: the status hold that keeps the group's
// modes, death and revival, the damage reactions, the call waits and the
// follow-ups of finished acts, spacing between members.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_nodes.h"
#include "act/group_e/hakamori/hakamori_tree_steps.h"
#include "character/character_manager.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKAMORI_ComBehavior {
namespace {

using Bb = Act::Blackboard;
using GroupE::RequestAct;
namespace Mode = HakamoriMode;

constexpr float kDeathTime = 30.0f;
constexpr float kWaitTime = 10.0f;
constexpr float kReactionTime = 10.0f;
constexpr float kMorrowTime = 100.0f;
constexpr float kCallWaitTime = 50.0f;
constexpr float kStaffWarpTime = 1.5f;
constexpr float kMemberWarpTime = 1.0f;
constexpr float kReviveMemberTime = 100.0f;
constexpr float kDashTime = 11.0f;
constexpr float kFireSetTime = 10.0f;
// At most this many staffs may wait for a new one to be planted.
constexpr int32_t kMostWaitingStaffs = 6;
// The dash attack needs the target this far.
constexpr float kDashFrom = 400.0f;
// Members nearer than this move apart.
constexpr float kOverlapBelow = 120.0f;
constexpr float kFrontQuarter = 45.0f;
constexpr float kSideQuarter = 135.0f;

constexpr Span kWarpRandomTime{1.5f, 1.5f};
constexpr Span kWarpRandomDistance{450.0f, 150.0f};
constexpr Span kWarpRandomAngle{-135.0f, 270.0f};
constexpr Span kSideSlideTime{3.0f, 0.5f};
constexpr Span kFireSetDistance{400.0f, 50.0f};
constexpr Span kAheadAngle{-60.0f, 120.0f};
constexpr Span kKnockWarpTime{0.5f, 1.5f};
constexpr Span kKnockWarpDistance{350.0f, 50.0f};
constexpr Span kStandTime{1.0f, 1.0f};
constexpr Span kAfterSlideTime{0.5f, 0.5f};
constexpr Span kBackAwayTime{2.0f, 2.0f};
constexpr Span kSpacingTime{3.0f, 2.0f};

bool IsWaitingAct(const Bb& bb) { return IsAct(bb, HakamoriAct::REVIVE_WAIT_LOOP) || IsAct(bb, HakamoriAct::REVIVE_WAIT); }
// A group of two or more, not every member down and waiting.
bool OthersStillStand(const Bb& bb)
{
    return SameTypeCount(bb) >= 2 && SameTypeCount(bb) != SameTypeInMode(bb, Mode::WAIT);
}
bool NoRevivalUnderWay(const Bb& bb)
{
    return SameTypeInMode(bb, Mode::REVIVE_WARP) == 0 && SameTypeInMode(bb, Mode::STAFF_WARP) == 0;
}

// A failed call (failure mode of the call) sends the members still in it
// away; the others return once nobody is ready.
void LeaveFailedCall(Bb& bb, int32_t call, int32_t ready, int32_t failure)
{
    if (InMode(bb, failure) < 1)
        return;
    const int32_t mode = ModeOf(bb);
    if (mode == call || mode == ready) {
        RequestWarp(bb, HakamoriAct::WARP_RANDOM, kWarpRandomTime, kWarpRandomDistance, kWarpRandomAngle);
        bb.GetInt(KeysE::kMode) = Mode::COMBAT;
    } else if (InMode(bb, ready) == 0) {
        bb.GetInt(KeysE::kMode) = Mode::COMBAT;
    }
}

// k = min(int(2 r), 1): the first act for 0.
int32_t PickOfTwo(int32_t first, int32_t second)
{
    return std::min(static_cast<int32_t>(2.0f * qmx::math::RandomFloat()), 1) == 0 ? first : second;
}

}  // namespace

int32_t CHECK_STATUS::Run(Bb& bb)
{
    if (bb.FindBool(KeysE::kSmallDamage))
        return Act::kBehaviorFailure;
    LeaveFailedCall(bb, Mode::DASH_ATTACK_CALL, Mode::DASH_ATTACK_READY, Mode::DASH_ATTACK_FAILURE);
    LeaveFailedCall(bb, Mode::FIRE_SET_CALL, Mode::FIRE_SET_READY, Mode::FIRE_SET_FAILURE);
    if (IsWaitingAct(bb) && SameTypeCount(bb) >= 2 && SameTypeCount(bb) == SameTypeInMode(bb, Mode::WAIT) &&
        IsDefeated(bb)) {
        RequestAct(bb, HakamoriAct::REVIVE_DEAD, kWaitTime);
        return Act::kBehaviorSuccess;
    }
    if (ModeOf(bb) == Mode::REVIVE && IsDefeated(bb))
        RequestRevive(bb);
    return Act::kBehaviorSuccess;
}

bool KINDAN_DEAD::Check(Bb& bb) { return bb.FindBool(KeysE::kKindanDeath); }
int32_t KINDAN_DEAD::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::DEAD_REACTION, kDeathTime);
    return Act::kBehaviorSuccess;
}

bool CDATK_STATE_CHECK::Check(Bb& bb) { return !(bb.FindFloat(KeysE::kActTimer) > 0.0f); }
int32_t CDATK_STATE_CHECK::Run(Bb& bb)
{
    const bool free = ModeOf(bb) == Mode::COMBAT;
    if (free && InMode(bb, Mode::DASH_ATTACK_CALL) >= 1 && InMode(bb, Mode::DASH_ATTACK_READY) == 0)
        bb.GetInt(KeysE::kMode) = Mode::DASH_ATTACK_CALL;
    else if (free && InMode(bb, Mode::FIRE_SET_CALL) >= 1 && InMode(bb, Mode::FIRE_SET_READY) == 0)
        bb.GetInt(KeysE::kMode) = Mode::FIRE_SET_CALL;
    // The root goes on to the call waits below in the same step.
    return Act::kBehaviorFailure;
}

bool DEAD_REACTION::Check(Bb& bb)
{
    return InMode(bb, Mode::STAFF_WAIT) == 0 && SameTypeCount(bb) == 1 && IsDefeated(bb);
}
int32_t DEAD_REACTION::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::DEAD_REACTION, kDeathTime);
    return Act::kBehaviorSuccess;
}

bool STAFF_WARP_TRANSITION::Check(Bb& bb)
{
    return IsAct(bb, HakamoriAct::STAFF_WARP) && Character::CharacterManager::CountOfType(kHakamoriStaffType, false) >= 1;
}
int32_t STAFF_WARP_TRANSITION::Run(Bb& bb)
{
    RequestRevive(bb);
    return Act::kBehaviorSuccess;
}

bool STAFF_WARP::Check(Bb& bb)
{
    return ModeOf(bb) == Mode::WAIT && InMode(bb, Mode::STAFF_WAIT) >= 1 && NoRevivalUnderWay(bb) && IsDefeated(bb);
}
int32_t STAFF_WARP::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::STAFF_WARP, kStaffWarpTime);
    bb.GetInt(KeysE::kMode) = Mode::STAFF_WARP;
    return Act::kBehaviorSuccess;
}

bool REVIVE_WAIT_LOOP::Check(Bb& bb) { return IsWaitingAct(bb) && OthersStillStand(bb) && IsDefeated(bb); }
int32_t REVIVE_WAIT_LOOP::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::REVIVE_WAIT_LOOP, kWaitTime);
    return Act::kBehaviorSuccess;
}

bool REVIVE_WAIT::Check(Bb& bb)
{
    return IsDefeated(bb) && (InMode(bb, Mode::STAFF_WAIT) >= 1 || OthersStillStand(bb));
}
int32_t REVIVE_WAIT::Run(Bb& bb)
{
    MarkCallFailure(bb);
    RequestAct(bb, HakamoriAct::REVIVE_WAIT, kWaitTime);
    return Act::kBehaviorSuccess;
}

int32_t MORROW_REACTION::Run(Bb& bb)
{
    MarkCallFailure(bb);
    ReturnToCombatUnlessCalling(bb);
    RequestAct(bb, HakamoriAct::MORROW_REACTION, kMorrowTime);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_L::Run(Bb& bb)
{
    MarkCallFailure(bb);
    ReturnToCombatUnlessCalling(bb);
    RequestAct(bb, PickOfTwo(HakamoriAct::DAMAGE_REACTION_L2, HakamoriAct::DAMAGE_REACTION_L), kReactionTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Bb& bb) { return GroupE::HasSmallHitOnly(bb); }
// The act in force goes on.
int32_t DAMAGE_REACTION_S::Run(Bb& /*bb*/) { return Act::kBehaviorSuccess; }

bool DAMAGE_REACTION_TRANSITION::Check(Bb& bb)
{
    return IsAct(bb, HakamoriAct::DAMAGE_REACTION_L) || IsAct(bb, HakamoriAct::DAMAGE_REACTION_L2);
}
int32_t DAMAGE_MOVE_SIDE::Run(Bb& bb)
{
    const int32_t act = PickOfTwo(HakamoriAct::MOVE_SLIDE_RIGHT, HakamoriAct::MOVE_SLIDE_LEFT);
    RequestDrawn(bb, act, kSideSlideTime);
    return Act::kBehaviorSuccess;
}

bool DASH_ATTACK_CALL_WAIT::Check(Bb& bb) { return ModeOf(bb) == Mode::DASH_ATTACK_CALL; }
int32_t DASH_ATTACK_CALL_WAIT::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::DASH_ATTACK_CALL_WAIT, kCallWaitTime);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool DASH_ATTACK_CALL_TRANSITION::Check(Bb& bb)
{
    return IsAct(bb, HakamoriAct::DASH_ATTACK_CALL) || IsAct(bb, HakamoriAct::DASH_ATTACK_CALL_WAIT);
}
bool DASH_ATTACK::Check(Bb& bb) { return bb.FindFloat(KeysE::kTargetDistance) >= kDashFrom; }
int32_t DASH_ATTACK::Run(Bb& bb)
{
    int32_t& mode = bb.GetInt(KeysE::kMode);
    if (mode == Mode::DASH_ATTACK_READY)
        mode = Mode::COMBAT;
    RequestAct(bb, HakamoriAct::DASH_ATTACK, kDashTime);
    bb.GetInt(KeysE::kStrikeUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool FIRE_SET_CALL_WAIT::Check(Bb& bb) { return ModeOf(bb) == Mode::FIRE_SET_CALL; }
int32_t FIRE_SET_CALL_WAIT::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::FIRE_SET_CALL_WAIT, kCallWaitTime);
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool FIRE_SET_CALL_TRANSITION::Check(Bb& bb)
{
    return IsAct(bb, HakamoriAct::FIRE_SET_CALL) || IsAct(bb, HakamoriAct::FIRE_SET_CALL_WAIT);
}
bool FIRE_SET::Check(Bb& bb) { return InMode(bb, Mode::STAFF_WAIT) <= kMostWaitingStaffs; }
int32_t FIRE_SET::Run(Bb& bb)
{
    int32_t& mode = bb.GetInt(KeysE::kMode);
    if (mode == Mode::FIRE_SET_READY)
        mode = Mode::COMBAT;
    RequestAct(bb, HakamoriAct::FIRE_SET, kFireSetTime);
    const float d = DrawSpan(kFireSetDistance);
    bb.GetFloat(KeysE::kWarpDistance) = d;
    bb.GetFloat(KeysE::kWarpAngle) = DrawSpan(kAheadAngle);
    return Act::kBehaviorSuccess;
}

bool KNOCK_GROUND_TRANSITION::Check(Bb& bb) { return IsAct(bb, HakamoriAct::KNOCK_GROUND); }
int32_t KNOCK_WARP::Run(Bb& bb)
{
    RequestWarp(bb, HakamoriAct::KNOCK_WARP, kKnockWarpTime, kKnockWarpDistance, kAheadAngle);
    return Act::kBehaviorSuccess;
}

bool WARP_TRANSITION::Check(Bb& bb) { return IsAct(bb, HakamoriAct::KNOCK_WARP); }
int32_t STAND::Run(Bb& bb)
{
    RequestDrawn(bb, HakamoriAct::STAND, kStandTime);
    return Act::kBehaviorSuccess;
}

bool MOVE_SLIDE_TRANSITION::Check(Bb& bb)
{
    return IsAct(bb, HakamoriAct::MOVE_SLIDE_LEFT) || IsAct(bb, HakamoriAct::MOVE_SLIDE_RIGHT);
}
int32_t MOVE_SLIDE_TRANSITION::Run(Bb& bb)
{
    RequestDrawn(bb, HakamoriAct::STAND, kAfterSlideTime);
    return Act::kBehaviorSuccess;
}

bool REVIVE_MEMBER_WARP_TRANSITION::Check(Bb& bb) { return IsAct(bb, HakamoriAct::REVIVE_MEMBER_WARP); }
int32_t REVIVE_MEMBER_WARP_TRANSITION::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::REVIVE_MEMBER, kReviveMemberTime);
    return Act::kBehaviorSuccess;
}

bool OVERLAP_CHECK::Check(Bb& bb)
{
    return bb.FindUInt(KeysE::kCountedCount) >= 2 && bb.FindFloat(KeysE::kNearestOtherDistance) < kOverlapBelow;
}
int32_t OVERLAP_CHECK::Run(Bb& bb)
{
    const float a = bb.FindFloat(KeysE::kNearestOtherAngle);
    if (a > -kFrontQuarter && a < kFrontQuarter)
        RequestDrawn(bb, HakamoriAct::MOVE_BACK, kBackAwayTime);
    else if (a >= kFrontQuarter && a < kSideQuarter)
        RequestDrawn(bb, HakamoriAct::MOVE_SLIDE_LEFT, kSpacingTime);
    else if (a > -kSideQuarter && a <= -kFrontQuarter)
        RequestDrawn(bb, HakamoriAct::MOVE_SLIDE_RIGHT, kSpacingTime);
    else
        RequestDrawn(bb, HakamoriAct::MOVE_TO_TARGET, kSpacingTime);
    return Act::kBehaviorSuccess;
}

bool REVIVE_MEMBER_WARP::Check(Bb& bb)
{
    return ModeOf(bb) == Mode::COMBAT && !IsAct(bb, HakamoriAct::MORROW_REACTION) &&
           SameTypeInMode(bb, Mode::WAIT) >= 1 && NoRevivalUnderWay(bb) && bb.FindInt(KeysE::kHitPoints) > 0;
}
int32_t REVIVE_MEMBER_WARP::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::REVIVE_MEMBER_WARP, kMemberWarpTime);
    bb.GetInt(KeysE::kMode) = Mode::REVIVE_WARP;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKAMORI_ComBehavior
