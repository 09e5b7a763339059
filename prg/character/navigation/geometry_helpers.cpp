// Angle helpers and the character's local points, yaw, joints and cylinder.
#include "character/navigation/geometry_helpers.h"

#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "qmgl/core/math/vector_ops.h"

namespace Character {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
// The joint the cylinder test measures from.
constexpr int32_t kCylinderJoint = 2;
// The joint that stands for a character's position.
constexpr int32_t kPositionJoint = 2;

}  // namespace

float AngleBetween(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::FacingAngles(a, b).unsignedDegrees;
}

SignedAngle AngleBetweenSigned(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::FacingAngles(a, b);
}

bool IsLeftOf(const Math::Vector4& a, const Math::Vector4& b) { return a.z * b.x - b.z * a.x < 0.0f; }

float HorizontalAngle(const Math::Vector4& a, const Math::Vector4& b, bool signedAngle)
{
    const SignedAngle angle =
        AngleBetweenSigned(Math::Vector4{a.x, 0.0f, a.z, a.w}, Math::Vector4{b.x, 0.0f, b.z, b.w});
    return signedAngle ? angle.signedDegrees : angle.unsignedDegrees;
}

Math::Vector4 CharacterObject::TransformLocalPoint(const CharacterObject* character, float angle, float distance)
{
    const Math::Vector4 local{distance * std::sin(angle), 0.0f, distance * std::cos(angle), 1.0f};
    return character != nullptr ? Math::Vector4Transform(local, character->GetWorldMatrix()) : local;
}

float CharacterObject::GetYaw(const CharacterObject* character)
{
    if (character == nullptr)
        return 0.0f;
    const Math::Vector4& forward = character->GetWorldMatrix().r[2];
    const float yaw =
        AngleBetween(Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, Math::Vector4{forward.x, 0.0f, forward.z, 0.0f}) *
        kRadiansPerDegree;
    return forward.x < 0.0f ? -yaw : yaw;
}

Math::Vector4 CharacterObject::GetJointPosition(const CharacterObject* character, int32_t joint)
{
    if (character == nullptr)
        return Math::Vector4{};
    Math::Matrix44 m;
    if (ReadJointMatrix(ModelOf(*character), joint, &m))
        return m.r[3];
    return character->GetWorldMatrix().r[3];
}

float CharacterObject::DistanceTo(const CharacterObject* a, const CharacterObject* b)
{
    const Math::Vector4 p = GetJointPosition(a, kPositionJoint);
    const Math::Vector4 q = GetJointPosition(b, kPositionJoint);
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float dz = q.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool CharacterObject::IsWithinCylinder(const CharacterObject* character, const Math::Vector4& point, float radius,
                                       float height)
{
    if (character == nullptr || !(radius > 0.0f) || !(height > 0.0f))
        return false;
    if (std::fabs(character->GetWorldMatrix().r[3].y - point.y) > height)
        return false;
    const Math::Vector4 centre = GetJointPosition(character, kCylinderJoint);
    const float dx = centre.x - point.x;
    const float dz = centre.z - point.z;
    return dx * dx + dz * dz <= radius * radius;
}

}  // namespace Character
