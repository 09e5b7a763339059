// KILLER's root-level leaves: the status hold, death, large and small
// hits, burning, running away and the companion grapple.
#include <iterator>

#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_nodes.h"
#include "qmx/math/random.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// The reactions' and the death's limit.
constexpr float kReactionTime = 10.0f;
constexpr float kHideSmallHitTime = 1.0f;
constexpr float kBurnTime = 5.0f;
constexpr float kRunAwayTurnTime = 10.0f;
constexpr float kRunAwayTime = 15.0f;
// A large hit raises the urge to wait by this, a small one by that.
constexpr int32_t kLargeHitWait = 12;
constexpr int32_t kSmallHitWait = 6;
// Beyond this angle to the target KILLER runs away without turning first.
constexpr float kRunAwayTurnBelow = 90.0f;
// A small hit lets the act run on in this share of cases: int(5 r) > 3.
constexpr float kSmallHitChances = 5.0f;
constexpr int32_t kSmallHitIgnoredAbove = 3;
// The counter's bands of distance.
constexpr float kCounterAttackReach = 250.0f;
constexpr float kCounterChargeReach = 350.0f;
constexpr float kCounterAttackTime = 10.0f;
constexpr float kCounterChargeBase = 1.0f;
constexpr float kCounterMoveTime = 5.0f;

// The acts a small hit does not break.
constexpr int32_t kUnbrokenBySmallHit[] = {
    KillerAct::ATTACK,        KillerAct::DOUBLE_ATTACK1,    KillerAct::DOUBLE_ATTACK2,      KillerAct::SLASH_CHARGE,
    KillerAct::THRUST_CHARGE, KillerAct::SLASH_ATTACK,      KillerAct::SLASH_ATTACK_AFTER,  KillerAct::THRUST_ATTACK,
    KillerAct::THRUST_ATTACK_AFTER, KillerAct::TURN_ATTACK, KillerAct::DAMAGE_REACTION_L,   KillerAct::DAMAGE_REACTION_L2,
    KillerAct::BURN,          KillerAct::KILL_GRAPPLE,      KillerAct::GRASP,               KillerAct::WARP_ATTACK_SLASH,
};

bool IsUnbrokenBySmallHit(int32_t act)
{
    for (int32_t a : kUnbrokenBySmallHit)
        if (a == act)
            return true;
    return false;
}

}  // namespace

// Run away: turn first while the target is in front; the comparison is
// written so that an angle that is not a number runs at once.
int32_t RequestRunAway(Act::Blackboard& bb)
{
    if (bb.FindFloat(KeysE::kTargetAngle) < kRunAwayTurnBelow)
        RequestAct(bb, KillerAct::RUN_AWAY_TURN, kRunAwayTurnTime);
    else
        RequestAct(bb, KillerAct::RUN_AWAY, kRunAwayTime);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& bb)
{
    return ModeOf(bb) != KillerMode::FIRE_HITBACK && StatusHoldLeaf::Check(bb);
}

bool DEAD_REACTION::Check(Act::Blackboard& bb) { return DeadCheckLeaf::Check(bb) && ModeOf(bb) == KillerMode::BURN; }

int32_t DEAD_REACTION::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::DEAD_REACTION, kReactionTime);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_L::Run(Act::Blackboard& bb)
{
    GroupE::RaiseUrge(bb, KeysE::kWaitUrge, kLargeHitWait);
    const int32_t act = ModeOf(bb) == KillerMode::HIDE
                            ? PickOf(KillerAct::HIDE_DAMAGE_REACTION_L, KillerAct::HIDE_DAMAGE_REACTION_L2)
                            : PickOf(KillerAct::DAMAGE_REACTION_L, KillerAct::DAMAGE_REACTION_L2);
    RequestAct(bb, act, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool HIDE_DAMAGE_REACTION_S::Check(Act::Blackboard& bb)
{
    return ModeOf(bb) == KillerMode::HIDE && GroupE::HasSmallHitOnly(bb);
}

int32_t HIDE_DAMAGE_REACTION_S::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::HIDE_DAMAGE_REACTION_S, kHideSmallHitTime);
    return Act::kBehaviorSuccess;
}

bool BURN_DEAD::Check(Act::Blackboard& bb)
{
    if (IsAct(bb, KillerAct::BURN))
        return true;
    return GroupE::IsDead(bb) && (IsAct(bb, KillerAct::RUN_AWAY_TURN) || IsAct(bb, KillerAct::RUN_AWAY));
}

int32_t BURN_DEAD::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::BURN_DEAD, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool RUN_AWAY::Check(Act::Blackboard& bb) { return IsAct(bb, KillerAct::RUN_AWAY_TURN); }

int32_t RUN_AWAY::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::RUN_AWAY, kRunAwayTime);
    return Act::kBehaviorSuccess;
}

bool RUN_AWAY_TURN::Check(Act::Blackboard& bb) { return ModeOf(bb) == KillerMode::NO_WEAPON; }

int32_t RUN_AWAY_TURN::Run(Act::Blackboard& bb) { return RequestRunAway(bb); }

bool BURN::Check(Act::Blackboard& bb) { return ModeOf(bb) != KillerMode::BURN && GroupE::IsDead(bb); }

int32_t BURN::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::BURN, kBurnTime);
    bb.GetInt(KeysE::kMode) = KillerMode::BURN;
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_S::Run(Act::Blackboard& bb)
{
    GroupE::RaiseUrge(bb, KeysE::kWaitUrge, kSmallHitWait);
    if (IsUnbrokenBySmallHit(ActOf(bb)))
        return Act::kBehaviorSuccess;
    if (static_cast<int32_t>(kSmallHitChances * qmx::math::RandomFloat()) > kSmallHitIgnoredAbove)
        return Act::kBehaviorSuccess;
    return RandomBehaviorSelector::Run(bb);
}

bool COUNTER_ATTACK::Check(Act::Blackboard& bb) { return NoAttackSlotWait(bb) && ModeOf(bb) != KillerMode::HIDE; }

// Written as the bands are worded: a distance that is not a number moves.
int32_t COUNTER_ATTACK::Run(Act::Blackboard& bb)
{
    const float d = DistanceOf(bb);
    if (d <= kCounterAttackReach) {
        RequestAct(bb, KillerAct::ATTACK, kCounterAttackTime);
    } else if (kCounterAttackReach < d && d <= kCounterChargeReach) {
        const int32_t act = PickOf(KillerAct::SLASH_CHARGE, KillerAct::THRUST_CHARGE);
        RequestAct(bb, act, kCounterChargeBase + qmx::math::RandomFloat());
    } else {
        RequestAct(bb, PickOf(KillerAct::MOVE_TO_TARGET, KillerAct::RUN_TO_TARGET), kCounterMoveTime);
    }
    return Act::kBehaviorSuccess;
}

bool BUDDY_GRAPPLE::Check(Act::Blackboard& bb) { return ModeOf(bb) != KillerMode::HIDE && BuddyGrappleLeaf::Check(bb); }

}  // namespace CharacterAct::KILLER_ComBehavior
