// Joint access through a model reference by skeleton-wide joint id. An id
// is usable when the model's joint map (part 0) is longer than the id and
// maps it to a model joint; every helper here treats any other id as
// absent and leaves the model alone.
//
// Thread rules: update thread (the model operations they call are).
#pragma once
#include <cstdint>

#include "character/model/model_reference.h"

namespace Math {
struct Matrix44;
struct Vector4;
}

namespace Character {

class CharacterObject;

// The reference to the character's own model (null parts when it has none).
Graphics::ModelReference ModelOf(const CharacterObject& character);
// How many joint ids the model's joint map (part 0) covers; 0 without one.
int32_t GetModelJointIdCount(const Graphics::ModelReference& model);
// The model joint of `jointId`, -1 when absent (also without a map).
int32_t FindModelJoint(const Graphics::ModelReference& model, int32_t jointId);
// False, `out` untouched, when the joint is absent.
bool ReadJointMatrix(const Graphics::ModelReference& model, int32_t jointId, Math::Matrix44* out);
void WriteJointMatrix(const Graphics::ModelReference& model, int32_t jointId, const Math::Matrix44& matrix);
// The box of the positions of every joint the map names (w 0); false,
// nothing written, when there is none.
bool ComputeModelJointBounds(const Graphics::ModelReference& model, Math::Vector4* low, Math::Vector4* high);

}  // namespace Character
