#include "qmgl/effect/emitter/spawn_basis.h"

#include <cmath>

#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {

namespace {

constexpr float kSpawnNearSq = 1.1920929e-05f;
constexpr float kSpawnAlmostParallel = 0.9988079f;  // cos of about 2.8 degrees

Math::Vector4 SpawnUnit(const Math::Vector4& v)
{
    const float lengthSq = Math::Dot3(v, v);
    if (!(lengthSq > 0.0f))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {v.x * inv, v.y * inv, v.z * inv, 0.0f};
}

}  // namespace

Math::Matrix44 OrientSpawnBasis(uint32_t mode, const Math::Vector4& d, const Math::Matrix44& basis)
{
    const Math::Vector4 c = {d.x, d.y, d.z, 0.0f};
    Math::Matrix44 m = basis;
    if (mode == 0 || Math::Dot3(c, c) < kSpawnNearSq)
        return m;
    const Math::Vector4 y = SpawnUnit(basis.r[1]);
    Math::Vector4 dir;
    Math::Vector4 axis = y;
    if (mode == 1) {
        dir = SpawnUnit(c);
        if (std::fabs(Math::Dot3(dir, y)) > kSpawnAlmostParallel)
            axis = SpawnUnit(basis.r[2]);
    } else {
        const float along = Math::Dot3(c, y);
        dir = {c.x - along * y.x, c.y - along * y.y, c.z - along * y.z, 0.0f};
        if (Math::Dot3(dir, dir) < kSpawnNearSq)
            dir = basis.r[2];
        dir = SpawnUnit(dir);
    }
    m.r[2] = dir;
    m.r[0] = SpawnUnit(Math::Cross3(axis, dir));
    m.r[1] = mode == 1 ? Math::Cross3(dir, m.r[0]) : y;
    m.r[3] = basis.r[3];
    return m;
}

}  // namespace qmgl
