// NURE_MIKO's stands, turns, moves, the slide with its sideways dashes,
// and the attacks and grapples.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::NURE_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

// Within this distance a walk in, or a slide, is over.
constexpr float kWalkNear = 120.0f;
constexpr float kSlideNear = 150.0f;

void RunStand(const MoveFrame& f, int32_t face, int32_t motion)
{
    if (!f.entered)
        return;
    EntrySetup(f, face);
    PlayForced(f, motion);
}

void RunTurn(const MoveFrame& f, int32_t motion)
{
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        PlayForced(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended) {
        Finish(f);
        Idle(f);
    }
}

// Keeps one of the two walk motions going (restarted once ended); false,
// idle, without a target.
bool Walk(const MoveFrame& f, int32_t motionA, int32_t motionB)
{
    if (!f.HasTarget()) {
        Idle(f);
        return false;
    }
    if (f.ended || (f.Motion() != motionA && f.Motion() != motionB))
        PlayForced(f, motionA);
    return true;
}

void RunMoveToTarget(const MoveFrame& f)
{
    if (f.entered)
        EntrySetup(f, MoveState::kFaceTargetPoint);
    if (!f.HasTarget()) {
        Idle(f);
        return;
    }
    if (f.blackboard->FindFloat(KeysBC::DistanceToTarget) < kWalkNear)
        Finish(f);
    Walk(f, kWalkMotionA, kWalkMotionB);
    f.context.moveState->SetTargetPoint(TargetPosition(f));
}

void RunMoveBack(const MoveFrame& f)
{
    if (f.entered)
        EntrySetup(f, MoveState::kFaceTargetPoint);
    if (Walk(f, kBackMotionA, kBackMotionB))
        f.context.moveState->SetTargetPoint(TargetPosition(f));
}

// A sideways dash of the slide: the decision it starts at, the patterns
// that make it, and those of them that dash to the negative side.
struct Dash {
    uint32_t start;
    uint8_t patterns;  // bit p: pattern p dashes
    uint8_t negative;  // bit p: pattern p dashes to -35 degrees
    float brake;       // the acceleration 30 decisions in
};
constexpr Dash kDashes[] = {
    {45, 0x77, 0x07, -200.0f},  // patterns 0, 1, 2, 4, 5, 6; -35 for 0, 1, 2
    {135, 0xBB, 0x29, -100.0f},  // patterns 0, 1, 3, 4, 5, 7; -35 for 0, 3, 5
};
// Decisions after a dash's start: the circle goes off, the brake, the stop.
constexpr uint32_t kCircleOffAfter = 2;
constexpr uint32_t kBrakeAfter = 30;
constexpr uint32_t kStopAfter = 60;
constexpr float kDashAngle = 0.61086524f;  // 35 degrees
constexpr float kDashMaximumSpeed = 300.0f;
constexpr float kDashAcceleration = 300.0f;

void StartDash(const MoveFrame& f, bool negative)
{
    Character::MoveState& ms = *f.context.moveState;
    PostEffect(f, kPostEffectDash);
    ms.minimumSpeed = 0.0f;
    ms.maximumSpeed = kDashMaximumSpeed;
    ms.acceleration = kDashAcceleration;
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 v{own.x - t.x, own.y - t.y, own.z - t.z, own.w - t.w};
    Math::Vector4 turned;
    Math::Vector3RotateByMatrix(&turned, Math::MatrixRotationY(negative ? -kDashAngle : kDashAngle), v);
    ms.SetTargetPoint(Math::Vector4{t.x + turned.x, t.y + turned.y, t.z + turned.z, t.w + turned.w});
}

void SlideSchedule(const MoveFrame& f)
{
    const uint32_t decision = f.blackboard->FindUInt(KeysBC::DecisionCount);
    const int32_t pattern = f.blackboard->FindInt(KeysBC::PatternIndex);
    for (const Dash& d : kDashes) {
        const bool dashes = pattern >= 0 && pattern < 8 && ((d.patterns >> pattern) & 1) != 0;
        if (decision == d.start && dashes)
            StartDash(f, ((d.negative >> pattern) & 1) != 0);
        if (decision == d.start + kCircleOffAfter && dashes)
            f.Self().flags |= kFlagCircleOff;
        if (decision == d.start + kBrakeAfter) {
            Character::MoveState& ms = *f.context.moveState;
            ms.minimumSpeed = 0.0f;
            ms.maximumSpeed = kDashMaximumSpeed;
            ms.acceleration = d.brake;
        }
        if (decision == d.start + kStopAfter) {
            PostEffect(f, kPostEffectPlain);
            SpeedReset(f);
        }
        if (decision >= d.start + kStopAfter && dashes)
            f.Self().flags |= kFlagCircleOff;
    }
}

