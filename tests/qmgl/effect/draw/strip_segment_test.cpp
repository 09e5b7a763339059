#include "qmgl/effect/draw/strip_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"

namespace {

template <typename T>
T StripGet(const uint8_t* base, uint32_t at)
{
    T value;
    std::memcpy(&value, base + at, sizeof(T));
    return value;
}
template <typename T>
void StripPut(uint8_t* base, uint32_t at, T value)
{
    std::memcpy(base + at, &value, sizeof(T));
}

// A segment from the cross-section at the origin (side x, half-width 1) to
// the one whose left and right corners are (-1, 1, 0) and (2, 0, 0): the
// left edge runs along y, the right along x, 90 degrees apart; the sides
// are 18.4 degrees apart.
struct SegmentRecord {
    alignas(16) uint8_t bytes[qmgl::kStripSegmentRecordBytes] = {};
    alignas(8) uint8_t item[32] = {};
    SegmentRecord(uint8_t acrossLimit, uint8_t alongLimit, bool bent = true)
    {
        StripPut<float>(item, qmgl::kStripSegmentItemSizeAt, 2.0f);
        StripPut<uint32_t>(bytes, qmgl::kStripSegmentColour1At, 0x00000000u);
        StripPut<uint32_t>(bytes, qmgl::kStripSegmentColour2At, 0xC8C8C8C8u);
        PutVector(qmgl::kStripSegmentCentre1At, 0, 0, 0, 0.25f);
        PutVector(qmgl::kStripSegmentSide1At, 1, 0, 0, 0);
        StripPut(bytes, qmgl::kStripSegmentWidth1At, 1.0f);
        if (bent) {
            const float length = std::sqrt(10.0f);
            PutVector(qmgl::kStripSegmentCentre2At, 0.5f, 0.5f, 0, 0.75f);
            PutVector(qmgl::kStripSegmentSide2At, 3 / length, -1 / length, 0, 0);
            StripPut(bytes, qmgl::kStripSegmentWidth2At, length / 2);
        } else {
            PutVector(qmgl::kStripSegmentCentre2At, 0, 1, 0, 0.75f);
            PutVector(qmgl::kStripSegmentSide2At, 1, 0, 0, 0);
            StripPut(bytes, qmgl::kStripSegmentWidth2At, 1.0f);
        }
        StripPut(bytes, qmgl::kStripSegmentTexture1At, 0.0f);
        StripPut(bytes, qmgl::kStripSegmentTexture2At, 1.0f);
        bytes[qmgl::kStripSegmentAcrossLimitAt] = acrossLimit;
        bytes[qmgl::kStripSegmentAlongLimitAt] = alongLimit;
    }
    void PutVector(uint32_t at, float x, float y, float z, float w)
    {
        const float v[4] = {x, y, z, w};
        std::memcpy(bytes + at, v, sizeof(v));
    }
};

// u from 0 (left) to 1 (right), v along the strip by the texture offset.
constexpr float kStripTexture[6] = {0, 0, 1, 0, 0, 1};

class StripSegmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.Construct(nullptr);
        slot.vertexMemory = memory.data();
        slot.batches = batches.data();
        slot.batchCapacity = static_cast<uint32_t>(batches.size());
    }
    bool Submit(SegmentRecord& segment, uint32_t capacity = 64)
    {
        node = {nullptr, 0, nullptr};
        recorder.Record(&node, &slot, 16, capacity);
        recorder.BeginCommand(segment.item);
        return qmgl::SubmitStripSegment(&recorder, segment.bytes, segment.item, kStripTexture);
    }
    const uint8_t* Vertex(uint32_t i) const { return memory.data() + 32 * i; }
    float At(uint32_t i, uint32_t at) const { return StripGet<float>(Vertex(i), at); }
    uint32_t Colour(uint32_t i) const { return StripGet<uint32_t>(Vertex(i), qmgl::kVertexColour0At); }

    qmgl::CEffectDrawContext context;
    qmgl::CEffectPrimitiveRecorder& recorder = context.Recorder();
    std::vector<uint8_t> memory = std::vector<uint8_t>(64 * 32);
    std::vector<qmgl::S_EFFECT_DRAW_BATCH> batches = std::vector<qmgl::S_EFFECT_DRAW_BATCH>(4);
    qmgl::S_EFFECT_RECORDER_SLOT slot{};
    qmgl::S_EFFECT_DRAW_NODE node{};
};

