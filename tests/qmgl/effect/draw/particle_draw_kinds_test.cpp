#include "qmgl/effect/draw/particle_draw_kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace {

using ParticleDrawKindsMask = std::array<uint32_t, qmgl::kDrawKindCollectWords>;

TEST(ParticleDrawKindsTest, KindsComeFromTheTechniqueMapByShape)
{
    struct Case {
        const char* name;
        uint16_t shape;
        uint16_t vertex;
        int32_t expected;
        bool refused;
    };
    const Case cases[] = {
        {"sprite mode 5", 0, 5, qmgl::GetEffectTechnique(5), false},
        {"the high bits are depth write and cull mode", 2, 0x8305, qmgl::GetEffectTechnique(5), false},
        {"mode 155", 13, 155, qmgl::GetEffectTechnique(155), false},
        {"mode 156 lies past the first table", 0, 156, -1, true},
        {"mesh byte 130", 6, 130, qmgl::GetEffectTechniqueOfModeByte(130), false},
        {"material byte 233", 10, 233, qmgl::GetEffectTechniqueOfModeByte(233), false},
        {"mesh bytes past 233 are kind 0", 6, 240, 0, false},
        {"mesh byte 100 is refused", 10, 100, -1, true},
    };
    for (const Case& c : cases) {
        const uint64_t before = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::TechniqueIndex) +
                                qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::DrawModeByte);
        EXPECT_EQ(qmgl::GetParticleDrawKind(c.shape, c.vertex), c.expected) << c.name;
        const uint64_t after = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::TechniqueIndex) +
                               qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::DrawModeByte);
        EXPECT_EQ(after - before, c.refused ? 1u : 0u) << c.name;
    }
    EXPECT_GE(qmgl::GetParticleDrawKind(6, 130), 0);
}

TEST(ParticleDrawKindsTest, KindsAbove255UseTheSecondNineWords)
{
    ParticleDrawKindsMask mask{};
    qmgl::AddParticleDrawKind(mask.data(), 5);
    qmgl::AddParticleDrawKind(mask.data(), 40);
    qmgl::AddParticleDrawKind(mask.data(), 258);
    qmgl::AddParticleDrawKind(mask.data(), -1);
    ParticleDrawKindsMask expected{};
    expected[0] = 1u << 5;
    expected[1] = 1u << 8;
    expected[9] = 1u << 2;
    EXPECT_EQ(mask, expected);
}

// Effect data of a type-3 record at 0 with one child record at 1024; each
// has a template image behind it with its shape and vertex words.
struct CompositeData {
    alignas(16) std::array<uint8_t, 2048> bytes{};

    template <typename T>
    void Put(uint32_t at, T value)
    {
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    void Link(uint32_t field, uint32_t target)
    {
        Put<int32_t>(field, static_cast<int32_t>(target) - static_cast<int32_t>(field));
    }
    void Record(uint32_t at, int32_t type, uint16_t shape, uint16_t vertex)
    {
        Put<int32_t>(at, 608);
        Put<int32_t>(at + 4, type);
        Link(at + 20, at + 640);
        Put<uint32_t>(at + 640, 192);
        Put<uint16_t>(at + 640 + qmgl::kTemplateShapeWordAt, shape);
        Put<uint16_t>(at + 640 + qmgl::kTemplateVertexWordAt, vertex);
    }
    qmgl::ParticleEmitter* At(uint32_t at) { return reinterpret_cast<qmgl::ParticleEmitter*>(bytes.data() + at); }
};

TEST(ParticleDrawKindsTest, TypeThreeRecordsAddTheirChildrensKinds)
{
    CompositeData data;
    data.Record(0, 3, 0, 7);
    data.Record(1024, 0, 6, 130);
    data.Put<uint32_t>(qmgl::kCompositeChildCountOffset, 1);
    data.Link(qmgl::kCompositeChildTableOffset, 720);
    data.Link(720, 1024);
    ASSERT_EQ(qmgl::GetChildEmitter(data.At(0), 0), data.At(1024));

    ParticleDrawKindsMask mask{};
    qmgl::CollectEmitterDrawKinds(data.At(0), mask.data());
    ParticleDrawKindsMask expected{};
    qmgl::AddParticleDrawKind(expected.data(), qmgl::GetEffectTechnique(7));
    qmgl::AddParticleDrawKind(expected.data(), qmgl::GetEffectTechniqueOfModeByte(130));
    EXPECT_EQ(mask, expected);

    ParticleDrawKindsMask children{};
    qmgl::CollectChildDrawKinds(data.At(0), children.data());
    ParticleDrawKindsMask childOnly{};
    qmgl::AddParticleDrawKind(childOnly.data(), qmgl::GetEffectTechniqueOfModeByte(130));
    EXPECT_EQ(children, childOnly);

    // A record of another type does not walk children, and one without a
    // parameter block adds nothing.
    data.Put<int32_t>(4, 0);
    ParticleDrawKindsMask own{};
    qmgl::CollectEmitterDrawKinds(data.At(0), own.data());
    ParticleDrawKindsMask ownExpected{};
    qmgl::AddParticleDrawKind(ownExpected.data(), qmgl::GetEffectTechnique(7));
    EXPECT_EQ(own, ownExpected);
    data.Put<int32_t>(20, 0);
    ParticleDrawKindsMask none{};
    qmgl::CollectEmitterDrawKinds(data.At(0), none.data());
    EXPECT_EQ(none, ParticleDrawKindsMask{});
}

}  // namespace
