// The Checks of HAKOME_G's own gating composites: the ground mode, the
// transitions after an attack or a damage reaction, the reset warp and the
// rise out of water. The flying and crawl modes, the turn and the two
// weighting composites outside the range actions are those HAKOME_K has
// alike (shared/hakome_nodes.h).
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_g/hakome_g_selectors.h"
#include "qmgl/core/math/random_index.h"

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

bool IsInMode(const Act::Blackboard& bb, int32_t mode) { return bb.FindInt(K::BehaviorMode) == mode; }

bool WasAct(const Act::Blackboard& bb, int32_t act) { return bb.FindInt(K::CurrentAct) == act; }

}  // namespace

bool GROUND_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, M::GROUND); }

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

bool CRAWL_TO_FLYING_IN_WATER::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(K::GroundAttribute) > 0; }

}  // namespace CharacterAct::HAKOME_G_ComBehavior
