// The movement steps JISHOU_G and JISHOU_K share (HAKOME_K takes the
// frame fill, the draw between two motions, the facing and the return
// near home from here too): the still setting of
// the move record, the placement around the target, the knife's fades,
// the hold motions that postpone an act's entry, the showing again when a
// warp or a reaction is left, and the acts both kinds carry out alike
// (damage, top-grade and dead reactions, the down grapple, the warp
// appearance, the crouch and the safe warp), each with the kind's motions.
//
// They run on the group's step frame (hakome_g_move_frame.h).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "act/group_f/hakome_g_move_frame.h"

namespace CharacterAct::GroupF::JishouMove {

using MoveFrame = HAKOME_G_MoveBehavior::MoveFrame;

// One draw: `second` when int(2 r), capped at 1, is 1, else `first`.
int32_t DrawOneOf(int32_t first, int32_t second);
// Faces the target where the ghost stands (nothing without one).
void FaceTargetWhereItStands(const MoveFrame& f);
// The wander's return: the ghost put at its home point, then at a ground
// point around itself within WanderDistance (distance, then angle drawn;
// no fallback) raised by `lift` plus up to `liftSpread` (a third draw when
// that is above 0), shown over 0.4 s and asked for `motion`.
void ReappearNearHome(const MoveFrame& f, float lift, float liftSpread, int32_t motion);
// Ground-bound (move mode 13) with `facing`, the speeds reset.
void StillSetting(const MoveFrame& f, int32_t facing);
// With a target: a ground point around it at `angleDegrees` from its
// facing and `distance` (fallbacks on), dropped to the ground below when
// `onGround`, raised by `lift` unless that is 0, and the ghost put there
// facing the target. False without a target or a point.
bool PlaceAround(const MoveFrame& f, float angleDegrees, float distance, bool onGround = false, float lift = 0.0f);
// The act's own placement: ActAngle, ActDistance, raised by ActHeight.
bool PlaceByAct(const MoveFrame& f);
// The knife (an equipment object of `itemType`) shown or hidden at once.
void ShowKnife(const MoveFrame& f, int32_t itemType, bool shown);
// Relocated set or the ghost unshown: Relocated cleared, the ghost shown.
void ReappearIfAway(const MoveFrame& f);
// Relocated is claimed on the first step the ghost is clear; false while
// it is not clear or was placed already.
bool ClaimRelocation(const MoveFrame& f);
// A later step while one of `holds` plays: true while it has not ended
// (the step ends); once it has, the step becomes the current act's entry
// with the speeds reset.
bool HoldsStep(MoveFrame& f, std::initializer_list<int32_t> holds);

// The kind's motions and numbers of the shared acts.
struct JishouMotions {
    int32_t stand;          // stand motion 0 of both kinds
    int32_t damageFirst;    // the damage motion a draw of 0 gives
    int32_t damageSecond;
    float damageEndAt;      // the stand's time at which the damage ends
    int32_t deathPostEffect;
    int32_t crouch;         // the crouch and the rise out of it
    int32_t crouchRise;
};
void RunDamageReaction(const MoveFrame& f, const JishouMotions& m);
void RunMorrowReaction(const MoveFrame& f);
void RunDeadReaction(const MoveFrame& f, const JishouMotions& m);
void RunDownGrapple(const MoveFrame& f);
void RunWarpAppear(const MoveFrame& f);
void RunBuddyToSafe(const MoveFrame& f);
void RunSafeWarp(const MoveFrame& f);
// The crouch's later steps (the entry is the kind's).
void RunCrouch(const MoveFrame& f, const JishouMotions& m);

}  // namespace CharacterAct::GroupF::JishouMove
