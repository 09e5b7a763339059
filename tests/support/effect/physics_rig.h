// One emitter with the physics particle layout, one particle record and room
// for the records under test, all in one image of effect data: the emitter
// at 0, its parameter block at 640, the particle at 1024 and records from
// kRecordsAt on.
#pragma once
#include <cmath>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/physics/physics_records.h"
#include "support/effect/effect_data_writer.h"

namespace testsupport {

struct PhysicsRig {
    static constexpr size_t kParamsAt = 640;
    static constexpr size_t kParticleAt = 1024;
    static constexpr size_t kRecordsAt = 2048;
    using L = PhysicsParticleLayout;

    EffectRecordImage image;

    explicit PhysicsRig(size_t bytes = 16384, int32_t type = 0, size_t moverAt = 0) : image(bytes)
    {
        WritePhysicsEmitter(image, 0, type, kParamsAt, moverAt);
        SetMatrix(L::kTransform, Identity());
        SetMatrix(L::kInverseTransform, Identity());
        SetMatrix(L::kOrientation, Identity());
        SetMatrix(L::kParentMatrix, Identity());
        SetMatrix(L::kDrawMatrix, Identity());
        SetMatrix(L::kLocalMatrix, Identity());
        Set<float>(L::kMass, 1.0f);
    }
    qmgl::ParticleEmitter* Emitter() { return reinterpret_cast<qmgl::ParticleEmitter*>(image.At(0)); }
    uint8_t* Particle() { return image.At(kParticleAt); }
    uint8_t* Record(size_t at) { return image.At(at); }
    qmgl::PhysicsParticle View() { return {Emitter(), Particle()}; }

    template <typename T>
    void Set(int32_t offset, const T& value)
    {
        image.Put<T>(kParticleAt + static_cast<size_t>(offset), value);
    }
    template <typename T>
    T Get(int32_t offset)
    {
        return image.Get<T>(kParticleAt + static_cast<size_t>(offset));
    }
    void SetVec(int32_t offset, const Math::Vector4& v) { Set(offset, v); }
    Math::Vector4 GetVec(int32_t offset) { return Get<Math::Vector4>(offset); }
    void SetMatrix(int32_t offset, const Math::Matrix44& m) { Set(offset, m); }
    Math::Matrix44 GetMatrix(int32_t offset) { return Get<Math::Matrix44>(offset); }
    void Follow(const void* object) { Set<const void*>(L::kFollowTarget, object); }

    static Math::Matrix44 Identity()
    {
        Math::Matrix44 m{};
        m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
        return m;
    }
};

// Four-lane comparison with an absolute tolerance.
inline bool Near4(const Math::Vector4& a, const Math::Vector4& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

}  // namespace testsupport
