// KUBITSURI_G's own combat-tree leaves (kubitsuri_g_nodes.h).
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_nodes.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::KUBITSURI_G_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::KubitsuriGAct;
namespace M = GroupF::KubitsuriGMode;

// A limit that only the movement's end conditions cut short.
constexpr float kLongTimer = 999.0f;
// The reaches of the attacks and the down grapple.
constexpr float kAttackReach = 300.0f;
constexpr float kDownGrappleReach = 250.0f;
// The walk toward the target from 200 on.
constexpr float kApproachFrom = 200.0f;
// The chance lasts 8 to 12 s.
constexpr float kChanceLeast = 8.0f;
constexpr float kChanceSpread = 4.0f;
// The walks: 1.3 or 5.6 s toward or at random, 1.7 or 4.7 s back.
constexpr float kWalkLeast = 1.3f;
constexpr float kWalkLonger = 4.3f;
constexpr float kBackLeast = 1.7f;
constexpr float kBackLonger = 3.0f;
// The move warps: 1-2 s; out of a walk toward the target 300-600 away,
// behind it (180 within 15 degrees) or before it (within 22.5) at even
// chances; out of a back-off 700-900 away before it.
constexpr float kMoveWarpLeast = 1.0f;
constexpr float kFrontNearest = 300.0f;
constexpr float kFrontSpread = 300.0f;
constexpr float kBehindSpread = 30.0f;
constexpr float kBehindOffset = 180.0f - 15.0f;
constexpr float kBeforeSpread = 45.0f;
constexpr float kBeforeOffset = -22.5f;
constexpr float kBackNearest = 700.0f;
constexpr float kBackSpread = 200.0f;
// The reset warp: far off, a timer shorter than the vanish, 1700-2300 away.
constexpr float kResetBeyond = 2500.0f;
constexpr float kResetTimer = 0.3f;
constexpr float kResetNearest = 1700.0f;
constexpr float kResetSpread = 600.0f;

float Draw() { return qmx::math::RandomFloat(); }

int32_t Choose(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::CurrentAct) = act;
    bb.GetFloat(K::ActTimer) = timer;
    return Act::kBehaviorSuccess;
}

int32_t ChooseAttack(Act::Blackboard& bb, int32_t act)
{
    bb.GetInt(K::AttackPressure) = 0;
    return Choose(bb, act, kLongTimer);
}

int32_t ChooseWalk(Act::Blackboard& bb, int32_t act, float least, float longer)
{
    bb.GetInt(K::SecondaryPressure) = 0;
    return Choose(bb, act, least + longer * static_cast<float>(Math::RandomIndex(2)));
}

bool IsDead(const Act::Blackboard& bb) { return bb.FindInt(K::HitPoints) == 0; }
bool IsHanging(const Act::Blackboard& bb) { return bb.FindInt(K::BehaviorMode) == M::FLYING; }
bool WasAct(const Act::Blackboard& bb, int32_t act) { return bb.FindInt(K::CurrentAct) == act; }
bool InReach(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance) <= kAttackReach; }

}  // namespace

bool HANGED_DEAD_REACTION::Check(Act::Blackboard& bb) { return IsDead(bb) && IsHanging(bb); }
int32_t HANGED_DEAD_REACTION::Run(Act::Blackboard& bb) { return Choose(bb, A::HANGED_DEAD_REACTION, kLongTimer); }

// The tree never chooses it; the act comes only from elsewhere.
bool GROUND_MORROW_REACTION::Check(Act::Blackboard&) { return false; }
int32_t GROUND_MORROW_REACTION::Run(Act::Blackboard& bb) { return Choose(bb, A::GROUND_MORROW_REACTION, kLongTimer); }

bool GROUND_DEAD_REACTION::Check(Act::Blackboard& bb) { return IsDead(bb) && !IsHanging(bb); }
int32_t GROUND_DEAD_REACTION::Run(Act::Blackboard& bb) { return Choose(bb, A::GROUND_DEAD_REACTION, kLongTimer); }

bool CHANCE::Check(Act::Blackboard&) { return true; }
int32_t CHANCE::Run(Act::Blackboard& bb)
{
    Choose(bb, A::CHANCE, kChanceLeast + kChanceSpread * Draw());
    bb.GetInt(K::SecondaryPressure) = 0;
    bb.GetInt(K::WarpPressure) = 0;
    return Act::kBehaviorSuccess;
}

bool CHOKING_GRAPPLE::Check(Act::Blackboard& bb) { return InReach(bb); }
int32_t CHOKING_GRAPPLE::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::CHOKING_GRAPPLE); }

bool GROUND_ATTACK::Check(Act::Blackboard& bb) { return InReach(bb); }
int32_t GROUND_ATTACK::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::GROUND_ATTACK); }

bool GROUND_DROP_ATTACK::Check(Act::Blackboard&) { return true; }
int32_t GROUND_DROP_ATTACK::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::GROUND_DROP_ATTACK); }

