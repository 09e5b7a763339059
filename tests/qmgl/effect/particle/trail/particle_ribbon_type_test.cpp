#include "qmgl/effect/particle/trail/particle_ribbon_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/particle_trail_draw.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_ribbon_edges.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/value_source.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ParticleEmitter;

struct RibbonSink final : qmgl::ParticleDrawSink {
    std::vector<uint8_t*> particles;
    void Add(void* item, float, uint32_t) override { particles.push_back(static_cast<uint8_t*>(item) - 32); }
};

template <typename T>
T RibbonGet(const uint8_t* base, uint32_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(T));
    return value;
}

// A type-9 emitter with a ribbon record K of width 0.2; stride 256.
struct RibbonRig {
    ParticleEmitter record{};
    alignas(8) uint8_t params[256] = {};
    alignas(8) uint8_t ribbon[160] = {};

    RibbonRig(qmgl::S_PARTICLE_POOL_BLOCK* pool)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.typeIndex = 9;
        record.capacity = 8;
        record.capacityFactor = 1;
        record.workPool = pool;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        const uint32_t stride = 256;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = static_cast<int32_t>(params - reinterpret_cast<uint8_t*>(&record.paramsOffset));
        const float width = 0.2f;
        std::memcpy(ribbon + qmgl::kRibbonRecordWidthAt, &width, sizeof(width));
    }
    template <typename F>
    F Column(int32_t column)
    {
        return reinterpret_cast<F>(qmgl::FindParticleTypeOperation(&record, column));
    }
    // Particles in list order (the live list takes new records at its head).
    std::vector<uint8_t*> Chain(const std::vector<float>& xs, uint32_t mode = 1)
    {
        for (size_t i = xs.size(); i-- > 0;) {
            auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&record));
            std::memset(particle + 32, 0, 256 - 32);  // records come back from the pool as they were left
            const float position[4] = {xs[i], 0.0f, 0.5f, 1.0f};
            std::memcpy(particle + qmgl::kRibbonPositionAt, position, sizeof(position));
            std::memcpy(particle + qmgl::kRibbonModeAt, &mode, sizeof(mode));
            const float axis[4] = {0, 1, 0, 0};
            std::memcpy(particle + qmgl::kRibbonSideAxisAt, axis, sizeof(axis));
            const float scale = 1.0f;
            std::memcpy(particle + qmgl::kRibbonScaleAt, &scale, sizeof(scale));
            uint8_t* k = ribbon;
            std::memcpy(particle + qmgl::kRibbonRecordAt, &k, sizeof(k));
            *reinterpret_cast<uint16_t*>(particle + 6) |= qmgl::kParticleVisible | qmgl::kParticleActive;
        }
        std::vector<uint8_t*> chain;
        for (auto* p = record.firstBlock->liveHead; p != nullptr; p = p->next)
            chain.push_back(reinterpret_cast<uint8_t*>(p));
        return chain;
    }
    void Submit(RibbonSink* sink)
    {
        qmgl::EffectViewRecord view{};
        for (int i = 0; i < 4; ++i) {
            view.projection[i * 5] = 1.0f;
            view.viewProjection[i * 5] = 1.0f;
            view.cameraRows[i * 5] = 1.0f;
        }
        Column<qmgl::particle_columns::SubmitParticles>(4)(&record, sink, &view);
    }
};

class RibbonTypeTest : public ::testing::Test {
protected:
    void SetUp() override { m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 15); }
    void TearDown() override
    {
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
};

