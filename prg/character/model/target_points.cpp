#include "character/model/target_points.h"

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_joints.h"
#include "qmgl/core/math/vector_ops.h"

namespace Character {

int32_t GetPointJoint(const CharacterObject* character, int32_t n)
{
    if (character == nullptr)
        return 0;
    const int32_t joint = FindTargetPointJoint(static_cast<uint32_t>(character->GetType()), n);
    return joint < 0 ? 0 : joint;
}

Math::Vector4 GetPointPosition(const CharacterObject* character, int32_t n)
{
    if (character == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    // A model without the point's joint (or no model) carries the point on
    // the character's own placement, as though the joint sat at its root.
    Math::Matrix44 frame = character->GetWorldMatrix();
    ReadJointMatrix(ModelOf(*character), GetPointJoint(character, n), &frame);
    return Math::Vector4Transform(GetKindOffset(n), frame);
}

}  // namespace Character
