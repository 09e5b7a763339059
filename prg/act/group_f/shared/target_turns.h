// Movement steps the flying kinds of group F share on the movement frame:
// the start of each step (shot hit, grasp, hand-over, hold motions),
// turning where the ghost stands toward or away from its target, the
// ground below a point, the landing, the warp appearance and the safe warp.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/shared/move_frame.h"

namespace CharacterAct::GroupF {

// Turns the ghost where it stands to face the target, or away from it
// (nothing without a target).
void FaceTarget(const MoveFrame& f);
void FaceAwayFromTarget(const MoveFrame& f);
// The ground point below `p`; `fallbackHeight` as its height when nothing
// is found.
Math::Vector4 GroundBelow(const Math::Vector4& p, float fallbackHeight);
// A landing: speeds reset and the ground chase.
void Land(const MoveFrame& f);
// The appearance around the target at ActAngle/ActDistance (raised by
// ActHeight) in `standMotion`, ending once the own fade has risen; or in
// `appearMotion`, playing `thenMotion` as it ends.
void RunWarpAppear(const MoveFrame& f, int32_t standMotion);
void RunWarpAppear(const MoveFrame& f, int32_t appearMotion, int32_t thenMotion);
// The safe warp: vanish in `vanishMotion`, re-placed around the target at
// ActAngle/ActDistance once clear; the steps since a safe warp restart.
void RunSafeWarp(const MoveFrame& f, int32_t vanishMotion);

// What a kind's step begins with: the sound of a shot hit that did not
// damage, its grasp act, the leaving of the act before on an entry (true
// when a closing motion now plays) and its hold motions; whether its grasp
// steps count as steps since a safe warp too (the HAKOME kinds').
struct StepRules {
    int32_t shotSe;
    int32_t graspAct;
    bool (*leave)(const MoveFrame& f);
    bool (*holds)(const MoveFrame& f);
    bool countsGraspSteps = false;
};
// The start of a step: a shot hit's flag and sound, the grasp, the count
// of steps since a safe warp, on an entry the chance cleared and the act
// before left, otherwise the wait for a hold motion's end (which makes the
// step an entry). True when the act's own step is to run.
bool BeginStep(MoveFrame& f, const StepRules& rules);

// The down grapple's motions and fall sound.
struct DownGrappleMotions {
    int32_t stand;
    int32_t fall;
    int32_t grapple;
    int32_t fallSe;
};
// The down grapple: vanish standing; once clear, re-placed 300 above the
// point 100 ahead of the target and shown, it falls slowly onto that point
// and grapples near the ground; the grapple's end ends the act.
void RunDownGrapple(const MoveFrame& f, const DownGrappleMotions& motions);

}  // namespace CharacterAct::GroupF
