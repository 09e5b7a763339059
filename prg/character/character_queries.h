// Small queries the player, companion and event code ask of characters:
// an animation speed mapped from a value range, the type trait tests, the
// current act id and the world position of a target point.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Animation {
class AnimationObject;
}
namespace Graphics {
struct ModelObjectHandle;
}

namespace Character {

class CharacterObject;

// The character's current act id: the blackboard's act in force
// (Act::Keys::CurrentAct); 0 when the blackboard lacks the key.
int32_t GetCurrentActId(const CharacterObject& character);

// t := clamp((value - low) / (high - low), 0, 1); the speed becomes
// from + (to - from) x t. Nothing without an animation object.
void SetAnimationSpeedByRange(Animation::AnimationObject* animation, float value, float low, float high, float from,
                              float to);
// Target point n of the character in the world: its kind offset n carried
// by the model's matrix of the n-th target point's joint (joint 0 when the
// type has fewer than n + 1), all four components of the row-vector
// product; the world matrix stands in for a joint the model lacks.
Math::Vector4 GetTargetPointPosition(const CharacterObject& character, int32_t n);

// Bit 1 of the type's traits; traits equal to 0.
bool HasTraitBit1(uint32_t type);
bool HasNoTraits(uint32_t type);
// Recomputes the fixed corrective joints of a model from their source
// joints. The correction rows are content this build does not hold, so the
// pose is left as it is.
void ApplyJointCorrections(const Graphics::ModelObjectHandle& model);

}  // namespace Character
