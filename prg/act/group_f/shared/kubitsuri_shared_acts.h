// The acts KUBITSURI_K's and KUBITSURI_G's movement roots carry out alike,
// each with its own motions: the hanging death's fall and landing, the
// death on the ground, the hit on the ground with its vanish and
// re-placement, the alternating morrow reaction, the event appearance and
// the companion's release.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/shared/kubitsuri_move_steps.h"

namespace CharacterAct::GroupF::Kubitsuri {

// The hanging death: the fall's motion, the landing's, and the landing
// motions in which the death fade runs; whether the ghost turns to the
// target from joint 2 (else from its position).
struct HangedDeath {
    int32_t fall;
    int32_t landing;
    int32_t fadeMotionA, fadeMotionB;
    bool faceFromJoint;
};
void RunHangedDeath(const MoveFrame& f, const HangedDeath& death);
// Dying on the ground: the motion, then the death fade.
void RunGroundDeath(const MoveFrame& f, int32_t motion);

// The hit on the ground: one of two motions (one draw), from 2 s in a
// vanish one time in three while hit points are left (one more draw),
// re-placed 300-400 away 90-270 degrees round the target (distance drawn
// first) raised by ActHeight when `liftByActHeight`, then 0.5 s of the
// stand; the vanish plays `vanishSe` (-1: none).
struct GroundHit {
    int32_t motionA, motionB;
    bool liftByActHeight;
    int32_t vanishSe;
};
void RunGroundHit(const MoveFrame& f, const GroundHit& hit);

// The morrow reaction's motion: b after a, a after b, else a or b by one
// draw (a below one half).
int32_t AlternateMotion(const MoveFrame& f, int32_t a, int32_t b);

// The event appearance: placed by ActAngle, ActDistance and ActHeight,
// appearing over 0.4 s (the shown flag untouched) until fully opaque.
void RunEventWarpAppear(const MoveFrame& f, int32_t standMotion);

// The companion's release, every step: standing, the player the target.
void RunBuddyToSafe(const MoveFrame& f, int32_t standMotion);

}  // namespace CharacterAct::GroupF::Kubitsuri
