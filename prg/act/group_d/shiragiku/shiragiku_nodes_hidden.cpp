// The Check and Run of SHIRAGIKU's hidden-face half: standing, turning
// when the target is more than 120 degrees off, walking up, warping around
// the target, peeking, attacking and grappling, chosen by the distance band
// and by the urges that every range decision raises.
#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_node_steps.h"
#include "character/character_manager.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {
namespace {

using namespace GroupD;

// Distance bands and reaches.
constexpr float kHideLongBand = 450.0f;
constexpr float kHideMiddleBand = 300.0f;
constexpr float kHideBackOffRange = 150.0f;
constexpr float kPeekRange = 250.0f;
constexpr float kHideAttackRange = 250.0f;
constexpr float kHideGrappleRange = 300.0f;
constexpr float kHideFrontWarpRange = 300.0f;
// The hidden face turns beyond this angle off the target.
constexpr float kHideTurnAngle = 120.0f;
// Time limits.
constexpr DrawSpan kHideStandTime{1.0f, 2.5f};
constexpr float kHideTurnTime = 20.0f;
constexpr DrawSpan kWalkTime{1.5f, 5.0f};
constexpr DrawSpan kFrontWarpTime{1.0f, 5.0f};
constexpr DrawSpan kSideWarpTime{0.5f, 10.0f};
constexpr float kPeekTime = 10.0f;
constexpr float kHideAttackTime = 15.0f;
constexpr float kGrappleTime = 10.0f;
constexpr DrawSpan kTransitionWarpTime{0.5f, 1.0f};
// Warp placements (distance, angle in degrees).
constexpr DrawSpan kHideFrontWarpDistance{50.0f, 250.0f};
constexpr float kHideFrontWarpAngle = -135.0f;
constexpr DrawSpan kHideBackWarpDistance{50.0f, 350.0f};
constexpr DrawSpan kHideBackWarpAngle{30.0f, -15.0f};
constexpr DrawSpan kAttackWarpDistance{50.0f, 200.0f};
constexpr DrawSpan kAttackWarpAngle{60.0f, -30.0f};
constexpr DrawSpan kTransitionWarpDistance{50.0f, 350.0f};
constexpr DrawSpan kTransitionWarpAngle{90.0f, -45.0f};
// The doll types whose living members keep fakes from being summoned.
constexpr int32_t kDollType = 65;
constexpr int32_t kDoll2Type = 66;
// The final battle's summon bonus below half of the hit points.
constexpr int32_t kHideFinalBattle = 1;
constexpr float kFinalBattleRatio = 0.5f;
constexpr int32_t kFinalBattleSummonBonus = 5;

// The range bands: urge steps and weights by role.
constexpr UrgeSteps kLongSteps{7, 3, 2};
constexpr UrgeSteps kHideMiddleSteps{9, 3, 3};
constexpr UrgeSteps kHideShortSteps{10, 5, 3};
constexpr BandWeight kLongWeights[] = {
    {20, UrgeTerm::kNone},   {12, UrgeTerm::kNone},  {20, UrgeTerm::kAttack},
    {5, UrgeTerm::kAttack},  {5, UrgeTerm::kAttack}, {5, UrgeTerm::kSummon},
};
constexpr BandWeight kHideMiddleWeights[] = {
    {12, UrgeTerm::kNone},   {12, UrgeTerm::kNone},   {12, UrgeTerm::kNone},   {12, UrgeTerm::kNone},
    {20, UrgeTerm::kAttack}, {15, UrgeTerm::kAttack}, {15, UrgeTerm::kAttack}, {15, UrgeTerm::kSummon},
};
constexpr BandWeight kHideShortWeights[] = {
    {10, UrgeTerm::kNone},   {10, UrgeTerm::kNone},   {10, UrgeTerm::kNone},   {10, UrgeTerm::kNone},
    {10, UrgeTerm::kNone},   {20, UrgeTerm::kAttack}, {20, UrgeTerm::kAttack}, {20, UrgeTerm::kAttack},
    {20, UrgeTerm::kAttack}, {10, UrgeTerm::kSummon},
};

constexpr int32_t kAttackTransitionActs[] = {
    ShiragikuAct::HIDE_ATTACK,       ShiragikuAct::HIDE_WARP_ATTACK, ShiragikuAct::HIDE_STAND_GRAPPLE,
    ShiragikuAct::HIDE_WARP_STAND_GRAPPLE, ShiragikuAct::FAKE_SHIRAGIKU_MOVE_TO_ATTACK,
};

bool HideIsAtLeast(const Act::Blackboard& blackboard, float distance) { return TargetDistance(blackboard) >= distance; }
bool HideIsBelow(const Act::Blackboard& blackboard, float distance) { return TargetDistance(blackboard) < distance; }

// Fakes are summoned only in the solo mode, unsuppressed, and while no
// doll with hit points lives.
bool MaySummonFakes(const Act::Blackboard& blackboard)
{
    return IsInMode(blackboard, ShiragikuMode::SOLO) && !blackboard.FindBool(ActKey::SummonSuppressed) &&
           Character::CharacterManager::CountOfType(kDollType, true) == 0 &&
           Character::CharacterManager::CountOfType(kDoll2Type, true) == 0;
}

// The steps every hidden range selector takes after its weights.
int32_t PickHidden(Act::RandomBehaviorSelector& selector, Act::BehaviorNode* summonFake, Act::Blackboard& blackboard)
{
    if (!MaySummonFakes(blackboard))
        SetRoleWeight(summonFake, 0);
    if (blackboard.FindInt(ActKey::CounterC) == kHideFinalBattle &&
        blackboard.FindFloat(ActKey::HitPointRatio) <= kFinalBattleRatio) {
        int32_t& summon = blackboard.GetInt(ActKey::CounterD);
        summon = Math::AddClamped(summon, kFinalBattleSummonBonus);
    }
    return selector.RandomBehaviorSelector::Run(blackboard);
}

}  // namespace