TEST(StripSubdivisionTest, CountsFollowTheAngle)
{
    const float pi = 3.14159265f;
    EXPECT_EQ(qmgl::StripSubdivisions(pi / 2, 4), 3u) << "floor(0.5 x 4) + 1";
    EXPECT_EQ(qmgl::StripSubdivisions(pi, 4), 4u) << "held to the limit";
    EXPECT_EQ(qmgl::StripSubdivisions(0.1f, 4), 1u) << "below 2 is 1";
    EXPECT_EQ(qmgl::StripSubdivisions(pi / 2, 1), 1u) << "a limit below 2";
}

TEST_F(StripSegmentTest, GridSizesAndTheFallBackToAPlainQuad)
{
    struct Case {
        const char* name;
        bool bent;
        uint8_t across, along;
        uint32_t capacity;
        uint32_t vertices;  // of the one batch
        uint32_t overflow;
    };
    const Case cases[] = {
        {"straight and untwisted: a plain quad whatever the limits", false, 8, 8, 64, 4, 0},
        {"across 3 (limit 4, 90 degrees), along 1: one band of 3 quads", true, 4, 0, 64, 8, 0},
        {"across 3, along 2 (limit 16, 18.4 degrees): 2 x 5 x 2 - 2", true, 4, 16, 64, 18, 0},
        {"room for 10: the grid is refused and the plain quad written", true, 4, 16, 10, 4, 18},
    };
    for (const Case& c : cases) {
        SegmentRecord segment(c.across, c.along, c.bent);
        EXPECT_TRUE(Submit(segment, c.capacity)) << c.name;
        ASSERT_EQ(slot.frontCount, 1u) << c.name;
        EXPECT_EQ(batches[0].vertexCount, c.vertices) << c.name;
        EXPECT_EQ(batches[0].typeCode, 4u) << c.name;
        EXPECT_EQ(recorder.GetOverflow(), c.overflow) << c.name;
    }
    // Not even the plain quad fits: nothing, and the four are counted.
    SegmentRecord segment(0, 0, false);
    EXPECT_FALSE(Submit(segment, 3));
    EXPECT_EQ(slot.frontCount, 0u);
    EXPECT_EQ(recorder.GetOverflow(), 4u);
}

