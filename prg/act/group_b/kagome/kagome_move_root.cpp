// KAGOME's movement root: the steps of every frame, the grasp release, the
// closing motions between states, and the reaction and warp states.
#include "act/group_b/kagome/kagome_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_move_frame.h"
#include "act/group_bc_keys.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmx/math/random.h"

namespace CharacterAct::KAGOME_MoveBehavior {
namespace {

using Character::MoveState;

// The shot-hit sound, unless stunned.
constexpr int32_t kSeShotHit = 83200;
// At or below this share of its hit points KAGOME turns savage, and plays
// faster while it still has some.
constexpr float kSavageRatio = 0.3f;
constexpr float kSavageSpeed = 1.2f;
constexpr float kPlainSpeed = 1.0f;
// The fragment kind of the barrier.
constexpr int32_t kBarrierFragmentKind = 2;
// Damage resistance with and without the barrier, and the target-set rows.
constexpr int32_t kBarrierResistance = 100;
constexpr int32_t kOpenResistance = 0;
constexpr int32_t kBarrierRow = 0;
constexpr int32_t kOpenRow = 1;
// The grasp release's start word.
constexpr int32_t kReleaseStartWord = 5;
// Fade lengths (seconds).
constexpr float kRiseFade = 1.0f;
constexpr float kQuickFade = 0.2f;
constexpr float kDisturbShowFade = 0.3f;

// Motions.
constexpr int32_t kRiseMotion = 16;
constexpr int32_t kWritheMotion = 19;
constexpr int32_t kPainMotion = 20;
constexpr int32_t kMorrowMotionA = 27;
constexpr int32_t kMorrowMotionB = 28;
constexpr int32_t kDeathMotion = 29;
constexpr int32_t kFakeWarpMotion = 63;
constexpr int32_t kLieGrappleWarpMotion = 73;
constexpr int32_t kUpsideDownGrappleWarpMotion = 74;
constexpr int32_t kDisturbLeftMotion = 66;
constexpr int32_t kDisturbRightMotion = 67;

// The closing motion of a drifting state and the time it adds to the next
// state's limit.
struct Closing {
    int32_t state;
    int32_t motionA, motionB;  // the state's own motions
    int32_t closingMotion;
    float seconds;
};
constexpr Closing kClosings[] = {
    {State::MOVE_TO_TARGET, kWalkMotionA, kWalkMotionB, 3, 3.0f},
    {State::CMN_SNEAK_WATCHMOVE_WALK, kWalkMotionA, kWalkMotionB, 3, 3.0f},
    {State::MOVE_BACKWARD, kBackMotionA, kBackMotionB, 6, 2.967f},
    {State::MOVE_DOWN, kDownMotionA, kDownMotionB, 15, 2.833f},
    {State::MOVE_LEFT, kDriftLeftMotion, kDriftLeftThrowMotion, 9, 2.967f},
    {State::MOVE_RIGHT, kDriftRightMotion, kDriftRightThrowMotion, 12, 2.967f},
    {State::PAIN, 20, 21, 22, 3.667f},
};
// While one of these plays, the new state waits for it to end.
constexpr int32_t kClosingMotions[] = {3, 6, 9, 12, 15, 22, 62};

bool IsClosingMotion(int32_t motion)
{
    for (int32_t m : kClosingMotions)
        if (m == motion)
            return true;
    return false;
}

// The vanish motion of a warp entered from a drift, and its bearing (r x 60
// plus the offset, then turned around when `back` is 180; degrees from the
// target's facing): the warp leaves the way the drift was going.
struct WarpExit {
    int32_t motionA, motionB;
    int32_t vanishMotion;
    float offset;
    float back;
};
constexpr WarpExit kWarpExits[] = {
    {kWalkMotionA, kWalkMotionB, 64, -30.0f, 180.0f},
    {kBackMotionA, kBackMotionB, 65, -30.0f, 0.0f},
    {kDriftLeftMotion, kDriftLeftThrowMotion, 66, -120.0f, 0.0f},
    {kDriftRightMotion, kDriftRightThrowMotion, 67, 60.0f, 0.0f},
    {kDownMotionA, kDownMotionB, 68, -30.0f, 180.0f},
};
constexpr WarpExit kWarpExitOther{-1, -1, kVanishMotion, -30.0f, 0.0f};
constexpr float kWarpBearingSpread = 60.0f;

void ShowAfterRelease(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::Visible))
        return;
    bb.GetBool(KeysBC::WarpPlaced) = false;
    Reappear(f, 0.0f);  // shown at once
}

