// MUSUBIME's movement root: the steps of every pass, the reactions and the
// warps it shares with TADASUME, and the dispatch on the move state.
#include "act/group_c/musubime/musubime_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_move_frame.h"
#include "act/group_c/pair/pair_frame_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {
namespace {

using Character::MoveState;

// The shot-hit sound, unless stunned.
constexpr int32_t kSeShotHit = 113920;
// The death fades from this frame on.
constexpr double kDeathFadeFrame = 86.0;
// Frame 60: a stun may warp away, a still stun ends.
constexpr float kStunWarpAt = 60.0f * kMusuFrame;

constexpr PairStates kMusuStates{State::MIRROR_ATTACK, State::SAFE_WARP, State::CHANGE_WARP_CALL, kMusuFrame,
                                 kStunWarpAt, true};

// The states entered at once, whatever was left: the reactions, the shot,
// the box, the grapples, the warp off a hit and the event hides.
bool IsEnteredAtOnce(int32_t s)
{
    return s == State::DEAD_REACTION || s == State::DAMAGE_REACTION || s == State::MORROW_REACTION ||
           s == State::SHOOT1 || (s >= State::CLOSE_BOX && s <= State::DOWN_CHEST_GRAPPLE) ||
           s == State::DAMAGE_WARP_GRAPPLE || (s >= State::HAKOGRASP_ST && s <= State::HAKOGRASP_CLOSER);
}

bool RunStandState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::INIT:
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        Play(f, kStandMotion);
        return true;
    case State::STAND:
        if (f.entered)
            Reset(f, kGroundChase, MoveState::kFacePlayer);
        Play(f, kStandMotion);
        return true;
    default:
        return false;
    }
}

void RunPass(PairMoveFrame& f)
{
    if (!BeginStateStep(&f, kSeShotHit, IsEnteredAtOnce(f.state), f.state == State::MIRROR_ATTACK || f.state == State::HAKOGRASP_ST, kMusuStates))
        return;
    // The down warp is silent for MUSUBIME.
    if (!RunStandState(f) && !RunSharedState(f, kDeathFadeFrame, kMusuStates, false) && !RunMoveState(f) &&
        !RunAttackState(f))
        RunWarpState(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return RunPairMoveRoot(blackboard, RunPass); }

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
