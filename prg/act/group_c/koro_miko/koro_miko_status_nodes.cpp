// KORO_MIKO's status, mode and reaction nodes: a running move state holds
// the decision while the awareness gauge moves, the gauge switches the
// modes, stuns, death and shots interrupt, and the follow-ups chained to a
// move state that just ended.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_node_steps.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"
#include "qmx/math/random.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

// A busy target beyond this horizontal distance is grappled by a warp;
// within it, it only fills the gauge.
constexpr float kBusyWarpDistance = 500.0f;
// A stun during the double attack with more than this left knocks down.
constexpr float kDownTimeLeft = 1.5f;
constexpr DrawSpan kDownTime{5.0f, 15.0f};
constexpr float kReactionTime = 10.0f;
constexpr float kDeadReactionTime = 10.0f;
// A shot's counter-attack: the weights, the range of the first two, and
// the odds (int(5 r) at most 2: three ways in five).
constexpr int32_t kShotAttackWeight = 40;
constexpr int32_t kShotGrappleWeight = 30;
constexpr int32_t kShotDoubleAttackWeight = 30;
constexpr float kShotCloseRange = 350.0f;
constexpr int32_t kShotOddsWays = 5;
constexpr int32_t kShotOddsLastYes = 2;
// The float and the random warp.
constexpr DrawSpan kFloatTime{5.0f, 5.0f};
constexpr DrawSpan kWarpRandomTime{0.5f, 1.5f};
constexpr DrawSpan kWarpRandomDistance{50.0f, 450.0f};
constexpr DrawSpan kWarpRandomBearing{90.0f, -45.0f};

// The states a shot does not answer with a counter-attack: the attacks and
// grapples.
bool IsAttacking(int32_t state) { return state >= KoroState::ATTACK && state <= KoroState::DOWN_GRAPPLE; }

int32_t RunNoticeStatus(Act::Blackboard& bb)
{
    int32_t& gauge = bb.GetInt(KeysBC::ModeCounter);
    if (gauge >= 0)
        --gauge;
    const float distance = bb.GetFloat(KeysBC::HorizontalDistanceToTarget);
    const bool busy = bb.GetBool(KeysBC::TargetBusy);
    if (distance < kBusyWarpDistance && busy)
        gauge = kGaugeFull;
    if (distance > kBusyWarpDistance && busy) {
        gauge = kGaugeFull;
        bb.GetInt(KeysBC::Mode) = KoroMode::WARP_GRAPPLE;
        return Act::kBehaviorFailure;
    }
    return Act::kBehaviorSuccess;
}

int32_t RunFreeStatus(Act::Blackboard& bb)
{
    int32_t& gauge = bb.GetInt(KeysBC::ModeCounter);
    if (gauge <= kGaugeFull)
        ++gauge;
    int32_t& variant = bb.GetInt(KeysBC::ActionVariant);
    if (variant != 0)
        return Act::kBehaviorSuccess;
    const float distance = bb.GetFloat(KeysBC::HorizontalDistanceToTarget);
    const bool busy = bb.GetBool(KeysBC::TargetBusy);
    if (distance < kBusyWarpDistance && gauge < kGaugeFull && busy) {
        gauge = kGaugeFull;
        variant = 1;
    } else if (distance > kBusyWarpDistance && gauge < kGaugeFull && busy) {
        bb.GetInt(KeysBC::Mode) = KoroMode::WARP_GRAPPLE;
        variant = 1;
    } else if (gauge > kGaugeFull) {
        variant = 1;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysBC::MoveTime) > 0.0f; }

int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetBool(KeysBC::ShotHit))
        return Act::kBehaviorFailure;
    if (blackboard.GetInt(KeysBC::HitPoints) <= 0)
        return Act::kBehaviorSuccess;
    switch (blackboard.GetInt(KeysBC::Mode)) {
    case KoroMode::NOTICE: return RunNoticeStatus(blackboard);
    case KoroMode::FREE: return RunFreeStatus(blackboard);
    default: return Act::kBehaviorSuccess;
    }
}

