#include "game/touch/control/touch_placement.h"

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"

namespace Game::Touchmode {

Math::Matrix44 RotationOfAngles(const Math::Vector4& angles)
{
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);
    return Math::Matrix44{{{cz * cy, sz * cy, -sy, 0.0f},
                           {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f},
                           {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f},
                           {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Math::Vector4 TurnByRows(const Math::Matrix44& m, const Math::Vector4& v)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, 0.0f};
}

Math::Matrix44 PlaceByRotation(const Math::Vector4& angles, const Math::Vector4& offset, const Math::Vector4& origin)
{
    Math::Matrix44 placed = RotationOfAngles(angles);
    const Math::Vector4 turned = TurnByRows(placed, offset);
    placed.r[3] = Math::Vector4{origin.x + turned.x, origin.y + turned.y, origin.z + turned.z, 1.0f};
    return placed;
}

Math::Matrix44 PlaceAroundObject(const Math::Matrix44& objectWorld, const Math::Vector4& angles,
                                 const Math::Vector4& offset, Math::Matrix44* around)
{
    *around = Math::MatrixMultiply(RotationOfAngles(angles), objectWorld);
    Math::Matrix44 placed = *around;
    const Math::Vector4 turned = TurnByRows(*around, offset);
    placed.r[3] = Math::Vector4{around->r[3].x + turned.x, around->r[3].y + turned.y, around->r[3].z + turned.z, 1.0f};
    return placed;
}

}  // namespace Game::Touchmode