TEST_F(StripSegmentTest, PlainQuadCornersColoursTextureAndW)
{
    SegmentRecord segment(0, 0, true);
    ASSERT_TRUE(Submit(segment));
    const float expected[4][5] = {
        // x, y, w, u, v
        {-1, 0, 0.25f, 0, 0}, {1, 0, 0.25f, 1, 0}, {-1, 1, 0.75f, 0, 1}, {2, 0, 0.75f, 1, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(At(i, 0), expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(At(i, 4), expected[i][1], 1e-5f) << i;
        EXPECT_EQ(At(i, qmgl::kVertexWAt), expected[i][2]) << i;
        EXPECT_NEAR(At(i, qmgl::kVertexUAt), expected[i][3], 1e-6f) << i;
        EXPECT_NEAR(At(i, qmgl::kVertexVAt), expected[i][4], 1e-6f) << i;
        EXPECT_EQ(Colour(i), i < 2 ? 0x00000000u : 0xC8C8C8C8u) << i;
    }
}

// The 18-vertex grid: two bands across the strip, the last vertex of band 0
// repeated and the first of band 1 written twice; colours per band border.
TEST_F(StripSegmentTest, BandsAcrossJoinByRepeatedVerticesAndTakeColoursPerBorder)
{
    SegmentRecord segment(4, 16, true);
    ASSERT_TRUE(Submit(segment));
    ASSERT_EQ(batches[0].vertexCount, 18u);
    EXPECT_EQ(std::memcmp(Vertex(8), Vertex(7), 32), 0) << "after band 0's last vertex, itself";
    EXPECT_EQ(std::memcmp(Vertex(9), Vertex(10), 32), 0) << "band 1's first vertex twice";
    EXPECT_NE(std::memcmp(Vertex(9), Vertex(7), 32), 0);
    for (uint32_t pair = 0; pair < 4; ++pair) {
        EXPECT_EQ(Colour(2 * pair), 0x00000000u) << "band 0 near border (start)";
        EXPECT_EQ(Colour(2 * pair + 1), 0x64646464u) << "band 0 far border (halfway)";
        EXPECT_EQ(Colour(10 + 2 * pair), 0x64646464u) << "band 1 near border";
        EXPECT_EQ(Colour(11 + 2 * pair), 0xC8C8C8C8u) << "band 1 far border (end)";
    }
    // Band 0 runs across at the start's side: its first pair is the start's
    // left corner and the halfway point of the left edge.
    EXPECT_NEAR(At(0, 0), -1.0f, 1e-5f);
    EXPECT_NEAR(At(1, 4), 0.5f, 1e-5f);
    EXPECT_NEAR(At(6, 0), 1.0f, 1e-5f) << "pair 3 reaches the right edge";
    for (uint32_t i = 0; i < 18; ++i)
        EXPECT_EQ(At(i, qmgl::kVertexWAt), 0.25f) << "the start centre's w in every grid vertex";
}

// Across 3 below along 4 (limit 32): three bands running along the strip,
// every pair of one colour, interpolated along it.
TEST_F(StripSegmentTest, BandsAlongTakeColoursPerPair)
{
    SegmentRecord segment(4, 32, true);
    ASSERT_TRUE(Submit(segment));
    ASSERT_EQ(batches[0].vertexCount, 3u * 6 * 2 - 2);
    const uint32_t along[5] = {0x00000000u, 0x32323232u, 0x64646464u, 0x96969696u, 0xC8C8C8C8u};
    for (uint32_t pair = 0; pair < 5; ++pair) {
        EXPECT_EQ(Colour(2 * pair), along[pair]) << pair;
        EXPECT_EQ(Colour(2 * pair + 1), along[pair]) << pair;
    }
}

TEST_F(StripSegmentTest, AlphaScalingScalesColourOneAndResetsTheSharedWord)
{
    for (const uint32_t alpha : {255u, 200u}) {
        SegmentRecord segment(0, 0, false);
        segment.item[qmgl::kStripSegmentItemFlagsAt] = qmgl::kStripSegmentItemAlphaScaling;
        StripPut<uint32_t>(segment.bytes, qmgl::kStripSegmentColour1At, alpha << 24 | 0x102030u);
        StripPut<uint32_t>(segment.bytes, qmgl::kStripSegmentColour2At, alpha << 24 | 0x405060u);
        StripPut<uint32_t>(segment.bytes, qmgl::kStripSegmentAlphaScalesAt, 32767u | 65535u << 16);
        ASSERT_TRUE(Submit(segment));
        EXPECT_EQ(Colour(0) >> 24, alpha * 32767 / 65535) << alpha;
        EXPECT_EQ(Colour(0) & 0xFFFFFFu, 0x102030u);
        EXPECT_EQ(Colour(2) >> 24, alpha) << "colour 2 keeps its alpha";
        EXPECT_EQ(StripGet<float>(segment.bytes, qmgl::kStripSegmentAlphaScalesAt), 1.0f);
    }
    EXPECT_EQ(255u * 32767 / 65535, 127u);
    EXPECT_EQ(200u * 32767 / 65535, 99u);
}

}  // namespace
