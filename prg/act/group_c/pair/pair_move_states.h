// The movement states both paired kinds carry out alike, up to the timings
// each passes: turns, side moves, the back slide, the guard approach, the
// mirror attack, the change of form, the hit warp, and the event states
// of the hiding trick and the event stands.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_c/pair/pair_move_frame.h"

namespace CharacterAct::PairMove {

// A motion-time window in frames of `unit` seconds (double precision).
struct FrameWindow {
    double low;
    double high;
    float unit;
};

// The side moves: the run around the target from `start`, braking at
// `brake`, over at `end` (motion times), the Finder circle off within
// `circleOff`; the guard form's keep resistance 50 and its stand motion.
// With `hitWarps`, a hit that does not stun warps the character ahead of
// the target.
struct SideMoveTimes {
    float start;
    float brake;
    float end;
    FrameWindow circleOff;
    bool hitWarps;
};
void RunSideMove(const PairMoveFrame& f, const SideMoveTimes& times, bool guard, bool left);
// The back slide: away from the target, hidden at 0.5 s, shown and away
// again at 1.6666667 s, braking at 2.1666667 s, over at 3.1666667 s, the
// Finder circle off within `circleOff`.
void RunBackSlide(const PairMoveFrame& f, const FrameWindow& circleOff);
// The guard form's approach: braking at `brake`, over at `end` or near the
// target; with `hitWarps` as the side moves.
void RunGuardApproach(const PairMoveFrame& f, float brake, float end, bool hitWarps);
// Turns: the turn motion once, then over.
void RunTurn(const PairMoveFrame& f, int32_t motion);
// The mirror attack: the lock-on cool-down pushed back, the reflecting
// motion while part 2 is locked (`se` at 1/3 s), the hit or miss, the end.
void RunMirrorAttack(const PairMoveFrame& f, int32_t se);
// The change of form: hidden at `hideAt`, placed around the target at the
// signed angle to it and MoveDistance once invisible, shown in the guard
// mode with resistance 50 at `showAt` of the form motion.
void RunModeChange(const PairMoveFrame& f, float hideAt, float showAt, int32_t guardMode);
// A hit that does not stun: placed d - (AngleToTarget + 100) ahead of the
// target (d the distance to it), on the ground.
// A lunge's stretch: beyond horizontal distance `test` to the target the
// motion carries the character that distance divided by `reach` times its
// way, at its own pace (the movement scale). Asked for with the lunge's
// request, the starting motion takes it; for a lunge already `playing` it is
// kept, until the next request resets it.
void StretchLungeBeyond(const PairMoveFrame& f, float test, float reach, bool playing);
void HitWarp(const PairMoveFrame& f);
void HitWarpWhenShot(const PairMoveFrame& f);

// The event stands and the hiding trick, numbered alike from the kind's
// first event state: the stand, the stand turning to the player, the hide,
// the slides right and left, the stop and the closer. False for another
// state.
bool RunEventState(const PairMoveFrame& f, int32_t firstEventState);
// A stand that keeps its motion requested, with the facing rule on entry.
void RunEventStand(const PairMoveFrame& f, int32_t face);
// The change warp's last motion: at `takePlaceAt` the character stands at
// ActTargetPosition facing the target; when it ends, it reappears in the
// normal mode and the state is over.
void TakePartnersPlace(const PairMoveFrame& f, float takePlaceAt);

// The guard form's stand motion and resistance.
constexpr int32_t kGuardStandMotion = 23;
constexpr int32_t kGuardResistance = 50;

}  // namespace CharacterAct::PairMove