bool HANGED_DASH_ATTACK::Check(Act::Blackboard&) { return true; }
int32_t HANGED_DASH_ATTACK::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::HANGED_DASH_ATTACK); }

bool HANGED_DASH_ATTACK_IMMEDIATE::Check(Act::Blackboard&) { return true; }
int32_t HANGED_DASH_ATTACK_IMMEDIATE::Run(Act::Blackboard& bb)
{
    return ChooseAttack(bb, A::HANGED_DASH_ATTACK_IMMEDIATE);
}

bool GROUND_DOWN_GRAPPLE::Check(Act::Blackboard& bb)
{
    return bb.FindFloat(K::TargetDistance) < kDownGrappleReach && bb.FindBool(K::TargetDown) &&
           bb.FindUInt(K::EngagingCount) == 0;
}
int32_t GROUND_DOWN_GRAPPLE::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::GROUND_DOWN_GRAPPLE); }

bool GROUND_MOVE_TO_TARGET::Check(Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance) >= kApproachFrom; }
int32_t GROUND_MOVE_TO_TARGET::Run(Act::Blackboard& bb)
{
    return ChooseWalk(bb, A::GROUND_MOVE_TO_TARGET, kWalkLeast, kWalkLonger);
}

bool GROUND_MOVE_BACK::Check(Act::Blackboard&) { return true; }
int32_t GROUND_MOVE_BACK::Run(Act::Blackboard& bb) { return ChooseWalk(bb, A::GROUND_MOVE_BACK, kBackLeast, kBackLonger); }

bool GROUND_MOVE_RANDOM::Check(Act::Blackboard&) { return true; }
int32_t GROUND_MOVE_RANDOM::Run(Act::Blackboard& bb)
{
    return ChooseWalk(bb, A::GROUND_MOVE_RANDOM, kWalkLeast, kWalkLonger);
}

bool GROUND_FRONT_MOVE_WARP::Check(Act::Blackboard& bb) { return WasAct(bb, A::GROUND_MOVE_TO_TARGET); }
int32_t GROUND_FRONT_MOVE_WARP::Run(Act::Blackboard& bb)
{
    // Four draws: the timer, the distance, the side, the angle.
    Choose(bb, A::GROUND_MOVE_WARP, kMoveWarpLeast + Draw());
    bb.GetFloat(K::ActDistance) = kFrontNearest + kFrontSpread * Draw();
    const bool behind = Math::RandomIndex(2) != 0;
    bb.GetFloat(K::ActAngle) = behind ? kBehindSpread * Draw() + kBehindOffset : kBeforeSpread * Draw() + kBeforeOffset;
    bb.GetInt(K::WarpPressure) = 0;
    return Act::kBehaviorSuccess;
}

bool GROUND_BACK_MOVE_WARP::Check(Act::Blackboard& bb) { return WasAct(bb, A::GROUND_MOVE_BACK); }
int32_t GROUND_BACK_MOVE_WARP::Run(Act::Blackboard& bb)
{
    Choose(bb, A::GROUND_MOVE_WARP, kMoveWarpLeast + Draw());
    bb.GetFloat(K::ActDistance) = kBackNearest + kBackSpread * Draw();
    bb.GetFloat(K::ActAngle) = kBeforeSpread * Draw() + kBeforeOffset;
    bb.GetInt(K::WarpPressure) = 0;
    return Act::kBehaviorSuccess;
}

// Its timer runs out before the warp's vanish is over, so the stand that
// follows makes the ghost reappear where it stood.
bool GROUND_RESET_WARP::Check(Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance) > kResetBeyond; }
int32_t GROUND_RESET_WARP::Run(Act::Blackboard& bb)
{
    Choose(bb, A::GROUND_MOVE_WARP, kResetTimer);
    bb.GetFloat(K::ActDistance) = kResetNearest + kResetSpread * Draw();
    bb.GetInt(K::WarpPressure) = 0;
    return Act::kBehaviorSuccess;
}

bool WARP_DROP_FAKE::Check(Act::Blackboard&) { return true; }
int32_t WARP_DROP_FAKE::Run(Act::Blackboard& bb)
{
    Choose(bb, A::WARP_DROP_FAKE, kLongTimer);
    bb.GetInt(K::SecondaryPressure) = 0;
    bb.GetInt(K::WarpPressure) = 0;
    return Act::kBehaviorSuccess;
}

// Never twice in a row.
bool LOOK_AROUND::Check(Act::Blackboard& bb)
{
    return !WasAct(bb, A::LOOK_AROUND_A) && !WasAct(bb, A::LOOK_AROUND_B);
}
int32_t LOOK_AROUND::Run(Act::Blackboard& bb)
{
    return Choose(bb, Math::RandomIndex(2) != 0 ? A::LOOK_AROUND_B : A::LOOK_AROUND_A, kLongTimer);
}

}  // namespace CharacterAct::KUBITSURI_G_ComBehavior
