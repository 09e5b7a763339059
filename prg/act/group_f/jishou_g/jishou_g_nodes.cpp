// The Checks and Runs of JISHOU_G's own nodes. The range actions raise the
// attack pressure (AttackPressure) and, in the living form, the suicide
// pressure (SecondaryPressure); a set FinderCircleFlag adds 50 to the
// ghost form's feint, dash grapple and dash attack weights.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/jishou_g/jishou_g_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::JISHOU_G_ComBehavior {
namespace {

namespace K = KeysF;
namespace M = GroupF::JishouGMode;

// The range bounds (TargetDistance).
constexpr float kShortRange = 300.0f;
constexpr float kMiddleRange = 500.0f;
// A counter answers a target nearer than this (horizontally).
constexpr float kCounterReach = 500.0f;
// The ghost form warps away after this many attacks.
constexpr int32_t kResetAttacks = 4;
// The steps of the pressures, and the Finder circle's bonus.
constexpr int32_t kSmallStep = 5;
constexpr int32_t kLargeStep = 10;
constexpr int32_t kCircleBonus = 50;
// The range tables' fixed weights and the offsets added to the pressures:
// the ghost form's back-off, approaches and feint to the right, its
// feints, dash grapples and dash attacks; the living form's back-off and
// approaches, its dash grapple, attack and suicide.
constexpr int32_t kGhostBackOff = 10;
constexpr int32_t kGhostMiddleApproach = 10;
constexpr int32_t kGhostMiddleFeintRight = 5;
constexpr int32_t kGhostLongApproach = 70;
constexpr int32_t kGhostFeint = 30;
constexpr int32_t kGhostShortDash = 40;
constexpr int32_t kGhostMiddleGrapple = 25;
constexpr int32_t kGhostLongFeintRight = 20;
constexpr int32_t kGhostLongDash = 10;
constexpr int32_t kLivingBackOff = 20;
constexpr int32_t kLivingSuicidePerBackOff = 10;
constexpr int32_t kLivingShortSuicide = -10;
constexpr int32_t kLivingMiddleApproach = 10;
constexpr int32_t kLivingMiddleGrapple = 40;
constexpr int32_t kLivingMiddleSuicide = -20;
constexpr int32_t kLivingMiddleAttack = -10;
constexpr int32_t kLivingLongApproach = 40;
constexpr int32_t kLivingLongSuicide = -10;

int32_t Plus(int32_t a, int32_t b) { return Math::AddClamped(a, b); }

float Distance(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }

// Raises the pressures by one decision's steps; answers the values before.
struct Pressures {
    int32_t attack;
    int32_t suicide;
};
Pressures Step(Act::Blackboard& bb, int32_t attackStep, int32_t suicideStep)
{
    int32_t& attack = bb.GetInt(K::AttackPressure);
    int32_t& suicide = bb.GetInt(K::SecondaryPressure);
    const Pressures before{attack, suicide};
    attack = Plus(attack, attackStep);
    suicide = Plus(suicide, suicideStep);
    return before;
}

// `base` plus the circle's bonus while the Finder circle holds the ghost.
int32_t WithCircle(const Act::Blackboard& bb, int32_t base)
{
    return bb.FindBool(K::FinderCircleFlag) ? Plus(base, kCircleBonus) : base;
}

}  // namespace

int32_t SUICIDE::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, JA::SUICIDE, GroupF::kLongActTime);
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::BackOffCount) = 0;
    return Act::kBehaviorSuccess;
}

bool DAMAGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    return GroupF::ModeOf(blackboard) != M::LIVE && blackboard.FindUInt(K::EngagingCount) == 0 &&
           blackboard.FindFloat(K::TargetHorizontalDistance) < kCounterReach &&
           !GroupF::ActIsOneOf(blackboard, {JA::DAMAGE_REACTION, JA::DASH_GRAPPLE, JA::DASH_GRAPPLE_IMMEDIATE,
                                            JA::DOWN_GRAPPLE, JA::LIVE_DASH_GRAPPLE, JA::SUICIDE});
}

bool DAMAGE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return GroupF::ActIsOneOf(blackboard, {JA::MORROW_REACTION, JA::DAMAGE_REACTION}) &&
           GroupF::ModeOf(blackboard) == M::LIVE && blackboard.FindInt(K::SecondaryPressure) >= 1;
}

bool CHECK_RESET_WARP::Check(Act::Blackboard& blackboard)
{
    return Distance(blackboard) > GroupF::kJishouResetFar ||
           (GroupF::ModeOf(blackboard) == M::SUICIDED && blackboard.FindInt(K::KindCounter) >= kResetAttacks);
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(K::CurrentAct);
    return !blackboard.FindBool(K::TargetDown) && act >= JA::ATTACK && act <= JA::LIVE_DASH_GRAPPLE;
}

bool SUICIDED_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kShortRange; }

int32_t SUICIDED_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kSmallStep, 0);
    const int32_t feint = WithCircle(blackboard, Plus(p.attack, kGhostFeint));
    Weigh({kGhostBackOff, feint, feint, WithCircle(blackboard, Plus(p.attack, kGhostShortDash))});
    return RandomBehaviorSelector::Run(blackboard);
}

bool SUICIDED_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kMiddleRange; }

int32_t SUICIDED_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kSmallStep, 0);
    const int32_t feint = WithCircle(blackboard, Plus(p.attack, kGhostFeint));
    Weigh({kGhostMiddleApproach, kGhostMiddleFeintRight, feint,
           WithCircle(blackboard, Plus(p.attack, kGhostMiddleGrapple)), feint});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t SUICIDED_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kSmallStep, 0);
    Weigh({kGhostLongApproach, Plus(p.attack, kGhostLongFeintRight),
           WithCircle(blackboard, Plus(p.attack, kGhostLongDash))});
    return RandomBehaviorSelector::Run(blackboard);
}

bool LIVE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kShortRange; }

int32_t LIVE_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    Step(blackboard, kLargeStep, kSmallStep);
    const int32_t backOffs = blackboard.FindInt(K::BackOffCount);
    Weigh({kLivingBackOff,
           Math::ClampToInt32(int64_t{backOffs} * kLivingSuicidePerBackOff + kLivingShortSuicide)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool LIVE_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = Distance(blackboard);
    return d >= kShortRange && d < kMiddleRange;
}

int32_t LIVE_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kSmallStep, kSmallStep);
    Weigh({kLivingMiddleApproach, Plus(p.attack, kLivingMiddleGrapple), Plus(p.suicide, kLivingMiddleSuicide),
           Plus(p.attack, kLivingMiddleAttack)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool LIVE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kMiddleRange; }

int32_t LIVE_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kLargeStep, kSmallStep);
    // The dash grapple weighs with the raised pressure.
    Weigh({kLivingLongApproach, Plus(p.attack, kLargeStep), Plus(p.suicide, kLivingLongSuicide)});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::JISHOU_G_ComBehavior
