// HAKOME_K's warps, the rise from crawling, the box and the watch-move
// warp: the ghost vanishes, is re-placed once it is clear (Relocated
// records it) and plays its appearance while still hidden; the act after
// shows it again (the leaving step).
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_k/hakome_k_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKOME_K_MoveBehavior {
namespace {

namespace K = KeysF;

// Motions: the rise from crawling, the box (in, in it, out, rising from
// it), the event box and the down grapple.
constexpr int32_t kRiseMotion = 84;
constexpr int32_t kIntoBoxMotion = 85;
constexpr int32_t kInBoxMotion = 86;
constexpr int32_t kOutOfBoxMotion = 87;
constexpr int32_t kAboveBoxMotion = 102;
constexpr int32_t kEventBoxMotion = 105;
constexpr int32_t kDownGrappleMotion = 39;

// Sounds.
constexpr int32_t kSeWarp = 25634;
constexpr int32_t kSeInbox = 70407;
constexpr int32_t kSeDownGrapple = 70411;

// A move warp leaves the way the ghost was going: the vanish motion and
// the re-emergence bearing (60 r plus the offset, degrees) by the motion
// that played.
struct WarpExit {
    int32_t loopA, loopB;
    int32_t vanishMotion;
    float offset;
};
constexpr WarpExit kWarpExits[] = {
    {kApproachMotion, kApproachMotionB, 98, 150.0f},
    {6, 7, 99, -30.0f},
    {9, 10, 100, -120.0f},
    {12, 13, 101, 60.0f},
};
constexpr float kWarpBearingSpread = 60.0f;
constexpr float kWarpBearingOther = -30.0f;

// The random placement: 400-600 away, anywhere round the target, 130 plus
// up to 150 above the ground.
constexpr float kRandomNearest = 400.0f;
constexpr float kRandomFarthest = 600.0f;
constexpr float kRandomAngle = 180.0f;
constexpr float kRandomLift = 150.0f;
// The rise from crawling: airborne and unshown at 2 s, fading at 4 s; the
// appearance after it ends the act at 0.5 s.
constexpr float kRiseAirborneAt = 2.0f;
constexpr float kRiseFadeAt = 4.0f;
// The box: the ghost sinks into it by this, reaches the ground below in
// about 4 s (a quarter of the way a second), leaves it with 3 s of its
// timer left and fades 2 s into the way out.
constexpr float kBoxSink = 107.28344f;
// Out of the box: 1000 up at up to 50 a second, braking from 1 s on the
// behaviour clock and out at 2 s; the ghost then rises above the box.
constexpr float kBoxOutClimb = 1000.0f;
constexpr float kBoxOutRate = 50.0f;
constexpr float kBoxOutBrakeAt = 1.0f;
constexpr float kBoxOutAt = 2.0f;
constexpr float kAboveBoxRise = 107.24057f;
// The down grapple: 280 in front of the target, shown at 0.5 s.
constexpr float kDownGrappleDistance = 280.0f;
constexpr float kDownGrappleShowAt = 0.5f;

void RunMoveWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        const WarpExit* exit = nullptr;
        for (const WarpExit& w : kWarpExits)
            if (f.Motion() == w.loopA || f.Motion() == w.loopB)
                exit = &w;
        PlaySoft(f, exit != nullptr ? exit->vanishMotion : kVanishMotion);
        bb.GetFloat(K::ActAngle) =
            kWarpBearingSpread * qmx::math::RandomFloat() + (exit != nullptr ? exit->offset : kWarpBearingOther);
        Vanish(f);
        return;
    }
    if (!ClaimWarp(f))
        return;
    PlaceKeyed(f);
    bb.GetInt(K::BehaviorMode) = Mode::FLYING;
    Play(f, kAppearMotion);
}

void RunAttackWarp(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Vanish(f);
        return;
    }
    if (!ClaimWarp(f))
        return;
    PlaceKeyed(f);
    SetFacing(f, kFacePlayer);
    Play(f, kAppearMotion);
}

void RunCrawlToFlying(const MoveFrame& f)
{
    if (!RisesFromCrawl(f, kRiseMotion))
        return;
    if (Passes(f, kRiseAirborneAt)) {
        f.blackboard->GetInt(K::BehaviorMode) = Mode::FLYING;
        f.Self().flags &= ~kFlagShown;
    }
    if (Passes(f, kRiseFadeAt))
        Fall(f);
    if (!ClaimWarp(f))
        return;
    PlaceRandom(f);
    ResetSpeeds(f);
    Play(f, kAppearMotion);
}

void EnterInbox(const MoveFrame& f)
{
    Enter(f, kFreeFlight, kFaceNothing);
    if (f.Motion() != kIntoBoxMotion) {
        Play(f, kIntoBoxMotion);
        if (f.HasTarget()) {
            Math::Vector4 sunk = OwnPosition(f);
            sunk.y -= kBoxSink;
            PlaceFacingTarget(f, sunk);
        }
    }
    DescendToGroundBelow(f);
    f.blackboard->GetInt(K::BehaviorMode) = Mode::CRAWL;
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
    PlaySe(f, kSeInbox);
}

// The way out of the box ends re-placed at a random warp point.
void ReplaceOutOfBox(const MoveFrame& f)
{
    if (ClaimWarp(f))
        PlaceRandom(f);
}
constexpr BoxStay kBoxStay{kInBoxMotion, kOutOfBoxMotion, Mode::FLYING, ReplaceOutOfBox};

void RunInbox(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering || bb.FindBool(K::MorrowHit)) {
        EnterInbox(f);
        return;
    }
    RunBoxStay(f, kBoxStay);
}

