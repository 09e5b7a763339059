// The split mapper: the tile layout of n splits in an atlas (and of one
// texture per split), the tile transforms of both modes, the viewport,
// scissor and reference-pair commands of each split and their undoing, and
// the fade rows its receivers get.
#include "qmgl/shader/split_shadow_mapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list_opcodes.h"
#include "qmgl/device/target_stack_entry.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace shadertest;

std::vector<int32_t> Rect(const S_SHADOW_RECT& r) { return {r.x, r.y, r.w, r.h}; }
std::vector<float> Floats(const Math::Vector4& v) { return {v.x, v.y, v.z, v.w}; }

S_TEXTURE Record(uint16_t width, uint16_t height)
{
    S_TEXTURE record{};
    record.width = width;
    record.height = height;
    record.count = 1;
    record.packed = PackTextureDescription(kDepthFormat, 0, 1, false);
    return record;
}

TEST(SplitShadowMapper, TilesOfTheAtlasFollowTheSplitCountAndTheVisibleSplits)
{
    SliceRig rig;
    CSplitShadowMapper mapper(&rig.allocator, rig.settings);
    mapper.ShadowView().lightKind = kShadowLightParallel;
    ASSERT_TRUE(mapper.SetSplitCount(4));
    S_TEXTURE atlas = Record(2048, 1024);
    ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
    const std::vector<int32_t> four[4] = {{1, 1, 1022, 510}, {1025, 1, 1022, 510}, {1, 513, 1022, 510},
                                          {1025, 513, 1022, 510}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Rect(mapper.GetTileRect(i)), four[i]) << i;
    EXPECT_EQ(mapper.GetDirtyMask(), 0xFu);

    // Only splits 0 and 2 get casters: two tiles side by side, the others none.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(0x5);
    mapper.UpdateViews();
    EXPECT_EQ(mapper.GetVisibleMask(), 0x5u);
    EXPECT_EQ(Rect(mapper.GetTileRect(0)), (std::vector<int32_t>{1, 1, 1022, 1022}));
    EXPECT_EQ(Rect(mapper.GetTileRect(2)), (std::vector<int32_t>{1025, 1, 1022, 1022}));
    EXPECT_EQ(Rect(mapper.GetTileRect(1)), (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(Rect(mapper.GetTileRect(3)), (std::vector<int32_t>{0, 0, 1, 1}));

    CSplitShadowMapper square(&rig.allocator, rig.settings);
    ASSERT_TRUE(square.SetSplitCount(3));
    S_TEXTURE map = Record(1024, 1024);
    ASSERT_TRUE(square.SetTarget(&map, nullptr));
    const std::vector<int32_t> rows[3] = {{1, 1, 1022, 339}, {1, 342, 1022, 339}, {1, 683, 1022, 339}};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Rect(square.GetTileRect(i)), rows[i]) << "three rows, split " << i;
    EXPECT_FALSE(square.SetTargetSlice(&map, 0));
    EXPECT_FALSE(square.SetSplitCount(5));
}

TEST(SplitShadowMapper, TileTransformsOfAtlasAndSeparateTextures)
{
    SliceRig rig;
    CSplitShadowMapper mapper(&rig.allocator, rig.settings);
    mapper.ShadowView().lightKind = kShadowLightParallel;
    ASSERT_TRUE(mapper.SetSplitCount(4));
    S_TEXTURE atlas = Record(2048, 1024);
    ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
    // No split is visible yet: every tile keeps both border rows.
    EXPECT_EQ(Floats(mapper.GetUvTransform(0)), (std::vector<float>{0.5f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats(mapper.GetUvTransform(3)), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    // Splits 0 and 1 visible: the row between them belongs to one of them.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(0x3);
    mapper.UpdateViews();
    EXPECT_EQ(Floats(mapper.GetUvTransform(0)), (std::vector<float>{0.5f, 1023.0f / 1024, 0.0f, 1.0f / 1024}));
    EXPECT_EQ(Floats(mapper.GetUvTransform(1)), (std::vector<float>{0.5f, 1023.0f / 1024, 0.5f, 0.0f}));

    CSplitShadowMapper separate(&rig.allocator, rig.settings);
    CTextureObject* targets[2] = {rig.Target(kDepthFormat, 64), rig.Target(kDepthFormat, 32)};
    ASSERT_TRUE(separate.SetSplitTargets(targets, nullptr, 2));
    EXPECT_TRUE(separate.SeparateTextures());
    EXPECT_EQ(Rect(separate.GetTileRect(1)), (std::vector<int32_t>{1, 1, 30, 30}));
    EXPECT_EQ(Floats(separate.GetUvTransform(1)), (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f}));
    separate.SetHalfTexelOffsets(true);
    separate.UpdateUvTransforms();
    EXPECT_EQ(Floats(separate.GetUvTransform(1)), (std::vector<float>{1.0f, 1.0f, 0.5f / 32, 0.5f / 32}));
}

TEST(SplitShadowMapper, EachSplitRecordsItsViewportScissorAndReferencePair)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    CSplitShadowMapper mapper(&rig.allocator, rig.settings);
    mapper.ShadowView().lightKind = kShadowLightParallel;
    CTexture* atlas = device.CreateRenderTarget(2048, 1024, 1, kDepthFormat, 0, false);
    ASSERT_NE(atlas, nullptr);
    rig.textures.push_back(atlas);
    ASSERT_TRUE(mapper.SetTargetTexture(atlas, nullptr));
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(0x3);
    mapper.UpdateViews();
    device.SetReferencePair(2, 17);
    const int32_t stackTop = device.GetTargetStackTop();
    rig.recorded.Take();

    struct Split {
        std::vector<int32_t> viewport;  // x, y, w, h
        std::vector<int32_t> scissor;
    } splits[2] = {{{0, 0, 1024, 1023}, {1, 1, 1022, 1022}}, {{1024, 1, 1024, 1023}, {1025, 1, 1022, 1022}}};
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(mapper.BeginView(&device, i)) << i;
        EXPECT_EQ(mapper.GetCurrentSplit(), static_cast<int32_t>(i));
        const std::vector<DecodedCommand> begun = rig.recorded.Take();
        const std::vector<DecodedCommand> viewports = rig.Of(DL_SET_VIEWPORTS, begun);
        ASSERT_EQ(viewports.size(), 1u) << i;
        const S_VIEWPORT v = device.GetViewport(0);
        EXPECT_EQ((std::vector<int32_t>{v.x, v.y, v.width, v.height}), splits[i].viewport) << i;
        ASSERT_EQ(rig.Of(DL_SET_SCISSOR_RECTS, begun).size(), 1u) << i;
        const S_RECT s = device.GetScissorRect(0);
        EXPECT_EQ((std::vector<int32_t>{s.x, s.y, s.width, s.height}), splits[i].scissor) << i;
        const std::vector<DecodedCommand> enables = rig.Of(DL_SET_SCISSOR_ENABLE, begun);
        const std::vector<DecodedCommand> pairs = rig.Of(DL_SET_ALPHA_FUNCTION, begun);
        if (i == 0) {
            ASSERT_EQ(enables.size(), 1u);
            EXPECT_EQ(enables[0].argument, 1u);
            ASSERT_EQ(pairs.size(), 1u);
            EXPECT_EQ(pairs[0].argument, 4u | 204u << 8) << "function 4, reference 0.8 x 255";
        }
        mapper.EndView(&device);
        const std::vector<DecodedCommand> ended = rig.recorded.Take();
        const std::vector<DecodedCommand> restored = rig.Of(DL_SET_ALPHA_FUNCTION, ended);
        ASSERT_EQ(restored.size(), 1u) << i;
        EXPECT_EQ(restored[0].argument, 2u | 17u << 8) << "the saved pair comes back";
        ASSERT_EQ(rig.Of(DL_SET_SCISSOR_ENABLE, ended).size(), 1u);
    }
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);
    EXPECT_FALSE(mapper.BeginView(&device, 4));
    EXPECT_FALSE(mapper.BeginView(&device, 2)) << "beyond the split count";
}

