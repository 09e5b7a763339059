// KUBITSURI_K's own combat-tree leaves (kubitsuri_k_nodes.h).
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_nodes.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::KUBITSURI_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::KubitsuriKAct;
namespace M = GroupF::KubitsuriKMode;

// A limit that only the movement's end conditions cut short.
constexpr float kLongTimer = 999.0f;
// The grapples' and the choke's reach.
constexpr float kChokeReach = 300.0f;
constexpr float kHangedDownReach = 600.0f;
constexpr float kGroundDownReach = 250.0f;
// The walks: backing off within 100, approaching from 200.
constexpr float kBackOffReach = 100.0f;
constexpr float kApproachFrom = 200.0f;
// The chance lasts 6 to 10 s.
constexpr float kChanceLeast = 6.0f;
constexpr float kChanceSpread = 4.0f;
// The side warps and the turn.
constexpr float kSideWarpTimer = 2.0f;
constexpr float kFaceTurnLeast = 1.8f;
constexpr float kFaceTurnLonger = 3.0f;
constexpr float kFaceUpTimer = 2.0f;
// The hurl warps last a second plus one per 180 degrees off the target's
// facing; they re-place 500 away, the hang-up warp 90 behind.
constexpr float kWarpPerDegree = 180.0f;
constexpr float kWarpLeast = 1.0f;
constexpr float kHurlWarpDistance = 500.0f;
constexpr float kHangUpWarpDistance = 90.0f;
constexpr float kHangUpWarpAngle = 180.0f;
// The hanging moves' timers.
constexpr float kSlideBackTimer = 2.5f;
constexpr float kDriftLeast = 11.0f;
constexpr float kDriftSpread = 4.0f;
constexpr float kHopsTimer = 10.0f;
constexpr float kSlideForwardTimer = 4.0f;
constexpr float kCircleLeast = 2.2f;
constexpr float kCircleSpread = 0.5999999f;
// The ground walks: back-off 1.7 or 4.7 s, approach 1.3 plus 0-3 x 4.3 s.
constexpr float kBackOffLeast = 1.7f;
constexpr float kBackOffLonger = 3.0f;
constexpr float kApproachLeast = 1.3f;
constexpr float kApproachStep = 4.3f;
constexpr int32_t kApproachWays = 4;

float Draw() { return qmx::math::RandomFloat(); }

int32_t Choose(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::CurrentAct) = act;
    bb.GetFloat(K::ActTimer) = timer;
    return Act::kBehaviorSuccess;
}

// An attack or grapple spends the attack pressure.
int32_t ChooseAttack(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::AttackPressure) = 0;
    return Choose(bb, act, timer);
}

float WarpTimer(Act::Blackboard& bb)
{
    return std::fabs(bb.GetFloat(K::SignedAngleFromTarget)) / kWarpPerDegree + kWarpLeast;
}

int32_t ChooseWarp(Act::Blackboard& bb, int32_t act, float distance)
{
    Choose(bb, act, WarpTimer(bb));
    bb.GetFloat(K::ActDistance) = distance;
    bb.GetFloat(K::ActHeight) = 0.0f;
    return Act::kBehaviorSuccess;
}

bool IsDead(const Act::Blackboard& bb) { return bb.FindInt(K::HitPoints) == 0; }

bool CanGrappleDown(const Act::Blackboard& bb, float reach)
{
    return bb.FindFloat(K::TargetDistance) < reach && bb.FindBool(K::TargetDown) && bb.FindUInt(K::EngagingCount) == 0;
}

}  // namespace

bool HANGED_DEAD_REACTION::Check(Act::Blackboard& bb) { return IsDead(bb) && bb.FindInt(K::BehaviorMode) != M::GROUND; }
int32_t HANGED_DEAD_REACTION::Run(Act::Blackboard& bb)
{
    return Choose(bb, Math::RandomIndex(2) == 0 ? A::HANGED_DEAD_REACTION_1 : A::HANGED_DEAD_REACTION_2, kLongTimer);
}

bool GROUND_DEAD_REACTION::Check(Act::Blackboard& bb) { return IsDead(bb) && bb.FindInt(K::BehaviorMode) == M::GROUND; }
int32_t GROUND_DEAD_REACTION::Run(Act::Blackboard& bb) { return Choose(bb, A::GROUND_DEAD_REACTION, kLongTimer); }

bool HANGED_HURL_ATTACK::Check(Act::Blackboard&) { return true; }
int32_t HANGED_HURL_ATTACK::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::HANGED_HURL_ATTACK, kLongTimer); }

bool CHOKING_GRAPPLE::Check(Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance) <= kChokeReach; }
int32_t CHOKING_GRAPPLE::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::CHOKING_GRAPPLE, kLongTimer); }

bool CHANCE::Check(Act::Blackboard&) { return true; }
int32_t CHANCE::Run(Act::Blackboard& bb) { return Choose(bb, A::CHANCE, kChanceLeast + kChanceSpread * Draw()); }

bool GROUND_MOVE_WARP::Check(Act::Blackboard&) { return true; }
int32_t GROUND_MOVE_WARP::Run(Act::Blackboard& bb) { return Choose(bb, A::GROUND_MOVE_WARP, kLongTimer); }

