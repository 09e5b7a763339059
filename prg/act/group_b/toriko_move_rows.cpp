// The state rows TORIKO's and TORIKO_EX's movement roots run alike
// (toriko_move_frame.h).
#include "character/act/blackboard.h"
#include "act/group_b/toriko_move_frame.h"
#include "act/group_b/toriko_shared_names.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::TorikoMove {
namespace {

// The start-up's own time once its appearing motion ends.
constexpr float kAppearTime = 10.0f;
// The ordinary states' motions and the approach's and the rush's ends.
constexpr int32_t kTurnLeftMotion = 16;
constexpr int32_t kTurnRightMotion = 17;
constexpr int32_t kSquealReactMotion = 3;
constexpr float kApproachNear = 120.0f;
constexpr float kRushNear = 200.0f;

}  // namespace

void RunInit(const MoveFrame& f)
{
    Character::CharacterObject& c = f.Self();
    if (f.Motion() == kAppearMotionA || f.Motion() == kAppearMotionB) {
        if ((c.flags & kFlagCounted) == 0) {
            Play(f, kAppearEndMotion);
            f.blackboard->GetFloat(KeysBC::MoveTime) = kAppearTime;
        }
    } else if (f.Motion() == kAppearEndMotion) {
        if (f.ended) {
            FinishAndStand(f);
            c.flags |= kFlagCounted;
        }
    } else if (f.ended) {
        Stand(f);
    }
}

void RunMotionOnce(const MoveFrame& f, int32_t motion)
{
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        PlayForced(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended)
        FinishAndStand(f);
}

void RunStep(const MoveFrame& f, int32_t motionA, int32_t motionB)
{
    if (f.entered)
        ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
    if (!f.PlaysUnfinished(motionA, motionB))
        PlayForced(f, motionA);
}

void RunApproach(const MoveFrame& f, float near, int32_t motionA, int32_t motionB)
{
    if (!f.HasTarget()) {
        Stand(f);
        return;
    }
    if (f.blackboard->FindFloat(KeysBC::DistanceToTarget) < near)
        Finish(f);
    if (!f.PlaysUnfinished(motionA, motionB))
        PlayForced(f, motionA);
    SetTargetPoint(f, TargetPosition(f));
}

void RunAttack(const MoveFrame& f, const StrikeRow& row)
{
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
        PlayForced(f, row.motion);
        return;
    }
    if (f.Motion() != row.motion)
        return;
    if (At(f, row.soundAt))
        PlaySe(f, row.seId);
    if (f.ended) {
        FinishAndStand(f);
        return;
    }
    if (row.faceAt >= 0.0f && At(f, row.faceAt))
        SetFacing(f, MoveState::kFaceNothing);
}

void RunJidouStand(const MoveFrame& f)
{
    constexpr float kNear = 500.0f;
    constexpr float kTooNear = 50.0f;
    constexpr float kShotTime = 0.33333334f;
    constexpr float kLastFrame = 0.033333335f;
    // Act-macro ids (the Move slot does not convert ActMacro): posted as
    // requests for the next decision.
    constexpr int32_t kMacroIdGoingOn = 0;
    constexpr int32_t kMacroIdEnding = 1;
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
        PlayForced(f, kStandMotion);
    }
    if (!f.HasTarget()) {
        Stand(f);
        return;
    }
    const float d = bb.FindFloat(KeysBC::DistanceToTarget);
    if (d < kNear) {
        if (d >= kTooNear)
            c.flags |= kFlagActive;
        else
            c.flags &= ~kFlagActive;
    }
    if (d > kNear)
        c.flags &= ~kFlagActive;
    float& time = bb.GetFloat(KeysBC::MoveTime);
    int32_t& macro = bb.GetInt(KeysBC::ActMacro);
    if (bb.FindBool(KeysBC::ShotHit)) {
        time = kShotTime;
        macro = -1;
    }
    // After the shot's row: a shot's -1 never outlives its frame.
    const bool ending = time <= kLastFrame;
    macro = ending ? kMacroIdEnding : kMacroIdGoingOn;
    if (ending)
        c.flags |= Character::kCharacterFlagVanished;
    SetTargetPoint(f, TargetPosition(f));
}

bool StopMotionOver(MoveFrame& f)
{
    if (f.entered || !Contains(kStopMotions, f.Motion()))
        return true;
    if (!f.ended)
        return false;
    StopMove(f);
    f.entered = true;
    return true;
}

bool RunSharedPlayState(const MoveFrame& f, float rushSpeed)
{
    namespace Acts = TorikoNames::SharedAct;
    switch (f.state) {
    case Acts::INIT: RunInit(f); return true;
    case Acts::TURN_LEFT: RunMotionOnce(f, kTurnLeftMotion); return true;
    case Acts::TURN_RIGHT: RunMotionOnce(f, kTurnRightMotion); return true;
    case Acts::MOVE_LEFT: RunStep(f, 10, 11); return true;
    case Acts::MOVE_RIGHT: RunStep(f, 13, 14); return true;
    case Acts::MOVE_BACK: RunStep(f, 7, 8); return true;
    case Acts::MOVE_TO_TARGET:
        if (f.entered)
            ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        RunApproach(f, kApproachNear, 4, 5);
        return true;
    case Acts::FAST_MOVE_TO_TARGET:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
            if (rushSpeed != kOwnSpeed)
                f.context.animation->SetSpeed(rushSpeed);
        }
        RunApproach(f, kRushNear, 18, 19);
        return true;
    case Acts::RESET_ACTION:
        if (f.entered)
            ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
        Stand(f);
        return true;
    case Acts::SQUEAL_REACT: RunMotionOnce(f, kSquealReactMotion); return true;
    case Acts::GROUND_APPEAR:
        if (f.entered)
            ResetKeepFacing(f, kGroundMoveMode);
        if (!f.PlaysUnfinished(kAppearMotionA, kAppearMotionB))
            PlayForced(f, kAppearMotionA);
        return true;
    case Acts::ATTACK: RunAttack(f, kAttackRow); return true;
    case Acts::ATTACK2: RunAttack(f, kAttack2Row); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TorikoMove