TEST(SplitShadowMapper, ReceiversGetTheFadeRowsOnlyWithSettings)
{
    SliceRig rig;
    CSplitShadowMapper mapper(&rig.allocator, rig.settings);
    mapper.ShadowView().lightKind = kShadowLightParallel;
    S_TEXTURE atlas = Record(2048, 1024);
    ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
    for (uint32_t i = 0; i < 2; ++i) {
        Math::Matrix44 m{};
        m.r[0].x = m.r[1].y = m.r[2].z = 0.5f;
        m.r[3].w = 1.0f;
        mapper.SetSplitViewProjection(i, m);
    }
    mapper.SetSplitDistance(0, 10.0f);
    mapper.SetSplitDistance(1, 30.0f);
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(0x3);
    mapper.UpdateViews();
    EXPECT_EQ(mapper.GetFadeVectors().d[0], 20.0f);
    CShaderParameterSet& shading = *rig.context->GetSet(kSetSelectable);
    shading.m_dirtyMask = 0;
    mapper.WriteSplitReceiverParameters(rig.context, nullptr);
    EXPECT_EQ(shading.m_dirtyMask & (1ull << 31 | 1ull << 33), 0u) << "no entry: matrices and sizes only";
    S_SHADOW_RECEIVER_SETTINGS settings;
    settings.present = 1;
    settings.shadowType = 7;  // three cascades: the second fade row too
    mapper.WriteSplitReceiverParameters(rig.context, &settings);
    Math::Vector4 second{};
    std::memcpy(&second, CShaderParameterSet::ValueData(shading.Records()[32]), sizeof second);
    EXPECT_EQ(second.x, 20.0f);
    EXPECT_EQ(shading.Records()[33].elementCount, 2u);
}

}  // namespace
