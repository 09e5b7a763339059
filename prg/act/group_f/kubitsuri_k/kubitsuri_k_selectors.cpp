// KUBITSURI_K's own composites (kubitsuri_k_nodes.h): the mode gates, the
// transitions after an act that has just ended, and the range actions,
// whose weights follow the attack pressure (AttackPressure), the warp
// pressure (WarpPressure) and the slide side (SecondaryPressure).
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_nodes.h"
#include "character/navigation/ground_height.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KUBITSURI_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::KubitsuriKAct;
namespace M = GroupF::KubitsuriKMode;

// The distance bands (to the target).
constexpr float kMiddleFrom = 300.0f;
constexpr float kLongFrom = 600.0f;
// The slide back weighs heavily this near.
constexpr float kTooNear = 150.0f;
// The face-up needs the ghost this far round from the target's facing.
constexpr float kFaceUpOffFacing = 20.0f;
// After the turn: faced within 5 degrees; in front of the target within 30.
constexpr float kFacedWithin = 5.0f;
constexpr float kInFrontWithin = 30.0f;
// The chance turns when the target is this far round.
constexpr float kTurnBeyond = 120.0f;

bool WasAct(const Act::Blackboard& bb, int32_t act) { return bb.FindInt(K::CurrentAct) == act; }
bool IsMode(const Act::Blackboard& bb, int32_t mode) { return bb.FindInt(K::BehaviorMode) == mode; }

// Raises a counter by `step` (stopping at the top of the range); answers
// the value before.
int32_t Raise(Act::Blackboard& bb, const Act::BlackboardKey<int32_t>& key, int32_t step)
{
    int32_t& value = bb.GetInt(key);
    const int32_t before = value;
    value = Math::AddClamped(value, step);
    return before;
}

// The slide side turns over at every middle and long range decision.
int32_t TurnSlideSide(Act::Blackboard& bb)
{
    int32_t& side = bb.GetInt(K::SecondaryPressure);
    side = Math::AddClamped(0, -side);
    return side;
}

int32_t FaceUpWeight(Act::Blackboard& bb, int32_t attack)
{
    return std::fabs(bb.GetFloat(K::SignedAngleFromTarget)) < kFaceUpOffFacing ? 0 : Math::AddClamped(attack, 10);
}

float Distance(Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }

}  // namespace

bool HANGED_MODE::Check(Act::Blackboard& bb) { return IsMode(bb, M::FLYING); }
bool GROUND_MODE::Check(Act::Blackboard& bb) { return IsMode(bb, M::GROUND); }
bool HANGED_COUNTER_ATTACK::Check(Act::Blackboard& bb)
{
    return !IsMode(bb, M::GROUND) && bb.FindUInt(K::EngagingCount) == 0;
}
bool GROUND_COUNTER_ATTACK::Check(Act::Blackboard& bb)
{
    return IsMode(bb, M::GROUND) && bb.FindUInt(K::EngagingCount) == 0;
}
bool HIT_ROPE_TRANSITION::Check(Act::Blackboard& bb)
{
    return WasAct(bb, A::HANGED_DAMAGE_REACTION_HIT_ROPE) && Character::IsValidHeight(bb.FindFloat(K::GroundClearance));
}
bool DAMAGE_TRANSITION_GROUND::Check(Act::Blackboard& bb) { return WasAct(bb, A::GROUND_DAMAGE_REACTION); }
bool DAMAGE_TRANSITION_FLYING::Check(Act::Blackboard& bb) { return WasAct(bb, A::HANGED_DAMAGE_REACTION); }
bool CHANCE_TRANSITION::Check(Act::Blackboard& bb) { return WasAct(bb, A::CHANCE); }
bool MOVE_TURN::Check(Act::Blackboard& bb) { return bb.FindFloat(K::TargetAngle) > kTurnBeyond; }
bool HANGED_ATTACK_TRANSITION::Check(Act::Blackboard& bb) { return WasAct(bb, A::HANGED_HURL_ATTACK); }
bool FACE_UP_TRANSITION::Check(Act::Blackboard& bb) { return WasAct(bb, A::FACE_UP); }
bool GROUND_ATTACK_TRANSITION::Check(Act::Blackboard& bb)
{
    const int32_t act = bb.FindInt(K::CurrentAct);
    return act >= A::CHOKING_GRAPPLE && act <= A::GROUND_DOWN_GRAPPLE;
}

