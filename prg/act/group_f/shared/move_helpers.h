// The steps every group F movement root repeats: resetting the speeds,
// showing and vanishing the ghost (its first fade and its post effect),
// placing it facing the target, the warp point around the target, the
// shutter-chance toggle, the dead fade and the end of an act.
//
// Each takes the act context of the step (ActContext::FromBlackboard);
// without a target the placements do nothing and answer false.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}
namespace Character {
struct ActContext;
class CharacterObject;
}  // namespace Character

namespace CharacterAct::GroupF {

// Character flags the movement roots set and clear.
constexpr uint32_t kFlagShotHit = 0x20;
constexpr uint32_t kFlagDamageHit = 0x40;
constexpr uint32_t kFlagMorrowHit = 0x80;
constexpr uint32_t kFlagDying = 0x100;
constexpr uint32_t kFlagFinished = 0x200;
constexpr uint32_t kFlagShown = 0x10000;
constexpr uint32_t kFlagChance = 0x80000;
constexpr uint32_t kFlagChanceBlocked = 0x100000;

// The ghost post effects: none, vanishing, dying; posted with kPostEffectValue.
constexpr int32_t kPostEffectNone = 0;
constexpr int32_t kPostEffectVanishing = static_cast<int32_t>(0x80000002u);
constexpr int32_t kPostEffectDying = static_cast<int32_t>(0x80000003u);
constexpr float kPostEffectValue = 10.0f;
// The length of a Show or a Vanish, in seconds.
constexpr float kShowVanishTime = 0.4f;
// The dead fade starts this long before the motion's end and lasts as long.
constexpr float kDeadFadeTime = 1.0f;
// Joint 12 (the head) carries the movement's sounds; joint 2 aims.
constexpr int32_t kSoundJoint = 12;
constexpr int32_t kAimJoint = 2;
// The blend every motion change asks for: the motion's own.
constexpr float kOwnBlend = -1.0f;
// Blackboard degrees to the radians of placements.
constexpr float kDegreesToRadians = 0.017453292f;
// PlaceFacing refuses horizontal directions shorter than this.
constexpr float kFacingMinimum = 1.0f;

// Speed 0, floor 0, ceiling 500, acceleration 0.
void ResetSpeeds(const Character::ActContext& context);
// Move mode and facing mode of the move record.
void SetMoveModes(const Character::ActContext& context, int32_t moveMode, int32_t facing);

// Show: shown flag set, the fade rises over `length` (0: at once), post
// effect none. Vanish: shown flag cleared, the fade falls over `length`, post
// effect vanishing.
void Show(const Character::ActContext& context, float length = kShowVanishTime);
void Vanish(const Character::ActContext& context, float length = kShowVanishTime);
void RequestPostEffect(const Character::ActContext& context, int32_t code);

// The opacity is exactly 0 / exactly 1.
bool IsVanished(const Character::ActContext& context);
bool IsShown(const Character::ActContext& context);

// The target's position, and a joint's world position.
Math::Vector4 TargetPosition(const Character::ActContext& context);
Math::Vector4 OwnPosition(const Character::ActContext& context);
Math::Vector4 JointPosition(const Character::CharacterObject& character, int32_t joint);

// Rebuilds the world matrix at `point`, facing horizontally from there to
// the target's position (nothing when that is shorter than 1.0); false
// without a target or when nothing was placed.
bool PlaceFacingTarget(const Character::ActContext& context, const Math::Vector4& point);
// The same at the own position, facing along the direction from the own
// joint 2 to the target's joint 2.
bool FaceTargetJoint(const Character::ActContext& context);

// The warp point: a ground point around the target at `angleDegrees` from
// its facing and `distance`, seen from the player, with the search's
// fallbacks around the player. False (and *point unchanged) without a
// target or when the search found no ground.
bool WarpPoint(const Character::ActContext& context, float angleDegrees, float distance, Math::Vector4* point);

// With the chance blocked the chance flag is cleared, otherwise set.
void ToggleChance(Character::CharacterObject& character);

// ActEndRequest: the act is over, the tree decides again.
void EndAct(Act::Blackboard& blackboard);

// One step of the dead fade: from 1 s before the motion's end a fall over
// 1 s (with the vanishing post effect when it starts); once the ghost is
// fully vanished the act ends and the finished flag is set. True on that
// step.
bool RunDeadFade(const Character::ActContext& context, Act::Blackboard& blackboard);

}  // namespace CharacterAct::GroupF
