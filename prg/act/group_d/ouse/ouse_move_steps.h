// The steps OUSE's movement states share, and the states themselves, for
// the root's dispatch (ouse_move_root.cpp) and the state files.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace CharacterAct::GroupD {
struct MoveFrame;
}

namespace CharacterAct::OUSE_MoveBehavior {

using GroupD::MoveFrame;

// Character flag besides group D's: out of the enemy count for good.
constexpr uint32_t kOuseFlagGone = 0x200;
// Damage reduction: none, and the full protection of the barrier and the
// chase walks.
constexpr int32_t kNoProtection = 0;
constexpr int32_t kFullProtection = 100;
// Post effects: the barrier's, and the one of a slide or a backing move.
constexpr int32_t kPostEffectBarrier = static_cast<int32_t>(0x80000001u);
constexpr int32_t kPostEffectSliding = 2;

// The walk, the ISAME summon and its loop, and the motion a cut summon
// plays to its end.
constexpr int32_t kWalkMotion = 1;
constexpr int32_t kWalkMotionB = 2;
constexpr int32_t kSummonMotion = 5;
constexpr int32_t kSummonLoopMotion = 6;
constexpr int32_t kSummonEndMotion = 7;

// The move parameter of the mode: the barrier's in mode 1, else plain.
void PostModeEffect(const MoveFrame& f);
// Shown again over `seconds` with the mode's post effect, WarpHidden
// cleared.
void Appear(const MoveFrame& f, float seconds);
// The spirit fragments of the barrier, dropped at the head.
void DropBarrierFragments(const MoveFrame& f);
void SetTargetRow(const MoveFrame& f, int32_t row);
bool IsWalking(const MoveFrame& f);

// The states, by act.
void RunInitReturn(const MoveFrame& f);
void RunDeath(const MoveFrame& f);
void RunHitReaction(const MoveFrame& f, bool morrow);
void RunWarpRandom(const MoveFrame& f);
void RunSideWarp(const MoveFrame& f);
void RunForwardWarp(const MoveFrame& f);
void RunBackWarp(const MoveFrame& f);
void RunSlide(const MoveFrame& f, float degreesPerPass);
void RunModeChange(const MoveFrame& f);
void RunModeChangeOut(const MoveFrame& f);
void RunSummonIsame(const MoveFrame& f);
void RunOuseWarpAppear(const MoveFrame& f);
void RunChaseWalk(const MoveFrame& f);

}  // namespace CharacterAct::OUSE_MoveBehavior
