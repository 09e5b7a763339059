// TOBIORI_K's movement root: the steps of every Run, the hand-over from the
// act before (closing motions, showing again) and the grasp.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/tobiori_k/tobiori_k_move_frame.h"
#include "character/character_manager.h"

namespace CharacterAct::TOBIORI_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The sound of a shot hit that did not damage.
constexpr int32_t kSeShotHitK = 134409;
// Closing motions lengthen the next act's timer by these.
constexpr float kWalkClosingTime = 5.733f;
constexpr float kCrouchClosingTime = 2.833f;
// The motions whose end the step waits for before entering the act; 20,
// 30 and 41 are named only here.
constexpr int32_t kHoldMotion20 = 20;
constexpr int32_t kHoldMotion30 = 30;
constexpr int32_t kHoldMotion41 = 41;

bool IsHoldMotionK(const MoveFrame& f)
{
    const int32_t m = f.Motion();
    return m == kWalkCloseMotion || m == kCrouchCloseMotion || m == kHoldMotion20 || m == kHoldMotion30 ||
           m == kHoldMotion41;
}

// The reactions, the random warp, the grapples, the look-back attack and
// the safe warp start at once, without a closing motion.
bool StartsAtOnceK(int32_t act)
{
    return (act >= Acts::DEAD_REACTION_GROUND && act <= Acts::WARP_RANDOM) ||
           (act >= Acts::STAND_GRAPPLE_FRONT && act <= Acts::DOWN_GRAPPLE) || act == Acts::LOOK_BACK_WARP_ATTACK ||
           act == Acts::SAFE_WARP;
}

// The acts whose leaving shows a ghost that may still be hidden.
bool ShowsOnLeavingK(int32_t act)
{
    return act == Acts::DAMAGE_REACTION_FRONT || act == Acts::DAMAGE_REACTION_BACK || act == Acts::WARP_RANDOM ||
           act == Acts::KEEP_ABOVE || act == Acts::SAFE_WARP;
}

bool PlayClosingK(const MoveFrame& f, int32_t motion, float time)
{
    Play(f, motion);
    f.blackboard->GetFloat(K::ActTimer) += time;
    return true;
}

// Leaves the act before this step's decision; true when a closing motion
// now plays and the entry waits for its end.
bool LeavePreviousActK(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    const bool stops = !bb.FindBool(K::DamageHit) && !StartsAtOnceK(f.act);
    const int32_t m = f.Motion();
    if (ShowsOnLeavingK(previous)) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !bb.FindBool(K::Visible)) {
            relocated = false;
            Show(f);
        }
        return false;
    }
    if (previous == Acts::CMN_SNEAK_WANDERING_WALK && !bb.FindBool(K::Visible))
        Show(f);
    if (previous == Acts::MOVE_AWAY || previous == Acts::CMN_SNEAK_WATCHMOVE_WALK ||
        previous == Acts::CMN_SNEAK_WANDERING_WALK) {
        if (stops && (m == kWalkMotion || m == kWalkAltMotion))
            return PlayClosingK(f, kWalkCloseMotion, kWalkClosingTime);
    } else if (previous == Acts::CROUCH) {
        if (stops && m == kCrouchMotion)
            return PlayClosingK(f, kCrouchCloseMotion, kCrouchClosingTime);
    }
    return false;
}

constexpr StepRules kStepRulesK{kSeShotHitK, Acts::GRASP, LeavePreviousActK, IsHoldMotionK};

void RunStepK(MoveFrame& f)
{
    if (BeginStep(f, kStepRulesK) && !RunStandOrEventAct(f) && !RunReactionAct(f))
        RunAttackAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        RunStepK(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TOBIORI_K_MoveBehavior
