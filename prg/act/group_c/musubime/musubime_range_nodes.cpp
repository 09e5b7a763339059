// MUSUBIME's mode subtrees: the openings (the warp off a height, grapples
// and warps to a target that is down, turns), the pair call, the range
// selectors that weigh approaches, side moves, slides and shots by their
// counters, and the move, shot, grapple and warp leaves below them.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_leaves.h"
#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/musubime/musubime_selectors.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::MUSUBIME_ComBehavior {
namespace {

using GhostTree::IsInMode;
using PairTree::DrawBelow;
using PairTree::RequestState;
// The leaves' request, answered as success.
constexpr auto& Request = PairTree::RequestAndSucceed;

// The bands of DistanceToTarget: long from 500, middle from 350 (guard
// form: 300), the grapple and warp reach of a target that is down, the
// approach's least distance.
constexpr float kLongRange = 500.0f;
constexpr float kMiddleRange = 350.0f;
constexpr float kGuardMiddleRange = 300.0f;
constexpr float kDownReach = 250.0f;
constexpr float kApproachMinimum = 200.0f;
// Height off the target that warps; the turn's angle.
constexpr float kTurnAngle = 120.0f;
// The counters: the shot gauge's step, the grapple gauge's, the pair call's need.
constexpr int32_t kShotGaugeStep = 8;
constexpr int32_t kGrappleGaugeStep = 10;
constexpr int32_t kPairCallNeed = 7;
constexpr int32_t kGaugeNeed = 20;
// The range weights: approach and side move far; the middle band's by the
// target's angle to the character; the shot's discount with a partner;
// the short band's side move and slide; the guard form's.
constexpr int32_t kFarApproachWeight = 10;
constexpr int32_t kFarSidewaysWeight = 10;
constexpr int32_t kPairShotDiscount = 20;
constexpr float kMiddleFacingAngle = 45.0f;
constexpr int32_t kMiddleFacedWeights[] = {0, 15, 5};
constexpr int32_t kMiddleAsideWeights[] = {15, 5, 0};
constexpr int32_t kShortSidewaysWeight = 5;
constexpr int32_t kShortSlideWeight = 5;
constexpr int32_t kGuardApproachWeight = 20;
constexpr int32_t kGuardSidewaysWeight = 5;
constexpr int32_t kGuardShotDiscount = 40;
constexpr int32_t kGuardMiddleSidewaysWeight = 20;
// Time limits.
constexpr float kTurnTime = 20.0f;
constexpr float kPairCallTime = 5.0f;
constexpr float kApproachTimeBase = 4.0f;
constexpr float kLeftTimeBase = 4.7f;
constexpr float kLeftTimeSpan = 5.0f - 4.7f;
constexpr float kRightTimeBase = 4.0f;
constexpr float kRightTimeSpan = 4.3f - 4.0f;
constexpr float kShotTime = 5.0f;
constexpr float kActTime = 10.0f;
constexpr float kGuardShotTime = 100.0f;
constexpr float kGuardGrappleTime = 20.0f;
// The shot patterns: four draws when paired (the fourth a second 1),
// three alone; the pick of the third shot.
constexpr int32_t kPairedPatternDraws = 4;
constexpr int32_t kPatternDraws = 3;
constexpr int32_t kPairedExtraPattern = 3;
constexpr int32_t kPairedExtraBecomes = 1;
constexpr int32_t kPickDraws = 10;

float Distance(const Act::Blackboard& bb) { return bb.FindFloat(KeysBC::DistanceToTarget); }

void StepPairCall(Act::Blackboard& bb)
{
    int32_t& calls = bb.GetInt(KeysBC::PatternIndex);
    calls = Math::AddClamped(calls, 1);
}

// The shot gauge's value before its step (and the pair call's step).
int32_t StepShotGauge(Act::Blackboard& bb, bool countsPairCall)
{
    int32_t& gauge = bb.GetInt(KeysBC::ActionCounter);
    const int32_t a = gauge;
    gauge = Math::AddClamped(a, kShotGaugeStep);
    // The pair call's count resets only when a TADASUME answers: alone it stops at the top.
    if (countsPairCall)
        StepPairCall(bb);
    return a;
}

}  // namespace

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return Distance(blackboard) < kDownReach && blackboard.FindBool(KeysBC::TargetDown);
}

bool DOWN_MOVE_WARP::Check(Act::Blackboard& blackboard)
{
    return Distance(blackboard) > kDownReach && blackboard.FindBool(KeysBC::TargetDown);
}

int32_t DOWN_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    PairTree::RequestDownWarp(blackboard, MusuState::DOWN_MOVE_WARP);
    return Act::kBehaviorSuccess;
}

bool MOVE_TURN::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::AngleToTarget) > kTurnAngle; }

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) < -kTurnAngle;
}

int32_t TURN_LEFT::Run(Act::Blackboard& blackboard) { return Request(blackboard, MusuState::TURN_LEFT, kTurnTime); }

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(KeysBC::SignedAngleToTarget) > kTurnAngle;
}

int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard) { return Request(blackboard, MusuState::TURN_RIGHT, kTurnTime); }

bool CHANGE_WARP_CALL::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::PatternIndex) > kPairCallNeed &&
           blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0 && !blackboard.FindBool(KeysBC::PlayerViewBlocked) &&
           blackboard.FindUInt(KeysBC::SlowedEnemyCount) == 0 && blackboard.FindUInt(KeysBC::StoppedEnemyCount) == 0 &&
           Act::CountInModeIndex(blackboard, MusuMode::TADASUME_NORMAL) >= 1;
}

