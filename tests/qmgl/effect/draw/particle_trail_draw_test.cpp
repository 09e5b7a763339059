#include "qmgl/effect/draw/particle_trail_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "support/effect/trail_particle_rig.h"

namespace {

using testsupport::TrailRig;

template <typename T>
T TrailDrawGet(const uint8_t* base, uint32_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(T));
    return value;
}

// A recorder over a slot whose vertex memory the tests read back, the
// trail routines registered as callbacks, the camera at (0, 0, 10) looking
// down -z with its right axis (1, 0, 0).
class TrailDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qmgl::RegisterTrailDrawRoutines());
        context.Construct(nullptr);
        slot.vertexContext.camera = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}};
        slot.vertexContext.UpdateViewVectors();
        slot.vertexMemory = memory.data();
        slot.batches = batches.data();
        slot.batchCapacity = static_cast<uint32_t>(batches.size());
    }
    void TearDown() override
    {
        qmgl::UnregisterEffectDrawCallback(&qmgl::DrawTrailRibbon);
        qmgl::UnregisterEffectDrawCallback(&qmgl::DrawTrailLine);
        qmgl::UnregisterEffectDrawCallback(&qmgl::DrawTrailEdges);
    }
    // The particle's draw item as a callback command of the rig's routine.
    uint8_t* Item(TrailRig& rig, uint16_t flags = 0)
    {
        uint8_t* item = rig.particle.data() + 32;
        const uint16_t kind = 5;
        std::memcpy(item, &kind, 2);
        std::memcpy(item + 2, &flags, 2);
        using Routine = bool (*)(uint8_t*, qmgl::CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t);
        Routine routine = rig.record.typeIndex == 4   ? &qmgl::DrawTrailRibbon
                          : rig.record.typeIndex == 5 ? &qmgl::DrawTrailLine
                                                      : &qmgl::DrawTrailEdges;
        std::memcpy(item + 16, &routine, sizeof(routine));
        void* emitter = &rig.record;
        std::memcpy(item + 24, &emitter, sizeof(emitter));
        return item;
    }
    void Record(uint8_t* command, uint32_t capacity = 64)
    {
        node = {command, 7, nullptr};
        recorder.Record(&node, &slot, 16, capacity);
    }
    // Through a transform: the recorder dispatches a kind-5 item to its routine.
    bool Call(TrailRig& rig, uint8_t* item, const Math::Matrix44* matrix, uint32_t capacity = 64)
    {
        node = {nullptr, 7, nullptr};
        recorder.Record(&node, &slot, 16, capacity);
        (void)rig;
        return recorder.RecordCommand(item, matrix);
    }
    const uint8_t* Vertex(uint32_t i) const { return memory.data() + 32 * i; }
    float VertexFloat(uint32_t i, uint32_t at) const { return TrailDrawGet<float>(Vertex(i), at); }
    uint8_t VertexAlpha(uint32_t i) const { return Vertex(i)[qmgl::kVertexColour0At + 3]; }

    qmgl::CEffectDrawContext context;
    qmgl::CEffectPrimitiveRecorder& recorder = context.Recorder();
    std::vector<uint8_t> memory = std::vector<uint8_t>(64 * 32);
    std::vector<qmgl::S_EFFECT_DRAW_BATCH> batches = std::vector<qmgl::S_EFFECT_DRAW_BATCH>(16);
    qmgl::S_EFFECT_RECORDER_SLOT slot{};
    qmgl::S_EFFECT_DRAW_NODE node{};
};

// A ring of `count` points from the head at 0 along -y, each of half-width
// w, alpha byte 255 in the extra word, ages 0.1 apart.
void WriteLine(TrailRig& rig, uint32_t count, float w = 0.5f)
{
    const uint32_t n = rig.record.TypeField<uint16_t>(qmgl::kTrailPointCountAt);
    for (uint32_t i = 0; i < count; ++i) {
        rig.SetPoint(i, 0, 0.0f, -1.0f - static_cast<float>(i), 0.0f, w);
        rig.SetPointAge(i, 0.1f * static_cast<float>(i + 1));
        const uint32_t colour = 0xFF102030u;
        std::memcpy(rig.Point(i) + qmgl::kTrailPointExtraAt, &colour, 4);
    }
    rig.SetRing(0, static_cast<uint8_t>((count - 1) % n));
    rig.SetVector(qmgl::kTrailPositionAt, 0.0f, 0.0f, 0.0f, 0.75f);
    rig.Set<uint32_t>(qmgl::kTrailExtraAt, 0xFF405060u);
    rig.Set<float>(qmgl::kTrailPointWAt, w);
}

