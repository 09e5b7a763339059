// What MUSUBIME's movement states share beyond the paired kinds' frame
// (pair_move_frame.h): its state numbers, its motion clock in frames of
// 1/30 s, the shot at the player, and the side angle of its slides. The
// states live in three files: the moves, turns, slides, grapples and
// event states (musubime_move_states.cpp), the shots and guard attacks
// (musubime_attack_states.cpp), and the form change, the warp off a hit
// and the pair call (musubime_warp_states.cpp); the frame steps, the
// reactions and the other warps are the root's (musubime_move_root.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/pair/pair_move_frame.h"
#include "act/group_c/pair/pair_move_states.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {

using namespace PairMove;
namespace State = MUSUBIME_ComBehavior::MusuState;

// One frame of MUSUBIME's motion clock (s).
constexpr float kMusuFrame = 1.0f / 30.0f;
// The guard form's stand motion.
constexpr int32_t kGuardMotion = kGuardStandMotion;
// The shot sound and the shot's projectile kind.
constexpr int32_t kSeShot = 112646;
constexpr int32_t kShotKind = 28;
constexpr int32_t kSeShotCharge = 113936;
constexpr int32_t kSeMirror = 113927;

// The motion passed frame `n`: n frames of 1/30 s, rounded to single
// precision.
bool At(const PairMoveFrame& f, int32_t n);
// The motion time lies within frames [low, high] (double precision).
bool Within(const PairMoveFrame& f, int32_t low, int32_t high);
// A shot of `pattern` and its sound, unless the character is stopped.
void Shot(const PairMoveFrame& f, int32_t pattern);

// Runs one pass of a state; false for a state that is not the file's.
bool RunMoveState(const PairMoveFrame& f);
bool RunAttackState(const PairMoveFrame& f);
bool RunWarpState(const PairMoveFrame& f);

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
