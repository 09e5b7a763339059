// ISAME's move controller: the common work of every step, the grasp
// release, leaving the previous act and the closing motions between acts,
// and the terms its act handlers share.
#include "act/group_e/isame/isame_move_root.h"

#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_move_acts.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::ISAME_MoveBehavior {
namespace {

using GroupE::MoveStep;
using GroupE::IsOneOf;

// The small hit's sound, unless the hit was also a large one.
constexpr int32_t kSeIsameSmallHit = 72960;
// The standing profile's speed limit.
constexpr float kIsameStandingMaximum = 500.0f;
// The approach's closing deceleration.
constexpr float kIsameCloseDeceleration = -30.0f;
// The moves' motions, the closing motion that ends each and the time it
// adds to the next act.
constexpr int32_t kLeftMotionA = 9, kLeftMotionB = 10, kLeftClose = 11;
constexpr int32_t kRightMotionA = 12, kRightMotionB = 13, kRightClose = 14;
constexpr int32_t kBackMotionA = 6, kBackMotionB = 7, kBackClose = 8;
constexpr int32_t kDownMotionA = 63, kDownMotionB = 64, kDownClose = 65;
constexpr int32_t kWalkClose = 5;
constexpr float kLeftCloseTime = 2.867f;
constexpr float kRightCloseTime = 4.167f;
constexpr float kBackCloseTime = 3.333f;
constexpr float kDownCloseTime = 5.667f;
constexpr float kWalkCloseTime = 3.367f;

// The grasp is over; a summoned ISAME has succeeded.
void ReleaseIsameGrasp(const MoveStep& f)
{
    GroupE::ReleaseGrasp(f);
    int32_t& mode = f.blackboard->GetInt(KeysE::kMode);
    if (mode == IsameMode::BOS_SUMMON)
        mode = IsameMode::BOS_SUMMON_SUCCESS;
}

bool IsCalm(const MoveStep& f)
{
    return !f.blackboard->FindBool(KeysE::kLargeDamage) &&
           !IsOneOf(f.act, {IsameAct::DAMAGE_REACTION_L, IsameAct::DAMAGE_REACTION_L2, IsameAct::MORROW_REACTION,
                               IsameAct::DEAD_REACTION, IsameAct::ATTACK, IsameAct::FLY_ATTACK1, IsameAct::FLY_ATTACK2,
                               IsameAct::FLY_ATTACK3, IsameAct::DOWN_GRAPPLE, IsameAct::WATER_GRAPPLE,
                               IsameAct::HAND_GRAPPLE, IsameAct::HAND_UNION_ATTACK_WAIT, IsameAct::DOWN,
                               IsameAct::BOS_SUMMON_WATER_GRAPPLE, IsameAct::BOS_SUMMON_DAMAGE_REACTION,
                               IsameAct::SAFE_WARP});
}

// Leaves kPreviousAct; true when a closing motion now plays and the step
// ends.
bool LeaveIsameAct(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t m = f.Motion();
    const bool calm = IsCalm(f);
    int32_t& mode = bb.GetInt(KeysE::kMode);
    switch (bb.FindInt(KeysE::kPreviousAct)) {
    case IsameAct::DAMAGE_REACTION_L:
    case IsameAct::DAMAGE_REACTION_L2:
    case IsameAct::WARP_RANDOM:
    case IsameAct::HAND_UNION_ATTACK_WAIT:
    case IsameAct::SAFE_WARP:
        GroupE::ReappearIfPlaced(f);
        return false;
    case IsameAct::MOVE_LEFT:
        return calm && (m == kLeftMotionA || m == kLeftMotionB) &&
               GroupE::CloseWith(f, kLeftClose, kLeftCloseTime, kIsameCloseDeceleration);
    case IsameAct::MOVE_RIGHT:
        return calm && (m == kRightMotionA || m == kRightMotionB) &&
               GroupE::CloseWith(f, kRightClose, kRightCloseTime, kIsameCloseDeceleration);
    case IsameAct::MOVE_BACK:
        return calm && (m == kBackMotionA || m == kBackMotionB) && GroupE::CloseWith(f, kBackClose, kBackCloseTime);
    case IsameAct::DOWN:
        return calm && (m == kDownMotionA || m == kDownMotionB) && GroupE::CloseWith(f, kDownClose, kDownCloseTime);
    case IsameAct::CMN_SNEAK_WANDERING_WALK:
        if (!bb.FindBool(KeysE::kShown))
            GroupE::Reappear(f);
        [[fallthrough]];
    case IsameAct::MOVE_TO_TARGET:
    case IsameAct::CMN_SNEAK_WATCHMOVE_WALK:
        return calm && (m == kIsameWalkMotion || m == kIsameWalkOnMotion) &&
               GroupE::CloseWith(f, kWalkClose, kWalkCloseTime, kIsameCloseDeceleration);
    case IsameAct::HAND_UNION_ATTACK_BROKEN:
        if (mode == IsameMode::HAND_BROKEN)
            mode = IsameMode::NORMAL;
        return false;
    case IsameAct::INIT_BOB_SUMMON_MODE:
        if (mode == IsameMode::BOB_SUMMON)
            mode = IsameMode::NORMAL;
        return false;
    case IsameAct::INIT_BOB_UNION_MODE:
        if (mode == IsameMode::BOB_UNION)
            mode = IsameMode::NORMAL;
        return false;
    default:
        return false;
    }
}

bool IsExitMotion(int32_t motion)
{
    return IsOneOf(motion, {kWalkClose, kBackClose, kLeftClose, kRightClose, kDownClose});
}

void RunIsameStep(MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool large = bb.FindBool(KeysE::kLargeDamage);
    if (bb.FindBool(KeysE::kSmallDamage)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!large)
            GroupE::PlaySound(f, kSeIsameSmallHit);
    }
    int32_t& buddySteps = bb.GetInt(KeysE::kBuddyGrappleSteps);
    if (large && bb.FindInt(KeysE::kBuddyLinkState) == 1) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        buddySteps = 0;
    }
    // Saturates: a ghost that never grapples must not wrap to a negative count.
    buddySteps = Math::AddClamped(buddySteps, 1);
    if (f.act == IsameAct::GRASP) {
        if (f.changed)
            ReleaseIsameGrasp(f);
        return;
    }
    int32_t& safeSteps = bb.GetInt(KeysE::kSafeWarpSteps);
    safeSteps = Math::AddClamped(safeSteps, 1);
    if (f.changed) {
        f.Self().flags &= ~kIsameFlagDeadLook;
        if (LeaveIsameAct(f))
            return;
    } else if (IsExitMotion(f.Motion())) {
        if (!f.ended)
            return;
        SetProfile(f, 0.0f, kIsameStandingMaximum, 0.0f);
        f.context.moveState->speed = 0.0f;
        f.changed = true;
    }
    if (f.act < 0 || f.act >= ISAME_ComBehavior::kIsameActCount)
        return;
    if (!RunBasicAct(f) && !RunAttackAct(f) && !RunUnionAct(f))
        RunEventAct(f);
}

}  // namespace

