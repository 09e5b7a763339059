#include "qmgl/scl/layout_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

TEST(LayoutValues, GammaEncodingKeepsAlphaAndTheEnds)
{
    EXPECT_EQ(GammaEncodeColour(0x80FF00FFu), 0x80FF00FFu);
    EXPECT_EQ(GammaEncodeColour(0x00000000u), 0x00000000u);
    EXPECT_EQ(GammaEncodeColour(0x12FFFFFFu), 0x12FFFFFFu);
    // 0x40 = 64: 255 * (64 / 255)^0.454545 = 136.2
    const uint32_t encoded = GammaEncodeColour(0xAB404040u);
    EXPECT_EQ(encoded, 0xAB888888u);
    // Darker channels brighten; order is kept.
    uint32_t previous = 0;
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t e = GammaEncodeColour(c) & 0xFF;
        EXPECT_GE(e, c);
        EXPECT_GE(e, previous);
        previous = e;
    }

    float rgba[4];
    UnpackColour(rgba, 0xFF800033u);
    EXPECT_FLOAT_EQ(rgba[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
}

TEST(LayoutValues, PropertyCategoriesCoverSeventySevenIds)
{
    const struct {
        int32_t first, last, category;
    } ranges[] = {
        {0, 7, 0}, {8, 9, 1}, {10, 19, 2}, {20, 35, 3}, {36, 50, 4}, {51, 53, 5}, {54, 54, 6},
        {55, 56, 4}, {57, 57, 2}, {58, 73, 7}, {74, 74, 8}, {75, 75, 9}, {76, 76, 10},
    };
    int32_t covered = 0;
    for (const auto& r : ranges) {
        for (int32_t id = r.first; id <= r.last; ++id, ++covered)
            EXPECT_EQ(GetPropertyCategory(id), r.category) << id;
    }
    EXPECT_EQ(covered, kPropertyCount);
    for (int32_t id : {-1, 77, 1000, INT32_MIN})
        EXPECT_EQ(GetPropertyCategory(id), -1) << id;
}

TEST(LayoutValues, EulerDegreesAgreeWithTheEngineQuaternion)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> angle(-170.0f, 170.0f);
    for (int i = 0; i < 500; ++i) {
        const Math::Vector4 degrees{angle(random), angle(random), angle(random), 0.0f};
        Math::Quaternion q;
        EulerDegreesToQuaternion(&q, degrees);
        Math::Quaternion expected;
        Math::QuaternionFromEuler(&expected,
                                  Math::Vector4{degrees.x * 0.017453292f, degrees.y * 0.017453292f,
                                                degrees.z * 0.017453292f, 0.0f});
        const float dot = q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w;
        ASSERT_NEAR(std::fabs(dot), 1.0f, 1e-4f) << i;
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f) << i;
    }
}

TEST(LayoutValues, ScalesQuadAndPairs)
{
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{3.0f, 4.0f, 0.0f, 9.0f};
    m.r[1] = Math::Vector4{0.0f, 0.0f, 2.0f, 9.0f};
    m.r[2] = Math::Vector4{1.0f, 2.0f, 2.0f, 9.0f};
    float two[2];
    GetAxisScales2D(two, m);
    EXPECT_FLOAT_EQ(two[0], 5.0f);
    EXPECT_FLOAT_EQ(two[1], 2.0f);
    float three[4];
    GetAxisScales3D(three, m);
    EXPECT_FLOAT_EQ(three[2], 3.0f);
    EXPECT_FLOAT_EQ(three[3], 1.0f);

    S_TEXCOORD tl, tr, bl, br;
    GetDefaultTextureQuad(&tl, &tr, &bl, &br);
    EXPECT_EQ(tr.u, 1.0f);
    EXPECT_EQ(tr.v, 0.0f);
    EXPECT_EQ(bl.u, 0.0f);
    EXPECT_EQ(bl.v, 1.0f);
    EXPECT_EQ(br.u + br.v + tl.u + tl.v, 2.0f);

    Math::Vector4 pair[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    SwapPairHalves(pair);
    EXPECT_EQ(pair[0].x, 5.0f);
    EXPECT_EQ(pair[1].w, 4.0f);
}

TEST(LayoutValues, ChoosesTheFirstHolderWithRoom)
{
    testsupport::RecordingAllocator heap;
    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(&heap, 256);
    CAllocatorHolder* big = CAllocatorHolder::Create(&heap, &heap);
    EXPECT_EQ(ChooseAllocatorHolder(pool, big, 64), pool);
    EXPECT_EQ(ChooseAllocatorHolder(pool, big, 4096), big);
    EXPECT_EQ(ChooseAllocatorHolder(pool, nullptr, 4096), nullptr);
    EXPECT_EQ(ChooseAllocatorHolder(nullptr, pool, 64), pool);
    CAllocatorHolder::Drop(pool);
    CAllocatorHolder::Drop(big);
}

}  // namespace
