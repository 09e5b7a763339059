// YUUKON_K's movement root: the steps of every Run (the shot hit, the
// companion's wait, the playback rate), the hand-over from the act before
// (closing motions, showing again, the warps' reappearance) and the grasp.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/shared/target_turns.h"
#include "act/group_f/yuukon_k/yuukon_k_move_frame.h"
#include "act/sensor_pass.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// Closing motions lengthen the next act's timer by these.
constexpr float kWalkClosingTimeYk = 4.0f;
constexpr float kBackWalkClosingTimeYk = 3.667f;
constexpr float kDownClosingTimeYk = 3.833f;
constexpr float kBoxClosingTimeYk = 5.333f;
// A warp in the front mode reappears facing away after this many range
// decisions.
constexpr int32_t kFacingAwayPressureYk = 5;

bool IsHoldMotionYk(const MoveFrame& f)
{
    const int32_t m = f.Motion();
    return m == kWalkCloseMotion || m == kWalk2CloseMotion || m == kBackWalkCloseMotion ||
           m == kBackWalk2CloseMotion || m == kDownCloseMotion || m == kBoxCloseMotion;
}

// The strikes, the hits, the knock-downs and the death start at once,
// without a closing motion.
bool StartsAtOnceYk(int32_t act)
{
    return (act >= Acts::FRONT_ATTACK && act <= Acts::DAMAGE_REACTION_L2) ||
           (act >= Acts::BACK_ATTACK && act <= Acts::BOX_DOWN) || act == Acts::DEAD_REACTION;
}

bool PlayClosingYk(const MoveFrame& f, int32_t motion, float time)
{
    PlaySoft(f, motion);
    f.blackboard->GetFloat(K::ActTimer) += time;
    return true;
}

// The reappearance of a warp: shown, then re-placed around the target,
// facing away after a random warp in the front mode under pressure.
void ReappearAfterWarpYk(const MoveFrame& f, int32_t previous)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!IsClear(f) && bb.FindBool(K::Visible))
        return;
    Show(f);
    Math::Vector4 p;
    if (!FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p))
        return;
    if (previous == Acts::WARP_RANDOM && bb.FindInt(K::BehaviorMode) == Modes::FRONT &&
        bb.FindInt(K::SecondaryPressure) >= kFacingAwayPressureYk) {
        const Math::Vector4 target = TargetPosition(f);
        Character::CharacterObject::PlaceFacing(&f.Self(), Math::Vector4{p.x - target.x, 0.0f, p.z - target.z, 0.0f},
                                                p, kFacingMinimum);
    } else {
        PlaceFacingTarget(f, p);
    }
}

// Leaves the act before this step's decision; true when a closing motion
// now plays and the entry waits for its end.
bool LeavePreviousActYk(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    const bool closes = !bb.FindBool(K::DamageHit) && !StartsAtOnceYk(f.act);
    const int32_t m = f.Motion();
    switch (previous) {
    case Acts::MOVE_TO_TARGET:
    case Acts::MOVE_TO_TARGET2: {
        const bool first = previous == Acts::MOVE_TO_TARGET;
        if (!closes || (first ? m != kWalkMotion && m != kWalkAltMotion : m != kWalk2Motion && m != kWalk2AltMotion))
            return false;
        SetFacing(f, kFaceNothing);
        return PlayClosingYk(f, first ? kWalkCloseMotion : kWalk2CloseMotion, kWalkClosingTimeYk);
    }
    case Acts::MOVE_BACK:
        return closes && (m == kBackWalkMotion || m == kBackWalkAltMotion) &&
               PlayClosingYk(f, kBackWalkCloseMotion, kBackWalkClosingTimeYk);
    case Acts::MOVE_BACK2:
        return closes && (m == kBackWalk2Motion || m == kBackWalk2AltMotion) &&
               PlayClosingYk(f, kBackWalk2CloseMotion, kBackWalkClosingTimeYk);
    case Acts::DOWN:
        SetRowYk(f, kPlainRow);
        return closes && (m == kDownMotion || m == kDownLyingMotion) &&
               PlayClosingYk(f, kDownCloseMotion, kDownClosingTimeYk);
    case Acts::BOX_DOWN:
        SetRowYk(f, kPlainRow);
        if (!closes || (m != kBoxDownMotion && m != kBoxLyingMotion))
            return false;
        f.Self().flags &= ~kFlagChance;
        return PlayClosingYk(f, kBoxCloseMotion, kBoxClosingTimeYk);
    case Acts::DAMAGE_REACTION_L:
    case Acts::DAMAGE_REACTION_L2:
    case Acts::SAFE_WARP: {
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !bb.FindBool(K::Visible)) {
            relocated = false;
            Show(f);
        }
        return false;
    }
    case Acts::WARP_RANDOM:
    case Acts::MOVE_WARP: ReappearAfterWarpYk(f, previous); return false;
    default: return false;
    }
}

constexpr StepRules kStepRulesYk{kSeShotHit, Acts::GRASP, LeavePreviousActYk, IsHoldMotionYk};

void RunStepYk(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::ShotHit))
        RequestPostEffect(f, kPostEffectNone);
    int32_t& wait = bb.GetInt(K::BuddyGrappleWait);
    if (bb.FindBool(K::DamageHit) && bb.FindInt(K::TargetChoice) == Act::kTargetBuddy) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        wait = 0;
    }
    // Saturates: a ghost that never grapples the companion must not wrap to a negative count.
    wait = Math::AddClamped(wait, 1);
    if (f.act != Acts::GRASP)
        f.context.animation->SetSpeed(PlaybackRate(f.Motion(), bb.FindFloat(K::HitPointRatio)));
    if (BeginStep(f, kStepRulesYk) && !RunWalkAct(f) && !RunAttackAct(f) && !RunReactionAct(f))
        RunWarpOrEventAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        RunStepYk(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::YUUKON_K_MoveBehavior
