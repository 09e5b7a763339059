// KUBITSURI_G's warps and the attacks that warp: the plain warp, the move
// warp, the fake drop and the drop attack (vanish, appear high above the
// target, fall, land) and the hanging dashes.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_move.h"
#include "act/group_f/shared/height_above_ground.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::KUBITSURI_G_MoveBehavior {
namespace {

namespace K = KeysF;

// The move warp leaves the way the ghost walked: the vanish motion and the
// angle (spread plus offset, degrees) by the walk that played.
constexpr int32_t kForwardWarpMotion = 76;
constexpr int32_t kBackWarpMotion = 77;
constexpr float kForwardWarpOffset = 180.0f - 22.5f;
constexpr float kBackWarpOffset = -22.5f;
constexpr float kWarpSpread = 45.0f;
constexpr float kOtherWarpSpread = 90.0f;
constexpr float kOtherWarpOffset = -45.0f;
constexpr int32_t kBackMotionA = 9;
constexpr int32_t kBackMotionB = 10;
// The drop: appears 0.5 s into the stand, falls with half gravity up to
// 1000.
constexpr float kDropAppearAt = 0.5f;
constexpr float kDropCeiling = 1000.0f;
constexpr float kDropAcceleration = 490.0f;
constexpr int32_t kDropStartMotion = 15;
constexpr int32_t kDropFallMotion = 16;
constexpr int32_t kDropLandMotion = 17;
// The fake drop re-appears 200 from the target within 15 degrees of its
// facing, 700 up, and ends 1.4 s into the landing.
constexpr float kDropAngleSpread = 30.0f;
constexpr float kDropAngleOffset = -15.0f;
constexpr float kDropDistance = 200.0f;
constexpr float kDropLift = 700.0f;
constexpr float kFakeDropEnd = 1.4f;
// The drop attack: the turn at double rate, the walk until it loops, the
// vanish motion 0.5 s in; the landing strike runs at 4x from 0.5 s to
// 2.5 s and its translation reaches the target from 2.967 s to 3.267 s.
constexpr int32_t kDropTurnMotion = 12;
constexpr int32_t kWarpOutMotion = 81;
constexpr float kFastRate = 2.0f;
constexpr float kStrikeRate = 4.0f;
constexpr float kWarpOutAt = 0.5f;
constexpr float kStrikeFastFrom = 0.5f;
constexpr float kStrikeFastTo = 2.5f;
constexpr float kStrikeReachFrom = 2.967f;
constexpr float kStrikeReachTo = 3.267f;
constexpr float kStrikeOffset = 60.0f;
constexpr float kStrikeScale = 60.0f;
constexpr int32_t kSeDropWarp = 88329;
constexpr int32_t kSeStrike = 88330;
// The hanging dash: the walk-off, the vanish, the appearance hanging 800
// away within 15 degrees; it shows 0.5 s in and dashes 1.5 s in, and stops
// nearer than 300 or beyond 1500.
constexpr int32_t kWalkOffMotion = 13;
constexpr float kDashDistance = 800.0f;
constexpr float kDashShowAt = 0.5f;
constexpr float kDashAt = 1.5f;
constexpr int32_t kDashStartMotion = 18;
constexpr int32_t kDashMotion = 19;
constexpr int32_t kDashEndMotion = 20;
constexpr float kDashNear = 300.0f;
constexpr float kDashFar = 1500.0f;
constexpr int32_t kSeDash = 88331;

float Draw() { return qmx::math::RandomFloat(); }

void RunPlainWarp(const MoveFrame& f)
{
    if (!f.entering) {
        LandWarp(f);
        return;
    }
    MoveReset(f, kFreeSteer, kFaceNothing);
    GhostMove::Play(f, f.blackboard->FindInt(K::BehaviorMode) == Mode::GROUND ? kGroundVanishMotion
                                                                              : kHangVanishMotion);
    GhostMove::Vanish(f, GroupF::kShowVanishTime);
}

void RunMoveWarp(const MoveFrame& f)
{
    if (!f.entering) {
        LandWarp(f);
        return;
    }
    MoveReset(f, kFreeSteer, kFacePlayer);
    float& angle = f.blackboard->GetFloat(K::ActAngle);
    const int32_t motion = f.Motion();
    if (motion == kWalkMotion || motion == kWalkMotion2) {
        angle = kWarpSpread * Draw() + kForwardWarpOffset;
        GhostMove::Play(f, kForwardWarpMotion);
    } else if (motion == kBackMotionA || motion == kBackMotionB) {
        angle = kWarpSpread * Draw() + kBackWarpOffset;
        GhostMove::Play(f, kBackWarpMotion);
    } else {
        angle = kOtherWarpSpread * Draw() + kOtherWarpOffset;
        GhostMove::Play(f, kGroundVanishMotion);
    }
    GhostMove::Vanish(f, GroupF::kShowVanishTime);
}

// The fall from above, by the current motion: the stand appears and
// starts the fall onto the ground below; the fall lands.
void RunDrop(const MoveFrame& f)
{
    if (f.Motion() == kStandMotion) {
        if (!GhostMove::Passed(f, kDropAppearAt))
            return;
        f.blackboard->GetBool(K::Relocated) = false;
        GhostMove::Appear(f, GroupF::kShowVanishTime);
        const Math::Vector4 own = GhostMove::OwnPosition(f);
        const Math::Vector4 ground = Character::SampleGround(own);
        // Over no ground the drop aims where the ghost is, and ends there.
        SetTargetPoint(f, Character::IsValidHeight(ground.y) ? ground : own);
        SetSpeeds(f, 0.0f, kDropCeiling, kDropAcceleration);
        GhostMove::PlayForced(f, kDropStartMotion);
        SetMode(f, Mode::FLYING);
    } else if (f.Motion() == kDropFallMotion) {
        if (JointHeightAboveGround(f) < kDropLandingHeight || FallOverNoGroundEnds(f)) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            GhostMove::PlayForced(f, kDropLandMotion);
            SetMode(f, Mode::GROUND);
        }
    }
}

