#include "game/story/area/area_cylinder.h"

#include <algorithm>
#include <cmath>

#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace Game::Story {
namespace {

// Below this squared length the horizontal offset is taken as on the axis.
constexpr float kOnAxisSquared = 0.000011920929f;

}  // namespace

bool AreaCylinder::Contains(const Math::Vector4& point, const Math::Matrix44* parent) const
{
    if (!(height > 0.0f) || !(radius > 0.0f))
        return false;
    const float s = std::sin(yaw);
    const float c = std::cos(yaw);
    Math::Vector4 local;
    if (parent == nullptr) {
        // A turn about y and a shift: the inverse is the transposed turn.
        const float dx = point.x - base.x;
        const float dz = point.z - base.z;
        local = {c * dx - s * dz, point.y - (base.y + height * 0.5f), s * dx + c * dz, 1.0f};
    } else {
        Math::Matrix44 world;
        world.r[0] = {c, 0.0f, -s, 0.0f};
        world.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
        world.r[2] = {s, 0.0f, c, 0.0f};
        world.r[3] = {base.x, base.y + height * 0.5f, base.z, 1.0f};
        world = Math::MatrixMultiply(world, *parent);
        const Math::Matrix44 inverse = Math::MatrixInverse(nullptr, world);
        local = Math::Vector4Transform({point.x, point.y, point.z, 1.0f}, inverse);
    }
    qmgl::CCollisionCylinder upright;
    upright.centre = {0.0f, 0.0f, 0.0f, 1.0f};
    upright.axis = {0.0f, 1.0f, 0.0f, 0.0f};
    upright.halfLength = height * 0.5f;
    upright.radius = radius;
    if (!upright.ContainsPoint(local))
        return false;
    if (sectorAngle == 0.0f)
        return true;
    const float squared = local.x * local.x + local.z * local.z;
    if (squared < kOnAxisSquared)
        return true;
    const float z = std::clamp(local.z / std::sqrt(squared), -1.0f, 1.0f);
    return sectorAngle * 0.5f >= std::acos(z);
}

}  // namespace Game::Story