// The ghost raised above the box, its rotation kept, and flying.
void RiseAboveBox(const MoveFrame& f)
{
    Lower(f, -kAboveBoxRise);
    SetMoveMode(f, kFreeFlight);
    Play(f, kAboveBoxMotion);
}

void RunBoxOut(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kInBoxMotion);
        Math::Vector4 up = OwnPosition(f);
        up.y += kBoxOutClimb;
        up.w = 0.0f;
        SetTargetPoint(f, up);
        SetSpeeds(f, 0.0f, kBoxOutRate, kBoxOutRate);
        bb.GetInt(K::BehaviorMode) = Mode::FLYING;
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        return;
    }
    if (f.Motion() == kInBoxMotion) {
        const float clock = bb.FindFloat(K::BehaviorClock);
        if (clock >= kBoxOutBrakeAt)
            SetAcceleration(f, -kBoxOutRate);
        if (clock >= kBoxOutAt) {
            ResetSpeeds(f);
            Play(f, kOutOfBoxMotion);
        }
    }
    if (!f.ended)
        return;
    if (f.Motion() == kOutOfBoxMotion)
        RiseAboveBox(f);
    else
        EndAct(f);
}

void RunEventBoxOut(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kEventBoxMotion);
        bb.GetInt(K::BehaviorMode) = Mode::FLYING;
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        return;
    }
    if (!f.ended)
        return;
    if (f.Motion() == kEventBoxMotion) {
        Play(f, kRiseMotion);
        EndAct(f);
    } else if (f.Motion() == kRiseMotion) {
        RiseAboveBox(f);
    } else {
        EndAct(f);
    }
}

void RunWatchMoveWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Play(f, kVanishMotion);
        // Bit 16 stays set: the next act's hand-over does not show the
        // ghost again, an event's warp appearance does.
        f.Self().fade0.StartFadeOut(GroupF::kShowVanishTime, 0.0f);
    }
    if (!f.HasTarget() || f.Motion() != kVanishMotion || bb.FindBool(K::Relocated) || !IsClear(f))
        return;
    PlaceKeyed(f);
    bb.GetBool(K::Relocated) = true;
    PlaySoft(f, kStandMotion);
}

void RunSafeWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        SetFacing(f, kFaceNothing);
        ResetSpeeds(f);
        Play(f, kVanishMotion);
        PlaySe(f, kSeWarp);
        Vanish(f);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceSafe(f);
        bb.GetBool(K::Relocated) = true;
        EndAct(f);
        SetMoveMode(f, kFreeFlight);
        bb.GetInt(K::BehaviorMode) = Mode::FLYING;
        Play(f, kAppearMotion);
    }
    bb.GetInt(K::StepsSinceSafeWarp) = 0;
}

void RunDownGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.HasTarget()) {
        // The target is gone: the act ends, and a ghost it hid shows again
        // where it is rather than stay hidden through the acts after.
        if (!bb.FindBool(K::Visible)) {
            bb.GetBool(K::Relocated) = false;
            Show(f);
        }
        EndAct(f);
        return;
    }
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        PlaySoft(f, kVanishMotion);
        Vanish(f);
        return;
    }
    if (f.Motion() == kVanishMotion) {
        if (!ClaimWarp(f))
            return;
        PlaceFacingTarget(f, Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f,
                                                                             kDownGrappleDistance));
        SetMoveMode(f, kGroundChase);
        Play(f, kDownGrappleMotion);
        PlaySe(f, kSeDownGrapple);
    } else if (f.Motion() == kDownGrappleMotion) {
        if (Passes(f, kDownGrappleShowAt)) {
            Show(f);
            bb.GetBool(K::Relocated) = false;
            if (!bb.FindBool(K::TargetDown))
                EndAct(f);
        }
        if (f.ended)
            EndAct(f);
    }
}

}  // namespace


bool ClaimWarp(const MoveFrame& f)
{
    bool& relocated = f.blackboard->GetBool(K::Relocated);
    if (relocated || !IsClear(f))
        return false;
    relocated = true;
    PlaySe(f, kSeWarp);
    return true;
}

void PlaceLifted(const MoveFrame& f, Math::Vector4 point, float lift)
{
    if (lift != 0.0f) {
        point.y += lift;
        point.w = 0.0f;
    }
    PlaceFacingTarget(f, point);
}

void PlaceKeyed(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    Math::Vector4 p;
    if (FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p))
        PlaceLifted(f, p, bb.FindFloat(K::ActHeight) + kLift);
}

void PlaceRandom(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    const float distance = Math::RandomRange(kRandomNearest, kRandomFarthest);
    const float angle = Math::RandomRange(-kRandomAngle, kRandomAngle);
    const float lift = Math::RandomRange(0.0f, kRandomLift) + kLift;
    Math::Vector4 p;
    if (FindWarpPoint(f, angle, distance, &p))
        PlaceLifted(f, p, lift);
}

void PlaceSafe(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    Math::Vector4 p;
    if (FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p))
        PlaceLifted(f, p, kLift);
}

bool RunWarps(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM:
    case Acts::MOVE_WARP: RunMoveWarp(f); return true;
    case Acts::ATTACK_WARP: RunAttackWarp(f); return true;
    case Acts::FLYING_DOWN_GRAPPLE: RunDownGrapple(f); return true;
    case Acts::CRAWL_TO_FLYING: RunCrawlToFlying(f); return true;
    case Acts::INBOX: RunInbox(f); return true;
    case Acts::M08A_BOXOUT: RunBoxOut(f); return true;
    case Acts::EVENT_BOXOUT_COMBAT: RunEventBoxOut(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WARP: RunWatchMoveWarp(f); return true;
    case Acts::SAFE_WARP: RunSafeWarp(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::HAKOME_K_MoveBehavior