bool FLOAT_MODE::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KoroMode::FLOAT); }

bool FLOAT::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KoroMode::FLOAT); }

int32_t FLOAT::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::FLOAT, Draw(kFloatTime));
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    return Act::kBehaviorSuccess;
}

int32_t WARP_RANDOM::Run(Act::Blackboard& blackboard)
{
    RequestState(blackboard, KoroState::WARP_RANDOM, Draw(kWarpRandomTime));
    blackboard.GetFloat(KeysBC::MoveDistance) = Draw(kWarpRandomDistance);
    blackboard.GetFloat(KeysBC::MoveAngle) = Draw(kWarpRandomBearing);
    return Act::kBehaviorSuccess;
}

bool FREE_TO_NOTICE_CHECK::Check(Act::Blackboard& blackboard) { return IsInMode(blackboard, KoroMode::FREE); }

int32_t FREE_TO_NOTICE_CHECK::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(KeysBC::ModeCounter) >= kGaugeFull)
        blackboard.GetInt(KeysBC::Mode) = KoroMode::NOTICE;
    return Act::kBehaviorFailure;
}

bool NOTICE_TO_FREE_CHECK::Check(Act::Blackboard& blackboard) { return !IsInMode(blackboard, KoroMode::FREE); }

int32_t NOTICE_TO_FREE_CHECK::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(KeysBC::ModeCounter) <= 0)
        blackboard.GetInt(KeysBC::Mode) = KoroMode::FREE;
    return Act::kBehaviorFailure;
}

bool DAMAGE_REACTION_L::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(KeysBC::Stunned); }

int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(KeysBC::Mode) == KoroMode::FREE)
        blackboard.GetInt(KeysBC::ModeCounter) = kGaugeFull;
    if (blackboard.GetInt(KeysBC::MoveState) == KoroState::INV_DOUBLE_ATTACK &&
        blackboard.GetFloat(KeysBC::MoveTime) > kDownTimeLeft) {
        RequestState(blackboard, KoroState::DOWN, Draw(kDownTime));
        return Act::kBehaviorSuccess;
    }
    const int32_t state = HalfPick() == 1 ? KoroState::DAMAGE_REACTION_L : KoroState::DAMAGE_REACTION_L2;
    RequestState(blackboard, state, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool DEAD_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindInt(KeysBC::HitPoints) == 0; }

int32_t DEAD_REACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t state = HalfPick() == 1 ? KoroState::DEAD_REACTION : KoroState::DEAD_REACTION2;
    RequestState(blackboard, state, kDeadReactionTime);
    blackboard.GetInt(KeysBC::Mode) = KoroMode::NOTICE;
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION_S::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysBC::ShotHit) && !blackboard.FindBool(KeysBC::Stunned);
}

int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& blackboard)
{
    if (blackboard.GetInt(KeysBC::Mode) == KoroMode::FREE)
        blackboard.GetInt(KeysBC::ModeCounter) = kGaugeFull;
    const bool close = !(blackboard.GetFloat(KeysBC::DistanceToTarget) > kShotCloseRange);
    Weigh({close ? kShotAttackWeight : 0, close ? kShotGrappleWeight : 0, kShotDoubleAttackWeight});
    // The hit only interrupts the decision unless KORO_MIKO, locked on in
    // the notice mode and not attacking, wins the odds.
    if (!blackboard.GetBool(KeysBC::LockedOn) || IsAttacking(blackboard.GetInt(KeysBC::MoveState)) ||
        blackboard.GetInt(KeysBC::Mode) != KoroMode::NOTICE ||
        static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(kShotOddsWays)) > kShotOddsLastYes)
        return Act::kBehaviorSuccess;
    return RandomBehaviorSelector::Run(blackboard);
}

bool FLOAT_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == KoroState::FLOAT;
}

bool WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t state = blackboard.FindInt(KeysBC::MoveState);
    return state == KoroState::MOVE_WARP || state == KoroState::WARP_RANDOM;
}

bool DOWN_GRAPPLE_WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(KeysBC::MoveState) == KoroState::DOWN_GRAPPLE_WARP;
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
