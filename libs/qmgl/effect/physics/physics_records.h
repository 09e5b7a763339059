// What the particle physics records share: self-relative links, the bounds
// check of a record inside its data, and the particle attributes they read
// through the emitter's layout (slot = (byte offset in the emitter - 32) / 4).
//
// Attribute reads assume a validated emitter: every attribute a record
// reads was checked present, inside the stride and off the pool's links by
// its validator. An absent attribute (negative offset) still reads as zero
// and is not written, so that a record can never reach outside a particle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {

// Layout slots of the physics attributes.
enum PhysicsAttribute : int32_t {
    kPhysNoiseInput = 3,       // float
    kPhysDrawMatrix = 5,       // 4x4
    kPhysWorldPosition = 6,    // float4
    kPhysTransform = 7,        // 4x4
    kPhysInverseTransform = 8, // 4x4
    kPhysPosition = 9,         // float4
    kPhysVelocity = 10,        // float4
    kPhysAngularVelocity = 11, // float4
    kPhysParentMatrix = 12,    // 4x4
    kPhysOrientation = 13,     // 4x4
    kPhysPivot = 15,           // float4
    kPhysInertia = 16,         // float4
    kPhysLocalMatrix = 18,     // 4x4
    kPhysFollowTarget = 27,    // pointer
    kPhysMass = 28,            // float
    kPhysDrag = 29,            // float
    kPhysCharge = 30,          // float
    kPhysWorldSizeX = 33,      // float
    kPhysWorldSizeY = 34,      // float
    kPhysRegionCounter = 57,   // int32
    kPhysSizeX = 61,           // float
    kPhysSizeY = 62,           // float
};
constexpr uint32_t kPhysVectorBytes = 16;
constexpr uint32_t kPhysMatrixBytes = 64;
constexpr uint32_t kPhysFloatBytes = 4;
constexpr uint32_t kPhysPointerBytes = 8;

// A followed object: its matrix at 16, world-to-local at 80 (whose rows
// 0-2 are also the basis rows that rotate world vectors into its axes).
constexpr uint32_t kFollowMatrixAt = 16;
constexpr uint32_t kFollowWorldToLocalAt = 80;

// The particle flags word and its motion-disabled bit.
constexpr uint32_t kPhysParticleFlagsAt = 6;
constexpr uint16_t kPhysMotionDisabled = 1u << 4;

// Below these a squared length or a time step counts as 0, a value as 0 or
// a cosine as +-1.
constexpr float kPhysEpsilon = 1.1920929e-5f;
constexpr float kPhysCoarseEpsilon = 1.1920929e-3f;

// Nesting of records (movers in movers, wrappers, samplers in samplers)
// that validators accept.
constexpr uint32_t kPhysicsMaxDepth = 32;

// `bytes` bytes from `record` lie inside [begin, end).
inline bool RecordInside(const void* record, uint64_t bytes, const uint8_t* begin, const uint8_t* end)
{
    const auto at = reinterpret_cast<uintptr_t>(record);
    const auto lo = reinterpret_cast<uintptr_t>(begin);
    const auto hi = reinterpret_cast<uintptr_t>(end);
    return record != nullptr && at >= lo && at <= hi && bytes <= hi - at;
}

// The attribute is present, `bytes` of it fit the emitter's stride and miss
// the pool's links: physics records write their attributes, and one over
// the links would cut or loop the list that updates and kills walk.
inline bool HasAttribute(const ParticleEmitter* emitter, int32_t slot, uint32_t bytes)
{
    const int32_t at = emitter->attributeOffsets[slot];
    if (at < 0)
        return false;
    const uint64_t begin = static_cast<uint32_t>(at);
    const uint64_t end = begin + bytes;
    return end <= emitter->Stride() && (end <= kParticleRecordLinksBegin || begin >= kParticleRecordLinksEnd);
}

// One particle seen through its emitter's layout.
struct PhysicsParticle {
    const ParticleEmitter* emitter;
    uint8_t* record;

    int32_t At(int32_t slot) const { return emitter->attributeOffsets[slot]; }
    bool Has(int32_t slot) const { return At(slot) >= 0; }
    template <typename T>
    T Get(int32_t slot) const
    {
        const int32_t at = At(slot);
        return at < 0 ? T{} : LoadField<T>(record, static_cast<uint32_t>(at));
    }
    template <typename T>
    void Set(int32_t slot, const T& value) const
    {
        const int32_t at = At(slot);
        if (at >= 0)
            StoreField<T>(record, static_cast<uint32_t>(at), value);
    }
    Math::Vector4 Vec(int32_t slot) const { return Get<Math::Vector4>(slot); }
    Math::Matrix44 Mat(int32_t slot) const { return Get<Math::Matrix44>(slot); }
    float Float(int32_t slot) const { return Get<float>(slot); }
    const uint8_t* Followed() const { return Get<const uint8_t*>(kPhysFollowTarget); }
    uint16_t Flags() const { return LoadField<uint16_t>(record, kPhysParticleFlagsAt); }
    void SetFlags(uint16_t flags) const { StoreField<uint16_t>(record, kPhysParticleFlagsAt, flags); }
};

// The particle's index in its emitter's particle memory: the low 32 bits of
// its address less those of the first chunk, over the stride (0 without a
// chunk or stride).
uint32_t PhysicsParticleIndex(const ParticleEmitter* emitter, const void* particle);

// Identity, and the 3x3 (rows 0-2, lanes 0-2) row-vector product v x M
// (w kept); inline, since every record runs them per particle.
inline Math::Matrix44 PhysicsIdentity()
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}
inline Math::Vector4 Rotate3(const Math::Vector4& v, const Math::Matrix44& m)
{
    return {v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x, v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
            v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, v.w};
}
// The full four-lane v x M.
Math::Vector4 Transform4(const Math::Vector4& v, const Math::Matrix44& m);

}  // namespace qmgl

namespace qmgl {

// a x b over lanes 0-2 (the rest of the result from the identity).
inline Math::Matrix44 Multiply3(const Math::Matrix44& a, const Math::Matrix44& b)
{
    Math::Matrix44 out = PhysicsIdentity();
    for (int i = 0; i < 3; ++i) {
        const Math::Vector4 row = Rotate3(a.r[i], b);
        out.r[i] = {row.x, row.y, row.z, 0.0f};
    }
    return out;
}

}  // namespace qmgl