bool IsDropping(int32_t motion) { return motion == kStandMotion || motion == kDropFallMotion; }

void RunFakeDrop(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kGroundSteer, kFaceNothing);
        GhostMove::PlayForced(f, kGroundVanishMotion);
        GhostMove::Vanish(f, GroupF::kShowVanishTime);
        return;
    }
    const int32_t motion = f.Motion();
    if (motion == kGroundVanishMotion) {
        bool& relocated = f.blackboard->GetBool(K::Relocated);
        if (relocated || !GhostMove::IsClear(f))
            return;
        relocated = true;
        SetMoveMode(f, kFreeSteer);
        GhostMove::PostEffect(f, GroupF::kPostEffectNone);
        f.Self().flags |= GroupF::kFlagShown;
        if (f.HasTarget())
            Relocate(f, kDropAngleSpread * Draw() + kDropAngleOffset, kDropDistance, kDropLift);
        GhostMove::PlayForced(f, kStandMotion);
    } else if (IsDropping(motion)) {
        RunDrop(f);
    } else if (motion == kDropLandMotion && GhostMove::Passed(f, kFakeDropEnd)) {
        EndAct(f);
    }
}

// The walk-off of the drop attack and the hanging dash: the first motion
// at double rate, then the walk until it loops, then the vanish motion,
// which vanishes the ghost 0.5 s in; true once the ghost is invisible in
// the vanish motion (the caller re-places it).
bool WalkOff(const MoveFrame& f, int32_t firstMotion)
{
    const int32_t motion = f.Motion();
    if (motion == firstMotion) {
        if (f.ended)
            GhostMove::PlayForced(f, kWalkMotion);
        SetPlaybackRate(f, kFastRate);
    } else if (motion == kWalkMotion || motion == kWalkMotion2) {
        if (Looped(f))
            GhostMove::PlayForced(f, kWarpOutMotion);
    } else if (motion == kWarpOutMotion) {
        if (GhostMove::Passed(f, kWarpOutAt)) {
            f.blackboard->GetBool(K::Relocated) = true;
            GhostMove::Vanish(f, GroupF::kShowVanishTime);
        }
        return GhostMove::IsClear(f);
    }
    return false;
}

