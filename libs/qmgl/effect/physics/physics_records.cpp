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
