// What the cascade mapper records: each cascade's tile as viewport and
// scissor and its matrix, the atlas cleared once, one push per cascade or
// one for all with the one-push flag.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/shader/shadow/cascade_shadow_mapper.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace shadertest;

std::vector<int32_t> CascadeShadowMapperSlicesRect(const S_RECT& r) { return {r.x, r.y, r.width, r.height}; }
std::vector<int32_t> CascadeShadowMapperSlicesRect(const S_VIEWPORT& v) { return {v.x, v.y, v.width, v.height}; }

Math::Matrix44 CascadeShadowMapperSlicesScale(float s)
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = s;
    m.r[3].w = 1.0f;
    return m;
}

TEST(CascadeShadowMapperSlices, EachCascadeDrawsItsTileWithItsMatrix)
{
    for (bool onePush : {false, true}) {
        SliceRig rig;
        CGraphicsDevice& device = rig.Device();
        CCascadeShadowMapper mapper(&rig.allocator, rig.settings);
        mapper.ShadowView().lightKind = kShadowLightParallel;
        CTexture* atlas = rig.Device().CreateRenderTarget(2048, 1024, 1, kDepthFormat, 0, false);
        ASSERT_NE(atlas, nullptr);
        rig.textures.push_back(atlas);
        ASSERT_TRUE(mapper.SetTargetTexture(atlas, nullptr));
        mapper.SetOnePush(onePush);
        mapper.SetCascadeViewProjection(0, CascadeShadowMapperSlicesScale(2));
        mapper.SetCascadeViewProjection(1, CascadeShadowMapperSlicesScale(3));
        ASSERT_TRUE(mapper.ResetBounds());
        mapper.AccumulateVisible(3);
        mapper.UpdateLayout();
        const Math::Matrix44 cameraW2P = rig.context->Storage().w2p;
        const int32_t stackTop = device.GetTargetStackTop();
        rig.recorded.Take();

        struct Cascade {
            std::vector<int32_t> viewport;
            std::vector<int32_t> scissor;
            uint32_t clear;
        } cascades[2] = {{{0, 0, 1024, 1024}, {1, 1, 1022, 1022}, 0x30}, {{1024, 0, 1024, 1024}, {1025, 1, 1022, 1022}, 0}};
        for (uint32_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(mapper.BeginSlice(&device, i)) << i;
            EXPECT_EQ(CascadeShadowMapperSlicesRect(device.GetViewport(0)), cascades[i].viewport) << i;
            EXPECT_EQ(CascadeShadowMapperSlicesRect(device.GetScissorRect(0)), cascades[i].scissor) << i;
            const Math::Matrix44 expected = CascadeShadowMapperSlicesScale(i == 0 ? 2.0f : 3.0f);
            EXPECT_EQ(std::memcmp(&rig.context->Storage().w2p, &expected, sizeof expected), 0) << i;
            EXPECT_EQ(mapper.GetLastBegunCascade(), static_cast<int32_t>(i));
            const std::vector<DecodedCommand> begun = rig.recorded.Take();
            const std::vector<DecodedCommand> pushes = rig.Of(DL_PUSH_TARGETS, begun);
            if (onePush && i == 1) {
                EXPECT_TRUE(pushes.empty()) << "one push for all cascades";
            } else {
                ASSERT_EQ(pushes.size(), 1u) << i;
                EXPECT_EQ(ClearFlagsOf(pushes[0]), cascades[i].clear) << "the atlas is cleared once, at cascade 0";
            }
            mapper.EndSlice(&device);
            const size_t pops = rig.Of(DL_POP_TARGETS, rig.recorded.Take()).size();
            EXPECT_EQ(pops, onePush && i == 0 ? 0u : 1u) << "cascade " << i << (onePush ? " one push" : "");
        }
        EXPECT_EQ(device.GetTargetStackTop(), stackTop);
        EXPECT_EQ(std::memcmp(&rig.context->Storage().w2p, &cameraW2P, sizeof cameraW2P), 0);
        EXPECT_FALSE(mapper.BeginSlice(&device, 2)) << "beyond the cascade count";
    }
}

TEST(CascadeShadowMapperSlices, CascadesWithoutCastersAreClearedOnceThenSkipped)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    CCascadeShadowMapper mapper(&rig.allocator, rig.settings);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat, 256), nullptr));
    const int32_t stackTop = device.GetTargetStackTop();
    rig.recorded.Take();
    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    EXPECT_FALSE(mapper.BeginSlice(&device, 1));
    const std::vector<DecodedCommand> first = rig.recorded.Take();
    ASSERT_EQ(rig.Of(DL_PUSH_TARGETS, first).size(), 1u);
    EXPECT_EQ(ClearFlagsOf(rig.Of(DL_PUSH_TARGETS, first)[0]), 0x30u);
    EXPECT_EQ(rig.Of(DL_POP_TARGETS, first).size(), 1u);
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);
    EXPECT_EQ(mapper.GetDirtyMask(), 0u) << "the relayout bit is dropped too";
    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    EXPECT_TRUE(rig.recorded.Take().empty());
}

TEST(CascadeShadowMapperSlices, OneTexturePerCascadeDrawsEachIntoItsOwnTexture)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    CCascadeShadowMapper mapper(&rig.allocator, rig.settings);
    mapper.ShadowView().lightKind = kShadowLightParallel;
    CTextureObject* targets[2] = {rig.Target(kDepthFormat, 64), rig.Target(kDepthFormat, 64)};
    CTextureObject* none[2] = {nullptr, nullptr};
    ASSERT_TRUE(mapper.SetCascadeTargetTextures(targets, none, 2));
    EXPECT_TRUE(mapper.OneTexturePerCascade());
    EXPECT_EQ(targets[1]->GetReferenceCount(), 2) << "the mapper holds each cascade's texture";
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(3);
    mapper.UpdateLayout();
    rig.recorded.Take();
    // Each cascade's own texture; the scissor reaches one texel towards the neighbour.
    const std::vector<int32_t> scissors[2] = {{1, 1, 62, 63}, {1, 0, 62, 63}};
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(mapper.BeginSlice(&device, i)) << i;
        EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), targets[i]->GetRenderTarget(0)) << i;
        EXPECT_EQ(CascadeShadowMapperSlicesRect(device.GetViewport(0)), (std::vector<int32_t>{0, 0, 64, 64})) << i;
        EXPECT_EQ(CascadeShadowMapperSlicesRect(device.GetScissorRect(0)), scissors[i]) << i;
        const std::vector<DecodedCommand> pushes = rig.Of(DL_PUSH_TARGETS, rig.recorded.Take());
        ASSERT_EQ(pushes.size(), 1u) << i;
        EXPECT_EQ(ClearFlagsOf(pushes[0]), 0x30u) << "each dirty texture is cleared at its own cascade";
        mapper.EndSlice(&device);
    }
    // A null target in the list is refused and changes nothing.
    CTextureObject* broken[2] = {targets[0], nullptr};
    EXPECT_FALSE(mapper.SetCascadeTargetTextures(broken, none, 2));
    EXPECT_EQ(targets[1]->GetReferenceCount(), 2);
}

}  // namespace
