// SHIRAGIKU's movement root: the prologue every update runs (hit notices,
// the grasp, the leave-handling of the previous act, the stop motion after
// a walk) and the switch over the current act. The acts of standing,
// walking, turning, warping and attacking are here; summons, fakes, dolls,
// reactions and events in shiragiku_move_root_summons.cpp.
#include "act/group_d/shiragiku/shiragiku_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_move_steps.h"
#include "character/character_manager.h"

namespace CharacterAct::SHIRAGIKU_MoveBehavior {
namespace {

namespace Acts = SHIRAGIKU_ComBehavior::ShiragikuAct;

// The sound of a hit notice.
constexpr int32_t kSeHitNotice = 126720;
// The walks and the stop motions that close them.
constexpr int32_t kShowWalkStop = 7;
constexpr int32_t kHideWalkStop = 16;

// Acts after which a walk stops without its closing motion.
bool IsAbrupt(int32_t act)
{
    return act == Acts::SHOW_ATTACK || act == Acts::SHOW_STAND_GRAPPLE ||
           (act >= Acts::HIDE_ATTACK && act <= Acts::HIDE_WARP_STAND_GRAPPLE) ||
           (act >= Acts::SUMMON_FAKE && act <= Acts::DEAD_REACTION) ||
           act == Acts::FAKE_SHIRAGIKU_DEAD_REACTION || act == Acts::MORROW_REACTION;
}

// A shot hit this update: noticed, and heard unless it was a strong one.
void NoticeHit(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(ActKey::ShotHit))
        return;
    PostEffect(f, kPostEffectPlain);
    Character::CharacterObject::SetFlagBit5(&f.Self(), false);
    if (!bb.FindBool(ActKey::StrongHit))
        PlaySe(f, kSeHitNotice);
}

enum class Leave { kGoOn, kStop };

// The leave-handling of the act before, on the pass that enters a new one.
Leave LeavePrevious(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool calm = !bb.FindBool(ActKey::StrongHit) && !IsAbrupt(f.act);
    switch (bb.FindInt(ActKey::PreviousAct)) {
    case Acts::FAKE_SHIRAGIKU_DEAD_REACTION:
        // A fake that has finished dying does nothing more.
        f.Self().flags |= Character::kCharacterFlagVanished;
        return Leave::kStop;
    case Acts::HIDE_WARP_RANDOM:
    case Acts::SHOW_WARP_RANDOM:
        if (WaitsToReappear(f)) {
            bb.GetBool(ActKey::WarpHidden) = false;
            SetShown(f, true);
            Appear(f);
            JointWarp(f, bb.FindFloat(ActKey::WarpAngle), bb.FindFloat(ActKey::WarpDistance));
        }
        return Leave::kGoOn;
    case Acts::HIDE_ATTACK_TRANSITION_WARP:
        CoverIn(f, 0.0f);
        Appear(f);
        Warp(f);
        return Leave::kGoOn;
    case Acts::DAMAGE_REACTION_L:
    case Acts::SAFE_WARP:
        if (WaitsToReappear(f))
            ReappearAfterSafeWarp(f);
        return Leave::kGoOn;
    case Acts::SHOW_MOVE_TO_TARGET:
        if (calm && (f.Motion() == kShowWalkMotion || f.Motion() == kShowWalkMotionB)) {
            Play(f, kShowWalkStop);
            return Leave::kStop;
        }
        return Leave::kGoOn;
    case Acts::HIDE_MOVE_TO_TARGET:
        if (calm && (f.Motion() == kHideWalkMotion || f.Motion() == kHideWalkMotionB)) {
            Play(f, kHideWalkStop);
            return Leave::kStop;
        }
        return Leave::kGoOn;
    default:
        return Leave::kGoOn;
    }
}

// While a walk's closing motion plays the new act waits; once it has ended
// the act starts now.
bool WaitForClosingMotion(MoveFrame* f)
{
    if (f->started || (f->Motion() != kShowWalkStop && f->Motion() != kHideWalkStop))
        return false;
    if (!f->ended)
        return true;
    f->started = true;
    ResetSpeeds(*f);
    return false;
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    NoticeHit(f);
    if (f.act == Acts::GRASP) {
        if (f.started)
            ReleaseGrasp(f);
        return Act::kBehaviorSuccess;
    }
    CountPass(f);
    if (f.started && LeavePrevious(f) == Leave::kStop)
        return Act::kBehaviorSuccess;
    if (WaitForClosingMotion(&f))
        return Act::kBehaviorSuccess;
    if (RunStandingAndWalking(f) || RunTurnsAndWarps(f) || RunAttacks(f) || RunSummonsAndFakes(f))
        return Act::kBehaviorSuccess;
    RunReactionsAndEvents(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::SHIRAGIKU_MoveBehavior
