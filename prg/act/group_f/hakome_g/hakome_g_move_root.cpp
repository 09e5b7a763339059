// HAKOME_G's movement root: the steps of every Run, the hand-over from the
// act before (stop motions, showing again, the posture), the grasp, and
// the stand and event acts.
#include "act/group_f/group_f_move_roots.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_g_move_frame.h"
#include "act/group_f/shared/target_turns.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {
namespace {

namespace K = KeysF;

// The sound of a shot hit that did not damage.
constexpr int32_t kSeShotHit = 103680;
// A stand turns away once the target is this far off (degrees).
constexpr float kStandTurnAngle = 80.0f;
// The corner show (it ends at 10 s) and the box appearance.
constexpr int32_t kCornerMotion = 138;
constexpr int32_t kBoxAppearMotion = 140;
constexpr float kCornerEndAt = 10.0f;

// The stop motion of a move: the loop motions it stops, the time it adds
// to the next act's timer, and the deceleration it brakes with (0 keeps).
struct StopMotion {
    int32_t act;
    int32_t loopA, loopB;
    int32_t stop;
    float seconds;
    bool brakes;
};
constexpr float kStopBrake = -30.0f;
constexpr StopMotion kStopMotions[] = {
    {Acts::MOVE_TO_TARGET, 10, 11, 12, 3.0f, false},
    {Acts::MOVE_TO_TARGET, 7, 8, 9, 3.0f, false},
    {Acts::MOVE_TO_TARGET, 4, 5, 6, 7.0f, true},
    {Acts::MOVE_BACK, 14, 15, 16, 7.733f, true},
    {Acts::MOVE_LEFT, 17, 18, 19, 7.367f, true},
    {Acts::MOVE_RIGHT, 20, 21, 22, 6.733f, true},
};

// The acts that start without a stop motion (reactions, warps, attacks,
// grapples, the box and the safe warp).
bool SkipsStopMotion(int32_t act)
{
    return (act >= Acts::DAMAGE_REACTION_DROPDOWN && act <= Acts::FLYING_ATTACK_WARP) || act == Acts::ANGUISH_WARP ||
           (act >= Acts::FLYING_ATTACK && act <= Acts::CRAWL_GRAPPLE) || act == Acts::INBOX || act == Acts::SAFE_WARP;
}

// The acts that may have hidden and re-placed the ghost.
bool ShowsOnLeaving(int32_t act)
{
    return act == Acts::DAMAGE_REACTION_GROUND || act == Acts::DAMAGE_REACTION_CRAWL ||
           (act >= Acts::WARP_TO_FLYING && act <= Acts::ANGUISH_WARP) || act == Acts::CRAWL_TO_FLYING ||
           act == Acts::INBOX || act == Acts::SAFE_WARP;
}

// Leaves the act before this step's decision; true when a stop motion now
// plays and the step ends.
bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    if (ShowsOnLeaving(previous)) {
        ShowIfRelocated(f);
    }
    if (ShowsOnLeaving(previous) || previous == Acts::DAMAGE_REACTION_DROPDOWN || previous == Acts::ANGUISH) {
        RestorePosture(f);
        return false;
    }
    const bool stops = !SkipsStopMotion(f.act) && !bb.FindBool(K::DamageHit);
    if (!stops)
        return false;
    for (const StopMotion& s : kStopMotions) {
        if (s.act != previous || (f.Motion() != s.loopA && f.Motion() != s.loopB))
            continue;
        PlaySoft(f, s.stop);
        bb.GetFloat(K::ActTimer) += s.seconds;
        if (s.brakes)
            SetAcceleration(f, kStopBrake);
        return true;
    }
    return false;
}

void RunStand(const MoveFrame& f)
{
    if (f.entering) {
        SetFacing(f, kFacePlayer);
        ResetSpeeds(f);
        const int32_t mode = f.blackboard->FindInt(K::BehaviorMode);
        if (mode == Mode::GROUND) {
            SetMoveMode(f, kGroundChase);
            PlaySoft(f, kGroundStandMotion);
        } else if (mode == Mode::CRAWL) {
            SetMoveMode(f, kGroundChase);
            PlaySoft(f, kCrawlStandMotion);
        } else {
            SetMoveMode(f, kFreeFlight);
            PlaySoft(f, kFlyingStandMotion);
        }
    }
    if (f.Motion() == kCrawlStandMotion && f.blackboard->FindFloat(K::TargetAngle) > kStandTurnAngle) {
        SetFacing(f, kFaceNothing);
        EndAct(f);
    }
}

// The stand and event acts; false for another act.
bool RunStandOrEventAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::STAND: RunStand(f); return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        RunEventStand(f, f.act == Acts::EVENT_CMN_STAND_TURN, kGroundChase, kGroundStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: GroupF::RunWarpAppear(f, kGroundEmergeMotion, kGroundStandMotion); return true;
    case Acts::EVENT_SHOWS_FROM_CORNER:
        if (f.entering) {
            Enter(f, kGroundChase, kFaceNothing);
            Play(f, kCornerMotion);
        } else if (Passes(f, kCornerEndAt)) {
            EndAct(f);
            f.Self().flags |= kFlagFinished;
        }
        return true;
    case Acts::EVENT_BOX_APPEAR:
        if (f.entering) {
            Enter(f, kFreeFlight, kFaceNothing);
            Play(f, kBoxAppearMotion);
        } else if (f.ended) {
            EndAct(f);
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
    if (GroupF::BeginStep(f, kStepRules) && !RunStandOrEventAct(f) && !RunReactionAct(f) && !RunWarpAct(f))
        RunMoveOrAttackAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return RunMoveStep(blackboard, RunStep); }

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
