#include "qmgl/effect/physics/physics_records.h"

#include "qmgl/core/math/vector_ops.h"

namespace qmgl {

uint32_t PhysicsParticleIndex(const ParticleEmitter* emitter, const void* particle)
{
    const uint32_t stride = emitter->Stride();
    if (emitter->firstBlock == nullptr || stride == 0)
        return 0;
    const auto a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(particle));
    const auto b = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(emitter->firstBlock));
    return (a - b) / stride;
}

Math::Vector4 Transform4(const Math::Vector4& v, const Math::Matrix44& m)
{
    return Math::Vector4Transform(v, m);
}

}  // namespace qmgl

namespace qmgl {

Math::Matrix44 RigidInverse(const Math::Matrix44& t)
{
    Math::Matrix44 out{};
    const Math::Matrix44& m = t;
    out.r[0] = {m.r[0].x, m.r[1].x, m.r[2].x, 0.0f};
    out.r[1] = {m.r[0].y, m.r[1].y, m.r[2].y, 0.0f};
    out.r[2] = {m.r[0].z, m.r[1].z, m.r[2].z, 0.0f};
    const Math::Vector4& p = m.r[3];
    auto dot = [&p](const Math::Vector4& r) { return p.x * r.x + p.y * r.y + p.z * r.z; };
    out.r[3] = {-dot(m.r[0]), -dot(m.r[1]), -dot(m.r[2]), 1.0f};
    return out;
}

Math::Matrix44 Multiply3(const Math::Matrix44& a, const Math::Matrix44& b)
{
    Math::Matrix44 out = PhysicsIdentity();
    for (int i = 0; i < 3; ++i) {
        const Math::Vector4 row = Rotate3(a.r[i], b);
        out.r[i] = {row.x, row.y, row.z, 0.0f};
    }
    return out;
}

}  // namespace qmgl