int32_t CHANGE_WARP_CALL::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, MusuState::CHANGE_WARP_CALL, kPairCallTime);
    blackboard.GetInt(KeysBC::Mode) = MusuMode::CHANGE_WARP_CALL;
    blackboard.GetInt(KeysBC::PatternIndex) = 0;
    return Act::kBehaviorSuccess;
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kLongRange; }

int32_t LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t a = StepShotGauge(blackboard, true);
    const bool partnered = Character::CharacterManager::AnyOfType(PairTree::kTadasumeType, false);
    Weigh({kFarApproachWeight, kFarSidewaysWeight, partnered ? a - kPairShotDiscount : a});
    return RandomBehaviorSelector::Run(blackboard);
}

bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = Distance(blackboard);
    return d >= kMiddleRange && d < kLongRange;
}

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t a = StepShotGauge(blackboard, true);
    // A target angle that is not a number takes the second set.
    const int32_t(&w)[3] = blackboard.FindFloat(KeysBC::TargetAngleToSelf) <= kMiddleFacingAngle ? kMiddleFacedWeights
                                                                                                 : kMiddleAsideWeights;
    Weigh({w[0], w[1], w[2], a});
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kMiddleRange; }

int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& gauge = blackboard.GetInt(KeysBC::ActionRepeatCount);
    const int32_t g = gauge;
    gauge = Math::AddClamped(g, kGrappleGaugeStep);
    StepPairCall(blackboard);
    Weigh({g, kShortSidewaysWeight, kShortSlideWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GUARD_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kLongRange; }

int32_t GUARD_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t a = StepShotGauge(blackboard, false);
    Weigh({kGuardApproachWeight, kGuardSidewaysWeight, a - kGuardShotDiscount});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GUARD_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = Distance(blackboard);
    return d >= kGuardMiddleRange && d < kLongRange;
}

int32_t GUARD_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t a = StepShotGauge(blackboard, false);
    Weigh({kGuardMiddleSidewaysWeight, a});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GUARD_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kGuardMiddleRange; }

int32_t GUARD_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& gauge = blackboard.GetInt(KeysBC::ActionRepeatCount);
    gauge = Math::AddClamped(gauge, kGrappleGaugeStep);
    return PriorityBehaviorSelector::Run(blackboard);
}

bool MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kApproachMinimum; }

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::MOVE_TO_TARGET, qmx::math::RandomFloat() + kApproachTimeBase);
}

bool GUARD_MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kApproachMinimum; }

int32_t GUARD_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_TO_TARGET, kActTime);
}

bool BACK_SLIDE_MOVE::Check(Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, MusuMode::NORMAL) && Distance(blackboard) < kLongRange;
}

int32_t BACK_SLIDE_MOVE::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::BACK_SLIDE_MOVE, kActTime);
}

bool GUARD_BACK_SLIDE_MOVE_SHOOT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::ActionCounter) > kGaugeNeed;
}

int32_t GUARD_BACK_SLIDE_MOVE_SHOOT::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    return Request(blackboard, MusuState::GUARD_BACK_SLIDE_MOVE_SHOOT, kActTime);
}

bool GUARD_STAND_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::ActionRepeatCount) > kGaugeNeed;
}

int32_t GUARD_STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    return Request(blackboard, MusuState::GUARD_STAND_GRAPPLE, kGuardGrappleTime);
}

int32_t MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::MOVE_LEFT, qmx::math::RandomFloat() * kLeftTimeSpan + kLeftTimeBase);
}

int32_t MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::MOVE_RIGHT, qmx::math::RandomFloat() * kRightTimeSpan + kRightTimeBase);
}

int32_t GUARD_MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_LEFT, kActTime);
}

int32_t GUARD_MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_RIGHT, kActTime);
}

int32_t SHOOT1::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, MusuState::SHOOT1, kShotTime);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    int32_t v = 0;
    if (PairTree::IsPaired(blackboard)) {
        v = DrawBelow(kPairedPatternDraws);
        if (v == kPairedExtraPattern)
            v = kPairedExtraBecomes;
    } else {
        v = DrawBelow(kPatternDraws);
    }
    blackboard.GetInt(KeysBC::ActionVariant) = v;
    blackboard.GetInt(KeysBC::RandomPick) = DrawBelow(kPickDraws);
    return Act::kBehaviorSuccess;
}

int32_t GUARD_MOVE_LEFT_SHOOT_MIRROR::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_LEFT_SHOOT_MIRROR, kGuardShotTime);
}

int32_t GUARD_MOVE_RIGHT_SHOOT_MIRROR::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_RIGHT_SHOOT_MIRROR, kGuardShotTime);
}

int32_t GUARD_MOVE_LEFT_SHOOT_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_LEFT_SHOOT_GRAPPLE, kGuardShotTime);
}

int32_t GUARD_MOVE_RIGHT_SHOOT_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::GUARD_MOVE_RIGHT_SHOOT_GRAPPLE, kGuardShotTime);
}

int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
    return Request(blackboard, MusuState::STAND_GRAPPLE, kActTime);
}

int32_t DOWN_CHEST_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::DOWN_CHEST_GRAPPLE, kActTime);
}

int32_t DOWN_FACE_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return Request(blackboard, MusuState::DOWN_FACE_GRAPPLE, kActTime);
}

}  // namespace CharacterAct::MUSUBIME_ComBehavior
