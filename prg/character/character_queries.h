// Small queries the player, companion and event code ask of characters:
// an animation speed mapped from a value range, the type trait tests and
// the current act id.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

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
// Bit 1 of the type's traits; traits equal to 0.
bool HasTraitBit1(uint32_t type);
bool HasNoTraits(uint32_t type);
// Recomputes the fixed corrective joints of a model from their source
// joints. The correction rows are content this build does not hold, so the
// pose is left as it is.
void ApplyJointCorrections(const Graphics::ModelObjectHandle& model);

}  // namespace Character
