// ISAME_LOW's move controller: back into view, following the target, the
// side steps' closing motions, and the acts.
#include "act/group_e/isame_low/isame_low_move_root.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/group_e_move_terms.h"
#include "act/group_e/isame_low/isame_low_names.h"
#include "character/act/act_command_queue.h"
#include "character/guidance/camera_directions.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::ISAME_LOW_MoveBehavior {
namespace {

namespace IsameLowAct = ISAME_LOW_ComBehavior::IsameLowAct;
using GroupE::MoveStep;
using GroupE::kDegreesToRadians;

// ISAME_LOW floats: every setup is free flight facing the player.
constexpr int32_t kLowMoveMode = Character::MoveState::kFreeMoveMode;
// Beyond this signed view angle the character is out of view; beyond the
// second the turn back is halved.
constexpr double kOutOfView = 42.0;
constexpr double kFarOutOfView = 90.0;
constexpr float kViewTurn = 0.95f;
constexpr float kFarViewTurn = 0.5f;
constexpr float kViewPointDistance = 1000.0f;
// Shorter horizontal directions are used as they are.
constexpr float kNormaliseFrom = 1.1920929e-05f;
// Back in view: 700 + 600 r from the target, 500 r - 100 + 100 above it.
constexpr float kBackNear = 700.0f;
constexpr float kBackSpread = 600.0f;
constexpr float kBackRiseSpread = 500.0f;
constexpr float kBackRiseBase = -100.0f;
constexpr float kBackRiseOffset = 100.0f;
// The warp's height over the target is kWarpHeight plus this.
constexpr float kWarpRise = 100.0f;
// Closing motions of the side steps, and the time they add.
constexpr int32_t kLeftMotionA = 1;
constexpr int32_t kLeftMotionB = 2;
constexpr int32_t kLeftClose = 3;
constexpr int32_t kRightMotionA = 4;
constexpr int32_t kRightMotionB = 5;
constexpr int32_t kRightClose = 6;
constexpr float kLeftCloseTime = 2.867f;
constexpr float kRightCloseTime = 4.167f;
constexpr float kCloseDeceleration = -30.0f;
// Other motions.
constexpr int32_t kLowStandMotion = 0;
constexpr int32_t kLowWarpMotion = 7;
constexpr int32_t kLowDeadMotion = 8;
constexpr int32_t kEventStandMotions[] = {0, 9, 10, 11, 12};
// The flag INIT clears.
constexpr uint32_t kInitClearedFlag = 0x8000;
// TEST spawns one copy every this many runs.
constexpr int32_t kTestEvery = 15;
// The death fades out over the last second of its motion.
constexpr float kDeathFade = 1.0f;

void LowSetup(const MoveStep& f) { GroupE::SetupMove(f, kLowMoveMode, GroupE::kFacePlayer); }

// Back into the camera's view, placed from the target toward a point along
// the view; the fade-in runs with or without a target.
void BackIntoView(const MoveStep& f)
{
    const float view = f.blackboard->FindFloat(KeysE::kViewAngleSigned);
    const double away = std::fabs(static_cast<double>(view));
    if (!(away > kOutOfView))
        return;
    if (f.HasTarget()) {
        const float turn = away > kFarOutOfView ? kFarViewTurn : kViewTurn;
        const Math::Vector4 c = Character::GetCameraRelativePoint(turn * view * kDegreesToRadians, kViewPointDistance);
        const Math::Vector4 t = GroupE::TargetPosition(f);
        float dx = c.x - t.x;
        float dz = c.z - t.z;
        const float square = dx * dx + dz * dz;
        if (square >= kNormaliseFrom) {
            const float length = std::sqrt(square);
            dx /= length;
            dz /= length;
        }
        const float along = qmx::math::RandomFloat() * kBackSpread + kBackNear;
        const float rise = (qmx::math::RandomFloat() * kBackRiseSpread + kBackRiseBase) + kBackRiseOffset;
        GroupE::FaceTargetFrom(f, Math::Vector4{t.x + along * dx, t.y + rise, t.z + along * dz, 1.0f});
    }
    f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
}

bool IsFollowingAct(int32_t act)
{
    return act == IsameLowAct::STAND || act == IsameLowAct::MOVE_RIGHT ||
           (act >= IsameLowAct::EVENT_STAND1 && act <= IsameLowAct::EVENT_STAND5);
}

// Keeps the character's place relative to the moving target; the target's
// last horizontal position is kept in kWarpHeight (x) and kWarpDistance (z).
void FollowTarget(const MoveStep& f)
{
    if (!IsFollowingAct(f.act) || !f.HasTarget())
        return;
    Act::Blackboard& bb = *f.blackboard;
    const Math::Vector4 t = GroupE::TargetPosition(f);
    float& lastX = bb.GetFloat(KeysE::kWarpHeight);
    float& lastZ = bb.GetFloat(KeysE::kWarpDistance);
    if (f.changed) {
        lastX = t.x;
        lastZ = t.z;
    }
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    world.r[3].x += t.x - lastX;
    world.r[3].z += t.z - lastZ;
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
    lastX = t.x;
    lastZ = t.z;
}

// Leaves kPreviousAct; true when a closing motion now plays and the step ends.
bool LeavePreviousAct(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool allowed = !bb.FindBool(KeysE::kLargeDamage) && f.act != IsameLowAct::WARP_RANDOM;
    const int32_t motion = f.Motion();
    switch (bb.FindInt(KeysE::kPreviousAct)) {
    case IsameLowAct::MOVE_LEFT:
        return allowed && f.act != IsameLowAct::MOVE_LEFT && (motion == kLeftMotionA || motion == kLeftMotionB) &&
               GroupE::CloseWith(f, kLeftClose, kLeftCloseTime, kCloseDeceleration);
    case IsameLowAct::MOVE_RIGHT:
        return allowed && f.act != IsameLowAct::MOVE_RIGHT && (motion == kRightMotionA || motion == kRightMotionB) &&
               GroupE::CloseWith(f, kRightClose, kRightCloseTime, kCloseDeceleration);
    case IsameLowAct::WARP_RANDOM:
        GroupE::ReappearIfPlaced(f);
        return false;
    default:
        return false;
    }
}

void RunWarp(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        LowSetup(f);
        GroupE::Play(f, kLowWarpMotion);
        GroupE::Vanish(f);
        return;
    }
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (placed || !GroupE::IsInvisible(f))
        return;
    placed = true;
    if (f.HasTarget()) {
        Math::Vector4 p = Character::GetCameraRelativePoint(bb.FindFloat(KeysE::kWarpAngle) * kDegreesToRadians,
                                                            bb.FindFloat(KeysE::kWarpDistance));
        p.y = GroupE::TargetPosition(f).y;
        const float rise = bb.FindFloat(KeysE::kWarpHeight) + kWarpRise;
        if (rise != 0.0f) {
            p.y += rise;
            p.w = 0.0f;
        }
        GroupE::FaceTargetFrom(f, p);
    }
    GroupE::Finish(f);
}

