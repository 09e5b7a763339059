// What one frame of KAGOME's movement root works with, and the shorthands
// its state rows share: the move-record resets, motion plays, fades,
// placements around the target and the finish request. The rows live in
// two files: the reactions and warps (kagome_move_root.cpp) and the moves,
// attacks, grapples and act-macro states (kagome_move_states.cpp).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act_context.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::KAGOME_MoveBehavior {

// KAGOME's move states (act list and move-state list alike).
namespace State {
constexpr int32_t STAND = 0;
constexpr int32_t GRASP = 1;
constexpr int32_t DEAD_REACTION = 2;
constexpr int32_t MORROW_REACTION = 3;
constexpr int32_t DAMAGE_REACTION = 4;
constexpr int32_t WARP_RANDOM = 5;
constexpr int32_t WARP_FAST_RISE = 6;
constexpr int32_t WARP_FAST_RISE_BARRIER = 7;
constexpr int32_t WARP_FAKE = 8;
constexpr int32_t WARP_ATTACK = 9;
constexpr int32_t WARP_DASH_ATTACK = 10;
constexpr int32_t WARP_LIE_GRAPPLE = 11;
constexpr int32_t WARP_UPSIDEDOWN_GRAPPLE = 12;
constexpr int32_t WARP_DISTURB = 13;
constexpr int32_t TURN_LEFT = 14;
constexpr int32_t TURN_RIGHT = 15;
constexpr int32_t MOVE_TO_TARGET = 16;
constexpr int32_t MOVE_BACKWARD = 17;
constexpr int32_t MOVE_UP = 18;
constexpr int32_t MOVE_DOWN = 19;
constexpr int32_t MOVE_LEFT = 20;
constexpr int32_t MOVE_RIGHT = 21;
constexpr int32_t ATTACK = 22;
constexpr int32_t DASH_ATTACK = 23;
constexpr int32_t LIE_GRAPPLE = 24;
constexpr int32_t UPSIDEDOWN_GRAPPLE = 25;
constexpr int32_t DOWN_GRAPPLE = 26;
constexpr int32_t HAIR_ATTACK = 27;
constexpr int32_t WRITHE = 28;
constexpr int32_t PAIN = 29;
constexpr int32_t EVENT_CMN_STAND = 30;
constexpr int32_t EVENT_CMN_STAND_TURN = 31;
constexpr int32_t EVENT_CMN_WARP_APPEAR = 32;
constexpr int32_t CMN_SNEAK_WANDERING_WALK = 33;
constexpr int32_t CMN_SNEAK_WANDERING_LOOK = 34;
constexpr int32_t CMN_SNEAK_WATCHMOVE_TURN = 35;
constexpr int32_t CMN_SNEAK_WATCHMOVE_WALK = 36;
constexpr int32_t CMN_SNEAK_WATCHMOVE_WARP = 37;
constexpr int32_t CMN_SNEAK_DAMAGE_STUN = 38;
constexpr int32_t BUDDY_GRAPPLE = 39;
constexpr int32_t BUDDY_TO_SAFE = 40;
constexpr int32_t SAFE_WARP = 41;
}  // namespace State

// Movement-side mode indices; the event mode arrives negative.
constexpr int32_t kNormalMode = 0;
constexpr int32_t kAngryMode = 1;
constexpr int32_t kSavageMode = 2;

// Character flags the rows set and clear.
constexpr uint32_t kFlagStunned = 0x40;
constexpr uint32_t kFlagMorrowShot = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagNotCounted = 0x200;
constexpr uint32_t kFlagShown = 0x10000;
constexpr uint32_t kFlagActive = 0x80000;
constexpr uint32_t kFlagDeathKeepsActive = 0x100000;

// Post-effect requests: hidden for a warp, shown again in the normal mode,
// dying; and the plain one.
constexpr int32_t kPostEffectVanished = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectBarrier = static_cast<int32_t>(0x80000001u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr int32_t kPostEffectPlain = 0;
constexpr float kPostEffectValue = 10.0f;

// The blend every play asks for: the motion's own.
constexpr float kOwnBlend = -1.0f;
// The joint sounds play at, and the joint projectiles leave from.
constexpr int32_t kSoundJoint = 12;
constexpr int32_t kThrowJoint = 11;
// Joint 2: where a character is, for facing and distances.
constexpr int32_t kBodyJoint = 2;
// The stand motion, and the fade of most warps (seconds).
constexpr int32_t kStandMotion = 0;
constexpr float kWarpFade = 0.4f;
// A warp's placement rises this far above the found ground.
constexpr float kWarpRise = 110.0f;
// Blackboard degrees to the radians of placements and turns.
constexpr float kDegreesToRadians = 0.017453292f;

struct MoveFrame {
    Character::ActContext context;
    Act::Blackboard* blackboard = nullptr;
    int32_t state = -1;
    bool entered = false;
    // Read once at the start of the frame.
    bool ended = false;

    Character::CharacterObject& Self() const { return *context.character; }
    int32_t Motion() const { return context.currentMotionId; }
    bool HasTarget() const { return context.target != nullptr; }
};

// reset(f): move mode 14 with facing rule f, speeds 0 to 500, no
// acceleration. stop: the same speeds, mode and facing kept.
void ResetMove(const MoveFrame& f, int32_t facing);
void StopMove(const MoveFrame& f);
// play(n) and play!(n) (forced), with the motion's own blend.
void Play(const MoveFrame& f, int32_t motion);
void PlayForced(const MoveFrame& f, int32_t motion);
// The animation passed motion time t in this update.
bool At(const MoveFrame& f, float t);
void PlaySe(const MoveFrame& f, int32_t seId);
void Finish(const MoveFrame& f);
// The opacity is exactly 0; the own fade is over (ghost_tree_helpers).
bool IsClear(const MoveFrame& f);
bool IsOpaque(const MoveFrame& f);
// vanish(t): hidden over t seconds, the warp's post effect; reappear(t):
// shown again over t, the post effect of the mode.
void Vanish(const MoveFrame& f, float seconds);
void Reappear(const MoveFrame& f, float seconds);
// The post effect of showing again: the barrier's in the normal mode.
void RequestShownPostEffect(const MoveFrame& f);
// place(a, d, h): a free ground point around the target (degrees, the
// player-sight search with its fallbacks), raised by h, facing the target.
// False when nothing was placed (no target, or the search found no ground).
bool PlaceAroundTarget(const MoveFrame& f, float angleDegrees, float distance, float height);
// The search's point, or false for no target or no ground.
bool FindPointAroundTarget(const MoveFrame& f, float angleRadians, float distance, Math::Vector4* out);
// face target: the target point is the target's joint 2, faced from ours.
void FaceTarget(const MoveFrame& f);
// The character's world position, a joint's and the target's.
Math::Vector4 OwnPosition(const MoveFrame& f);
Math::Vector4 TargetPosition(const MoveFrame& f);
Math::Vector4 JointOf(const Character::CharacterObject& c, int32_t joint);

// The rows of the moves, attacks, grapples and act-macro states (14-27,
// 30-41); false for a state that is not one of them.
bool RunMoveStateRow(MoveFrame& f);

}  // namespace CharacterAct::KAGOME_MoveBehavior
