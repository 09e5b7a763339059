#include "character/character_queries.h"

#include <algorithm>

#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_joints.h"
#include "character/motion/animation/animation_object.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace Character {
namespace {

constexpr uint32_t kTraitBit1 = 0x2;
// Water states of a character's surface below: deep water, shallow water.
constexpr int32_t kWaterStateDeep = 2;
constexpr int32_t kWaterStateShallow = 1;
constexpr int32_t kWaterStateNone = 0;

}  // namespace

void SetAnimationSpeedByRange(Animation::AnimationObject* animation, float value, float low, float high, float from,
                              float to)
{
    if (animation == nullptr)
        return;
    const float t = std::clamp((value - low) / (high - low), 0.0f, 1.0f);
    animation->SetSpeed(from + (to - from) * t);
}

Math::Vector4 GetTargetPointPosition(const CharacterObject& character, int32_t n)
{
    const int32_t joint = std::max(FindTargetPointJoint(character.GetType(), n), 0);
    // A joint the model lacks, or a character without a model, stands where
    // the character stands.
    Math::Matrix44 m = character.GetWorldMatrix();
    ReadJointMatrix(ModelOf(character), joint, &m);
    // Row 3 is added whole, whatever the offset's w.
    return Math::Vector4Transform(Math::WithW(GetKindOffset(n), 1.0f), m);
}

bool HasTraitBit1(uint32_t type) { return (GetCharacterTraits(type) & kTraitBit1) != 0; }

bool HasNoTraits(uint32_t type) { return GetCharacterTraits(type) == 0; }

void ApplyJointCorrections(const Graphics::ModelObjectHandle& /*model*/) {}

int32_t GetCurrentActId(const CharacterObject& character)
{
    const Act::Blackboard::Entry* entry = character.blackboard.Find(Act::Keys::CurrentAct);
    return entry != nullptr ? character.blackboard.FindInt(Act::Keys::CurrentAct) : 0;
}

int32_t CharacterObject::GetWaterState(const CharacterObject* character)
{
    if (character->moveState.HasGroundFlag80())
        return kWaterStateDeep;
    if (character->moveState.HasGroundFlag4000000())
        return kWaterStateShallow;
    return kWaterStateNone;
}

}  // namespace Character
