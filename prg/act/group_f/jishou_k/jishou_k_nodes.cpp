// The Checks and Runs of JISHOU_K's own nodes. Without a knife every range
// decision raises the knife pressure (BackOffCount), which opens the warp
// that puts the knife at the neck (WARP_DRAW_KNIFE) from 4 decisions on
// (3 at long range); the short and middle decisions also raise the attack
// pressure (AttackPressure), which the feints, attacks and dashes weigh by.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/jishou_k/jishou_k_nodes.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::JISHOU_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace M = GroupF::JishouKMode;

// The range bounds (TargetDistance), and the counters' (the horizontal one).
constexpr float kShortRange = 300.0f;
constexpr float kMiddleRange = 600.0f;
// The pressure steps: a short or middle decision, a long-range counter.
constexpr int32_t kAttackStep = 3;
constexpr int32_t kCounterStep = 20;
// The knife warp weighs 50 per knife pressure, less 150 (100 at long range).
constexpr int32_t kKnifeWarpPerPressure = 50;
constexpr int32_t kKnifeWarpNear = -150;
constexpr int32_t kKnifeWarpFar = -100;
// The range tables' fixed weights and the offsets added to the pressure.
constexpr int32_t kShortBackOff = 5;
constexpr int32_t kFeintRightWeight = 5;
constexpr int32_t kShortFeint = 30;
constexpr int32_t kShortAttack = 20;
constexpr int32_t kApproachWeight = 20;
constexpr int32_t kMiddleFeint = 35;
constexpr int32_t kMiddleDash = 20;
// The neck mode: right after the knife warp no warp, and the feint likelier.
constexpr int32_t kNeckWarp = 55;
constexpr int32_t kNeckFeint = 10;
constexpr int32_t kNeckFeintAfterWarp = 65;
// The knife warp: 300 behind the target, within 30 degrees, for 2 s.
constexpr float kKnifeWarpTime = 2.0f;
constexpr float kKnifeWarpDistance = 300.0f;
constexpr float kKnifeWarpBehind = 180.0f;
constexpr float kKnifeWarpSpread = 60.0f;
constexpr float kKnifeWarpOffset = -30.0f;
// The move warps: away 1 to 2 s and 300 to 600 after an approach, 0.5 to
// 3 s and 700 to 900 after a back-off.
constexpr float kFrontTime = 1.0f;
constexpr float kFrontTimeSpread = 1.0f;
constexpr float kFrontDistance = 300.0f;
constexpr float kFrontDistanceSpread = 300.0f;
constexpr float kBackTime = 0.5f;
constexpr float kBackTimeSpread = 2.5f;
constexpr float kBackDistance = 700.0f;
constexpr float kBackDistanceSpread = 200.0f;

float Distance(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }
float Horizontal(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetHorizontalDistance); }
int32_t Plus(int32_t a, int32_t b) { return Math::AddClamped(a, b); }

// Raises the pressures by one decision's steps; answers the values before.
struct Pressures {
    int32_t attack;
    int32_t knife;
};
Pressures Step(Act::Blackboard& bb, int32_t attackStep)
{
    int32_t& attack = bb.GetInt(K::AttackPressure);
    int32_t& knife = bb.GetInt(K::BackOffCount);
    const Pressures before{attack, knife};
    attack = Plus(attack, attackStep);
    knife = Plus(knife, 1);
    return before;
}

int32_t KnifeWarpWeight(int32_t knife, int32_t offset)
{
    return Math::ClampToInt32(int64_t{knife} * kKnifeWarpPerPressure + offset);
}

// A move warp: its time and distance, two draws (the time's first).
void ChooseMoveWarp(Act::Blackboard& bb, float time, float timeSpread, float distance, float distanceSpread)
{
    GroupF::SetAct(bb, KA::MOVE_WARP, time + timeSpread * qmx::math::RandomFloat());
    bb.GetFloat(K::ActDistance) = distance + distanceSpread * qmx::math::RandomFloat();
}

}  // namespace

int32_t DRAW_KNIFE::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, KA::DRAW_KNIFE, GroupF::kLongActTime);
    blackboard.GetInt(K::BackOffCount) = 0;
    return Act::kBehaviorSuccess;
}