void RunSlide(const MoveFrame& f)
{
    if (f.entered) {
        EntrySetup(f, MoveState::kFacePlayer);
        f.blackboard->GetUInt(KeysBC::DecisionCount) = 0;
    }
    if (!f.HasTarget()) {
        Idle(f);
        return;
    }
    if (f.blackboard->FindFloat(KeysBC::DistanceToTarget) < kSlideNear)
        Finish(f);
    Walk(f, kWalkMotionA, kWalkMotionB);
    SlideSchedule(f);
}

// An attack or grapple: its motion, and its sound at a motion time.
struct Attack {
    int32_t motion;
    int32_t seId;
    float soundAt;
};
constexpr int32_t kSeAttack = 116490;
constexpr int32_t kSeDownGrapple = 116491;
constexpr float kSoundEarly = 0.33333334f;
constexpr float kSoundHalf = 0.5f;
// From this motion time on the attack keeps its facing.
constexpr float kFacingHeldAt = 1.0f;
constexpr Attack kAttack{22, kSeAttack, kSoundHalf};
constexpr Attack kPushAttack{23, kSeAttack, kSoundEarly};
constexpr Attack kKaguraAttack{24, kSeAttack, kSoundEarly};
constexpr Attack kStandGrapple{25, kSeAttack, kSoundHalf};
constexpr Attack kKaguraGrapple{35, kSeAttack, kSoundHalf};
constexpr Attack kDownGrapple{36, kSeDownGrapple, kFacingHeldAt};

void RunAttack(const MoveFrame& f, const Attack& a)
{
    if (f.entered) {
        EntrySetup(f, MoveState::kFacePlayer);
        PlayForced(f, a.motion);
        return;
    }
    // The motion of the frame's start: the sound and the end come from the
    // second frame on.
    if (f.Motion() != a.motion)
        return;
    if (At(f, a.soundAt))
        PlaySe(f, a.seId);
    if (f.ended) {
        Finish(f);
        Idle(f);
    } else if (At(f, kFacingHeldAt)) {
        f.context.moveState->facingRule = MoveState::kFaceNothing;
    }
}

}  // namespace

bool RunMoveOrAttackState(const MoveFrame& f)
{
    constexpr int32_t kKnifeDownMotion = 96;
    switch (f.state) {
    case State::STAND:
    case State::KAGURA_STAND:
    case State::CMN_ENEMY_STAND_TURN: RunStand(f, MoveState::kFacePlayer, kIdleMotion); return true;
    case State::CMN_ENEMY_STAND: RunStand(f, MoveState::kFaceNothing, kIdleMotion); return true;
    case State::EVENT_FLYING_STAND:
        if (f.entered) {
            SetUpMove(f, kAirChaseMode, MoveState::kFaceNothing);
            PlayForced(f, kIdleMotion);
        }
        return true;
    case State::NURE_MIKO_M17A_KNIFE_DOWN: RunStand(f, MoveState::kFaceNothing, kKnifeDownMotion); return true;
    case State::NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE: RunStand(f, MoveState::kFaceNothing, kWalkMotionA); return true;
    case State::TURN_LEFT: RunTurn(f, kTurnLeftMotion); return true;
    case State::TURN_RIGHT: RunTurn(f, kTurnRightMotion); return true;
    case State::MOVE_TO_TARGET: RunMoveToTarget(f); return true;
    case State::MOVE_BACK: RunMoveBack(f); return true;
    case State::MOVE_TO_TARGET_SLIDE: RunSlide(f); return true;
    case State::ATTACK: RunAttack(f, kAttack); return true;
    case State::PUSH_ATTACK: RunAttack(f, kPushAttack); return true;
    case State::KAGURA_ATTACK: RunAttack(f, kKaguraAttack); return true;
    case State::STAND_GRAPPLE: RunAttack(f, kStandGrapple); return true;
    case State::KAGURA_GRAPPLE: RunAttack(f, kKaguraGrapple); return true;
    case State::DOWN_GRAPPLE: RunAttack(f, kDownGrapple); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::NURE_MIKO_MoveBehavior