bool TRAP_MODE::Check(Act::Blackboard& bb) { return IsMode(bb, M::TRAP); }
int32_t TRAP_MODE::Run(Act::Blackboard& bb)
{
    if (!bb.GetBool(K::Visible))
        return Act::kBehaviorFailure;
    bb.GetInt(K::BehaviorMode) = M::FLYING;
    return PriorityBehaviorSelector::Run(bb);
}

bool FACE_TO_TARGET_TRANSITION::Check(Act::Blackboard& bb) { return WasAct(bb, A::FACE_TO_TARGET); }
int32_t FACE_TO_TARGET_TRANSITION::Run(Act::Blackboard& bb)
{
    Role pick = kHurlWarp;
    if (std::fabs(bb.GetFloat(K::TargetAngle)) < kFacedWithin)
        pick = std::fabs(bb.GetFloat(K::SignedAngleFromTarget)) <= kInFrontWithin ? kFaceUp : kWarpRandom;
    Weigh({pick == kFaceUp ? 1 : 0, pick == kWarpRandom ? 1 : 0, pick == kHurlWarp ? 1 : 0});
    return PriorityBehaviorSelector::Run(bb);
}

bool HANGED_SHORT_RANGE_ACTION::Check(Act::Blackboard& bb) { return Distance(bb) < kMiddleFrom; }
int32_t HANGED_SHORT_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t a = Raise(bb, K::AttackPressure, 5);
    const int32_t b = Raise(bb, K::WarpPressure, 5);
    const int32_t slideBack = Math::AddClamped(b, bb.GetFloat(K::TargetDistance) < kTooNear ? 1030 : 30);
    Weigh({20, Math::AddClamped(a, -20), Math::AddClamped(a, -10), slideBack, FaceUpWeight(bb, a)});
    return RandomBehaviorSelector::Run(bb);
}

bool HANGED_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& bb)
{
    return Distance(bb) >= kMiddleFrom && Distance(bb) < kLongFrom;
}
int32_t HANGED_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t s = TurnSlideSide(bb);
    const int32_t a = Raise(bb, K::AttackPressure, 3);
    const int32_t b = Raise(bb, K::WarpPressure, 2);
    Weigh({10, 10, 10, s, -s, Math::AddClamped(b, -10), Math::AddClamped(a, 10), a, FaceUpWeight(bb, a)});
    return RandomBehaviorSelector::Run(bb);
}

bool HANGED_LONG_RANGE_ACTION::Check(Act::Blackboard& bb) { return Distance(bb) >= kLongFrom; }
int32_t HANGED_LONG_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t s = TurnSlideSide(bb);
    const int32_t a = Raise(bb, K::AttackPressure, 3);
    const int32_t b = Raise(bb, K::WarpPressure, 3);
    Weigh({25, 15, 5, s, -s, Math::AddClamped(b, -20), Math::AddClamped(a, 5), FaceUpWeight(bb, a)});
    return RandomBehaviorSelector::Run(bb);
}

bool GROUND_SHORT_RANGE_ACTION::Check(Act::Blackboard& bb) { return Distance(bb) < kMiddleFrom; }
int32_t GROUND_SHORT_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t b = Raise(bb, K::WarpPressure, 10);
    Weigh({20, 10, b});
    return RandomBehaviorSelector::Run(bb);
}

int32_t GROUND_LONG_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    Raise(bb, K::AttackPressure, 5);
    const int32_t b = Raise(bb, K::WarpPressure, 10);
    Weigh({20, b});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::KUBITSURI_K_ComBehavior
