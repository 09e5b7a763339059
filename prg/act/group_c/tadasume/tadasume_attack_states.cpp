// TADASUME's attacks and grapples: the strike, the stand and down
// grapples, the guard form's strike and grapple out of a crouch, and the
// mirror attack; the lunge and recovery steps the warp attacks end with.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/tadasume/tadasume_attack_steps.h"
#include "act/group_c/tadasume/tadasume_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::TADASUME_MoveBehavior {
namespace {

using Character::MoveState;

// Motions.
constexpr int32_t kDownFaceMotion = 35;
constexpr int32_t kDownChestMotion = 45;
constexpr int32_t kCrouchMotion = 24;
// Sounds.
constexpr int32_t kSeDownGrapple = 111371;
// The strike's and the stand grapple's reach.
constexpr float kStrikeReach = 250.0f;
constexpr float kStandGrappleReach = 200.0f;
// The crouch lowers the resistance, then the lunge starts.
constexpr float kCrouchOpenAt = 0.6666667f;
constexpr float kCrouchLungeAt = 1.1666667f;
// The recovery's resistance and end.
constexpr float kRecoverGuardAt = 2.6666667f;
constexpr float kRecoverEndAt = 3.1666667f;

// A strike or grapple from a stand: the motion with its sound at 1/3 s,
// then over with the stand motion (forced for the grapples).
void RunStrike(const PairMoveFrame& f, int32_t moveMode, int32_t motion, int32_t se, float reach, bool forcedEnd)
{
    if (f.entered) {
        Reset(f, moveMode, MoveState::kFacePlayer);
        PlayForced(f, motion);
        if (reach > 0.0f)
            StretchLungeBeyond(f, reach, reach, false);
        return;
    }
    if (Passed(f, kAtThird))
        PlaySe(f, se);
    if (!f.ended)
        return;
    Finish(f);
    if (forcedEnd)
        PlayForced(f, kStandMotion);
    else
        Play(f, kStandMotion);
}

void RunCrouchStrike(const PairMoveFrame& f, bool grapple)
{
    if (f.entered) {
        Reset(f, kAirChase, MoveState::kFacePlayer);
        PlayForced(f, kCrouchMotion);
        SetResistance(f, kGuardResistance);
        return;
    }
    if (f.Motion() == kCrouchMotion) {
        if (Passed(f, kCrouchOpenAt))
            SetResistance(f, 0);
        if (Passed(f, kCrouchLungeAt))
            PlayForced(f, grapple ? kGrappleLungeMotion : kStrikeLungeMotion);
    }
    if (grapple)
        Lunge(f, kGrappleLungeMotion, kSeStandGrapple, kStandGrappleReach, kStrikeReach);
    else
        Lunge(f, kStrikeLungeMotion, kSeStrike, kStrikeReach, kStrikeReach);
    Recover(f);
}

}  // namespace

void Lunge(const PairMoveFrame& f, int32_t motion, int32_t se, float test, float reach)
{
    if (f.Motion() != motion)
        return;
    if (Passed(f, kAtThird))
        PlaySe(f, se);
    StretchLungeBeyond(f, test, reach, true);
    if (f.ended)
        PlayForced(f, kRecoverMotion);
}

void Recover(const PairMoveFrame& f)
{
    if (f.Motion() != kRecoverMotion)
        return;
    if (Passed(f, kRecoverGuardAt))
        SetResistance(f, kGuardResistance);
    if (Passed(f, kRecoverEndAt)) {
        Finish(f);
        Play(f, kGuardStandMotion);
    }
}

bool RunAttackState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::ATTACK:
        RunStrike(f, kAirChase, kStrikeLungeMotion, kSeStrike, kStrikeReach, false);
        return true;
    case State::STAND_GRAPPLE:
        RunStrike(f, kGroundChase, kGrappleLungeMotion, kSeStandGrapple, kStandGrappleReach, true);
        return true;
    case State::DOWN_FACE_GRAPPLE:
        RunStrike(f, kGroundChase, kDownFaceMotion, kSeDownGrapple, 0.0f, true);
        return true;
    case State::DOWN_CHEST_GRAPPLE:
        RunStrike(f, kGroundChase, kDownChestMotion, kSeDownGrapple, 0.0f, true);
        return true;
    case State::GUARD_ATTACK:
        RunCrouchStrike(f, false);
        return true;
    case State::GUARD_STAND_GRAPPLE:
        RunCrouchStrike(f, true);
        return true;
    case State::MIRROR_ATTACK:
        RunMirrorAttack(f, kSeMirror);
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::TADASUME_MoveBehavior