void RunDropAttack(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kGroundSteer, kFaceNothing);
        GhostMove::PlayForced(f, kDropTurnMotion);
        return;
    }
    const int32_t motion = f.Motion();
    if (IsDropping(motion)) {
        RunDrop(f);
        return;
    }
    if (motion == kDropLandMotion) {
        if (GhostMove::Passed(f, kStrikeFastFrom))
            SetPlaybackRate(f, kStrikeRate);
        if (GhostMove::Passed(f, kStrikeFastTo))
            SetPlaybackRate(f, 1.0f);
        if (GhostMove::Passed(f, kStrikeReachFrom))
            ScaleTranslation(
                f, (f.blackboard->FindFloat(K::TargetHorizontalDistance) - kStrikeOffset) / kStrikeScale);
        if (GhostMove::Passed(f, kStrikeReachTo)) {
            ScaleTranslation(f, 1.0f);
            GhostMove::PlaySe(f, kSeStrike);
        }
        EndOnMotionEnd(f);
        return;
    }
    if (!WalkOff(f, kDropTurnMotion))
        return;
    SetMoveMode(f, kFreeSteer);
    if (f.HasTarget())
        Relocate(f, Math::RandomRange(-kDropAngleSpread / 2.0f, kDropAngleSpread / 2.0f), kDropDistance, kDropLift);
    GhostMove::PlayForced(f, kStandMotion);
    GhostMove::PlaySe(f, kSeDropWarp);
}

void RunDash(const MoveFrame& f)
{
    if (HandedOver(f))
        SetFacing(f, kFaceNothing);
    const float distance = f.blackboard->FindFloat(K::TargetHorizontalDistance);
    if (distance < kDashNear || distance > kDashFar)
        GhostMove::PlayForced(f, kDashEndMotion);
}

void EndDash(const MoveFrame& f)
{
    if (!f.ended)
        return;
    EndAct(f);
    SetMode(f, Mode::GROUND);
    SetGroundRow(f);
}

void StartDash(const MoveFrame& f)
{
    GhostMove::PlayForced(f, kDashStartMotion);
    GhostMove::PlaySe(f, kSeDash);
}

void RunHangedDash(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kGroundSteer, kFaceNothing);
        GhostMove::PlayForced(f, kWalkOffMotion);
        return;
    }
    const int32_t motion = f.Motion();
    if (motion == kDashMotion) {
        RunDash(f);
    } else if (motion == kDashEndMotion) {
        EndDash(f);
    } else if (motion == kHangMotion) {
        if (GhostMove::Passed(f, kDashShowAt)) {
            f.blackboard->GetBool(K::Relocated) = false;
            GhostMove::Appear(f, GroupF::kShowVanishTime);
            SetMode(f, Mode::FLYING);
            SetRow(f, kRowHanging);
        }
        if (GhostMove::Passed(f, kDashAt))
            StartDash(f);
    } else if (WalkOff(f, kWalkOffMotion)) {
        SetMoveMode(f, kFreeSteer);
        SetFacing(f, kFacePlayer);
        GhostMove::PlayForced(f, kHangMotion);
        if (f.HasTarget())
            Relocate(f, kDropAngleSpread * Draw() + kDropAngleOffset, kDashDistance, 0.0f);
    }
}

void RunImmediateDash(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        GhostMove::PlayForced(f, kDashStartMotion);
        SetMode(f, Mode::FLYING);
        SetRow(f, kRowHanging);
        GhostMove::PlaySe(f, kSeDash);
        return;
    }
    if (f.Motion() == kDashEndMotion)
        EndDash(f);
    else
        RunDash(f);
}

}  // namespace

bool RunWarpAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM: RunPlainWarp(f); return true;
    case Acts::WARP_DROP_FAKE: RunFakeDrop(f); return true;
    case Acts::GROUND_MOVE_WARP: RunMoveWarp(f); return true;
    case Acts::GROUND_DROP_ATTACK: RunDropAttack(f); return true;
    case Acts::HANGED_DASH_ATTACK: RunHangedDash(f); return true;
    case Acts::HANGED_DASH_ATTACK_IMMEDIATE: RunImmediateDash(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_G_MoveBehavior
