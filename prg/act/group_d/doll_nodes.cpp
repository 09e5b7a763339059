// The Check and Run of the DOLL's decision nodes. In combat the DOLL warps
// when the target is far above or below, seizes a down target within 280,
// approaches from 280, seizes a standing target within 280, and otherwise
// stands; any hit leads to its dying act.
#include "character/act/blackboard.h"
#include "act/group_d/doll_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/tree_context.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::DOLL_ComBehavior {
namespace {

using namespace GroupD;

// Time limits (seconds).
constexpr float kStartTime = 2.0f;
constexpr float kEventApproachTime = 5.0f;
constexpr float kSummonTime = 1.0f;
constexpr DrawSpan kStandTime{1.0f, 2.0f};
constexpr DrawSpan kApproachTime{1.0f, 2.5f};
// The random warp: time, distance and angle (degrees), drawn in that order.
constexpr DrawSpan kWarpTime{1.5f, 1.5f};
constexpr DrawSpan kWarpDistance{150.0f, 450.0f};
constexpr DrawSpan kWarpAngle{270.0f, -135.0f};
// The seizures' reach.
constexpr float kSeizeRange = 280.0f;
// The standing seizure's weight: this plus the short-range count.
constexpr int32_t kStandGrappleBaseWeight = 50;
// Pad 0's game actions: seize, the pad's act choice.
constexpr int32_t kPadSeizeAction = 8;
constexpr int32_t kPadChooseAction = 9;

constexpr CommonMacros kDollCommonMacros{
    DollMacro::CMN_ENEMY_STAND,
    DollMacro::CMN_ENEMY_STAND_TURN,
    DollMacro::CMN_ENEMY_WARP_APPEAR,
    DollMacro::CMN_ENEMY_WARP_BACK_APPEAR,
    DollMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR,
    DollAct::CMN_ENEMY_STAND,
    DollAct::CMN_ENEMY_STAND_TURN,
    DollAct::EVENT_CMN_WARP_APPEAR,
    DollMode::COMBAT,
};

void RequestDying(Act::Blackboard& blackboard) { RequestAct(blackboard, DollAct::DEAD_REACTION, kLongActTime); }

}  // namespace

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestActResettingCounter(blackboard, DollAct::STAND, kStartTime);
    blackboard.GetInt(ActKey::CounterD) = 0;
    blackboard.GetInt(ActKey::CounterB) = 0;
    blackboard.GetInt(ActKey::Mode) = DollMode::COMBAT;
    blackboard.GetInt(ActKey::PassesSinceSafeWarp) = 0;
    return Act::kBehaviorSuccess;
}

bool EVENT::Check(Act::Blackboard& blackboard) { return HasMacroRequest(blackboard); }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    if (RunCommonMacro(blackboard, request, kDollCommonMacros))
        return Act::kBehaviorSuccess;
    switch (request) {
    case DollMacro::CMN_ENEMY_COMBAT:
        blackboard.GetInt(ActKey::Mode) = DollMode::COMBAT;
        blackboard.GetBool(ActKey::EndActRequest) = true;
        return Act::kBehaviorSuccess;
    case DollMacro::DOLL_WALK_ATTACK:
        blackboard.GetInt(ActKey::Mode) = DollMode::EVENT;
        blackboard.GetBool(ActKey::EndActRequest) = true;
        return Act::kBehaviorSuccess;
    case DollMacro::DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND:
        RequestAct(blackboard, DollAct::STAND_NO_INTERPOLATE, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    default:
        return Act::kBehaviorFailure;
    }
}

bool EVENT_DOLL_WALK_ATTACK_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, DollMode::EVENT); }

bool EV_CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }
int32_t EV_CHECK_STATUS::Run(Act::Blackboard& blackboard) { return HoldUnlessShot(blackboard); }

