// KUBITSURI_G's movement root: the steps of every Run, the hand-over from
// the act before (closing motions, showing again), the grasp, and the
// stand, event and companion acts.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_move.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/kubitsuri_shared_acts.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/character_manager.h"

namespace CharacterAct::KUBITSURI_G_MoveBehavior {
namespace {

namespace K = KeysF;

// The sound of a shot hit that did not damage.
constexpr int32_t kSeShotHit = 88320;
// The event acts' motions and fades.
constexpr int32_t kGraspOutMotion = 60;
constexpr int32_t kRoofJumpMotion = 86;
constexpr int32_t kChokeEventMotion = 21;
constexpr int32_t kDashAppearMotion = 20;
constexpr int32_t kEventDropFallMotion = 3;
constexpr int32_t kEventDropLandMotion = 2;
constexpr float kEventFade = 1.0f;
constexpr float kRoofJumpFade = 0.2f;
// The choking event waits 2 s standing; the drop event falls once 10 above
// the ground.
constexpr float kChokeEventWait = 2.0f;
constexpr float kDropEventClearance = 10.0f;

// A closing motion: the act it closes, the motions it follows, the time it
// adds to the next act's timer.
constexpr ClosingMotion kClosingMotions[] = {
    {Acts::GROUND_MOVE_TO_TARGET, kWalkMotion, kWalkMotion2, 8, 4.067f},
    {Acts::GROUND_MOVE_BACK, 9, 10, 11, 1.967f},
};

// The acts entered without a closing motion: deaths, reactions, the
// warps, the grapples and the safe warp.
bool SkipsClosingMotion(int32_t act)
{
    return (act >= Acts::HANGED_DEAD_REACTION && act <= Acts::WARP_RANDOM) || act == Acts::GROUND_MOVE_WARP ||
           act == Acts::CHOKING_GRAPPLE || act == Acts::GROUND_DOWN_GRAPPLE || act == Acts::SAFE_WARP;
}

// The acts that vanish or relocate the ghost.
bool RelocatesGhost(int32_t act)
{
    return act == Acts::GROUND_DAMAGE_REACTION || act == Acts::GROUND_DAMAGE_REACTION_HIT_GLASS ||
           act == Acts::WARP_RANDOM || act == Acts::GROUND_MOVE_WARP || act == Acts::CHANCE ||
           act == Acts::STANDUP || act == Acts::SAFE_WARP;
}

bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    if (RelocatesGhost(previous)) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !bb.FindBool(K::Visible)) {
            relocated = false;
            GhostMove::Appear(f, GroupF::kShowVanishTime);
        }
    }
    if (SkipsClosingMotion(f.act) || bb.FindBool(K::DamageHit))
        return false;
    return PlayClosingMotion(f, kClosingMotions, previous);
}

bool WaitsForClosing(MoveFrame& f) { return WaitForClosingMotion(f, kClosingMotions); }

void RunStand(const MoveFrame& f)
{
    const bool hanging = f.blackboard->FindInt(K::BehaviorMode) == Mode::FLYING;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        GhostMove::Play(f, hanging ? kHangMotion : kStandMotion);
    }
    if (hanging && f.HasTarget()) {
        const Math::Vector4 own = GhostMove::OwnPosition(f);
        const Math::Vector4 t = GhostMove::TargetPosition(f);
        FaceAlong(f, Math::Vector4{own.x - t.x, own.y - t.y, own.z - t.z, 0.0f});
    }
}

// A fade of the last `before` seconds of the motion, then the vanished check.
void FadeOutAtEnd(const MoveFrame& f, float before)
{
    if (GhostMove::Passed(f, MotionLength(f) - before))
        FadeAway(f, before);
    VanishedCheck(f);
}

// The event acts that only start a motion: the act, its move mode and motion.
struct EventPose {
    int32_t act;
    int32_t moveMode;
    int32_t motion;
};
constexpr EventPose kEventPoses[] = {
    {Acts::EVENT_HANGED_STAND_STOP, kFreeSteer, 1},
    {Acts::EVENT_HANGED_STAND_SWING, kFreeSteer, 2},
    {Acts::EVENT_TRANCE_STAND, kGroundSteer, 83},
    {Acts::EVENT_WALK, kGroundSteer, 6},
    {Acts::EVENT_TRANCE_WALK, kGroundSteer, 82},
    {Acts::EVENT_JIDOU_M04A_RYOKAN_GROUND_STAND, kFreeSteer, 83},
    {Acts::EVENT_JIDOU_M04A_RYOKAN_ROOF_JUMP_WAIT, kGroundSteer, 85},
};

bool RunEventPose(const MoveFrame& f)
{
    for (const EventPose& p : kEventPoses) {
        if (p.act != f.act)
            continue;
        if (f.entering) {
            MoveReset(f, p.moveMode, kFaceNothing);
            GhostMove::PlayForced(f, p.motion);
        }
        return true;
    }
    return false;
}

