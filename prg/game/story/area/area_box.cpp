#include "game/story/area/area_box.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace Game::Story {
void AreaBox::InitBox(const Math::Vector4& corner, const Math::Vector4& extent, const Math::Vector4& angles,
                      bool centredPivot)
{
    InitBoxValues(corner.x, corner.y, corner.z, extent.x, extent.y, extent.z, angles.x, angles.y, angles.z,
                  centredPivot);
}

void AreaBox::InitBoxValues(float x, float y, float z, float sx, float sy, float sz, float rx, float ry, float rz,
                            bool centredPivot)
{
    position = {x, y, z, 1.0f};
    size = {sx, sy, sz, 0.0f};
    rotation = {rx, ry, rz, 0.0f};
    centred = centredPivot;
}

Math::Matrix44 MakeRotation(const Math::Vector4& angles)
{
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);
    Math::Matrix44 m;
    m.r[0] = {cz * cy, sz * cy, -sy, 0.0f};
    m.r[1] = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f};
    m.r[2] = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f};
    m.r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

bool AreaBox::Contains(const Math::Vector4& point, const Math::Matrix44* parent) const
{
    Math::Vector4 origin = position;
    if (centred) {
        origin.x += size.x * 0.5f;
        origin.y += size.y * 0.5f;
        origin.z += size.z * 0.5f;
    }
    Math::Matrix44 world = MakeRotation(rotation);
    world.r[3] = {origin.x, origin.y, origin.z, 1.0f};
    if (parent != nullptr)
        world = Math::MatrixMultiply(world, *parent);
    const Math::Matrix44 inverse = Math::MatrixInverse(nullptr, world);
    const Math::Vector4 local = Math::Vector4Transform({point.x, point.y, point.z, 1.0f}, inverse);
    qmgl::CCollisionAabb bounds;
    if (centred) {
        bounds.min = {-size.x * 0.5f, -size.y * 0.5f, -size.z * 0.5f, 0.0f};
        bounds.max = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f, 0.0f};
    } else {
        bounds.min = {0.0f, 0.0f, 0.0f, 0.0f};
        bounds.max = {size.x, size.y, size.z, 0.0f};
    }
    // A flat box still holds the points of its plane.
    bounds.EnsureNonEmpty();
    return bounds.ContainsPoint(local);
}

}  // namespace Game::Story
