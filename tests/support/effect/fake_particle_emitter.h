// A fake emitter for the particle hooks of the effect classes: a composite
// emitter image with two default-type sub-emitters, and particle records of
// their layout, so that a hook can be run on a particle without an effect
// system.
//
// Header-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_fields.h"

namespace testsupport {

// A composite emitter (type 3) with two sub-emitters of the default type,
// laid out as the engine keeps them: the child table's offset and the child
// count in the composite's own fields, each entry self-relative. Each child
// has a parameter block (stride 64, colour at 48), float red and alpha
// channels at particle bytes 36 and 40, its two sizes at 32 and 44 and its
// position at 52.
class CompositeEmitterImage {
public:
    static constexpr uint32_t kEmitterBytes = 608;
    static constexpr uint32_t kCountsAt = 536;
    static constexpr uint32_t kTablesAt = 552;
    static constexpr uint32_t kGroupC = 2;
    static constexpr uint32_t kTableAt = 3 * kEmitterBytes;
    static constexpr uint32_t kParamsAt = kTableAt + 16;
    static constexpr uint32_t kStride = 64;
    static constexpr uint32_t kSizeXAt = 32;
    static constexpr uint32_t kSizeYAt = 44;
    static constexpr uint32_t kPositionAt = 52;

    CompositeEmitterImage() : m_bytes(kParamsAt + 2 * 128, 0)
    {
        Parent()->typeIndex = 3;
        Store<int32_t>(kCountsAt + 4 * kGroupC, 2);
        Store<int32_t>(kTablesAt + 4 * kGroupC, static_cast<int32_t>(kTableAt) - static_cast<int32_t>(kTablesAt + 8));
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t entry = kTableAt + 4 * k;
            const uint32_t child = (1 + k) * kEmitterBytes;
            Store<int32_t>(entry, static_cast<int32_t>(child) - static_cast<int32_t>(entry));
            qmgl::ParticleEmitter* e = Child(k);
            e->typeIndex = 0;
            for (int32_t& offset : e->attributeOffsets)
                offset = -1;
            e->attributeOffsets[36] = 36;  // float red
            e->attributeOffsets[39] = 40;  // float alpha
            e->attributeOffsets[qmgl::kAttributePosition] = static_cast<int32_t>(kPositionAt);
            e->attributeOffsets[qmgl::kAttributeSizeX] = static_cast<int32_t>(kSizeXAt);
            e->attributeOffsets[qmgl::kAttributeSizeY] = static_cast<int32_t>(kSizeYAt);
            e->attributeOffsets[qmgl::kAttributeFixedSize] = 1000;
            const uint32_t params = kParamsAt + 128 * k;
            const uint32_t field = child + static_cast<uint32_t>(offsetof(qmgl::ParticleEmitter, paramsOffset));
            Store<int32_t>(field, static_cast<int32_t>(params) - static_cast<int32_t>(field));
            Store<uint32_t>(params, kStride);
            m_bytes[params + 48 + 3] = 200;  // authored alpha
        }
    }
    qmgl::ParticleEmitter* Parent() { return reinterpret_cast<qmgl::ParticleEmitter*>(m_bytes.data()); }
    qmgl::ParticleEmitter* Child(uint32_t k)
    {
        return reinterpret_cast<qmgl::ParticleEmitter*>(m_bytes.data() + (1 + k) * kEmitterBytes);
    }

private:
    template <class T>
    void Store(uint32_t at, T value)
    {
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
    }
    alignas(16) std::vector<uint8_t> m_bytes;
};

// A particle record of the children's layout: flags word at 6 (7, a new
// particle), colour bytes B, G, R, A at 48, float red at 36, float alpha at
// 40, sizes at 32 and 44 (5 each), position at 52.
struct TestParticle {
    alignas(16) uint8_t bytes[64] = {};
    TestParticle()
    {
        const uint8_t colour[4] = {10, 20, 30, 40};
        std::memcpy(bytes + 48, colour, 4);
        SetFloat(36, 0.3f);
        SetFloat(40, 0.8f);
        SetFloat(CompositeEmitterImage::kSizeXAt, 5.0f);
        SetFloat(CompositeEmitterImage::kSizeYAt, 5.0f);
        const uint16_t flags = 7;
        std::memcpy(bytes + 6, &flags, 2);
    }
    void SetPosition(float x, float y, float z)
    {
        SetFloat(CompositeEmitterImage::kPositionAt, x);
        SetFloat(CompositeEmitterImage::kPositionAt + 4, y);
        SetFloat(CompositeEmitterImage::kPositionAt + 8, z);
    }
    uint16_t Flags() const
    {
        uint16_t flags;
        std::memcpy(&flags, bytes + 6, 2);
        return flags;
    }
    void SetFloat(uint32_t at, float v) { std::memcpy(bytes + at, &v, 4); }
    float Float(uint32_t at) const
    {
        float v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    }
};

}  // namespace testsupport
