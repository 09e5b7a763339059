#include "qmgl/effect/particle/trail/particle_trail_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/particle_trail_draw.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "qmgl/effect/value_source.h"
#include "support/recording_allocator.h"
#include "support/effect/trail_particle_rig.h"

namespace {

using testsupport::TrailRig;

struct KeySink final : qmgl::ParticleDrawSink {
    std::vector<float> keys;
    void Add(void*, float key, uint32_t) override { keys.push_back(key); }
};

template <typename F>
F Column(TrailRig& rig, int32_t column)
{
    return reinterpret_cast<F>(qmgl::FindParticleTypeOperation(&rig.record, column));
}

// Identity projection and view-projection: clip = the midpoint, margins
// 0.5 x (length + width).
qmgl::EffectViewRecord TrailIdentityView(float nearDistance = 1.0f, float farDistance = 100.0f)
{
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 4; ++i) {
        view.projection[i * 5] = 1.0f;
        view.viewProjection[i * 5] = 1.0f;
    }
    view.nearDistance = nearDistance;
    view.farDistance = farDistance;
    return view;
}

class TrailTypesTest : public ::testing::Test {
protected:
    void SetUp() override { m_pool = qmgl::CParticleWorkPool::Create(&m_allocator, 1 << 15); }
    void TearDown() override
    {
        qmgl::CParticleWorkPool::DestroyPool(m_pool);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }
    // A live, visible particle of the rig's emitter at (x, 0, 0) whose tail
    // point (index 0) lies at (tailX, 0, 0).
    uint8_t* Spawn(TrailRig& rig, float x, float tailX, float width)
    {
        rig.record.workPool = m_pool;
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&rig.record));
        if (particle == nullptr)
            return nullptr;
        const bool twoEdge = rig.record.typeIndex == 6;
        const float position[4] = {x, 0.0f, 0.0f, 1.0f};
        const float tail[4] = {tailX, 0.0f, 0.0f, 1.0f};
        std::memcpy(particle + (twoEdge ? qmgl::kEdgeTrailPositionAt : qmgl::kTrailPositionAt), position, 16);
        std::memcpy(particle + (twoEdge ? qmgl::kEdgeTrailPointsAt : qmgl::kTrailPointsAt), tail, 16);
        std::memcpy(particle + (twoEdge ? qmgl::kEdgeTrailWidthAt : qmgl::kTrailPointWAt), &width, 4);
        particle[twoEdge ? qmgl::kEdgeTrailTailAt : qmgl::kTrailTailAt] = 0;
        auto* flags = reinterpret_cast<uint16_t*>(particle + 6);
        *flags |= qmgl::kParticleVisible | qmgl::kParticleActive;
        return particle;
    }
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_pool = nullptr;
};

TEST_F(TrailTypesTest, VerticesPerParticleFollowTheTrailSettings)
{
    struct Case {
        int32_t type;
        uint16_t flags;
        uint32_t expected;
    };
    const Case cases[] = {{4, qmgl::kTrailHeadSprite, 22}, {4, 0, 18}, {5, qmgl::kTrailHeadSprite, 9},
                          {6, qmgl::kTrailHeadSprite, 22}, {6, 0, 18}};
    for (const Case& c : cases) {
        TrailRig rig(c.type, 8, 0.1f, 0.0f, 0.0f, c.flags);
        auto vertices = Column<qmgl::particle_columns::VerticesPerParticle>(rig, 10);
        EXPECT_EQ(vertices(&rig.record), c.expected) << "type " << c.type << " flags " << c.flags;
    }
}