// The grasp is over: shown again, the own release motion, the link's matrix.
void ReleaseGrasp(const MoveFrame& f)
{
    if (!f.entered)
        return;
    ShowAfterRelease(f);
    f.context.moveState->SetMode(0);
    f.context.moveState->facingRule = MoveState::kFaceNothing;
    StopMove(f);
    Character::ActLink& link = *f.context.actLink;
    // A cleared link holds no release motion and an identity matrix: it
    // would move the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    f.context.animation->PlayMotion(link.ownMotion2, kReleaseStartWord, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&f.Self(), link.matrix, true);
    link.Reset();
}

void KeepModeInLine(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    int32_t& mode = bb.GetInt(KeysBC::Mode);
    const float ratio = bb.FindFloat(KeysBC::HitPointRatio);
    if (ratio <= kSavageRatio) {
        mode = kSavageMode;
        f.context.animation->SetSpeed(ratio > 0.0f ? kSavageSpeed : kPlainSpeed);
    } else if (mode == kNormalMode && Act::CountOwnFragments(bb, kBarrierFragmentKind) == 0) {
        mode = kAngryMode;
        Character::ActContext::SetMoveParam(f.context, kPostEffectPlain, kPostEffectValue);
    }
    if (mode == kNormalMode) {
        f.Self().damageReduction = kBarrierResistance;
        Character::ActContext::SetTargetRow(f.context, kBarrierRow);
    } else if (mode == kAngryMode || mode == kSavageMode) {
        f.Self().damageReduction = kOpenResistance;
        Character::ActContext::SetTargetRow(f.context, kOpenRow);
    }
}

bool IsWarpOrReaction(int32_t s)
{
    return (s >= State::DEAD_REACTION && s <= State::WARP_DISTURB) || s == State::PAIN || s == State::SAFE_WARP;
}

// Leaves PreviousMoveState; true when a closing motion now plays and the
// frame ends.
bool LeavePreviousState(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    int32_t left = bb.FindInt(KeysBC::PreviousMoveState);
    if ((left >= State::DAMAGE_REACTION && left <= State::WARP_UPSIDEDOWN_GRAPPLE) || left == State::SAFE_WARP) {
        bool& placed = bb.GetBool(KeysBC::WarpPlaced);
        if (placed || !bb.FindBool(KeysBC::Visible)) {
            placed = false;
            Reappear(f, kWarpFade);
        }
        return false;
    }
    if (left == State::CMN_SNEAK_WANDERING_WALK) {
        if (!bb.FindBool(KeysBC::Visible))
            Reappear(f, kWarpFade);
        left = State::MOVE_TO_TARGET;
    }
    if (bb.FindBool(KeysBC::Stunned) || IsWarpOrReaction(f.state))
        return false;
    for (const Closing& c : kClosings) {
        if (c.state != left)
            continue;
        // PAIN closes even into itself.
        if (c.state != State::PAIN && f.state == left)
            return false;
        if (f.Motion() != c.motionA && f.Motion() != c.motionB)
            return false;
        Play(f, c.closingMotion);
        bb.GetFloat(KeysBC::MoveTime) += c.seconds;
        return true;
    }
    return false;
}

void RunStand(const MoveFrame& f)
{
    if (f.entered)
        ResetMove(f, MoveState::kFacePlayer);
    Play(f, kStandMotion);
}

void RunDeadReaction(const MoveFrame& f)
{
    constexpr float kFadeBeforeEnd = 1.0f;  // seconds before the motion's end
    constexpr float kDeathFade = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        FaceTarget(f);
        Play(f, kDeathMotion);
        c.flags |= kFlagDying;
        if ((c.flags & kFlagDefeatedByTouch) != 0)
            c.flags &= ~kFlagActive;
        else
            c.flags |= kFlagActive;
        Character::ActContext::SetMoveParam(f.context, kPostEffectDying, kPostEffectValue);
        return;
    }
    const Character::CharacterAnimationObject& a = *f.context.animation;
    if (a.GetPosition() >= a.GetEndTime() - kFadeBeforeEnd && Character::ActContext::BeginFade(f.context, kDeathFade))
        Character::ActContext::SetMoveParam(f.context, kPostEffectVanished, kPostEffectValue);
    if (IsClear(f)) {
        Finish(f);
        c.flags |= kFlagNotCounted;
    }
}

void RunMorrowReaction(const MoveFrame& f)
{
    if (f.blackboard->FindBool(KeysBC::MorrowShot)) {
        ResetMove(f, MoveState::kFaceTargetPoint);
        FaceTarget(f);
        int32_t m = kMorrowMotionA;
        if (f.Motion() == kMorrowMotionA)
            m = kMorrowMotionB;
        else if (f.Motion() != kMorrowMotionB)
            m = kMorrowMotionA + Math::RandomIndex(2);
        PlayForced(f, m);
        f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunDamageReaction(const MoveFrame& f)
{
    constexpr float kVanishAt = 2.0f;
    constexpr int32_t kVanishChances = 3;  // one in three
    constexpr float kStandEndAt = 0.5f;
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::Stunned)) {
        ResetMove(f, MoveState::kFaceTargetPoint);
        FaceTarget(f);
        PlayForced(f, Math::RandomIndex(2) != 0 ? kStunMotionA : kStunMotionB);
        f.Self().flags &= ~kFlagStunned;
        return;
    }
    if (At(f, kVanishAt) && bb.GetInt(KeysBC::HitPoints) > 0 && Math::RandomIndex(kVanishChances) == 0)
        Vanish(f, kWarpFade);
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (!placed && IsClear(f)) {
        placed = true;
        if (f.HasTarget()) {
            const float d = Math::RandomRange(300.0f, 400.0f);
            const float a = Math::RandomRange(90.0f, 270.0f);
            const float h = Math::RandomRange(50.0f, 150.0f) + kWarpRise;
            PlaceAroundTarget(f, a, d, h);
        }
        PlayForced(f, kStandMotion);
    }
    if (f.Motion() == kStandMotion && At(f, kStandEndAt))
        Finish(f);
    if (f.ended)
        Finish(f);
}

// Placed once, on the first frame the character is hidden; false while the
// frame ends here.
bool WarpPlacement(const MoveFrame& f, float height)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (placed || !IsClear(f))
        return false;
    placed = true;
    PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), height);
    return true;
}

float WarpHeight(const MoveFrame& f) { return f.blackboard->FindFloat(KeysBC::MoveHeight) + kWarpRise; }

void RunWarpRandom(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.entered) {
        WarpPlacement(f, WarpHeight(f));
        return;
    }
    ResetMove(f, MoveState::kFaceNothing);
    WarpExit exit = kWarpExitOther;
    for (const WarpExit& w : kWarpExits)
        if (f.Motion() == w.motionA || f.Motion() == w.motionB)
            exit = w;
    Play(f, exit.vanishMotion);
    bb.GetFloat(KeysBC::MoveAngle) = qmx::math::RandomFloat() * kWarpBearingSpread + exit.offset + exit.back;
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (!placed)
        Vanish(f, kWarpFade);
    placed = false;
}

void RunWarpFastRise(const MoveFrame& f)
{
    constexpr float kVanishAt = 2.0f;
    // Rising with this share of its hit points or more rebuilds the barrier.
    constexpr float kBarrierRatio = 0.4f;
    constexpr int32_t kBarrierJoint = 12;
    constexpr int32_t kBarrierFragments = 10;
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        Play(f, kRiseMotion);
        return;
    }
    if (At(f, kVanishAt))
        Vanish(f, kRiseFade);
    if (!WarpPlacement(f, WarpHeight(f)))
        return;
    Play(f, kStandMotion);
    Act::Blackboard& bb = *f.blackboard;
    if (f.state == State::WARP_FAST_RISE_BARRIER && bb.GetFloat(KeysBC::HitPointRatio) >= kBarrierRatio) {
        bb.GetInt(KeysBC::Mode) = kNormalMode;
        Character::SpawnFragmentsAtPart(&f.Self(), kBarrierFragmentKind, kBarrierJoint, kBarrierFragments);
    }
}

void RunWarpFake(const MoveFrame& f)
{
    constexpr float kFakeAcceleration = 15.0f;
    constexpr float kFakeRise = 100.0f;
    constexpr float kVanishAt = 3.2f;
    constexpr int32_t kSeFake = 83210;
    if (f.entered) {
        f.context.moveState->SetMode(MoveState::kFreeMoveMode);
        StopMove(f);
        Play(f, kFakeWarpMotion);
        f.context.moveState->acceleration = kFakeAcceleration;
        Math::Vector4 up = OwnPosition(f);
        up.y += kFakeRise;
        f.context.moveState->SetTargetPoint(up);
        PlaySe(f, kSeFake);
        return;
    }
    if (At(f, kVanishAt))
        Vanish(f, kQuickFade);
    if (WarpPlacement(f, WarpHeight(f)))
        Play(f, kStandMotion);
}

// The grapple warps' fixed placement around the target.
struct GrappleWarp {
    float angle;     // radians from the target's facing
    float distance;
    float rise;
    float turn;      // the facing turned by this (radians)
    int32_t motion;  // played once placed
};
constexpr GrappleWarp kLieGrappleWarp{2.0943952f, 333.90063f, 67.0758f, 0.34906584f, kLieGrappleWarpMotion};
constexpr GrappleWarp kUpsideDownGrappleWarp{0.17453292f, 84.407974f, 272.475f, 0.0f, kUpsideDownGrappleWarpMotion};

void PlaceForGrapple(const MoveFrame& f, const GrappleWarp& g)
{
    Math::Vector4 p;
    if (!FindPointAroundTarget(f, g.angle, g.distance, &p))
        return;
    p.y += g.rise;
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    world.r[3] = Math::Vector4{p.x, p.y, p.z, 1.0f};
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
    const Math::Vector4 t = TargetPosition(f);
    Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, 0.0f};
    if (g.turn != 0.0f)
        Math::Vector3RotateByMatrix(&direction, Math::MatrixRotationY(g.turn), direction);
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, OwnPosition(f), kFacingMinimum);
}

void RunGrappleWarp(const MoveFrame& f, const GrappleWarp& g)
{
    constexpr float kVanishAt = 2.0f;
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        PlayForced(f, kRiseMotion);
        placed = false;
        return;
    }
    if (!placed && At(f, kVanishAt))
        Vanish(f, kRiseFade);
    if (placed || !IsClear(f))
        return;
    placed = true;
    PlaceForGrapple(f, g);
    Play(f, g.motion);
    Finish(f);
}

// The disturb loop's first placement: 700 ahead of the target, 260 up.
// False (nothing placed, retried next frame) without ground there.
bool FirstDisturbOffset(const MoveFrame& f, Math::Vector4* offset)
{
    constexpr float kFirstDistance = 700.0f;
    constexpr float kFirstRise = 260.0f;
    Math::Vector4 p;
    if (!FindPointAroundTarget(f, 0.0f, kFirstDistance, &p))
        return false;
    const Math::Vector4 t = TargetPosition(f);
    *offset = Math::Vector4{p.x - t.x, p.y + kFirstRise - t.y, p.z - t.z, 0.0f};
    return true;
}

void PlaceDisturbed(const MoveFrame& f, Math::Vector4 offset)
{
    constexpr float kHeightPerDistance = 0.25f;
    constexpr float kHeightSpread = 50.0f;
    Act::Blackboard& bb = *f.blackboard;
    float turn;
    if (Math::RandomIndex(2) == 0) {
        PlayForced(f, kDisturbLeftMotion);
        turn = Math::RandomRange(-10.0f, -5.0f);
    } else {
        PlayForced(f, kDisturbRightMotion);
        turn = Math::RandomRange(5.0f, 10.0f);
    }
    Math::Vector3RotateByMatrix(&offset, Math::MatrixRotationY(turn * kDegreesToRadians), offset);
    const float distance = bb.FindFloat(KeysBC::HorizontalDistanceToTarget);
    const float h = distance * kHeightPerDistance + kWarpRise + Math::RandomRange(0.0f, kHeightSpread);
    constexpr float kDisturbSpeed = 2.0f;
    f.context.animation->SetSpeed(kDisturbSpeed);
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 to{t.x + offset.x, t.y + h, t.z + offset.z, 1.0f};
    const Math::Vector4 direction{t.x - to.x, t.y - to.y, t.z - to.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&f.Self(), direction, to, kFacingMinimum);
    bb.GetFloat(KeysBC::BehaviorTime) = 0.0f;
}

// Flickers around the target, a fifth nearer each time, until near enough.
void RunDisturbLoop(const MoveFrame& f)
{
    constexpr float kCloseIn = 0.8f;
    constexpr float kNearEnough = 300.0f;
    constexpr float kNearByChance = 400.0f;
    constexpr int32_t kChances = 4;  // one in four
    constexpr float kPhase = 1.0f;   // seconds shown, and hidden
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    float& clock = bb.GetFloat(KeysBC::BehaviorTime);
    if (!placed && IsClear(f)) {
        // Without a target there is nowhere to go: the character stays hidden.
        if (!f.HasTarget())
            return;
        Math::Vector4 offset;
        if (f.Motion() == kVanishMotion) {
            if (!FirstDisturbOffset(f, &offset))
                return;
            placed = true;
        } else {
            placed = true;
            const Math::Vector4 own = OwnPosition(f);
            const Math::Vector4 t = TargetPosition(f);
            offset = Math::Vector4{(own.x - t.x) * kCloseIn, (own.y - t.y) * kCloseIn, (own.z - t.z) * kCloseIn, 0.0f};
            const float distance = bb.FindFloat(KeysBC::HorizontalDistanceToTarget);
            if (distance < kNearEnough || (distance < kNearByChance && Math::RandomIndex(kChances) == 0))
                Finish(f);
        }
        if (bb.FindBool(KeysBC::MoveStateFinished))
            return;
        PlaceDisturbed(f, offset);
    } else if (placed && IsClear(f) && clock > kPhase) {
        Reappear(f, kDisturbShowFade);
        clock = 0.0f;
    } else if (placed && IsOpaque(f) && clock > kPhase) {
        Vanish(f, kQuickFade);
        placed = false;
    }
}

void RunWarpDisturb(const MoveFrame& f)
{
    if (!f.entered) {
        RunDisturbLoop(f);
        return;
    }
    ResetMove(f, MoveState::kFacePlayer);
    PlayForced(f, kVanishMotion);
    Vanish(f, kQuickFade);
}

void RunWrithe(const MoveFrame& f)
{
    if (f.entered) {
        ResetMove(f, MoveState::kFaceNothing);
        Play(f, kWritheMotion);
        f.Self().flags &= ~kFlagStunned;
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunPain(const MoveFrame& f)
{
    constexpr int32_t kSePain = 83207;
    constexpr int32_t kSePainLate = 83208;
    constexpr float kLateSoundAt = 4.0f;
    if (f.entered || f.blackboard->FindBool(KeysBC::MorrowShot)) {
        ResetMove(f, MoveState::kFaceNothing);
        FaceTarget(f);
        Play(f, kPainMotion);
        f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
        f.Self().flags |= kFlagActive;
        PlaySe(f, kSePain);
    } else if (At(f, kLateSoundAt)) {
        PlaySe(f, kSePainLate);
    }
}

// Runs one frame of a reaction or warp state; false for another state.
bool RunReactionOrWarpState(const MoveFrame& f)
{
    switch (f.state) {
    case State::STAND: RunStand(f); return true;
    case State::DEAD_REACTION: RunDeadReaction(f); return true;
    case State::MORROW_REACTION: RunMorrowReaction(f); return true;
    case State::DAMAGE_REACTION: RunDamageReaction(f); return true;
    case State::WARP_RANDOM:
    case State::WARP_ATTACK:
    case State::WARP_DASH_ATTACK: RunWarpRandom(f); return true;
    case State::WARP_FAST_RISE:
    case State::WARP_FAST_RISE_BARRIER: RunWarpFastRise(f); return true;
    case State::WARP_FAKE: RunWarpFake(f); return true;
    case State::WARP_LIE_GRAPPLE: RunGrappleWarp(f, kLieGrappleWarp); return true;
    case State::WARP_UPSIDEDOWN_GRAPPLE: RunGrappleWarp(f, kUpsideDownGrappleWarp); return true;
    case State::WARP_DISTURB: RunWarpDisturb(f); return true;
    case State::WRITHE: RunWrithe(f); return true;
    case State::PAIN: RunPain(f); return true;
    default: return false;
    }
}

void RunFrame(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(KeysBC::Stunned))
            PlaySe(f, kSeShotHit);
    }
    if (f.state == State::GRASP) {
        ReleaseGrasp(f);
        return;
    }
    // Saturates: a KAGOME that never warps must not wrap to a negative count.
    int32_t& framesSinceWarp = bb.GetInt(KeysBC::FramesSinceWarp);
    framesSinceWarp = Math::AddClamped(framesSinceWarp, 1);
    KeepModeInLine(f);
    if (f.entered) {
        f.Self().flags &= ~kFlagActive;
        if (LeavePreviousState(f))
            return;
    } else if (IsClosingMotion(f.Motion())) {
        if (!f.ended)
            return;
        StopMove(f);
        f.entered = true;
    }
    if (!RunReactionOrWarpState(f))
        RunMoveOrAttackState(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (BeginMoveFrame(&f, blackboard))
        RunFrame(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KAGOME_MoveBehavior
