// KUBITSURI_K's warps: the ghost vanishes, is re-placed once while
// invisible (Relocated records it) and the act after makes it appear. The
// plain warps, the hurl move warp, the circling warps to the side, the
// short hops toward the target, the warp from the ground back into the
// air and the sneaking watch warp.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_move.h"
#include "act/group_f/shared/move_helpers.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::KUBITSURI_K_MoveBehavior {
namespace {

namespace K = KeysF;

// The hurl move warp drifts at up to 200 while it vanishes over 0.9 s.
constexpr int32_t kHurlMoveWarpMotion = 109;
constexpr float kHurlMoveWarpFade = 0.9f;
constexpr float kCircleSpeed = 200.0f;
// The circling warps vanish with 0.6 s of their timer left and reappear a
// quarter turn round the target; meanwhile they circle 20 degrees ahead.
constexpr float kSideWarpVanishTimer = 0.6f;
constexpr float kSideWarpAngle = 90.0f;
// The hops: vanish at 0.1 s, re-placed at 0.5 s 5-10 degrees round and 10%
// nearer, appear at 0.6 s, the cycle again at 1.8 s; the act ends once
// the target is within 300.
constexpr float kHopVanishAt = 0.1f;
constexpr float kHopPlaceAt = 0.5f;
constexpr float kHopAppearAt = 0.6f;
constexpr float kHopRepeatAt = 1.8f;
constexpr float kHopAngleFrom = 5.0f;
constexpr float kHopAngleTo = 10.0f;
constexpr float kHopCloser = 0.9f;
constexpr float kHopEndDistance = 300.0f;
// The warp into the air: the rise motion at double rate, then the walk
// until it hands over, the vanish motion, and the appearance hanging 800
// away within 15 degrees of the target's facing; the act ends 0.75 s after.
constexpr int32_t kRiseMotion = 12;
constexpr float kRiseRate = 2.0f;
constexpr int32_t kIntoAirVanishMotion = 107;
constexpr float kIntoAirAngle = 15.0f;
constexpr float kIntoAirDistance = 800.0f;
constexpr float kIntoAirEnd = 0.75f;

// Re-placed once while invisible; the next act makes it appear.
void LandWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& relocated = bb.GetBool(K::Relocated);
    if (relocated || !GhostMove::IsClear(f))
        return;
    relocated = true;
    GhostMove::Play(f, kHangMotion);
    if (f.HasTarget())
        Relocate(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), bb.FindFloat(K::ActHeight) + kWarpLift);
}

void RunPlainWarp(const MoveFrame& f)
{
    if (!f.entering) {
        LandWarp(f);
        return;
    }
    MoveReset(f, kFreeSteer, kFaceNothing);
    GhostMove::Play(f, f.blackboard->FindInt(K::BehaviorMode) != Mode::GROUND ? kHangVanishMotion
                                                                               : kGroundVanishMotion);
    VanishFor(f, kWarpFade, true);
}

void RunHurlMoveWarp(const MoveFrame& f)
{
    if (!f.entering) {
        LandWarp(f);
        return;
    }
    MoveReset(f, kFreeSteer, kFacePlayer);
    GhostMove::Play(f, kHurlMoveWarpMotion);
    SetSpeeds(f, 0.0f, kCircleSpeed, kCircleSpeed);
    AimAtTarget(f);
    VanishFor(f, kHurlMoveWarpFade, true);
}

void RunSideWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const float side = f.act == Acts::HANGED_MOVE_WARP_LEFT ? -1.0f : 1.0f;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        SetSpeeds(f, 0.0f, kCircleSpeed, kCircleSpeed);
        GhostMove::Play(f, kHangMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
    }
    bool& relocated = bb.GetBool(K::Relocated);
    if (bb.FindFloat(K::ActTimer) < kSideWarpVanishTimer && !relocated) {
        relocated = true;
        VanishFor(f, kWarpFade, true);
    }
    if (relocated && GhostMove::IsClear(f)) {
        if (f.HasTarget())
            Relocate(f, side * kSideWarpAngle, bb.FindFloat(K::ActDistance), bb.FindFloat(K::ActHeight) + kWarpLift);
        GhostMove::Play(f, kHangMotion);
        EndAct(f);
    } else if (f.HasTarget()) {
        FaceTarget(f);
        const Math::Vector4 t = GhostMove::TargetPosition(f);
        const Math::Vector4 o = CircleOffset(f, side * kCircleStep);
        SetTargetPoint(f, Math::Vector4{t.x + o.x, t.y + o.y, t.z + o.z, t.w + o.w});
    }
}

