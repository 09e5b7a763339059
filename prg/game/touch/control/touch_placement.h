// The placement matrices of the touch flows: a rotation from three angles
// and a position turned by it.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Touchmode {

// The rotation of angles x, y, z (radians) with translation (0, 0, 0, 1):
// rows (cz cy, sz cy, -sy), (sx sy cz - cx sz, sx sy sz + cx cz, sx cy),
// (cx sy cz + sx sz, cx sy sz - sx cz, cx cy).
Math::Matrix44 RotationOfAngles(const Math::Vector4& angles);
// That rotation, translated to `origin` + offset turned by it.
Math::Matrix44 PlaceByRotation(const Math::Vector4& angles, const Math::Vector4& offset, const Math::Vector4& origin);
// Around an object: `around` = the rotation of `angles` times the object's
// world matrix; the result is `around` moved by `offset` in its own axes.
Math::Matrix44 PlaceAroundObject(const Math::Matrix44& objectWorld, const Math::Vector4& angles,
                                 const Math::Vector4& offset, Math::Matrix44* around);
// v.x row 0 + v.y row 1 + v.z row 2 of `m` (w 0).
Math::Vector4 TurnByRows(const Math::Matrix44& m, const Math::Vector4& v);

// The column of a player type in the controls' placement tables (types 1,
// 3, 4 and 5), -1 for any other.
constexpr int32_t PlacementColumnOf(int32_t playerType)
{
    switch (playerType) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return -1;
    }
}

}  // namespace Game::Touchmode
