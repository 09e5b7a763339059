// The Check and Run of the TALL_WOMAN's decision nodes. In combat she warps
// when the target is far above or below, approaches from 650, turns when
// the target is behind her, approaches or stands between 350 and 650,
// strikes or seizes between 190 and 350, and warps away when closer. A
// small hit only swallows the decision; a strong one has its own act.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/tall_woman_behavior.h"
#include "act/tree_context.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::TALL_WOMAN_ComBehavior {
namespace {

using namespace GroupD;

// Time limits (seconds).
constexpr float kStartTime = 5.0f;
constexpr float kDeathTime = 100.0f;
constexpr float kResetWarpTime = 0.1f;
constexpr DrawSpan kStandTime{0.5f, 1.5f};
constexpr DrawSpan kApproachTime{2.0f, 10.0f};
// The random warps: time, distance and angle (degrees), drawn in that
// order; the height warp's distance and angle.
constexpr DrawSpan kWarpTime{0.5f, 1.0f};
constexpr DrawSpan kWarpDistance{50.0f, 300.0f};
constexpr DrawSpan kWarpAngle{30.0f, -15.0f};
constexpr DrawSpan kResetWarpDistance{100.0f, 300.0f};
constexpr DrawSpan kResetWarpAngle{180.0f, -90.0f};
// The seizure urge Initialize starts with.
constexpr int32_t kStartUrge = 5;
// Distance bands to the target.
constexpr float kLongRange = 650.0f;
constexpr float kMiddleRange = 350.0f;
constexpr float kShortRange = 190.0f;
// The target is behind her beyond this angle; the signed bounds of the turns.
constexpr float kTurnAngle = 135.0f;
// The range selectors' weights and the urge steps.
constexpr int32_t kMiddleApproachWeight = 50;
constexpr int32_t kMiddleStandWeight = 5;
constexpr int32_t kAttackWeight = 30;
constexpr int32_t kGrappleBaseWeight = 10;
constexpr int32_t kShortUrgeStep = 3;
// Pad 0's game actions that stand her.
constexpr int32_t kPadModifierAction = 8;
constexpr int32_t kPadStandActions[] = {9, 10};
constexpr int32_t kPadModifiedStandActions[] = {11, 12};

constexpr CommonMacros kTallWomanCommonMacros{
    TallWomanMacro::CMN_ENEMY_STAND,
    TallWomanMacro::CMN_ENEMY_STAND_TURN,
    TallWomanMacro::CMN_ENEMY_WARP_APPEAR,
    TallWomanMacro::CMN_ENEMY_WARP_BACK_APPEAR,
    TallWomanMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR,
    TallWomanAct::CMN_ENEMY_STAND,
    TallWomanAct::CMN_ENEMY_STAND_TURN,
    TallWomanAct::EVENT_CMN_WARP_APPEAR,
    -1,
};

bool IsTurning(const Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, TallWomanAct::TURN_LEFT) || IsRequested(blackboard, TallWomanAct::TURN_RIGHT);
}

}  // namespace

int32_t Initialize::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::INIT, kStartTime);
    blackboard.GetInt(ActKey::CounterA) = kStartUrge;
    blackboard.GetInt(ActKey::PassesSinceSafeWarp) = 0;
    return Act::kBehaviorSuccess;
}

bool EVENT::Check(Act::Blackboard& blackboard) { return HasMacroRequest(blackboard); }

int32_t EVENT::Run(Act::Blackboard& blackboard)
{
    int32_t& macro = blackboard.GetInt(ActKey::RequestedMacro);
    const int32_t request = macro;
    macro = -1;
    if (RunCommonMacro(blackboard, request, kTallWomanCommonMacros))
        return Act::kBehaviorSuccess;
    switch (request) {
    case TallWomanMacro::CMN_ENEMY_COMBAT:
        blackboard.GetBool(ActKey::EndActRequest) = true;
        return Act::kBehaviorSuccess;
    case TallWomanMacro::TALL_WOMAN_JIDOU_M13A_MYIGM_STAND:
        RequestAct(blackboard, TallWomanAct::JIDOU_M13A_MYIGM_STAND, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    case TallWomanMacro::TALL_WOMAN_JIDOU_M13A_MYIGM_WALK:
        RequestAct(blackboard, TallWomanAct::JIDOU_M13A_MYIGM_WALK, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    case TallWomanMacro::TALL_WOMAN_TURN_REACTION:
        RequestAct(blackboard, TallWomanAct::EV_TURN_REACTION, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    default:
        return Act::kBehaviorFailure;
    }
}

bool GRASP::Check(Act::Blackboard& blackboard) { return IsActLinked(blackboard); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::GRASP, kGraspTime);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return HasTimeLeft(blackboard); }
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard) { return HoldUnlessShot(blackboard); }

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return IsDead(blackboard); }
int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, IsStrongHit(blackboard) ? TallWomanAct::DEAD_REACTION2 : TallWomanAct::DEAD_REACTION,
               kDeathTime);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return IsStrongHit(blackboard); }
