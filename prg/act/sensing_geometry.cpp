#include "act/sensing_geometry.h"

#include "character/character_manager.h"
#include "character/model/model_joints.h"

namespace Act {
namespace {

constexpr int32_t kSensedPositionJoint = 2;
constexpr int32_t kSensedForwardJoint = 1;
// The forward row of a matrix.
constexpr int32_t kForwardRow = 2;

}  // namespace

Math::Vector4 SensedPosition(const Character::CharacterObject& character)
{
    return Character::CharacterObject::GetJointPosition(&character, kSensedPositionJoint);
}

Math::Vector4 SensedForward(const Character::CharacterObject& character)
{
    Math::Matrix44 joint;
    Math::Vector4 forward = character.GetWorldMatrix().r[kForwardRow];
    if (Character::ReadJointMatrix(Character::ModelOf(character), kSensedForwardJoint, &joint))
        forward = joint.r[kForwardRow];
    forward.y = 0.0f;
    return forward;
}

}  // namespace Act