void RunChokeEvent(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kGroundSteer, kFacePlayer);
        GhostMove::PlayForced(f, kStandMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        return;
    }
    if (f.Motion() == kStandMotion && bb.FindFloat(K::BehaviorClock) >= kChokeEventWait)
        GhostMove::PlayForced(f, kChokeEventMotion);
    if (f.Motion() == kChokeEventMotion)
        FadeOutAtEnd(f, kEventFade);
}

bool RunStandOrEventAct(const MoveFrame& f)
{
    if (RunEventPose(f))
        return true;
    switch (f.act) {
    case Acts::INIT:
        MoveReset(f, kFreeSteer, kFaceNothing);
        EndAct(f);
        SetMode(f, Mode::GROUND);
        f.blackboard->GetInt(K::KindCounter) = 0;
        SetRow(f, kRowGround);
        return true;
    case Acts::STAND: RunStand(f); return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        RunEventStand(f, f.act == Acts::EVENT_CMN_STAND_TURN, kStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunEventWarpAppear(f, kStandMotion); return true;
    case Acts::EVENT_GRASP_OUT_FADEOUT:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            GhostMove::PlayForced(f, kGraspOutMotion);
        } else {
            FadeOutAtEnd(f, kEventFade);
        }
        return true;
    case Acts::EVENT_RYOKA_HANGED_DASH_APPEAR:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFaceNothing);
            GhostMove::PlayForced(f, kDashAppearMotion);
        } else if (f.ended) {
            SetMode(f, Mode::GROUND);
            EndAct(f);
        }
        return true;
    case Acts::EVENT_JIDOU_M04A_RYOKAN_ROOF_JUMP:
        if (f.entering) {
            MoveReset(f, kFreeSteer, kFaceNothing);
            GhostMove::PlayForced(f, kRoofJumpMotion);
        } else {
            FadeOutAtEnd(f, kRoofJumpFade);
        }
        return true;
    case Acts::EVENT_CHOKING_GRAPPLE: RunChokeEvent(f); return true;
    case Acts::EVENT_JIDOU_M04A_RYOKAN_2F_HANGED_DROP:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            GhostMove::PlayForced(f, kHangMotion);
        } else if (f.Motion() == kHangMotion && f.blackboard->FindFloat(K::GroundClearance) < kDropEventClearance) {
            GhostMove::PlayForced(f, kEventDropFallMotion);
        } else if (f.Motion() == kEventDropFallMotion && f.ended) {
            GhostMove::PlayForced(f, kEventDropLandMotion);
        }
        return true;
    case Acts::BUDDY_GRAPPLE: {
        constexpr GroupF::BuddyGrappleMotions kMotions{kStandMotion, kGroundSteer, kWalkMotion, kWalkMotion2,
                                                       kChokeEventMotion, 250.0f, 0.0f};
        GroupF::RunBuddyGrapple(f.context, *f.blackboard, f.entering, kMotions);
        return true;
    }
    case Acts::BUDDY_TO_SAFE: RunBuddyToSafe(f, kStandMotion); return true;
    default: return false;
    }
}

void EnterGraspOnEntry(const MoveFrame& f)
{
    if (f.entering)
        EnterGrasp(f);
}

void VanishForSafeWarp(const MoveFrame& f)
{
    GhostMove::PlaySe(f, kSeVanish);
    GhostMove::Vanish(f, GroupF::kShowVanishTime);
}

// The safe warp lands on the ground.
constexpr StepStart kStepStart{kSeShotHit,    Acts::GRASP,     EnterGraspOnEntry,
                               LeavePreviousAct, WaitsForClosing, Acts::kCount,
                               Acts::SAFE_WARP,
                               {Mode::GROUND, kGroundVanishMotion, kHangVanishMotion, VanishForSafeWarp, kGroundSteer,
                                Mode::GROUND, kRowGround}};

void RunStep(MoveFrame& f)
{
    if (BeginStep(f, kStepStart) && !RunStandOrEventAct(f) && !RunReactionAct(f) && !RunWarpAct(f))
        RunGroundAct(f);
}

}  // namespace

void SetGroundRow(const MoveFrame& f)
{
    SetRow(f, f.blackboard->FindInt(K::KindCounter) != 0 ? kRowGlassBroken : kRowGround);
}

void LandWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& relocated = bb.GetBool(K::Relocated);
    if (relocated || !GhostMove::IsClear(f))
        return;
    relocated = true;
    if (f.HasTarget())
        Relocate(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), 0.0f);
    SetMode(f, Mode::GROUND);
    GhostMove::Play(f, kStandMotion);
}

}  // namespace CharacterAct::KUBITSURI_G_MoveBehavior

int32_t CharacterAct::KUBITSURI_G_MoveBehavior::Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (BeginFrame(&f, blackboard))
        RunStep(f);
    return Act::kBehaviorSuccess;
}