void RunTest(const MoveStep& f)
{
    int32_t& runs = f.blackboard->GetInt(KeysE::kKindState);
    if (runs % kTestEvery == 0 && f.HasTarget())
        Character::ActCommandQueue::PutNewCharacter(ISAME_LOW_ComBehavior::kIsameLowType, f.blackboard,
                                                    GroupE::TargetPosition(f), 0.0f, ISAME_LOW_ComBehavior::IsameLowMode::NORMAL, 1);
    // Kept within one period: a count that only grows would overflow in a
    // long test run, and the period is all the check reads.
    runs = runs % kTestEvery + 1;
}

void RunDead(const MoveStep& f)
{
    if (f.changed) {
        LowSetup(f);
        GroupE::Force(f, kLowDeadMotion);
        return;
    }
    // Faded out: done (the fade is not started over while the crossing is reported).
    if (GroupE::IsInvisible(f)) {
        GroupE::Finish(f);
        f.Self().flags |= Character::kCharacterFlagVanished;
        return;
    }
    if (GroupE::Passes(f, f.context.animation->GetEndTime() - kDeathFade)) {
        f.Self().fade0.StartFadeOut(kDeathFade, 0.0f);
        GroupE::SetEffectMode(f, GroupE::kEffectWarp);
    }
}

void RunAct(const MoveStep& f)
{
    switch (f.act) {
    case IsameLowAct::INIT:
        LowSetup(f);
        GroupE::Play(f, kLowStandMotion);
        f.Self().flags &= ~kInitClearedFlag;
        GroupE::Finish(f);
        return;
    case IsameLowAct::STAND:
    case IsameLowAct::MOVE_LEFT:
    case IsameLowAct::MOVE_RIGHT:
        if (f.changed) {
            LowSetup(f);
            GroupE::Play(f, f.act == IsameLowAct::STAND ? kLowStandMotion
                            : f.act == IsameLowAct::MOVE_LEFT ? kLeftMotionA : kRightMotionA);
        }
        return;
    case IsameLowAct::WARP_RANDOM: RunWarp(f); return;
    case IsameLowAct::TEST: RunTest(f); return;
    case IsameLowAct::EVENT_DEAD: RunDead(f); return;
    default:
        if (f.act >= IsameLowAct::EVENT_STAND1 && f.act <= IsameLowAct::EVENT_STAND5 && f.changed) {
            LowSetup(f);
            GroupE::Force(f, kEventStandMotions[f.act - IsameLowAct::EVENT_STAND1]);
        }
        return;
    }
}

void RunStep(MoveStep& f)
{
    BackIntoView(f);
    FollowTarget(f);
    if (!f.changed && (f.Motion() == kLeftClose || f.Motion() == kRightClose)) {
        if (!GroupE::EndClosingMotion(f))
            return;
    } else if (f.changed && LeavePreviousAct(f)) {
        return;
    }
    RunAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return GroupE::RunMoveRoot(blackboard, &RunStep); }

}  // namespace CharacterAct::ISAME_LOW_MoveBehavior