int32_t WARP_DRAW_KNIFE::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, KA::WARP_DRAW_KNIFE, kKnifeWarpTime);
    blackboard.GetFloat(K::ActDistance) = kKnifeWarpDistance;
    blackboard.GetFloat(K::ActAngle) = kKnifeWarpBehind + (kKnifeWarpSpread * qmx::math::RandomFloat() + kKnifeWarpOffset);
    blackboard.GetFloat(K::ActHeight) = 0.0f;
    return Act::kBehaviorSuccess;
}

bool FRONT_MOVE_WARP::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(K::CurrentAct) == KA::MOVE_TO_TARGET;
}

int32_t FRONT_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    ChooseMoveWarp(blackboard, kFrontTime, kFrontTimeSpread, kFrontDistance, kFrontDistanceSpread);
    return Act::kBehaviorSuccess;
}

bool BACK_MOVE_WARP::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(K::CurrentAct) == KA::MOVE_BACK; }

int32_t BACK_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    ChooseMoveWarp(blackboard, kBackTime, kBackTimeSpread, kBackDistance, kBackDistanceSpread);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(K::EngagingCount) == 0 &&
           !GroupF::ActIsOneOf(blackboard, {KA::MORROW_REACTION, KA::DAMAGE_REACTION, KA::DASH_GRAPPLE,
                                            KA::DASH_GRAPPLE_IMMEDIATE, KA::DOWN_GRAPPLE, KA::SUICIDE_GRAPPLE,
                                            KA::DRAW_KNIFE});
}

bool SHORT_RANGE_COUNTER::Check(Act::Blackboard& blackboard) { return Horizontal(blackboard) < kShortRange; }
bool MIDDLE_RANGE_COUNTER::Check(Act::Blackboard& blackboard) { return Horizontal(blackboard) < kMiddleRange; }

int32_t LONG_RANGE_COUNTER::Run(Act::Blackboard& blackboard)
{
    int32_t& attack = blackboard.GetInt(K::AttackPressure);
    attack = Plus(attack, kCounterStep);
    return RandomBehaviorSelector::Run(blackboard);
}

bool CHECK_RESET_WARP::Check(Act::Blackboard& blackboard) { return Distance(blackboard) > GroupF::kJishouResetFar; }

bool KNIFE_MODE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kShortRange; }
bool KNIFE_MODE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kShortRange; }

bool NECK_MODE::Check(Act::Blackboard& blackboard) { return GroupF::ModeOf(blackboard) == M::NECK_KNIFE; }

int32_t NECK_MODE::Run(Act::Blackboard& blackboard)
{
    // The draw keeps its construction weight.
    const bool afterKnifeWarp = blackboard.FindInt(K::ActAtStepStart) == KA::WARP_DRAW_KNIFE;
    SetRoleWeight(RoleNode(kWarpRandom), afterKnifeWarp ? 0 : kNeckWarp);
    SetRoleWeight(RoleNode(kFeintAttack), afterKnifeWarp ? kNeckFeintAfterWarp : kNeckFeint);
    return RandomBehaviorSelector::Run(blackboard);
}

bool NORMAL_MODE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kShortRange; }

int32_t NORMAL_MODE_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep);
    Weigh({KnifeWarpWeight(p.knife, kKnifeWarpNear), kShortBackOff, kFeintRightWeight, Plus(p.attack, kShortFeint),
           Plus(p.attack, kShortAttack)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool NORMAL_MODE_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = Distance(blackboard);
    return d >= kShortRange && d < kMiddleRange;
}

int32_t NORMAL_MODE_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep);
    Weigh({KnifeWarpWeight(p.knife, kKnifeWarpNear), kApproachWeight, kFeintRightWeight,
           Plus(p.attack, kMiddleFeint), Plus(p.attack, kMiddleDash), Plus(p.attack, kMiddleDash)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool NORMAL_MODE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kMiddleRange; }

int32_t NORMAL_MODE_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, 0);
    Weigh({KnifeWarpWeight(p.knife, kKnifeWarpFar), kApproachWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::JISHOU_K_ComBehavior