void RunHops(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        GhostMove::PlayForced(f, kHangMotion);
    } else if (GhostMove::Passed(f, kHopVanishAt)) {
        bb.GetBool(K::Relocated) = true;
        VanishFor(f, kQuickFade, false);
    } else if (GhostMove::Passed(f, kHopPlaceAt)) {
        if (f.HasTarget()) {
            // The side first, then the angle.
            const bool negated = Math::RandomIndex(2) != 0;
            float degrees = Math::RandomRange(kHopAngleFrom, kHopAngleTo);
            if (negated)
                degrees = -degrees;
            const Math::Vector4 t = GhostMove::TargetPosition(f);
            const Math::Vector4 o = CircleOffset(f, degrees * GhostMove::kDegreesToRadians);
            GhostMove::PlaceFacingTarget(f, Math::Vector4{t.x + kHopCloser * o.x, t.y + kHopCloser * o.y,
                                                          t.z + kHopCloser * o.z, t.w + kHopCloser * o.w});
        }
    } else if (GhostMove::Passed(f, kHopAppearAt)) {
        bb.GetBool(K::Relocated) = false;
        AppearFor(f, kQuickFade);
    } else if (GhostMove::Passed(f, kHopRepeatAt)) {
        GhostMove::PlayForced(f, kHangMotion);
    }
    if (!bb.FindBool(K::Relocated) && bb.FindFloat(K::TargetHorizontalDistance) < kHopEndDistance)
        EndAct(f);
}

void RunWarpIntoAir(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        GhostMove::PlayForced(f, kRiseMotion);
        return;
    }
    const int32_t motion = f.Motion();
    if (motion == kRiseMotion) {
        if (f.ended) {
            SetFacing(f, kFaceNothing);
            GhostMove::PlayForced(f, kWalkMotion);
        }
        SetPlaybackRate(f, kRiseRate);
    } else if (motion == kWalkMotion || motion == kWalkMotion2) {
        if (HandedOver(f)) {
            GhostMove::PlayForced(f, kIntoAirVanishMotion);
            VanishFor(f, kWarpFade, true);
        }
    } else if (motion == kIntoAirVanishMotion) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (!relocated && GhostMove::IsClear(f)) {
            relocated = true;
            SetMoveMode(f, kFreeSteer);
            SetFacing(f, kFacePlayer);
            GhostMove::PlayForced(f, kHangMotion);
            if (f.HasTarget())
                Relocate(f, Math::RandomRange(-kIntoAirAngle, kIntoAirAngle), kIntoAirDistance,
                         bb.FindFloat(K::ActHeight) + kWarpLift);
            bb.GetFloat(K::BehaviorClock) = 0.0f;
        }
    } else if (bb.FindFloat(K::BehaviorClock) > kIntoAirEnd) {
        EndAct(f);
    }
}

void RunWatchWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        GhostMove::PlayForced(f, kGroundVanishMotion);
        GhostMove::FadeOut(f, kWarpFade);
    }
    bool& relocated = bb.GetBool(K::Relocated);
    if (f.HasTarget() && f.Motion() == kGroundVanishMotion && !relocated && GhostMove::IsClear(f)) {
        Relocate(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), bb.FindFloat(K::ActHeight));
        relocated = true;
        GhostMove::Play(f, kGroundStandMotion);
    }
}

}  // namespace

bool RunWarpAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM:
    case Acts::HANGED_HURL_ATTACK_WARP:
    case Acts::HANG_UP_GRAPPLE_WARP: RunPlainWarp(f); return true;
    case Acts::HANGED_HURL_ATTACK_MOVE_WARP: RunHurlMoveWarp(f); return true;
    case Acts::HANGED_MOVE_WARP_LEFT:
    case Acts::HANGED_MOVE_WARP_RIGHT: RunSideWarp(f); return true;
    case Acts::HANGED_CLOSE_TO_TARGET_WARP: RunHops(f); return true;
    case Acts::GROUND_MOVE_WARP: RunWarpIntoAir(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_K_MoveBehavior
