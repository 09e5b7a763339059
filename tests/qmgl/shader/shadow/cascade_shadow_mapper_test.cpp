#include "qmgl/shader/shadow/cascade_shadow_mapper.h"

#include <gtest/gtest.h>

#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

S_TEXTURE Target(int32_t format, uint16_t width, uint16_t height)
{
    S_TEXTURE texture{};
    texture.width = width;
    texture.height = height;
    texture.count = 1;
    texture.packed = PackTextureDescription(format, 1, 1, false);
    return texture;
}

bool SameRect(const S_SHADOW_RECT& a, const S_SHADOW_RECT& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(CascadeShadowMapperTest, ANewTargetLaysOutEveryCascadeAndTheFirstUpdateLaysOutAgain)
{
    CCascadeShadowMapper mapper;
    EXPECT_EQ(mapper.GetCascadeCount(), 2u);
    EXPECT_EQ(mapper.GetSliceCount(), 2u);
    EXPECT_EQ(mapper.GetDirtyMask(), 3u | CCascadeShadowMapper::kRelayoutBit);
    mapper.ShadowView().lightKind = kShadowLightParallel;

    S_TEXTURE atlas = Target(5, 2048, 1024);
    ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
    EXPECT_TRUE(SameRect(mapper.GetCascadeRect(0), {1, 1, 1022, 1022}));
    EXPECT_TRUE(SameRect(mapper.GetCascadeRect(1), {1025, 1, 1022, 1022}));
    // Default: no half-texel offsets, so the UV offsets are the tile origins.
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).x, 0.5f);
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).y, 1.0f);
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).z, 0.5f);
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).w, 0.0f);

    // Both cascades visible equals the dirty cascades, but the relayout bit
    // still forces the first layout step to lay out.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(3);
    EXPECT_TRUE(mapper.UpdateLayout());
    bool clear = false;
    bool draw = false;
    ASSERT_TRUE(mapper.TakeSlice(0, &clear, &draw));
    ASSERT_TRUE(mapper.TakeSlice(1, &clear, &draw));
    EXPECT_EQ(mapper.GetDirtyMask(), 3u);

    // Same visible set as drawn: no new layout.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(3);
    EXPECT_FALSE(mapper.UpdateLayout());

    // Only cascade 1 has casters: it takes the whole atlas.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(2);
    EXPECT_TRUE(mapper.UpdateLayout());
    EXPECT_EQ(mapper.GetVisibleMask(), 2u);
    EXPECT_TRUE(SameRect(mapper.GetCascadeRect(0), {0, 0, 1, 1}));
    EXPECT_TRUE(SameRect(mapper.GetCascadeRect(1), {1, 1, 2046, 1022}));
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).x, 1.0f);
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).z, 0.0f);
}

TEST(CascadeShadowMapperTest, FourCascadesFollowTheAtlasShape)
{
    struct Case {
        uint16_t width;
        uint16_t height;
        S_SHADOW_RECT last;
    } cases[] = {{2048, 2048, {1025, 1025, 1022, 1022}}, {4096, 1024, {3073, 1, 1022, 1022}}};
    for (const Case& c : cases) {
        CCascadeShadowMapper mapper;
        ASSERT_TRUE(mapper.SetCascadeCount(4));
        EXPECT_EQ(mapper.GetSliceCount(), 4u);
        S_TEXTURE atlas = Target(5, c.width, c.height);
        ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
        EXPECT_TRUE(SameRect(mapper.GetCascadeRect(3), c.last)) << c.width << "x" << c.height;
    }
    CCascadeShadowMapper mapper;
    EXPECT_FALSE(mapper.SetCascadeCount(0));
    EXPECT_FALSE(mapper.SetCascadeCount(5));
    EXPECT_EQ(mapper.GetCascadeCount(), 2u);
}

TEST(CascadeShadowMapperTest, ArrayLayersAndOtherLightKindsAreRefused)
{
    CCascadeShadowMapper mapper;
    S_TEXTURE atlas = Target(5, 1024, 1024);
    EXPECT_FALSE(mapper.SetTargetSlice(&atlas, 1));
    EXPECT_FALSE(mapper.SetTargetSliceKeepViews(&atlas, 1));
    EXPECT_EQ(mapper.GetSliceTarget(0), nullptr);
    for (int32_t kind : {int32_t{0}, int32_t{kShadowLightPoint}, int32_t{kShadowLightSpot}}) {
        mapper.ShadowView().lightKind = kind;
        EXPECT_FALSE(mapper.ResetBounds()) << kind;
    }
    // A target too small for its border is refused by the cascade mapper too.
    S_TEXTURE thin = Target(5, 1024, 2);
    EXPECT_FALSE(mapper.SetTarget(&thin, nullptr));
}

TEST(CascadeShadowMapperTest, OneTexturePerCascadeUsesEachTexturesOwnRectangle)
{
    CCascadeShadowMapper mapper;
    S_TEXTURE textures[2] = {Target(5, 1024, 1024), Target(5, 512, 256)};
    S_TEXTURE* targets[2] = {&textures[0], &textures[1]};
    ASSERT_TRUE(mapper.SetCascadeTargets(targets, nullptr, 2));
    EXPECT_TRUE(mapper.OneTexturePerCascade());
    EXPECT_TRUE(SameRect(mapper.GetCascadeRect(0), {1, 1, 1022, 1022}));
    EXPECT_TRUE(SameRect(mapper.GetCascadeRect(1), {1, 1, 510, 254}));
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).x, 1.0f);
    EXPECT_FLOAT_EQ(mapper.GetUvTransform(1).y, 1.0f);
    S_TEXTURE mixed[2] = {Target(5, 64, 64), Target(0, 64, 64)};
    S_TEXTURE* bad[2] = {&mixed[0], &mixed[1]};
    EXPECT_FALSE(mapper.SetCascadeTargets(bad, nullptr, 2));
    EXPECT_EQ(mapper.GetSliceTarget(1), &textures[1]);
}

TEST(CascadeShadowMapperTest, AnInvisibleCascadeOtherThanTheFirstHasTheFixedMatrix)
{
    CCascadeShadowMapper mapper;
    ASSERT_TRUE(mapper.SetCascadeCount(3));
    Math::Matrix44 m{};
    for (uint32_t i = 0; i < 3; ++i) {
        m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = static_cast<float>(i + 2);
        mapper.SetCascadeViewProjection(i, m);
    }
    mapper.ShadowView().lightKind = kShadowLightParallel;
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(2);  // cascade 1 only
    mapper.UpdateLayout();
    struct Case {
        uint32_t cascade;
        float diagonal;
        float last;
    } cases[] = {{0, 2.0f, 2.0f}, {1, 3.0f, 3.0f}, {2, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        const Math::Matrix44 got = mapper.GetCascadeMatrix(c.cascade);
        EXPECT_EQ(got.r[0].x, c.diagonal) << c.cascade;
        EXPECT_EQ(got.r[2].z, c.diagonal) << c.cascade;
        EXPECT_EQ(got.r[3].w, c.last) << c.cascade;
    }
}

}  // namespace
}  // namespace qmgl
