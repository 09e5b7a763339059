// The Checks and Runs of HAKOME_K's own composites. Every range decision
// raises the attack pressure (AttackPressure) by 5 and the warp pressure
// (SecondaryPressure) by 10; the attack warp's far weight follows the
// attack pressure and the warps' weights the warp pressure, so a long
// stretch of moving makes an attack warp or a warp ever likelier.
#include <cmath>

#include "act/blackboard.h"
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
// The turn starts beyond this angle off the facing (degrees).
constexpr float kTurnAngle = 60.0f;
// The counter attack goes straight in when the target is nearer than this
// and less than this far round from the head (degrees).
constexpr float kCounterReach = 400.0f;
constexpr float kCounterHeadAngle = 60.0f;
// A group member nearer than this crowds the ghost.
constexpr uint32_t kLeastGroup = 2;
constexpr float kCrowdDistance = 45.0f;
// The sectors of the crowding member's bearing (degrees): ahead, the sides, behind.
constexpr float kAheadSector = 30.0f;
constexpr float kBehindSector = 150.0f;
// The flying mode's range bound, and MOVE_NORMAL's (both by TargetDistance).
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

int32_t Weight(bool on) { return on ? 1 : 0; }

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

bool FLYING_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, M::FLYING); }
bool CRAWL_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, M::CRAWL); }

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

bool TURN_ACTION::Check(Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) > kTurnAngle;
}

bool COUNTER_ATTACK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(K::EngagingCount) == 0 && IsInMode(blackboard, M::FLYING);
}

int32_t COUNTER_ATTACK::Run(Act::Blackboard& blackboard)
{
    const bool straight = blackboard.FindFloat(K::TargetHorizontalDistance) < kCounterReach &&
                          blackboard.FindFloat(K::HeadSignedAngle) < kCounterHeadAngle;
    Weigh({Weight(!straight), Weight(straight)});
    return PriorityBehaviorSelector::Run(blackboard);
}

bool OVERLAP_CHECK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(K::GroupSize) >= kLeastGroup &&
           blackboard.FindFloat(K::NearestMemberDistance) < kCrowdDistance;
}

int32_t OVERLAP_CHECK::Run(Act::Blackboard& blackboard)
{
    // The member's bearing x picks the move: ahead (|x| <= 30) toward the
    // target, to its left (-150 < x < -30) left; the right and the back
    // sectors mirror these (30 < x < 150 right, |x| >= 150 back), where the
    // bounds as first written could never hold and always fell to the
    // approach.
    const float x = blackboard.FindFloat(K::NearestMemberAngle);
    Weigh({Weight(x >= -kAheadSector && x <= kAheadSector), Weight(x >= kBehindSector || x <= -kBehindSector),
           Weight(x > -kBehindSector && x < -kAheadSector), Weight(x > kAheadSector && x < kBehindSector)});
    return PriorityBehaviorSelector::Run(blackboard);
}

int32_t MOVE_NORMAL::Run(Act::Blackboard& blackboard)
{
    const bool approach = Distance(blackboard) >= kShortRange;
    Weigh({Weight(approach), Weight(!approach)});
    return RandomBehaviorSelector::Run(blackboard);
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