bool EV_DEAD_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(ActKey::ShotHit); }
int32_t EV_DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::EV_DEAD_REACTION, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool EV_STAND_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, DollAct::EV_MOVE_TO_TARGET);
}
int32_t EV_STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::EV_STAND_GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

int32_t EV_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::EV_MOVE_TO_TARGET, kEventApproachTime);
    return Act::kBehaviorSuccess;
}

bool INSTANT_DEAD_REACTION::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, DollMode::INSTANT_DEAD); }
int32_t INSTANT_DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::INSTANT_DEAD_REACTION, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return IsActLinked(blackboard); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard) { return HoldUnlessShot(blackboard); }

// Every kind of damage ends in the dying act.
bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return IsDead(blackboard); }
int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestDying(blackboard);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    RequestDying(blackboard);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard) { return IsLightHit(blackboard); }
int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& blackboard)
{
    RequestDying(blackboard);
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return NeedsSafeWarp(blackboard); }
int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestSafeWarp(blackboard, DollAct::SAFE_WARP);
    return Act::kBehaviorSuccess;
}

bool SUMMON_STAND::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, DollMode::SUMMON_ATTACK); }
int32_t SUMMON_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::SUMMON_STAND, kSummonTime);
    blackboard.GetInt(ActKey::Mode) = DollMode::COMBAT;
    return Act::kBehaviorSuccess;
}

bool COMBAT_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, DollMode::COMBAT); }

bool RESET_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsHeightBeyond(blackboard, kWarpHeight); }

int32_t WARP_RANDOM::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, DollAct::WARP_RANDOM, Draw(kWarpTime), kWarpDistance, kWarpAngle);
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) < kSeizeRange && IsFreeToAttack(blackboard) &&
           blackboard.FindBool(ActKey::TargetDown);
}
int32_t DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestActResettingCounter(blackboard, DollAct::DOWN_GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return TargetDistance(blackboard) >= kSeizeRange; }

bool MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return TargetDistance(blackboard) > kApproachRange; }
int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::MOVE_TO_TARGET, Draw(kApproachTime));
    blackboard.GetInt(ActKey::CounterD) = 0;
    return Act::kBehaviorSuccess;
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return TargetDistance(blackboard) < kSeizeRange; }
int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    // The counters stop at the top of the range instead of wrapping to a
    // negative weight while nothing seizes.
    int32_t& count = blackboard.GetInt(ActKey::CounterA);
    const int32_t n = count;
    count = Math::AddClamped(n, 1);
    int32_t& sinceApproach = blackboard.GetInt(ActKey::CounterD);
    sinceApproach = Math::AddClamped(sinceApproach, 1);
    int32_t& decisions = blackboard.GetInt(ActKey::CounterB);
    decisions = Math::AddClamped(decisions, 1);
    Weigh({Math::AddClamped(n, kStandGrappleBaseWeight)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool STAND_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) < kSeizeRange && IsFreeToAttack(blackboard);
}
int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestActResettingCounter(blackboard, DollAct::STAND_GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

// An idle DOLL keeps its running stand and its time.
bool STAND::Check(Act::Blackboard& blackboard) { return !IsRequested(blackboard, DollAct::STAND); }
int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DollAct::STAND, Draw(kStandTime));
    return Act::kBehaviorSuccess;
}

// Pad 0 drives the DOLL: held actions pick the act (a missing pad holds
// nothing), and the time limit 0 lets the pad decide again every frame.
int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t act = DollAct::STAND;
    const bool keep = IsPadActionHeld(kPadKeepAction);
    if (keep)
        act = blackboard.GetInt(ActKey::RequestedAct);
    if (IsPadActionHeld(kPadChooseAction)) {
        if (IsPadActionHeld(kPadSeizeAction))
            act = DollAct::STAND_GRAPPLE;
        else if (keep)
            act = DollAct::STAND_NO_INTERPOLATE;
        else
            blackboard.GetInt(ActKey::Mode) = DollMode::EVENT;
    }
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::DOLL_ComBehavior