TEST_F(RibbonTypeTest, SegmentsTheirCoordinatesAndIndices)
{
    // Two particles: one segment, only the first submitted.
    {
        RibbonRig rig(m_pool);
        std::vector<uint8_t*> chain = rig.Chain({0.0f, 0.5f});
        RibbonSink sink;
        rig.Submit(&sink);
        ASSERT_EQ(sink.particles.size(), 1u);
        EXPECT_EQ(sink.particles[0], chain[0]);
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
    // Evenly: segment i of n runs from i / (n - 1) to (i + 1) / (n - 1);
    // every segment's first particle holds its index and the count.
    {
        RibbonRig rig(m_pool);
        std::vector<uint8_t*> chain = rig.Chain({0.0f, 0.25f, 0.5f});
        RibbonSink sink;
        rig.Submit(&sink);
        ASSERT_EQ(sink.particles.size(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(RibbonGet<float>(chain[i], qmgl::kRibbonStartCoordinateAt), i / 2.0f) << i;
            EXPECT_FLOAT_EQ(RibbonGet<float>(chain[i], qmgl::kRibbonEndCoordinateAt), (i + 1) / 2.0f) << i;
            EXPECT_EQ(RibbonGet<uint16_t>(chain[i], qmgl::kRibbonSegmentIndexAt), i);
            EXPECT_EQ(RibbonGet<uint16_t>(chain[i], qmgl::kRibbonCountAt), 3u);
        }
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
    // By length: particles at x = 0, 1 and 3 start at 0, 1/3 and 1.
    {
        RibbonRig rig(m_pool);
        rig.record.SetTypeField<uint16_t>(qmgl::kRibbonSegmentFlagsAt, qmgl::kRibbonCoordinatesByLength);
        std::vector<uint8_t*> chain = rig.Chain({0.0f, 1.0f, 3.0f});
        RibbonSink sink;
        rig.Submit(&sink);
        const float expected[3] = {0.0f, 1.0f / 3.0f, 1.0f};
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(RibbonGet<float>(chain[i], qmgl::kRibbonStartCoordinateAt), expected[i]) << i;
        EXPECT_FLOAT_EQ(RibbonGet<float>(chain[0], qmgl::kRibbonEndCoordinateAt), 1.0f / 3.0f);
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
    // Coincident particles by length: every coordinate 0.
    {
        RibbonRig rig(m_pool);
        rig.record.SetTypeField<uint16_t>(qmgl::kRibbonSegmentFlagsAt, qmgl::kRibbonCoordinatesByLength);
        std::vector<uint8_t*> chain = rig.Chain({0.5f, 0.5f});
        RibbonSink sink;
        rig.Submit(&sink);
        EXPECT_EQ(RibbonGet<float>(chain[0], qmgl::kRibbonStartCoordinateAt), 0.0f);
        EXPECT_EQ(RibbonGet<float>(chain[0], qmgl::kRibbonEndCoordinateAt), 0.0f);
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
    // An orientation mode outside 0-3 submits and writes nothing.
    {
        RibbonRig rig(m_pool);
        std::vector<uint8_t*> chain = rig.Chain({0.0f, 0.5f}, 4);
        RibbonSink sink;
        rig.Submit(&sink);
        EXPECT_TRUE(sink.particles.empty());
        EXPECT_EQ(RibbonGet<uint16_t>(chain[0], qmgl::kRibbonCountAt), 0u);
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

// Colour kinds on the record selector write the ribbon's colour at 64; the
// pair at 48-63 is the draw callback and stays.
TEST_F(RibbonTypeTest, ColourMessagesLeaveTheDrawCallbackAlone)
{
    RibbonRig rig(m_pool);
    rig.Column<qmgl::particle_columns::RestartModules>(2)(&rig.record);
    uint8_t pair[16];
    std::memcpy(pair, rig.params + 48, sizeof(pair));
    void* routine = nullptr;
    std::memcpy(&routine, pair, sizeof(routine));
    EXPECT_EQ(routine, reinterpret_cast<void*>(&qmgl::DrawSegment));
    qmgl::S_EFFECT_VALUE_SOURCE source{};
    source.kind = 13;
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
    source.value.u32 = 0x5A;
    void* payload = &source;
    rig.Column<qmgl::particle_columns::HandleMessage>(1)(&rig.record, 0x9306u, &payload);
    EXPECT_EQ(rig.params[64], 0x5A);
    EXPECT_EQ(std::memcmp(pair, rig.params + 48, sizeof(pair)), 0);
    EXPECT_EQ(rig.Column<qmgl::particle_columns::GetColour>(11)(&rig.record, rig.params), rig.params + 64);
    // Messages 16 and 17: colour, the value at 72, the blend mode.
    uint32_t words[4] = {0x11223344u, 0x55u, 5u, 0xFFFFFFFFu};
    qmgl::S_PARTICLE_MESSAGE_PAYLOAD message{0, words};
    void* pointer = &message;
    rig.Column<qmgl::particle_columns::HandleMessage>(1)(&rig.record, 16, &pointer);
    uint32_t out[4] = {0, 0, 0, 0xFFFFFFFFu};
    message.data = out;
    rig.Column<qmgl::particle_columns::HandleMessage>(1)(&rig.record, 17, &pointer);
    EXPECT_EQ(out[0], 0x11223344u);
    EXPECT_EQ(out[1], 0x55u);
    EXPECT_EQ(out[2], 5u);
    EXPECT_EQ(out[3], 0xFFFFFFFFu);
}

TEST_F(RibbonTypeTest, SegmentDrawWithoutARibbonRecordDrawsNothing)
{
    RibbonRig rig(m_pool);
    std::vector<uint8_t*> chain = rig.Chain({0.0f, 0.5f});
    uint8_t* none = nullptr;
    std::memcpy(chain[0] + qmgl::kRibbonRecordAt, &none, sizeof(none));
    // The recorder is null: a segment written would reach it.
    EXPECT_TRUE(qmgl::DrawSegment(chain[0] + 32, nullptr, nullptr, 0));
    qmgl::ReleaseParticleBlocks(&rig.record);
}

}  // namespace