bool HANGED_MOVE_WARP_LEFT::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_WARP_LEFT::Run(Act::Blackboard& bb)
{
    bb.GetFloat(K::ActDistance) = bb.GetFloat(K::TargetHorizontalDistance);
    return Choose(bb, A::HANGED_MOVE_WARP_LEFT, kSideWarpTimer);
}

bool HANGED_MOVE_WARP_RIGHT::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_WARP_RIGHT::Run(Act::Blackboard& bb)
{
    bb.GetFloat(K::ActDistance) = bb.GetFloat(K::TargetHorizontalDistance);
    return Choose(bb, A::HANGED_MOVE_WARP_RIGHT, kSideWarpTimer);
}

bool FACE_TO_TARGET::Check(Act::Blackboard& bb) { return bb.FindBool(K::FinderCircleFlag); }
int32_t FACE_TO_TARGET::Run(Act::Blackboard& bb)
{
    return ChooseAttack(bb, A::FACE_TO_TARGET, kFaceTurnLeast + kFaceTurnLonger * Math::RandomIndex(2));
}

bool HANGED_DOWN_GRAPPLE::Check(Act::Blackboard& bb) { return CanGrappleDown(bb, kHangedDownReach); }
int32_t HANGED_DOWN_GRAPPLE::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::HANGED_DOWN_GRAPPLE, kLongTimer); }

bool FACE_UP::Check(Act::Blackboard&) { return true; }
int32_t FACE_UP::Run(Act::Blackboard& bb) { return Choose(bb, A::FACE_UP, kFaceUpTimer); }

// The angle stays that of the warp before.
bool HANGED_HURL_ATTACK_WARP::Check(Act::Blackboard&) { return true; }
int32_t HANGED_HURL_ATTACK_WARP::Run(Act::Blackboard& bb)
{
    return ChooseWarp(bb, A::HANGED_HURL_ATTACK_WARP, kHurlWarpDistance);
}

bool HANG_UP_GRAPPLE_WARP::Check(Act::Blackboard&) { return true; }
int32_t HANG_UP_GRAPPLE_WARP::Run(Act::Blackboard& bb)
{
    ChooseWarp(bb, A::HANG_UP_GRAPPLE_WARP, kHangUpWarpDistance);
    bb.GetFloat(K::ActAngle) = kHangUpWarpAngle;
    return Act::kBehaviorSuccess;
}

bool HANGED_HURL_ATTACK_MOVE_WARP::Check(Act::Blackboard&) { return true; }
int32_t HANGED_HURL_ATTACK_MOVE_WARP::Run(Act::Blackboard& bb)
{
    return ChooseWarp(bb, A::HANGED_HURL_ATTACK_MOVE_WARP, kHurlWarpDistance);
}

bool HANGED_MOVE_SLIDE_BACK::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_SLIDE_BACK::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::HANGED_MOVE_SLIDE_BACK, kSlideBackTimer);
}

bool HANGED_MOVE_TO_TARGET::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_TO_TARGET::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::HANGED_MOVE_TO_TARGET, kDriftLeast + kDriftSpread * Draw());
}

bool HANGED_CLOSE_TO_TARGET_WARP::Check(Act::Blackboard&) { return true; }
int32_t HANGED_CLOSE_TO_TARGET_WARP::Run(Act::Blackboard& bb)
{
    bb.GetFloat(K::ActDistance) = bb.GetFloat(K::TargetHorizontalDistance);
    return Choose(bb, A::HANGED_CLOSE_TO_TARGET_WARP, kHopsTimer);
}

bool HANGED_MOVE_SLIDE_FORWARD::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_SLIDE_FORWARD::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::HANGED_MOVE_SLIDE_FORWARD, kSlideForwardTimer);
}

bool HANGED_MOVE_SLIDE_LEFT::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_SLIDE_LEFT::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::HANGED_MOVE_SLIDE_LEFT, kCircleLeast + kCircleSpread * Draw());
}

bool HANGED_MOVE_SLIDE_RIGHT::Check(Act::Blackboard&) { return true; }
int32_t HANGED_MOVE_SLIDE_RIGHT::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::HANGED_MOVE_SLIDE_RIGHT, kCircleLeast + kCircleSpread * Draw());
}

bool GROUND_DOWN_GRAPPLE::Check(Act::Blackboard& bb) { return CanGrappleDown(bb, kGroundDownReach); }
int32_t GROUND_DOWN_GRAPPLE::Run(Act::Blackboard& bb) { return ChooseAttack(bb, A::GROUND_DOWN_GRAPPLE, kLongTimer); }

bool GROUND_MOVE_BACK::Check(Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance) < kBackOffReach; }
int32_t GROUND_MOVE_BACK::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::GROUND_MOVE_BACK, kBackOffLeast + kBackOffLonger * Math::RandomIndex(2));
}

bool GROUND_MOVE_TO_TARGET::Check(Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance) >= kApproachFrom; }
int32_t GROUND_MOVE_TO_TARGET::Run(Act::Blackboard& bb)
{
    return Choose(bb, A::GROUND_MOVE_TO_TARGET, kApproachLeast + kApproachStep * Math::RandomIndex(kApproachWays));
}

}  // namespace CharacterAct::KUBITSURI_K_ComBehavior