bool HIDE_FACE_MODE::Check(Act::Blackboard& blackboard) { return IsFaceCovered(blackboard); }

bool HIDE_STAND::Check(Act::Blackboard& blackboard)
{
    return !IsRequested(blackboard, ShiragikuAct::HIDE_STAND) && IsFaceCovered(blackboard);
}
int32_t HIDE_STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_STAND, Draw(kHideStandTime));
    return Act::kBehaviorSuccess;
}

bool HIDE_TURN::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(ActKey::TargetAngle) > kHideTurnAngle; }
bool HIDE_TURN_MOVE_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) < kHideTurnAngle;
}
int32_t HIDE_TURN_MOVE_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_TURN_MOVE_LEFT, kHideTurnTime);
    return Act::kBehaviorSuccess;
}
bool HIDE_TURN_MOVE_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) > -kHideTurnAngle;
}
int32_t HIDE_TURN_MOVE_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_TURN_MOVE_RIGHT, kHideTurnTime);
    return Act::kBehaviorSuccess;
}

bool HIDE_MOVE_TO_TARGET::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kApproachRange); }
int32_t HIDE_MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_MOVE_TO_TARGET, Draw(kWalkTime));
    return Act::kBehaviorSuccess;
}

bool HIDE_FRONT_MOVE_WARP::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kHideFrontWarpRange); }
int32_t HIDE_FRONT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_FRONT_MOVE_WARP, Draw(kFrontWarpTime));
    SetWarp(blackboard, kHideFrontWarpAngle, Draw(kHideFrontWarpDistance));
    return Act::kBehaviorSuccess;
}