int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::DAMAGE_REACTION_L, kLongActTime);
    return Act::kBehaviorSuccess;
}

// A small hit swallows the decision: the running act goes on.
bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard) { return IsLightHit(blackboard); }
int32_t DAMAGE_REACTION_S::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

bool GRASP_TRANSITION::Check(Act::Blackboard& blackboard) { return IsRequested(blackboard, TallWomanAct::GRASP); }
bool WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsRequested(blackboard, TallWomanAct::WARP_RANDOM);
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return NeedsSafeWarp(blackboard); }
int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestSafeWarp(blackboard, TallWomanAct::SAFE_WARP);
    return Act::kBehaviorSuccess;
}

bool RESET_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return IsHeightBeyond(blackboard, kWarpHeight); }

int32_t RESET_WARP_RANDOM::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, TallWomanAct::WARP_RANDOM, kResetWarpTime, kResetWarpDistance, kResetWarpAngle);
    return Act::kBehaviorSuccess;
}

int32_t WARP_RANDOM::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, TallWomanAct::WARP_RANDOM, Draw(kWarpTime), kWarpDistance, kWarpAngle);
    return Act::kBehaviorSuccess;
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return TargetDistance(blackboard) >= kLongRange; }

bool MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return TargetDistance(blackboard) >= kApproachRange; }
int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::MOVE_TO_TARGET, Draw(kApproachTime));
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::STAND, Draw(kStandTime));
    return Act::kBehaviorSuccess;
}

// Never restarts a turn that is under way.
bool TURN_ACTION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngle) > kTurnAngle && !IsTurning(blackboard);
}

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) < kTurnAngle;
}
int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::TURN_LEFT, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) > -kTurnAngle;
}
int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::TURN_RIGHT, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = TargetDistance(blackboard);
    return d < kLongRange && d >= kMiddleRange;
}
void MIDDLE_RANGE_ACTION::SetFixedWeights() { Weigh({kMiddleApproachWeight, kMiddleStandWeight}); }

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& urge = blackboard.GetInt(ActKey::CounterA);
    // Nothing may reset the urge for a long time: it stops at the top of
    // the range instead of wrapping to a negative weight.
    urge = Math::AddClamped(urge, 1);
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = TargetDistance(blackboard);
    return d < kMiddleRange && d >= kShortRange;
}
int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& urge = blackboard.GetInt(ActKey::CounterA);
    const int32_t n = urge;
    urge = Math::AddClamped(n, kShortUrgeStep);
    Weigh({kAttackWeight, Math::AddClamped(n, kGrappleBaseWeight)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool ATTACK::Check(Act::Blackboard& blackboard) { return IsFreeToAttack(blackboard); }
int32_t ATTACK::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, TallWomanAct::ATTACK, kLongActTime);
    return Act::kBehaviorSuccess;
}

bool GRAPPLE::Check(Act::Blackboard& blackboard) { return IsFreeToAttack(blackboard); }
int32_t GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestActResettingCounter(blackboard, TallWomanAct::GRAPPLE, kLongActTime);
    return Act::kBehaviorSuccess;
}

// Pad 0 either keeps the current act (action 6 alone) or stands her; a
// missing pad holds nothing. The time limit 0 lets the pad decide again
// every frame.
int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t act = TallWomanAct::STAND;
    if (IsPadActionHeld(kPadKeepAction))
        act = blackboard.GetInt(ActKey::RequestedAct);
    if (IsPadActionHeld(kPadStandActions[0]) || IsPadActionHeld(kPadStandActions[1]))
        act = TallWomanAct::STAND;
    else if ((IsPadActionHeld(kPadModifiedStandActions[0]) || IsPadActionHeld(kPadModifiedStandActions[1])) &&
             IsPadActionHeld(kPadModifierAction))
        act = TallWomanAct::STAND;
    RequestAct(blackboard, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TALL_WOMAN_ComBehavior
