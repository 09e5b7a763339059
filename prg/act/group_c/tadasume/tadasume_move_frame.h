// What TADASUME's movement states share beyond the paired kinds' frame
// (pair_move_frame.h): its state numbers, its motion-time windows in
// frames of 1/60 s, and its sounds. The states live in three files: the
// frame steps, moves, reactions and event states (tadasume_move_root.cpp),
// the attacks and grapples (tadasume_attack_states.cpp), and the warp
// attacks, the change of mode and the pair call (tadasume_warp_states.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_c/pair/pair_move_frame.h"
#include "act/group_c/pair/pair_move_states.h"
#include "act/group_c/tadasume/tadasume_names.h"

namespace CharacterAct::TADASUME_MoveBehavior {

using namespace PairMove;
namespace State = TADASUME_ComBehavior::TadaState;

// One frame of TADASUME's motion-time windows (s).
constexpr float kTadaFrame = 1.0f / 60.0f;
// The motion times of its events (s).
constexpr float kAtThird = 0.33333334f;
constexpr float kAtTwoThirds = 0.6666667f;
constexpr float kAtOne = 1.0f;
constexpr float kAtTwo = 2.0f;
// Sounds.
constexpr int32_t kSeMirror = 111367;
constexpr int32_t kSeStrike = 111369;
constexpr int32_t kSeStandGrapple = 111370;

// Runs one pass of a state; false for a state that is not the file's.
bool RunAttackState(const PairMoveFrame& f);
bool RunWarpState(const PairMoveFrame& f);

}  // namespace CharacterAct::TADASUME_MoveBehavior