void Hold(const MoveStep& f, int32_t facing) { GroupE::SetupMove(f, Character::MoveState::kFreeMoveMode, facing); }

void SetProfile(const MoveStep& f, float minimum, float maximum, float acceleration)
{
    Character::MoveState& m = *f.context.moveState;
    m.minimumSpeed = minimum;
    m.maximumSpeed = maximum;
    m.acceleration = acceleration;
}

void RangeScale(const MoveStep& f, float a, float b)
{
    const float flat = f.blackboard->FindFloat(KeysE::kTargetFlatDistance);
    f.context.animation->SetUniformRootAxisScale(std::max(0.0f, (flat - a) / b), false);
}

void Hover(const MoveStep& f, float h, float m, float k)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = GroupE::OwnPosition(f);
    const float own = p.y;
    p.y = GroupE::TargetPosition(f).y + h;
    const float d = std::fabs(p.y - own);
    f.context.moveState->SetTargetPoint(p);
    SetProfile(f, 0.0f, m * d, k * d);
}

bool LiftedWarpPoint(const MoveStep& f, float angleDegrees, float distance, Math::Vector4* point)
{
    // A missed search is no ground: raising its height would pass it off as
    // a real point far below the stage.
    if (!GroupE::GroundPoint(f, angleDegrees, distance, point))
        return false;
    const float lift = f.blackboard->FindFloat(KeysE::kWarpHeight) + kIsameFlyHeight;
    if (lift != 0.0f) {
        point->y += lift;
        point->w = 0.0f;
    }
    return true;
}

void TurnToTargetJoint(const MoveStep& f)
{
    constexpr int32_t kIsameBodyJoint = 2;
    constexpr float kIsameFacingMinimum = 1.0f;
    if (!f.HasTarget())
        return;
    const Math::Vector4 t = Character::CharacterObject::GetJointPosition(f.context.target, kIsameBodyJoint);
    const Math::Vector4 own = Character::CharacterObject::GetJointPosition(&f.Self(), kIsameBodyJoint);
    f.context.moveState->SetTargetPoint(t);
    const Math::Vector4 direction{t.x - own.x, t.y - own.y, t.z - own.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, GroupE::OwnPosition(f), kIsameFacingMinimum);
}

bool IsTimeStopped(const MoveStep& f) { return f.Self().stopTimer > 0.0f && !(f.Self().stopOverride > 0.0f); }

void DoneOnEnd(const MoveStep& f)
{
    if (f.ended)
        GroupE::Finish(f);
}

bool FadeOutWithWarpEffect(const MoveStep& f, float seconds)
{
    if (!Character::ActContext::BeginFade(f.context, seconds))
        return false;
    GroupE::SetEffectMode(f, GroupE::kEffectWarp);
    return true;
}

void DropOutWhenInvisible(const MoveStep& f)
{
    if (!GroupE::IsInvisible(f))
        return;
    GroupE::Finish(f);
    f.Self().flags |= Character::kCharacterFlagVanished;
}

int32_t Root::Run(Act::Blackboard& blackboard) { return GroupE::RunMoveRoot(blackboard, &RunIsameStep); }

}  // namespace CharacterAct::ISAME_MoveBehavior
