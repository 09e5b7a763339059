// HAKOME_K's movement root: the steps of every Run, the hand-over from the
// act before (showing again after a warp, the stop motions of the moves),
// the grasp, and the stand and event acts.
#include "act/group_f/group_f_move_roots.h"

#include "act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_k/hakome_k_move_frame.h"
#include "act/group_f/shared/grasp_step.h"
#include "act/group_f/shared/jishou_move_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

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

bool IsStopMotion(int32_t motion)
{
    for (const StopMotion& s : kStopMotions)
        if (s.stop == motion)
            return true;
    return false;
}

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
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !bb.FindBool(K::Visible)) {
            relocated = false;
            Show(f);
        }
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
        if (f.entering) {
            Enter(f, kFreeFlight, f.act == Acts::EVENT_CMN_STAND ? kFaceNothing : kFacePlayer);
            Play(f, kStandMotion);
        }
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

void RunStep(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::ShotHit)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(K::DamageHit))
            PlaySe(f, kSeShotHit);
    }
    // Saturates: a ghost that never safe-warps must not wrap to a negative count.
    int32_t& steps = bb.GetInt(K::StepsSinceSafeWarp);
    steps = Math::AddClamped(steps, 1);
    if (f.act == Acts::GRASP) {
        if (f.entering)
            GroupF::EnterGrasp(f.context, bb, true);
        return;
    }
    if (f.entering) {
        f.Self().flags &= ~kFlagChance;
        if (LeavePreviousAct(f))
            return;
    } else if (IsStopMotion(f.Motion())) {
        if (!f.ended)
            return;
        ResetSpeeds(f);
        f.entering = true;
    }
    if (!RunStandOrEventAct(f) && !RunReactions(f) && !RunWarps(f))
        RunMovesAndAttacks(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        RunStep(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKOME_K_MoveBehavior
