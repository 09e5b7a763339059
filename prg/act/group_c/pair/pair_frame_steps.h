// The steps both paired kinds' movement roots take before the state's own
// step, and the states they carry out alike: the shot-hit answer, the grasp
// release, the frames since the last warp, leaving the previous state (stop
// motions, reappearing and placement after a warp, the change-warp mode
// given back), the wait for a stop motion, and the death, stun, special-
// shot, warp-out and safe-warp states.
//
// The kinds number their states alike but for the mirror attack, the safe
// warp and the change-warp call; `PairStates` names those, and the kind's
// motion-time unit and timings where they differ.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_c/pair/pair_move_frame.h"
#include "act/group_c/pair/pair_names.h"

namespace CharacterAct::PairMove {

// Move states both kinds number alike.
namespace PairState = PairNames::SharedState;

// The mode a change-warp call puts its caller in, and the normal mode.
constexpr int32_t kNormalMode = 0;
constexpr int32_t kChangeWarpMode = 2;

struct PairStates {
    int32_t mirrorAttack;
    int32_t safeWarp;
    int32_t changeWarpCall;
    // The motion-time unit of the kind's frame counts.
    float unit;
    // The motion time at which a stun may warp away and a still stun ends.
    float stunWarpAt;
    // The stun and special-shot reactions ask for the plain post effect.
    bool reactionPostEffect;
};

// The shot-hit answer: the plain post effect, the hit flag cleared, and
// `seHit` unless stunned.
void AnswerShotHit(const PairMoveFrame& f, int32_t seHit);
// A grasp begins (entry pass only): shown at once when hidden, still, the
// link's motion and matrix, the link broken.
void ReleaseGrasp(const PairMoveFrame& f);
// One more pass since the last safe warp (saturating).
void CountFrameSinceWarp(const PairMoveFrame& f);
// Leaves PreviousMoveState; true when a stop motion now plays and the pass
// ends. `allowed`: the state entered lets a stop motion play first.
bool LeavePreviousState(const PairMoveFrame& f, bool allowed, const PairStates& states);
// While a stop motion plays the entered state waits: true while it still
// plays; once it has ended, speeds reset and the state is entered now.
// `ownsCloseMotion`: the state plays the mirror's closing motion 21 itself
// (the mirror attacks, the hide of the hiding trick), which is then its
// own motion and not waited for.
bool WaitForStopMotion(PairMoveFrame* f, bool ownsCloseMotion);

// The steps before the state's own: the shot-hit answer (`seHit`), the
// grasp release, the passes since the last warp, leaving the previous
// state (`enteredAtOnce`: the state takes no stop motion) and the wait for
// a stop motion; false when the pass ends there.
bool BeginStateStep(PairMoveFrame* f, int32_t seHit, bool enteredAtOnce, bool ownsCloseMotion,
                    const PairStates& states);

// The death: the dying post effect and motion (84 paired, 83 alone), the
// fade once the motion passes `fadeFrames` units; out of the pass once
// invisible.
void RunDeath(const PairMoveFrame& f, double fadeFrames, const PairStates& states);
// The stun (state 4) and the special-shot reaction (state 5).
void RunStun(const PairMoveFrame& f, const PairStates& states);
void RunMorrowReaction(const PairMoveFrame& f, const PairStates& states);
// The random and down warps: the vanish motion, then hidden (with the warp
// sound when `withSound`); placed when the state is left.
void RunWarpOut(const PairMoveFrame& f, bool withSound);
// The safe warp: hidden on entry; once invisible, placed around the target.
void RunSafeWarp(const PairMoveFrame& f);

// The states both kinds carry out alike: the death (`fadeFrames` as for
// RunDeath), stun, special-shot reaction, the random warp (with its sound),
// the down warp (with the sound when `downWarpSound`) and the safe warp;
// false for any other state.
bool RunSharedState(const PairMoveFrame& f, double fadeFrames, const PairStates& states, bool downWarpSound);

}  // namespace CharacterAct::PairMove
