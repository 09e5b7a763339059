// The Checks of HAKOME_G's gating composites: the mode subtrees, the
// transitions after an attack or a damage reaction, the reset warp, the
// turn and the rise out of water; and the two weighting composites that
// sit outside the range actions (COUNTER_ATTACK, OVERLAP_CHECK).
#include <cmath>

#include "act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_g/hakome_g_selectors.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::HAKOME_G_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::HakomeGAct;
namespace M = GroupF::HakomeGMode;

// After a damage reaction a crawling ghost rises one time in three.
constexpr int32_t kRiseChances = 3;
// A flying attack that left the target this far behind and away turns back.
constexpr float kLeftBehindAngle = 120.0f;
constexpr float kLeftBehindDistance = 300.0f;
// Two attacks in a row force a reset warp, as does a target this near or far.
constexpr int32_t kResetAttacks = 2;
constexpr float kResetNear = 100.0f;
constexpr float kResetFar = 700.0f;
// The turn starts beyond this angle off the facing (degrees).
constexpr float kTurnAngle = 60.0f;
// The counter attack goes straight in when the target is nearer than this
// and less than this far round from the head (degrees).
constexpr float kCounterReach = 400.0f;
constexpr float kCounterHeadAngle = 60.0f;
// A group member nearer than this crowds the ghost.
constexpr uint32_t kLeastGroup = 2;
constexpr float kCrowdDistance = 45.0f;
// The sectors of the crowding member's bearing (degrees): ahead, the sides,
// behind.
constexpr float kAheadSector = 30.0f;
constexpr float kBehindSector = 150.0f;

bool IsInMode(const Act::Blackboard& bb, int32_t mode) { return bb.FindInt(K::BehaviorMode) == mode; }

bool WasAct(const Act::Blackboard& bb, int32_t act) { return bb.FindInt(K::CurrentAct) == act; }

int32_t Weight(bool on) { return on ? 1 : 0; }

}  // namespace

bool FLYING_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, M::FLYING); }
bool GROUND_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, M::GROUND); }
bool CRAWL_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, M::CRAWL); }

bool DAMAGE_REACTION_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(K::CurrentAct);
    const bool afterDamage = act == A::DAMAGE_REACTION_DROPDOWN || act == A::DAMAGE_REACTION_GROUND ||
                             act == A::DAMAGE_REACTION_CRAWL;
    // The draw is taken only once everything else holds.
    return !blackboard.FindBool(K::PlayerAreaFlag) && afterDamage && IsInMode(blackboard, M::CRAWL) &&
           Math::RandomIndex(kRiseChances) == 0;
}

bool ATTACK_TRANSITION_TO_BACK::Check(Act::Blackboard& blackboard)
{
    return WasAct(blackboard, A::FLYING_ATTACK) && blackboard.FindFloat(K::TargetAngle) > kLeftBehindAngle &&
           blackboard.FindFloat(K::TargetHorizontalDistance) >= kLeftBehindDistance;
}

bool ATTACK_TRANSITION_TO_RESET::Check(Act::Blackboard& blackboard)
{
    const bool attacked = WasAct(blackboard, A::FLYING_ATTACK) || WasAct(blackboard, A::FLYING_ATTACK_BACK);
    return WasAct(blackboard, A::FLYING_DOWN_GRAPPLE) ||
           (blackboard.FindInt(K::ResetCounter) >= kResetAttacks && attacked);
}

bool CHECK_RESET_WARP::Check(Act::Blackboard& blackboard)
{
    const float distance = blackboard.FindFloat(K::TargetHorizontalDistance);
    return distance < kResetNear || distance >= kResetFar || blackboard.FindInt(K::ResetCounter) >= kResetAttacks;
}

bool TURN_ACTION::Check(Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) > kTurnAngle;
}

bool CRAWL_TO_FLYING_IN_WATER::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(K::GroundAttribute) > 0; }

bool COUNTER_ATTACK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(K::EngagingCount) == 0 && IsInMode(blackboard, M::FLYING);
}

int32_t COUNTER_ATTACK::Run(Act::Blackboard& blackboard)
{
    const bool straight = blackboard.FindFloat(K::TargetHorizontalDistance) < kCounterReach &&
                          blackboard.FindFloat(K::HeadSignedAngle) < kCounterHeadAngle;
    Weigh({Weight(!straight), Weight(straight)});
    int32_t& warpPressure = blackboard.GetInt(K::WarpPressure);
    warpPressure = Math::AddClamped(warpPressure, 1);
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

}  // namespace CharacterAct::HAKOME_G_ComBehavior
