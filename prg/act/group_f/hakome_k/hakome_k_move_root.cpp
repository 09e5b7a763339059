// HAKOME_K's movement root: the steps of every Run, the hand-over from the
// act before (showing again after a warp, the stop motions of the moves),
// the grasp, and the stand and event acts.
#include "act/group_f/group_f_move_roots.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_k/hakome_k_move_frame.h"
#include "act/group_f/shared/target_turns.h"
#include "act/group_f/shared/jishou_move_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::HAKOME_K_MoveBehavior {
namespace {

namespace K = KeysF;

// The sound of a shot hit that asks for no reaction.
constexpr int32_t kSeShotHit = 70400;
// The event crawl's motion.
constexpr int32_t kEventCrawlMotion = 97;

// The stop motion of a move: the loop motions it stops, the time it adds
// to the act timer, and the deceleration a permitted stop brakes with even
// when no loop motion plays (0: none).
struct StopMotion {
    int32_t act;
    int32_t loopA, loopB;
    int32_t stop;
    float seconds;
    float brake;
};
constexpr float kStopBrake = -30.0f;
constexpr StopMotion kStopMotions[] = {
    {Acts::MOVE_TO_TARGET, kApproachMotion, kApproachMotionB, 4, 7.0f, -80.0f},
    {Acts::CMN_SNEAK_WATCHMOVE_WALK, kApproachMotion, kApproachMotionB, 4, 7.0f, -80.0f},
    {Acts::CMN_SNEAK_WANDERING_WALK, kApproachMotion, kApproachMotionB, 4, 7.0f, -80.0f},
    {Acts::MOVE_BACK, 6, 7, 8, 7.733f, 0.0f},
    {Acts::MOVE_LEFT, 9, 10, 11, 7.367f, -40.0f},
    {Acts::MOVE_RIGHT, 12, 13, 14, 6.733f, -40.0f},
};

// The acts that start without a stop motion: reactions, warps, attacks,
// grapples, the box and the safe warp.
bool SkipsStopMotion(int32_t act)
{
    return (act >= Acts::DAMAGE_REACTION_DROPDOWN && act <= Acts::ATTACK_WARP) ||
           (act >= Acts::FLYING_ATTACK && act <= Acts::FLYING_GRAPPLE) || act == Acts::INBOX ||
           act == Acts::SAFE_WARP;
}

// The acts that may have hidden and re-placed the ghost.
bool ShowsOnLeaving(int32_t act)
{
    return act == Acts::WARP_RANDOM || act == Acts::MOVE_WARP || act == Acts::ATTACK_WARP ||
           act == Acts::CRAWL_TO_FLYING || act == Acts::INBOX || act == Acts::SAFE_WARP;
}

// Leaves the act before this step's decision; true when a stop motion now
// plays and the step ends.
bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    if (ShowsOnLeaving(previous)) {
        ShowIfRelocated(f);
        return false;
    }
    // The wander may have left the ghost hidden at its last waypoint.
    if (previous == Acts::CMN_SNEAK_WANDERING_WALK && !bb.FindBool(K::Visible))
        Show(f);
    if (SkipsStopMotion(f.act) || bb.FindBool(K::DamageHit))
        return false;
    for (const StopMotion& s : kStopMotions) {
        if (s.act != previous)
            continue;
        if (s.brake != 0.0f)
            SetAcceleration(f, s.brake);
        if (f.Motion() != s.loopA && f.Motion() != s.loopB)
            return false;
        PlaySoft(f, s.stop);
        bb.GetFloat(K::ActTimer) += s.seconds;
        SetAcceleration(f, kStopBrake);
        return true;
    }
    return false;
}

void RunStand(const MoveFrame& f)
{
    if (!f.entering)
        return;
    SetFacing(f, kFacePlayer);
    ResetSpeeds(f);
    if (f.blackboard->FindInt(K::BehaviorMode) == Mode::CRAWL) {
        SetMoveMode(f, kGroundChase);
        PlaySoft(f, kCrawlMotion);
    } else {
        SetMoveMode(f, kFreeFlight);
        PlaySoft(f, kStandMotion);
    }
}

void RunWarpAppear(const MoveFrame& f)
{
    if (!f.entering) {
        if (IsOpaque(f))
            EndAct(f);
        return;
    }
    Enter(f, kFreeFlight, kFacePlayer);
    Play(f, kStandMotion);
    PlaceKeyed(f);
    f.blackboard->GetBool(K::Relocated) = false;
    Rise(f);
}

// The stand and event acts; false for another act.
bool RunStandOrEventAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::STAND: RunStand(f); return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        RunEventStand(f, f.act == Acts::EVENT_CMN_STAND_TURN, kFreeFlight, kStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case Acts::M06A_CRAWL:
        if (f.entering) {
            Enter(f, kGroundChase, kFaceNothing);
            Play(f, kEventCrawlMotion);
        }
        return true;
    default: return false;
    }
}

bool HoldsForStopMotion(const MoveFrame& f) { return IsStopMotionOf(kStopMotions, f.Motion()); }

// The shot hit, the grasp, the hand-over and the stop motions as the flying
// kinds take them, the grasp's steps counted since a safe warp too.
constexpr GroupF::StepRules kStepRules{kSeShotHit, Acts::GRASP, LeavePreviousAct, HoldsForStopMotion, true};

void RunStep(MoveFrame& f)
{
    if (GroupF::BeginStep(f, kStepRules) && !RunStandOrEventAct(f) && !RunReactions(f) && !RunWarps(f))
        RunMovesAndAttacks(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return RunMoveStep(blackboard, RunStep); }

}  // namespace CharacterAct::HAKOME_K_MoveBehavior