TEST_F(TrailDrawTest, EdgeCases)
{
    // A line through 3 points writes 4 vertices; the first keeps the
    // particle's w, the others have w 1.
    {
        TrailRig rig(5, 8, 0.1f);
        WriteLine(rig, 3);
        Record(Item(rig));
        ASSERT_EQ(slot.frontCount, 1u);
        EXPECT_EQ(batches[0].vertexCount, 4u);
        EXPECT_EQ(batches[0].typeCode, 2u);
        EXPECT_EQ(VertexFloat(0, 12), 0.75f);
        for (uint32_t i = 1; i < 4; ++i) {
            EXPECT_EQ(VertexFloat(i, 12), 1.0f) << i;
            EXPECT_EQ(VertexFloat(i, 4), -static_cast<float>(i)) << i;
        }
        EXPECT_EQ(recorder.GetArgumentValue(), 7u) << "the links resume after the line";
    }
    // A ribbon whose points all lie on the line of sight takes the default
    // side (the camera's right axis).
    {
        TrailRig rig(4, 8, 0.1f);
        WriteLine(rig, 3);
        for (uint32_t i = 0; i < 3; ++i)
            rig.SetPoint(i, 0, 0.0f, 0.0f, -1.0f - static_cast<float>(i), 0.5f);
        Record(Item(rig));
        ASSERT_EQ(slot.frontCount, 1u);
        EXPECT_EQ(batches[0].vertexCount, 8u);
        EXPECT_FLOAT_EQ(VertexFloat(0, 0), 0.5f);
        EXPECT_FLOAT_EQ(VertexFloat(1, 0), -0.5f);
    }
    // Threshold flag, particle alpha 128: threshold 127, vertices at full alpha.
    {
        TrailRig rig(5, 8, 0.1f);
        WriteLine(rig, 2);
        rig.Set<uint32_t>(qmgl::kTrailExtraAt, 0x80405060u);
        rig.Set<uint32_t>(qmgl::kTrailPointsAt + qmgl::kTrailPointExtraAt, 0x80102030u);
        Record(Item(rig, 1u << 3));
        ASSERT_EQ(slot.frontCount, 1u);
        EXPECT_EQ(batches[0].alphaReference, 127u);
        EXPECT_EQ(VertexAlpha(0), 255u);
        EXPECT_EQ(VertexAlpha(1), 255u);
    }
    // A transform whose [1][3] is 2^-113 halves every vertex alpha.
    {
        TrailRig rig(5, 8, 0.1f);
        WriteLine(rig, 2);
        Math::Matrix44 m{{{1, 0, 0, 0}, {0, 1, 0, std::ldexp(1.0f, -113)}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        EXPECT_TRUE(Call(rig, Item(rig), &m));
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(VertexAlpha(i), 127u) << i;
    }
    // Along v without reversal: the head pair gets (uA, vA) and (uB, vA).
    {
        TrailRig rig(4, 8, 0.1f, 0.0f, 0.0f, qmgl::kTrailAlongV);
        WriteLine(rig, 2);
        Record(Item(rig));
        ASSERT_EQ(slot.frontCount, 1u);
        EXPECT_EQ(VertexFloat(0, qmgl::kVertexUAt), 0.0f);
        EXPECT_EQ(VertexFloat(0, qmgl::kVertexVAt), 0.0f);
        EXPECT_EQ(VertexFloat(1, qmgl::kVertexUAt), 1.0f);
        EXPECT_EQ(VertexFloat(1, qmgl::kVertexVAt), 0.0f);
        // v runs by (1 - 0) / ((N - 1) T) per second of age.
        EXPECT_NEAR(VertexFloat(2, qmgl::kVertexVAt), 0.1f / 0.7f, 1e-6f);
    }
}

TEST_F(TrailDrawTest, MissingRoomDrawsNothingAndCountsTheVertices)
{
    for (int32_t type : {4, 5, 6}) {
        TrailRig rig(type, 8, 0.1f);
        if (type == 6) {
            rig.SetRing(0, 2);
        } else {
            WriteLine(rig, 3);
        }
        const uint32_t asked = type == 5 ? 4 : 8;
        EXPECT_TRUE(Call(rig, Item(rig), nullptr, asked - 1)) << type;
        EXPECT_EQ(slot.frontCount, 0u) << type;
        EXPECT_EQ(recorder.GetOverflow(), asked) << type;
    }
}

TEST_F(TrailDrawTest, VerticesGoThroughTheTransformWithTheirW)
{
    const Math::Matrix44 m{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {3, 4, 5, 1}}};
    for (int32_t type : {4, 5, 6}) {
        TrailRig rig(type, 8, 0.1f);
        WriteLine(rig, 3);
        if (type == 6) {
            rig.SetRing(0, 2);
            for (uint32_t i = 0; i < 3; ++i) {
                rig.SetPoint(i, 0, 1.0f, -1.0f - static_cast<float>(i), 0.5f, 1.0f);
                rig.SetPoint(i, qmgl::kEdgePointBAt, 2.0f, -1.0f - static_cast<float>(i), 0.5f, 1.0f);
            }
            rig.SetVector(qmgl::kEdgeTrailPositionAt, 0.5f, 0.25f, 0.0f, 0.75f);
            rig.SetVector(qmgl::kEdgeTrailDirectionAt, 1.0f, 0.0f, 0.0f, 0.0f);
            rig.Set<float>(qmgl::kEdgeTrailWidthAt, 1.0f);
        }
        // The same draw without a transform gives the untransformed vertices;
        // type 4 faces the eye in its own space, so the plain draw sees the
        // camera where the transform's inverse puts it: (0, 0, 10) -> (-4, 3, 2.5).
        slot.vertexContext.camera.r[3] = Math::Vector4{-4.0f, 3.0f, 2.5f, 1.0f};
        ASSERT_TRUE(Call(rig, Item(rig), nullptr)) << type;
        slot.vertexContext.camera.r[3] = Math::Vector4{0.0f, 0.0f, 10.0f, 1.0f};
        const uint32_t count = batches[0].vertexCount;
        ASSERT_GT(count, 0u) << type;
        std::vector<uint8_t> plain(memory.begin(), memory.begin() + 32 * count);
        Math::Matrix44 transformed = m;
        transformed.r[1].w = std::ldexp(1.0f, -112);  // alpha factor 1
        ASSERT_TRUE(Call(rig, Item(rig), &transformed)) << type;
        for (uint32_t i = 0; i < count; ++i) {
            const float x = TrailDrawGet<float>(plain.data() + 32 * i, 0);
            const float y = TrailDrawGet<float>(plain.data() + 32 * i, 4);
            const float z = TrailDrawGet<float>(plain.data() + 32 * i, 8);
            const float expected[3] = {-y + 3.0f, x + 4.0f, 2.0f * z + 5.0f};
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_NEAR(VertexFloat(i, 4 * c), expected[c], 1e-5f) << "type " << type << " vertex " << i;
            EXPECT_EQ(VertexFloat(i, 12), TrailDrawGet<float>(plain.data() + 32 * i, 12))
                << "type " << type << " vertex " << i;
        }
    }
}

TEST_F(TrailDrawTest, ARibbonThatTurnsBackDoesNotTwist)
{
    // A path down -y that turns back up at x = 1.
    TrailRig rig(4, 8, 0.1f);
    const float path[6][2] = {{0, -1}, {0, -2}, {0.5f, -2.5f}, {1, -2}, {1, -1}, {1, 0}};
    for (uint32_t i = 0; i < 6; ++i) {
        rig.SetPoint(i, 0, path[i][0], path[i][1], 0.0f, 0.2f);
        rig.SetPointAge(i, 0.1f * static_cast<float>(i + 1));
    }
    rig.SetRing(0, 5);
    rig.SetVector(qmgl::kTrailPositionAt, 0.0f, 0.0f, 0.0f, 1.0f);
    rig.Set<float>(qmgl::kTrailPointWAt, 0.2f);
    Record(Item(rig));
    ASSERT_EQ(slot.frontCount, 1u);
    ASSERT_EQ(batches[0].vertexCount, 14u);
    float previous[3] = {};
    for (uint32_t pair = 0; pair < 7; ++pair) {
        float side[3];
        for (uint32_t c = 0; c < 3; ++c)
            side[c] = VertexFloat(2 * pair, 4 * c) - VertexFloat(2 * pair + 1, 4 * c);
        if (pair > 0) {
            EXPECT_GE(side[0] * previous[0] + side[1] * previous[1] + side[2] * previous[2], 0.0f) << pair;
        }
        std::memcpy(previous, side, sizeof(side));
    }
}

// A type-9 segment: K's colour times the particle's, K's item, and with
// segment flag bit 4 one writer call per piece along K's curve.
TEST_F(TrailDrawTest, SegmentsTakeTheRibbonRecordAndItsPieces)
{
    TrailRig rig(9, 8, 0.1f);
    alignas(16) uint8_t k[160] = {};
    const uint32_t kColour = 0x80FF8040u;
    std::memcpy(k + 48, &kColour, 4);
    // Curve segment i: (i + t, 0, 0, 1).
    alignas(16) float a[8] = {0, 0, 0, 1, 1, 0, 0, 1};
    alignas(16) float b[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    alignas(16) float zero[8] = {};
    const float* arrays[4] = {a, b, zero, zero};
    alignas(16) uint8_t curve[48] = {};
    std::memcpy(curve + 16, arrays, sizeof(arrays));
    uint8_t* curvePointer = curve;
    std::memcpy(k + 56, &curvePointer, sizeof(curvePointer));
    uint8_t* kPointer = k;
    rig.Set<uint8_t*>(200, kPointer);
    rig.Set<uint32_t>(64, 0xFFFFFFFFu);  // start and end colours white
    rig.Set<uint32_t>(68, 0xFFFFFFFFu);
    uint8_t* item = rig.particle.data() + 32;
    void* emitter = &rig.record;
    std::memcpy(item + 24, &emitter, sizeof(emitter));

    // K's width 2 (half-width 1), the particle's width factors 1 and both
    // cross-section directions (0, 1, 0).
    const float kWidth = 2.0f;
    std::memcpy(k + 52, &kWidth, sizeof(kWidth));
    rig.Set<float>(72, 1.0f);
    rig.Set<float>(76, 1.0f);
    rig.SetVector(160, 0.0f, 1.0f, 0.0f, 0.0f);
    rig.SetVector(176, 0.0f, 1.0f, 0.0f, 0.0f);
    auto draw = [&] {
        node = {nullptr, 7, nullptr};
        recorder.Record(&node, &slot, 16, 64);
        return qmgl::DrawSegment(item, &recorder, nullptr, 0);
    };
    EXPECT_TRUE(draw());
    ASSERT_EQ(slot.frontCount, 1u) << "one plain quad";
    EXPECT_EQ(batches[0].vertexCount, 4u);
    EXPECT_EQ(TrailDrawGet<uint32_t>(Vertex(0), qmgl::kVertexColour0At), kColour) << "white takes K's colour unchanged";
    EXPECT_EQ(TrailDrawGet<uint32_t>(Vertex(3), qmgl::kVertexColour0At), kColour);

    for (uint16_t pieces : {4, 0}) {
        rig.record.SetTypeField<uint16_t>(576, static_cast<uint16_t>(1u << 4 | pieces << 8));
        EXPECT_TRUE(draw()) << pieces;
        EXPECT_EQ(slot.frontCount, pieces) << "one quad per piece";
    }
    // The last of four pieces ends on the curve at t = 1 with the curve's
    // width factor 1: its end corners are (2, -/+1, 0).
    rig.record.SetTypeField<uint16_t>(576, static_cast<uint16_t>(1u << 4 | 4u << 8));
    rig.Set<uint16_t>(40, 1);  // segment 1
    EXPECT_TRUE(draw());
    ASSERT_EQ(slot.frontCount, 4u);
    const uint32_t last = batches[3].firstUnit;
    EXPECT_FLOAT_EQ(VertexFloat(last + 2, 0), 2.0f);
    EXPECT_FLOAT_EQ(VertexFloat(last + 2, 4), -1.0f);
    EXPECT_FLOAT_EQ(VertexFloat(last + 3, 4), 1.0f);
}

}  // namespace