TEST_F(TrailTypesTest, CullingUsesTheBandAndItsWidth)
{
    struct Case {
        const char* name;
        int32_t type;
        float x, tailX, width;
        bool inside;
    };
    const Case cases[] = {
        // Point and history point coincide: a point of size width.
        {"point inside by its width", 4, 1.2f, 1.2f, 0.5f, true},
        {"point outside its width", 4, 1.2f, 1.2f, 0.3f, false},
        {"two-edge point inside by its width", 6, 1.2f, 1.2f, 0.5f, true},
        {"two-edge point outside", 6, 1.2f, 1.2f, 0.3f, false},
        // Midpoint 1.25 outside, but the band's length reaches back in.
        {"band reaching into the view", 5, 1.5f, 1.0f, 0.1f, true},
    };
    for (const Case& c : cases) {
        TrailRig rig(c.type, 8, 0.1f);
        ASSERT_NE(Spawn(rig, c.x, c.tailX, c.width), nullptr) << c.name;
        KeySink sink;
        const qmgl::EffectViewRecord view = TrailIdentityView();
        Column<qmgl::particle_columns::SubmitParticles>(rig, 4)(&rig.record, &sink, &view);
        EXPECT_EQ(sink.keys.size(), c.inside ? 1u : 0u) << c.name;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

TEST_F(TrailTypesTest, KeysStayBetweenTheNearRatioAndTheLimit)
{
    const float low = 1.0f / 100.0f * 1.0000119f;
    struct Case {
        float depthBias;
        float expected;
    };
    // Identity projection: bias = -0.5 x depth bias; aw = 1.
    const Case cases[] = {{0.0f, 0.99880791f}, {-4.0f, 0.99880791f}, {4.0f, low}, {1.99f, low}};
    for (const Case& c : cases) {
        TrailRig rig(4, 8, 0.1f);
        rig.record.SetTypeField<float>(552, c.depthBias);
        ASSERT_NE(Spawn(rig, 0.0f, 0.0f, 0.1f), nullptr);
        KeySink sink;
        const qmgl::EffectViewRecord view = TrailIdentityView();
        Column<qmgl::particle_columns::SubmitParticles>(rig, 4)(&rig.record, &sink, &view);
        ASSERT_EQ(sink.keys.size(), 1u) << c.depthBias;
        EXPECT_FLOAT_EQ(sink.keys[0], c.expected) << c.depthBias;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

// Message 6 kind 13 (blue) reaches each trail type's own colour; the pair
// at 48-63 is the draw callback and stays.
TEST_F(TrailTypesTest, ColourMessagesWriteTheTypesOwnColour)
{
    for (int32_t type : {4, 5, 6}) {
        TrailRig rig(type, 8, 0.1f);
        std::memset(rig.params + 48, 0xAB, 16);
        qmgl::S_EFFECT_VALUE_SOURCE source{};
        source.kind = 13;
        source.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
        source.value.u32 = 0x5A;
        void* payload = &source;
        Column<qmgl::particle_columns::HandleMessage>(rig, 1)(&rig.record, 0x9306u, &payload);
        const uint32_t colourAt = type == 6 ? qmgl::kEdgeTrailParamColourAt : qmgl::kTrailColourAt;
        EXPECT_EQ(rig.params[colourAt], 0x5A) << type;
        for (uint32_t at = 48; at < 64; ++at)
            EXPECT_EQ(rig.params[at], 0xAB) << "type " << type << " byte " << at;
        uint8_t* colour = Column<qmgl::particle_columns::GetColour>(rig, 11)(&rig.record, rig.params);
        EXPECT_EQ(colour, rig.params + colourAt) << type;
    }
}

TEST_F(TrailTypesTest, ParameterMessagesMoveNineOrTenWords)
{
    for (int32_t type : {4, 5, 6}) {
        TrailRig rig(type, 8, 0.1f);
        const uint32_t words = type == 6 ? 10 : 9;
        uint32_t record[12] = {1, 2, 3, 150, 5, 6, 0x80402010u, 0x11111111u, 0x22222222u, 0x33333333u, 0, 0};
        record[words - 1] = 5;  // blend mode 3 in the file's numbering
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD set{0, record};
        void* setPointer = &set;
        auto handle = Column<qmgl::particle_columns::HandleMessage>(rig, 1);
        EXPECT_EQ(handle(&rig.record, 16, &setPointer), 1u) << type;
        EXPECT_EQ(rig.record.flags & 0xFu, 3u) << type;
        uint32_t out[12];
        std::fill(std::begin(out), std::end(out), 0xFFFFFFFFu);
        qmgl::S_PARTICLE_MESSAGE_PAYLOAD get{0, out};
        void* getPointer = &get;
        EXPECT_EQ(handle(&rig.record, 17, &getPointer), 1u) << type;
        for (uint32_t i = 0; i + 1 < words; ++i)
            EXPECT_EQ(out[i], record[i]) << "type " << type << " word " << i;
        EXPECT_EQ(out[words - 1], 5u) << type;
        EXPECT_EQ(out[words], 0xFFFFFFFFu) << "type " << type << " writes only " << words << " words";
    }
}

TEST_F(TrailTypesTest, RestartInstallsTheTypesRoutine)
{
    const void* routines[3] = {reinterpret_cast<const void*>(&qmgl::DrawTrailRibbon),
                               reinterpret_cast<const void*>(&qmgl::DrawTrailLine),
                               reinterpret_cast<const void*>(&qmgl::DrawTrailEdges)};
    for (int32_t type : {4, 5, 6}) {
        TrailRig rig(type, 8, 0.1f);
        Column<qmgl::particle_columns::RestartModules>(rig, 2)(&rig.record);
        void* pair[2] = {};
        std::memcpy(pair, rig.params + 48, sizeof(pair));
        EXPECT_EQ(pair[0], routines[type - 4]) << type;
        EXPECT_EQ(pair[1], &rig.record) << type;
        // Column 18 writes the same pair into every item of a list.
        alignas(8) uint8_t items[2][32] = {};
        void* second = items[1];
        std::memcpy(items[0] + 8, &second, sizeof(second));
        Column<qmgl::particle_columns::PointerSetter>(rig, 18)(&rig.record, items[0]);
        for (auto& item : items) {
            std::memcpy(pair, item + 16, sizeof(pair));
            EXPECT_EQ(pair[0], routines[type - 4]) << type;
            EXPECT_EQ(pair[1], &rig.record) << type;
        }
    }
}

TEST_F(TrailTypesTest, UpdateRunsTheTrailTail)
{
    for (int32_t type : {4, 5, 6}) {
        TrailRig rig(type, 8, 0.1f);
        rig.SetInitialAlpha(1.0f);
        uint8_t* particle = Spawn(rig, 0.0f, 0.0f, 0.1f);
        ASSERT_NE(particle, nullptr);
        float age = -1.0f;
        std::memcpy(particle + (type == 6 ? qmgl::kEdgeTrailPointsAt + qmgl::kEdgePointAgeAt
                                          : qmgl::kTrailPointsAt + qmgl::kTrailPointAgeAt),
                    &age, 4);
        Column<qmgl::particle_columns::UpdateParticles>(rig, 3)(&rig.record, 0.05f, false);
        std::memcpy(&age, particle + (type == 6 ? qmgl::kEdgeTrailPointsAt + qmgl::kEdgePointAgeAt
                                                : qmgl::kTrailPointsAt + qmgl::kTrailPointAgeAt),
                    4);
        EXPECT_FLOAT_EQ(age, 0.05f) << "the first update makes point 0, type " << type;
        qmgl::ReleaseParticleBlocks(&rig.record);
    }
}

}  // namespace
