// What one pass of a child ghost's movement root works with, and the steps
// its states share: the family's frame (the group D frame with the kind's
// constants), the target following, the circle point
// and the kind's sounds. The states are split by topic: the combat,
// reaction and movement acts, the countdown and warp acts, the event acts.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_d/child_ghost/child_ghost_kind.h"
#include "act/group_d/group_d_move_frame.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::ChildGhost {

using GhostMove::Appear;

// Character flags the root sets and clears besides the shared ones: heavy
// damage, lying down and the flag that keeps it clear. (The hit notice's
// bit goes through CharacterObject::SetFlagBit5, which also wakes a
// wandering or watching ghost into combat.)
constexpr uint32_t kFlagHeavyDamage = 0x80;
constexpr uint32_t kFlagLying = 0x80000;
constexpr uint32_t kFlagKeepStanding = 0x100000;
// The facing rule that turns away from the target point.
constexpr int32_t kFaceAway = 2;
// The steered mode without the ground step (hide-and-seek).
constexpr int32_t kFreeGlideMode = 14;
// Sound offsets from the kind's base.
constexpr int32_t kSeHitNotice = 0;
constexpr int32_t kSeCountdownStand = 16;
constexpr int32_t kSeFall = 17;
constexpr int32_t kSeStayDown = 18;
constexpr int32_t kSeAttack = 19;
constexpr int32_t kSeGrapple = 20;
// The sound of an attack or grapple plays this far into its motion (s).
constexpr float kBlowSoundAt = 0.33333334f;
// The fades of the events and of a hide-and-seek hit (s).
constexpr float kEventFade = 0.5f;

struct ChildMoveFrame : GroupD::MoveFrame {
    const ChildKind* kind = nullptr;
    // StrongHit, read once at the start of the pass.
    bool strongHit = false;
    const ChildMotions& M() const { return kind->motions; }
};

// One frame of the machine for the kind.
void RunChildMove(Act::Blackboard& blackboard, const ChildKind& kind);

// The states by topic; each answers true when it ran the act.
bool RunCombatAct(const ChildMoveFrame& f);
bool RunCountdownAct(const ChildMoveFrame& f);
bool RunEventAct(const ChildMoveFrame& f);

void Idle(const ChildMoveFrame& f);
// The move target point is the target's position (nothing without one).
void FollowTarget(const ChildMoveFrame& f);
// The point `radius` from the target, `degrees` around it from the ghost's
// present bearing. Needs a target.
Math::Vector4 CirclePoint(const ChildMoveFrame& f, float degrees, float radius);
// Walks to the circle point at `degrees`: radius `near` when the target is
// at least 500 away horizontally, else `far`. Nothing without a target.
void WalkAroundTarget(const ChildMoveFrame& f, float degrees, float nearRadius, float farRadius);
// A walking act's entry (the glide with `facing`, `motion`
// forced, the target followed when `follow`) or, in a later frame without
// a target, idle: true when the frame is over.
bool EnterWalkOrIdle(const ChildMoveFrame& f, int32_t facing, int32_t motion, bool follow);
// The kind's sound base + offset at joint 12.
void PlayKindSe(const ChildMoveFrame& f, int32_t offset);
// The current motion is `motion`, or one of the two.
bool Plays(const ChildMoveFrame& f, int32_t motion);
bool PlaysEither(const ChildMoveFrame& f, int32_t a, int32_t b);
// Out of the buddy grapple: the grapple bit cleared, its frame count restarted.
void ClearBuddyGrapple(const ChildMoveFrame& f);
// Turns the ghost to face the target where it stands (nothing without one).
void TurnToTarget(const ChildMoveFrame& f);
// Placement at the warp angle and distance around the target: a ground
// point in the player's sight or a point in the target's own frame.
void PlaceAroundTarget(const ChildMoveFrame& f, bool groundPoint);

}  // namespace CharacterAct::ChildGhost