bool HIDE_BACK_MOVE_WARP::Check(Act::Blackboard& blackboard) { return HideIsBelow(blackboard, kHideBackOffRange); }
int32_t HIDE_BACK_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::HIDE_BACK_MOVE_WARP, Draw(kSideWarpTime), kHideBackWarpDistance,
                      kHideBackWarpAngle);
    return Act::kBehaviorSuccess;
}

bool HIDE_LEFT_MOVE_WARP::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kApproachRange); }
int32_t HIDE_LEFT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_LEFT_MOVE_WARP, Draw(kSideWarpTime));
    return Act::kBehaviorSuccess;
}
bool HIDE_RIGHT_MOVE_WARP::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kApproachRange); }
int32_t HIDE_RIGHT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_RIGHT_MOVE_WARP, Draw(kSideWarpTime));
    return Act::kBehaviorSuccess;
}

bool HIDE_PEEK::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kPeekRange); }
int32_t HIDE_PEEK::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, DrawCoin() == 1 ? ShiragikuAct::HIDE_PEEK_LEFT : ShiragikuAct::HIDE_PEEK_RIGHT, kPeekTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_ATTACK::Check(Act::Blackboard& blackboard)
{
    return IsFreeToAttack(blackboard) && HideIsBelow(blackboard, kHideAttackRange);
}
int32_t HIDE_ATTACK::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_ATTACK, kHideAttackTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_WARP_ATTACK::Check(Act::Blackboard& blackboard) { return IsFreeToAttack(blackboard); }
int32_t HIDE_WARP_ATTACK::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::HIDE_WARP_ATTACK, kHideAttackTime, kAttackWarpDistance,
                      kAttackWarpAngle);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_STAND_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return IsFreeToAttack(blackboard) && HideIsBelow(blackboard, kHideGrappleRange);
}
int32_t HIDE_STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, ShiragikuAct::HIDE_STAND_GRAPPLE, kGrappleTime);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_WARP_STAND_GRAPPLE::Check(Act::Blackboard& blackboard) { return IsFreeToAttack(blackboard); }
int32_t HIDE_WARP_STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::HIDE_WARP_STAND_GRAPPLE, kHideAttackTime, kAttackWarpDistance,
                      kAttackWarpAngle);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

bool HIDE_ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return IsCurrentActIn(blackboard, kAttackTransitionActs);
}
bool HIDE_ATTACK_TRANSITION_WARP::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kApproachRange); }
int32_t HIDE_ATTACK_TRANSITION_WARP::Run(Act::Blackboard& blackboard)
{
    RequestRandomWarp(blackboard, ShiragikuAct::HIDE_ATTACK_TRANSITION_WARP, Draw(kTransitionWarpTime),
                      kTransitionWarpDistance, kTransitionWarpAngle);
    return Act::kBehaviorSuccess;
}

bool HIDE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return HideIsAtLeast(blackboard, kHideLongBand); }
int32_t HIDE_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t weights[6];
    BandWeights(kLongWeights, RaiseUrges(blackboard, kLongSteps), weights);
    Weigh(weights);
    return PickHidden(*this, RoleNode(kSummonFake), blackboard);
}

bool HIDE_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return HideIsAtLeast(blackboard, kHideMiddleBand) && HideIsBelow(blackboard, kHideLongBand);
}
int32_t HIDE_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t weights[8];
    BandWeights(kHideMiddleWeights, RaiseUrges(blackboard, kHideMiddleSteps), weights);
    Weigh(weights);
    return PickHidden(*this, RoleNode(kSummonFake), blackboard);
}

bool HIDE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return HideIsBelow(blackboard, kHideMiddleBand); }
int32_t HIDE_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t weights[10];
    BandWeights(kHideShortWeights, RaiseUrges(blackboard, kHideShortSteps), weights);
    Weigh(weights);
    if (HideIsAtLeast(blackboard, kHideAttackRange))
        SetRoleWeight(RoleNode(kAttack), 0);
    return PickHidden(*this, RoleNode(kSummonFake), blackboard);
}

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior
