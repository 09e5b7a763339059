// KUBITSURI_K's hanging moves and attacks: the slow drift toward or away
// from the target with its blinking, the slides and the circling, the hurl,
// the turn toward the target and the face-up.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_move.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::KUBITSURI_K_MoveBehavior {
namespace {

namespace K = KeysF;

// The drift: up to 20 per second; the motion's travel grows over the
// first 4 s to 15 and shrinks again over the last 4 s of the timer.
constexpr float kDriftSpeed = 20.0f;
constexpr float kDriftRamp = 4.0f;
constexpr float kDriftTravel = 15.0f;
constexpr float kDriftTravelPerSecond = 0.25f * kDriftTravel;
// The drift toward the target stops short once within 300.
constexpr float kDriftNear = 300.0f;
// The blinking: a chance of one in three at 0.7 s and 2.7 s of the sway,
// back at 1.6 s and 3.6 s.
constexpr float kBlinkOutA = 0.7f;
constexpr float kBlinkOutB = 2.7f;
constexpr float kBlinkInA = 1.6f;
constexpr float kBlinkInB = 3.6f;
constexpr int32_t kBlinkWays = 3;
// The drift floats this far above the ground or the target.
constexpr float kDriftRise = 20.0f;
// The slides: up to 200, braking in the last second; the forward slide
// also brakes within 280.
constexpr float kSlideSpeed = 200.0f;
constexpr float kSlideBrakeTimer = 1.0f;
constexpr float kSlideBrakeDistance = 280.0f;
constexpr float kSlideBackDistance = 1000.0f;
// The circling slides: 20 degrees ahead round the target; sliding shows
// from 1 s into the motion and from 0.5 s of the act while 0.5 s is left.
constexpr float kSlideShowsAt = 1.0f;
constexpr float kSlideShowsBefore = 1.1f;
constexpr float kSlideHoldsFrom = 0.5f;
// The hurl: its translation scaled to reach the target (470 unscaled); the
// turning stops 2 s in; out of a hurl warp it waits 1.5 s hanging.
constexpr int32_t kHurlMotion = 13;
constexpr float kHurlReach = 470.0f;
constexpr float kHurlStopsTurning = 2.0f;
constexpr float kHurlWait = 1.5f;
constexpr int32_t kSeHurl = 90888;
// The turn toward the target: up to 4 degrees a step toward a point 100
// ahead, done within 3 degrees.
constexpr float kTurnStepMost = 4.0f;
constexpr float kTurnAhead = 100.0f;
constexpr float kTurnDone = 3.0f;
constexpr int32_t kSeFaceUp = 90887;

Math::Vector4 Sum(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

void RunDrift(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        SetSpeeds(f, 0.0f, kDriftSpeed, kDriftSpeed);
        GhostMove::Play(f, kSwayMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        return;
    }
    const float clock = bb.FindFloat(K::BehaviorClock);
    float& timer = bb.GetFloat(K::ActTimer);
    if (f.act == Acts::HANGED_MOVE_TO_TARGET && bb.FindFloat(K::TargetHorizontalDistance) < kDriftNear) {
        // Close by, the drift ends after as long again as it has run, at most 4 s.
        if (clock < kDriftRamp)
            timer = clock;
        else if (timer > kDriftRamp)
            timer = kDriftRamp;
    }
    float travel = kDriftTravel;
    if (clock < kDriftRamp)
        travel = clock * kDriftTravelPerSecond;
    else if (!(timer > kDriftRamp))
        travel = timer * kDriftTravelPerSecond;
    ScaleTranslation(f, travel);

    bool& relocated = bb.GetBool(K::Relocated);
    if (!relocated) {
        if (clock >= kDriftRamp && timer > kDriftRamp &&
            (GhostMove::Passed(f, kBlinkOutA) || GhostMove::Passed(f, kBlinkOutB)) &&
            Math::RandomIndex(kBlinkWays) == 0) {
            relocated = true;
            VanishFor(f, kQuickFade, false);
        }
    } else if (GhostMove::Passed(f, kBlinkInA) || GhostMove::Passed(f, kBlinkInB)) {
        relocated = false;
        AppearFor(f, kQuickFade);
    }

    if (!f.HasTarget())
        return;
    const Math::Vector4 t = GhostMove::TargetPosition(f);
    if (f.act == Acts::HANGED_MOVE_TO_TARGET) {
        SetTargetPoint(f, Math::Vector4{t.x, t.y + kDriftRise, t.z, 0.0f});
        return;
    }
    const Math::Vector4 own = GhostMove::OwnPosition(f);
    const Math::Vector4 away{2.0f * own.x - t.x, 2.0f * own.y - t.y, 2.0f * own.z - t.z, 0.0f};
    const Math::Vector4 ground = Character::SampleGround(away);
    const float y = Character::IsValidHeight(ground.y) ? ground.y : t.y;
    SetTargetPoint(f, Math::Vector4{away.x, y + kDriftRise, away.z, 0.0f});
}

void RunSlideForward(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        SetSpeeds(f, 0.0f, kSlideSpeed, kSlideSpeed);
        GhostMove::Play(f, kHangMotion);
    }
    if (bb.FindFloat(K::ActTimer) <= kSlideBrakeTimer ||
        bb.FindFloat(K::TargetHorizontalDistance) < kSlideBrakeDistance)
        SetAcceleration(f, -kSlideSpeed);
    AimAtTarget(f);
}

void ShowSliding(const MoveFrame& f)
{
    f.Self().flags |= kFlagSliding;
    GhostMove::PostEffect(f, kPostEffectSliding);
}

void RunSlideBack(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        GhostMove::Play(f, kHangMotion);
        if (f.HasTarget()) {
            const Math::Vector4 own = GhostMove::OwnPosition(f);
            const Math::Vector4 t = GhostMove::TargetPosition(f);
            Math::Vector4 away;
            Math::Vector3NormalizeSafe(&away, Math::Vector4{own.x - t.x, 0.0f, own.z - t.z, 0.0f});
            SetTargetPoint(f, Math::Vector4{own.x + kSlideBackDistance * away.x, own.y,
                                            own.z + kSlideBackDistance * away.z, own.w});
        }
        SetSpeeds(f, 0.0f, kSlideSpeed, kSlideSpeed);
        ShowSliding(f);
    }
    if (f.blackboard->FindFloat(K::ActTimer) <= kSlideBrakeTimer)
        SetAcceleration(f, -kSlideSpeed);
}

void RunCircle(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const float side = f.act == Acts::HANGED_MOVE_SLIDE_LEFT ? -1.0f : 1.0f;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        SetSpeeds(f, 0.0f, kSlideSpeed, kSlideSpeed);
        GhostMove::Play(f, kHangMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
    }
    const float clock = bb.FindFloat(K::BehaviorClock);
    const float timer = bb.FindFloat(K::ActTimer);
    if (GhostMove::Passed(f, kSlideShowsAt) && clock < kSlideShowsBefore)
        ShowSliding(f);
    if (timer <= kSlideBrakeTimer)
        SetAcceleration(f, -kSlideSpeed);
    if (f.HasTarget()) {
        FaceTarget(f);
        SetTargetPoint(f, Sum(GhostMove::TargetPosition(f), CircleOffset(f, side * kCircleStep)));
    }
    if (clock >= kSlideHoldsFrom && timer >= kSlideHoldsFrom)
        f.Self().flags |= kFlagSliding;
}

void StartHurl(const MoveFrame& f)
{
    GhostMove::PlayForced(f, kHurlMotion);
    // The scale holds for this motion only, and is set after its change.
    ScaleTranslation(f, f.blackboard->FindFloat(K::TargetHorizontalDistance) / kHurlReach, false);
    GhostMove::PlaySe(f, kSeHurl);
}

void RunHurl(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        const int32_t previous = f.blackboard->FindInt(K::ActAtStepStart);
        if (previous == Acts::HANGED_HURL_ATTACK_MOVE_WARP || previous == Acts::HANGED_HURL_ATTACK_WARP)
            GhostMove::PlayForced(f, kHangMotion);
        else
            StartHurl(f);
        return;
    }
    if (f.Motion() == kHangMotion) {
        if (GhostMove::Passed(f, kHurlWait))
            StartHurl(f);
        return;
    }
    EndOnMotionEnd(f);
    if (GhostMove::Passed(f, kHurlStopsTurning))
        SetFacing(f, kFaceNothing);
}

void RunFaceToTarget(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        GhostMove::Play(f, kHangMotion);
        return;
    }
    if (std::fabs(bb.FindFloat(K::TargetAngle)) < kTurnDone)
        EndAct(f);
    // The side comes from the signed angle: the unsigned one would always
    // turn the same way and could turn the ghost away from its target. The
    // signed angle grows toward the side that placement angles turn away
    // from, so the turn takes its opposite sign.
    const float side = bb.FindFloat(K::TargetSignedAngle) < 0.0f ? 1.0f : -1.0f;
    const float degrees = Math::RandomRange(0.0f, kTurnStepMost) * side;
    const Math::Vector4 p =
        Character::FindGroundPointInPlayerSight(&f.Self(), degrees * GhostMove::kDegreesToRadians, kTurnAhead, true);
    const Math::Vector4 own = GhostMove::OwnPosition(f);
    FaceAlong(f, Math::Vector4{p.x - own.x, p.y - own.y, p.z - own.z, 0.0f});
}

void RunFaceUp(const MoveFrame& f)
{
    if (!f.entering) {
        EndOnMotionEnd(f);
        return;
    }
    MoveReset(f, kFreeSteer, kFacePlayer);
    FaceTarget(f);
    GhostMove::Play(f, kFaceUpMotion);
    GhostMove::PlaySe(f, kSeFaceUp);
}

}  // namespace

bool RunHangedAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::HANGED_MOVE_TO_TARGET:
    case Acts::HANGED_MOVE_BACK: RunDrift(f); return true;
    case Acts::HANGED_MOVE_SLIDE_FORWARD: RunSlideForward(f); return true;
    case Acts::HANGED_MOVE_SLIDE_BACK: RunSlideBack(f); return true;
    case Acts::HANGED_MOVE_SLIDE_LEFT:
    case Acts::HANGED_MOVE_SLIDE_RIGHT: RunCircle(f); return true;
    case Acts::HANGED_HURL_ATTACK: RunHurl(f); return true;
    case Acts::FACE_TO_TARGET: RunFaceToTarget(f); return true;
    case Acts::FACE_UP: RunFaceUp(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_K_MoveBehavior
