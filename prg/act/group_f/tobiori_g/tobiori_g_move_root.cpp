// TOBIORI_G's movement root: the steps of every Run, the hand-over from the
// act before (closing motions, the hand, showing again) and the grasp.
#include "act/group_f/group_f_move_roots.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/tobiori_g/tobiori_g_move_frame.h"
#include "character/character_manager.h"

namespace CharacterAct::TOBIORI_G_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The sound of a shot hit that did not damage.
constexpr int32_t kSeShotHit = 131840;
// A closing motion lengthens the next act's timer by this.
constexpr float kClosingTime = 5.733f;
// The motions whose end the step waits for before entering the act.
constexpr int32_t kHoldMotion21 = 21;

bool IsHoldMotion(const MoveFrame& f)
{
    const int32_t m = f.Motion();
    // The companion grapple ends itself when its motion ends: waiting for
    // that end here would restart its approach instead.
    if (m == kBuddyGrappleMotion)
        return f.act != Acts::BUDDY_GRAPPLE;
    return m == kWalkCloseMotion || m == kPushedCloseMotion || m == kHoldMotion21;
}

// The reactions, warps, down grapple, rush and safe warp start at once.
bool StartsAtOnce(int32_t act)
{
    return (act >= Acts::DEAD_REACTION_GROUND && act <= Acts::WARP_ABOVE) || act == Acts::DOWN_GRAPPLE ||
           act == Acts::SPEEDUP_GRAPPLE || act == Acts::SAFE_WARP;
}

// The acts whose leaving shows a ghost that may still be hidden.
bool ShowsOnLeaving(int32_t act)
{
    return act == Acts::WARP_RANDOM || act == Acts::DROP_ATTACK || act == Acts::DOWN_GRAPPLE ||
           act == Acts::KEEP_ABOVE || act == Acts::SAFE_WARP;
}

void PlayClosing(const MoveFrame& f, int32_t motion)
{
    Play(f, motion);
    f.blackboard->GetFloat(K::ActTimer) += kClosingTime;
}

// Leaves the act before this step's decision; true when a closing motion
// now plays and the entry waits for its end.
bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    const bool closes = !bb.FindBool(K::DamageHit) && !StartsAtOnce(f.act);
    const int32_t m = f.Motion();
    if (previous == Acts::MOVE_FRONT) {
        if (closes && f.act != Acts::MOVE_FRONT && (m == kWalkMotion || m == kWalkAltMotion)) {
            PlayClosing(f, kWalkCloseMotion);
            return true;
        }
    } else if (previous == Acts::MOVE_PUSHED || previous == Acts::MOVE_PUSHED_FAKE) {
        if (IsHandShown(f))
            HideHand(f);
        if (closes && (m == kPushedMotion || m == kPushedAltMotion)) {
            PlayClosing(f, kPushedCloseMotion);
            return true;
        }
    } else if (ShowsOnLeaving(previous)) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !bb.FindBool(K::Visible)) {
            relocated = false;
            Show(f);
        }
    }
    return false;
}

constexpr StepRules kStepRulesG{kSeShotHit, Acts::GRASP, LeavePreviousAct, IsHoldMotion};

void RunStep(MoveFrame& f)
{
    if (BeginStep(f, kStepRulesG) && !RunStandOrEventAct(f) && !RunReactionAct(f))
        RunAttackAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        RunStep(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TOBIORI_G_MoveBehavior
