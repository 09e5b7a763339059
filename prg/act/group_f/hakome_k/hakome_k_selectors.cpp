// The Checks and Runs of HAKOME_K's own composites. Every range decision
// raises the attack pressure (AttackPressure) by 5 and the warp pressure
// (SecondaryPressure) by 10; the attack warp's far weight follows the
// attack pressure and the warps' weights the warp pressure, so a long
// stretch of moving makes an attack warp or a warp ever likelier.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_k/hakome_k_selectors.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::HAKOME_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::HakomeKAct;
namespace M = GroupF::HakomeKMode;

// A flying attack that left the target this far behind and away turns back.
constexpr float kLeftBehindAngle = 120.0f;
constexpr float kLeftBehindDistance = 300.0f;
// Two attacks since the last reset force a reset warp, as does a target this far.
constexpr int32_t kResetAttacks = 2;
constexpr float kResetFar = 600.0f;
// The flying mode's range bound (by TargetDistance).
constexpr float kShortRange = 300.0f;
// The pressure steps of one range decision.
constexpr int32_t kAttackStep = 5;
constexpr int32_t kWarpStep = 10;
// The fixed weights and offsets of the range choices.
constexpr int32_t kLongMoveOffset = 20;
constexpr int32_t kLongSidewaysWeight = 40;
constexpr int32_t kLongUpDownWeight = 10;
constexpr int32_t kShortMoveWeight = 10;
constexpr int32_t kShortAttackWeight = 50;
constexpr int32_t kShortAttackWarpOffset = 10;
constexpr int32_t kShortWarpOffset = 20;

bool IsInMode(const Act::Blackboard& bb, int32_t mode) { return bb.FindInt(K::BehaviorMode) == mode; }

int32_t Plus(int32_t a, int32_t b) { return Math::AddClamped(a, b); }

float Distance(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }

// Raises both pressures by one decision's steps; answers the values before.
// They stop at the top of the range rather than wrap to negative weights.
struct Pressures {
    int32_t attack;
    int32_t warp;
};
Pressures Step(Act::Blackboard& bb)
{
    int32_t& attack = bb.GetInt(K::AttackPressure);
    int32_t& warp = bb.GetInt(K::SecondaryPressure);
    const Pressures before{attack, warp};
    attack = Plus(attack, kAttackStep);
    warp = Plus(warp, kWarpStep);
    return before;
}

}  // namespace

bool DAMAGE_REACTION_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return GroupF::ActIsOneOf(blackboard, {A::DAMAGE_REACTION_DROPDOWN, A::DAMAGE_REACTION_CRAWL}) &&
           IsInMode(blackboard, M::CRAWL);
}

bool ATTACK_TRANSITION_TO_BACK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(K::CurrentAct) == A::FLYING_ATTACK &&
           std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) > kLeftBehindAngle &&
           blackboard.FindFloat(K::TargetHorizontalDistance) > kLeftBehindDistance;
}

bool ATTACK_TRANSITION_TO_RESET::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(K::CurrentAct) == A::FLYING_DOWN_GRAPPLE ||
           (blackboard.FindInt(K::ResetCounter) >= kResetAttacks &&
            GroupF::ActIsOneOf(blackboard, {A::FLYING_ATTACK, A::FLYING_ATTACK_BACK, A::FLYING_GRAPPLE}));
}

bool CHECK_RESET_WARP::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetHorizontalDistance) > kResetFar ||
           blackboard.FindInt(K::ResetCounter) >= kResetAttacks;
}

bool FLYING_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kShortRange; }

int32_t FLYING_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard);
    Weigh({Plus(p.warp, kLongMoveOffset), kLongSidewaysWeight, kLongUpDownWeight, p.attack, p.warp});
    return RandomBehaviorSelector::Run(blackboard);
}

bool FLYING_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kShortRange; }

int32_t FLYING_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard);
    Weigh({kShortMoveWeight, kShortAttackWeight, Plus(p.warp, kShortAttackWarpOffset), Plus(p.warp, kShortWarpOffset)});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::HAKOME_K_ComBehavior
