#include "qmgl/shader/shadow/dual_shadow_mapper.h"

#include <gtest/gtest.h>

#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

S_TEXTURE DualShadowMapperTarget(int32_t format, uint16_t width, uint16_t height)
{
    S_TEXTURE texture{};
    texture.width = width;
    texture.height = height;
    texture.count = 1;
    texture.packed = PackTextureDescription(format, 1, 1, false);
    return texture;
}

bool DualShadowMapperSameRect(const S_SHADOW_RECT& a, const S_SHADOW_RECT& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(DualShadowMapperTest, TheFacesTakeTheTwoHalvesWithARowBetweenThem)
{
    CDualShadowMapper mapper;
    EXPECT_EQ(mapper.GetSliceCount(), 2u);
    EXPECT_EQ(mapper.GetDirtyMask(), 3u);
    S_TEXTURE target = DualShadowMapperTarget(5, 1024, 1024);
    ASSERT_TRUE(mapper.SetTarget(&target, nullptr));
    EXPECT_TRUE(DualShadowMapperSameRect(mapper.GetFaceRect(0), {0, 0, 1024, 512}));
    EXPECT_TRUE(DualShadowMapperSameRect(mapper.GetFaceRect(1), {0, 512, 1024, 512}));
    EXPECT_TRUE(DualShadowMapperSameRect(mapper.GetFaceViewport(0), {0, 0, 1024, 511}));
    EXPECT_TRUE(DualShadowMapperSameRect(mapper.GetFaceViewport(1), {0, 513, 1024, 511}));
    EXPECT_FLOAT_EQ(mapper.GetUpperFaceEnd(), 511.0f / 1024.0f);
    EXPECT_FLOAT_EQ(mapper.GetLowerFaceStart(), 513.0f / 1024.0f);

    // Layers are not drawn into, and a target too short for two faces is refused.
    EXPECT_FALSE(mapper.SetTargetSlice(&target, 1));
    S_TEXTURE shortTarget = DualShadowMapperTarget(5, 64, 2);
    EXPECT_FALSE(mapper.SetTarget(&shortTarget, nullptr));
    EXPECT_EQ(mapper.GetSliceTarget(0), &target);
}

TEST(DualShadowMapperTest, WithoutCastersFaceZeroClearsOnceAndBothFacesAreSkipped)
{
    CDualShadowMapper mapper;
    S_DUAL_FACE_STEP step{};
    EXPECT_FALSE(mapper.TakeFace(0, &step)) << "no target";
    S_TEXTURE target = DualShadowMapperTarget(5, 256, 256);
    ASSERT_TRUE(mapper.SetTarget(&target, nullptr));
    EXPECT_FALSE(mapper.TakeFace(2, &step));
    EXPECT_FALSE(step.push || step.clear || step.draw || step.pop);

    // Frame 1: face 0 pushes and clears the whole target; face 1 is not
    // drawn, and with nothing left the push is popped at once.
    EXPECT_FALSE(mapper.TakeFace(0, &step));
    EXPECT_TRUE(step.push);
    EXPECT_TRUE(step.clear);
    EXPECT_FALSE(step.draw);
    EXPECT_FALSE(step.pop);
    EXPECT_FALSE(mapper.TakeFace(1, &step));
    EXPECT_FALSE(step.push);
    EXPECT_TRUE(step.pop);
    EXPECT_EQ(mapper.GetDirtyMask(), 0u);
    // Frame 2: both masks empty, nothing runs.
    EXPECT_FALSE(mapper.TakeFace(0, &step));
    EXPECT_FALSE(step.push || step.clear);
    EXPECT_FALSE(mapper.TakeFace(1, &step));

    // Face 1 gets casters: face 0 pushes without a clear, face 1 draws and pops.
    mapper.SetVisibleMask(2);
    EXPECT_FALSE(mapper.TakeFace(0, &step));
    EXPECT_TRUE(step.push);
    EXPECT_FALSE(step.clear);
    EXPECT_FALSE(step.pop);
    EXPECT_TRUE(mapper.TakeFace(1, &step));
    EXPECT_TRUE(step.pop);
    EXPECT_EQ(mapper.GetDirtyMask(), 2u);

    // Without the one-push flag every face pushes and pops on its own.
    mapper.SetOnePush(false);
    EXPECT_TRUE(mapper.TakeFace(1, &step));
    EXPECT_TRUE(step.push && step.pop);
}

}  // namespace
}  // namespace qmgl
