// What a plain mapper records around a slice, decoded command by command:
// the clear-once protocol of a slice without casters, the caster state of a
// depth slice and its restoration, colour targets, refusals, and the
// references the mapper holds on its device textures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace qmgl;
using testsupport::DecodedCommand;

using namespace shadertest;

// A mapper over a settings set, whose fitted light matrix the test chooses.
class SliceMapper final : public CShadowMapper {
public:
    SliceMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings) : CShadowMapper(allocator, settings) {}
    void SetLightMatrix(const Math::Matrix44& m) { m_outputMatrix = m; }
};

TEST(ShadowMapperSlices, ASliceWithoutCastersIsClearedOnceThenSkipped)
{
    SliceRig rig;
    SliceMapper mapper(&rig.allocator, rig.settings);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat), nullptr));
    rig.recorded.Take();
    EXPECT_FALSE(mapper.BeginSlice(&rig.Device(), 0));
    const std::vector<DecodedCommand> first = rig.recorded.Take();
    const std::vector<DecodedCommand> pushes = rig.Of(DL_PUSH_TARGETS, first);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(ClearFlagsOf(pushes[0]), 63u & ~0xFu) << "a depth-only push clears no colour";
    const std::vector<DecodedCommand> pops = rig.Of(DL_POP_TARGETS, first);
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].payload[0], 0x40000000u);
    EXPECT_TRUE(rig.Of(DL_SET_DEPTH_BIAS, first).empty()) << "a slice only cleared saves no state";

    EXPECT_FALSE(mapper.BeginSlice(&rig.Device(), 0));
    EXPECT_TRUE(rig.recorded.Take().empty()) << "the next frame records nothing";
}

TEST(ShadowMapperSlices, ADepthSliceSetsTheCasterStateAndEndSliceRestoresIt)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    SliceMapper mapper(&rig.allocator, rig.settings);
    Math::Matrix44 light{};
    light.r[0] = {2, 0, 0, 0};
    light.r[1] = {0, 2, 0, 0};
    light.r[2] = {0, 0, 1, 0};
    light.r[3] = {0, 0, 0, 1};
    mapper.SetLightMatrix(light);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat), nullptr));
    mapper.SetVisibleMask(1);
    const Math::Matrix44 cameraW2P = rig.context->Storage().w2p;
    const float slope = device.GetDepthBiasSlope();
    const float constant = device.GetDepthBiasConstant();
    const bool biasOn = device.IsDepthBiasEnabled();
    const uint32_t function = device.GetAlphaFunction();
    const uint32_t reference = device.GetAlphaReference();
    const uint32_t writes = device.GetColorWriteMask(0);
    rig.recorded.Take();

    ASSERT_TRUE(mapper.BeginSlice(&device, 0));
    EXPECT_TRUE(device.IsDepthBiasEnabled());
    EXPECT_FLOAT_EQ(device.GetDepthBiasSlope(), 1.0f) << "twice the half slope bias";
    EXPECT_FLOAT_EQ(device.GetDepthBiasConstant(), 0.0f);
    EXPECT_EQ(device.GetAlphaFunction(), 4u);
    EXPECT_EQ(device.GetAlphaReference(), 204u) << "threshold 0.8";
    EXPECT_EQ(device.GetColorWriteMask(0), 0u) << "a depth map writes no colour";
    const S_RECT scissor = device.GetScissorRect(0);
    EXPECT_EQ(std::vector<int32_t>({scissor.x, scissor.y, scissor.width, scissor.height}),
              std::vector<int32_t>({1, 1, 62, 62}));
    EXPECT_EQ(std::memcmp(&rig.context->Storage().w2p, &light, sizeof light), 0);
    const std::vector<DecodedCommand> begun = rig.recorded.Take();
    ASSERT_EQ(rig.Of(DL_PUSH_TARGETS, begun).size(), 1u);
    EXPECT_EQ(ClearFlagsOf(rig.Of(DL_PUSH_TARGETS, begun)[0]), 0x30u) << "dirty: cleared as it is drawn";
    EXPECT_EQ(rig.Of(DL_SET_SCISSOR_ENABLE, begun).size(), 1u);
    EXPECT_EQ(rig.Of(DL_SET_TEXTURE, begun).size(), 0u) << "nothing was bound, so unbinding records nothing";

    mapper.EndSlice(&device);
    EXPECT_EQ(device.IsDepthBiasEnabled(), biasOn);
    EXPECT_EQ(device.GetDepthBiasSlope(), slope);
    EXPECT_EQ(device.GetDepthBiasConstant(), constant);
    EXPECT_EQ(device.GetAlphaFunction(), function);
    EXPECT_EQ(device.GetAlphaReference(), reference);
    EXPECT_EQ(device.GetColorWriteMask(0), writes);
    EXPECT_EQ(std::memcmp(&rig.context->Storage().w2p, &cameraW2P, sizeof cameraW2P), 0);
    const std::vector<DecodedCommand> ended = rig.recorded.Take();
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.back().opcode, static_cast<uint32_t>(DL_POP_TARGETS));
    EXPECT_EQ(ended.back().payload[0], 0x40000000u);
    EXPECT_EQ(rig.Of(DL_SET_SCISSOR_ENABLE, ended).size(), 1u);

    // A drawn slice holds casters, so the frame that loses them clears it
    // once; the frame after records nothing.
    mapper.SetVisibleMask(0);
    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    EXPECT_EQ(ClearFlagsOf(rig.Of(DL_PUSH_TARGETS, rig.recorded.Take())[0]), 0x30u);
    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    EXPECT_TRUE(rig.recorded.Take().empty());
}

TEST(ShadowMapperSlices, TheAutomaticBiasReplacesTheConstantBias)
{
    SliceRig rig;
    SliceMapper mapper(&rig.allocator, rig.settings);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat), nullptr));
    mapper.SetVisibleMask(1);
    mapper.SetWorldBias(2.0f);
    mapper.SetLightDepthScale(-0.5f);
    ASSERT_TRUE(mapper.BeginSlice(&rig.Device(), 0));
    EXPECT_FLOAT_EQ(rig.Device().GetDepthBiasConstant(), 4.0f);
    mapper.EndSlice(&rig.Device());
}

TEST(ShadowMapperSlices, ColourSlicesWriteEveryTargetAndPopTheirBits)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    SliceMapper mapper(&rig.allocator, rig.settings);
    CTexture* depth = rig.Target(kDepthFormat);
    ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kColourFormat), depth));
    CTextureObject* extra[1] = {rig.Target(kColourFormat)};
    ASSERT_TRUE(mapper.SetColorTargets(extra, 1, -1));
    mapper.SetVisibleMask(1);
    rig.recorded.Take();
    ASSERT_TRUE(mapper.BeginSlice(&device, 0));
    EXPECT_EQ(device.GetRenderTargetCount(), 2u);
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), depth->GetRenderTarget(0)) << "the companion is the depth";
    EXPECT_EQ(device.GetColorWriteMask(0), 0xFu);
    EXPECT_EQ(device.GetColorWriteMask(1), 0xFu);
    EXPECT_TRUE(rig.Of(DL_SET_DEPTH_BIAS, rig.recorded.Take()).empty()) << "colour slices keep the depth bias";
    mapper.EndSlice(&device);
    const std::vector<DecodedCommand> ended = rig.recorded.Take();
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.back().payload[0], 0x3u) << "the target and its extra colour target";
}

TEST(ShadowMapperSlices, SeveralColourTargetsAreEachClearedToTheirOwnColour)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    SliceMapper mapper(&rig.allocator, rig.settings);
    CTexture* slice = rig.Target(kColourFormat);
    ASSERT_TRUE(mapper.SetTargetTexture(slice, rig.Target(kDepthFormat)));
    CTextureObject* extra[2] = {rig.Target(kColourFormat), rig.Target(kColourFormat)};
    ASSERT_TRUE(mapper.SetColorTargets(extra, 2, -1));
    mapper.SetVisibleMask(1);
    const int32_t stackTop = device.GetTargetStackTop();
    rig.recorded.Take();
    ASSERT_TRUE(mapper.BeginSlice(&device, 0));
    const std::vector<DecodedCommand> begun = rig.recorded.Take();
    const std::vector<DecodedCommand> pushes = rig.Of(DL_PUSH_TARGETS, begun);
    ASSERT_EQ(pushes.size(), 4u) << "one clear per colour target, then the set";
    const uint32_t colours[3] = {0xFFFFFFu, 0u, 0u};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pushes[i].payload[0] & 0xFF, 1u) << i;
        EXPECT_EQ(ClearFlagsOf(pushes[i]), 0xFu) << i;
        EXPECT_EQ(pushes[i].payload[1], colours[i]) << i;
    }
    EXPECT_EQ(pushes[3].payload[0] & 0xFF, 3u);
    EXPECT_EQ(ClearFlagsOf(pushes[3]), 63u & ~0xFu) << "the colour bits were spent on the single clears";
    EXPECT_EQ(pushes[3].payload[1], 0xFFFFFFu);
    EXPECT_EQ(rig.Of(DL_POP_TARGETS, begun).size(), 3u);
    mapper.EndSlice(&device);
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);

    // A drawn slice stays dirty; once it had no casters it is clean, and a
    // clean slice pushes the set alone without clearing.
    mapper.SetVisibleMask(0);
    EXPECT_FALSE(mapper.BeginSlice(&device, 0));
    mapper.SetVisibleMask(1);
    rig.recorded.Take();
    ASSERT_TRUE(mapper.BeginSlice(&device, 0));
    const std::vector<DecodedCommand> clean = rig.Of(DL_PUSH_TARGETS, rig.recorded.Take());
    ASSERT_EQ(clean.size(), 1u);
    EXPECT_EQ(ClearFlagsOf(clean[0]), 0u);
    mapper.EndSlice(&device);
    ASSERT_TRUE(mapper.SetColorTargets(nullptr, 0, -1));
    ASSERT_TRUE(mapper.SetTargetTexture(slice, nullptr));
    mapper.SetVisibleMask(1);
    rig.recorded.Take();
    ASSERT_TRUE(mapper.BeginSlice(&device, 0));
    const std::vector<DecodedCommand> single = rig.Of(DL_PUSH_TARGETS, rig.recorded.Take());
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(ClearFlagsOf(single[0]), 63u);
    mapper.EndSlice(&device);
}

TEST(ShadowMapperSlices, SlicesThatCannotBeDrawnRecordNothing)
{
    SliceRig rig;
    CGraphicsDevice& device = rig.Device();
    S_TEXTURE record{};
    record.width = record.height = 64;
    record.count = 1;
    record.packed = PackTextureDescription(kDepthFormat, 1, 1, false);
    struct Case {
        const char* name;
        bool bareRecord;
        uint32_t slice;
        int32_t layer;
    } cases[] = {
        {"a bare record has no render target", true, 0, -1},
        {"slice beyond the count", false, 1, -1},
        {"a layer the texture has no view of", false, 0, 3},
    };
    for (const Case& c : cases) {
        SliceMapper mapper(&rig.allocator, rig.settings);
        CTexture* target = rig.Target(kDepthFormat);
        if (c.bareRecord) {
            ASSERT_TRUE(mapper.SetTarget(&record, nullptr)) << c.name;
        } else {
            ASSERT_TRUE(mapper.SetTargetTexture(target, nullptr)) << c.name;
            if (c.layer >= 0) {
                ASSERT_TRUE(mapper.SetTargetLayer(&target->Record(), c.layer)) << c.name;
            }
        }
        mapper.SetVisibleMask(1);
        rig.recorded.Take();
        EXPECT_FALSE(mapper.BeginSlice(&device, c.slice)) << c.name;
        mapper.EndSlice(&device);
        EXPECT_TRUE(rig.recorded.Take().empty()) << c.name;
    }
}

TEST(ShadowMapperSlices, TheMapperHoldsAReferenceOnEachTextureItDrawsInto)
{
    SliceRig rig;
    CTexture* first = rig.Target(kDepthFormat);
    CTexture* second = rig.Target(kDepthFormat);
    CTexture* colour = rig.Target(kColourFormat);
    CTexture* small = rig.Target(kDepthFormat, 2);
    {
        SliceMapper mapper(&rig.allocator, rig.settings);
        ASSERT_TRUE(mapper.SetTargetTexture(first, colour));
        EXPECT_EQ(first->GetReferenceCount(), 2);
        EXPECT_EQ(colour->GetReferenceCount(), 2);
        EXPECT_FALSE(mapper.SetTargetTexture(small, nullptr)) << "too small for its border";
        EXPECT_EQ(small->GetReferenceCount(), 1);
        EXPECT_EQ(mapper.GetTargetTexture(0), first) << "a refused target changes nothing";
        ASSERT_TRUE(mapper.SetTargetTexture(second, nullptr));
        EXPECT_EQ(first->GetReferenceCount(), 1);
        EXPECT_EQ(colour->GetReferenceCount(), 1);
        EXPECT_EQ(second->GetReferenceCount(), 2);
        CTextureObject* colours[2] = {colour, colour};
        ASSERT_TRUE(mapper.SetColorTargets(colours, 2, -1));
        EXPECT_EQ(colour->GetReferenceCount(), 3);
        ASSERT_TRUE(mapper.SetColorTargets(colours, 1, -1));
        EXPECT_EQ(colour->GetReferenceCount(), 2) << "the entry beyond the count is released";
        CTextureObject* eight[8] = {colour, colour, colour, colour, colour, colour, colour, colour};
        EXPECT_FALSE(mapper.SetColorTargets(eight, 8, -1));
        EXPECT_EQ(colour->GetReferenceCount(), 2);
    }
    EXPECT_EQ(second->GetReferenceCount(), 1) << "the destructor releases the target";
    EXPECT_EQ(colour->GetReferenceCount(), 1) << "and the colour targets";
}

// The fit decides the drawing: after UpdateViews a slice with casters is
// drawn (pushed, caster state set) and one without is only cleared, for
// every light kind of the plain mapper.
TEST(ShadowMapperSlices, AFittedSliceIsDrawnWhenTheCasterTestsFoundCasters)
{
    const int32_t kinds[] = {kShadowLightParallel, kShadowLightPoint, kShadowLightSpot};
    for (int32_t kind : kinds) {
        for (bool casters : {true, false}) {
            SliceRig rig;
            SliceMapper mapper(&rig.allocator, rig.settings);
            ASSERT_TRUE(mapper.SetTargetTexture(rig.Target(kDepthFormat), nullptr));
            S_SHADOW_VIEW& view = mapper.ShadowView();
            view.eye = {0, 2, 0, 1};
            view.target = {0, 2, 10, 1};
            view.nearZ = 0.5f;
            view.farZ = 50.0f;
            view.lightKind = kind;
            view.lightVector = kind == kShadowLightParallel ? Math::Vector4{0, -1, 0, 0} : Math::Vector4{0, 20, 10, 1};
            view.spotDirection = {0, -1, 0, 0};
            view.spotConeAngle = 2.0f;
            view.pointRangeSquared = view.spotRangeSquared = 100.0f * 100.0f;
            Math::Matrix44 box{};
            box.r[0].x = box.r[1].y = box.r[2].z = 1.0f;
            box.r[3] = {0, 1, 8, 1};
            view.casterCount = 1;
            ASSERT_TRUE(mapper.ResetBounds());
            mapper.SetCasterList(&box);
            mapper.FitBounds();
            S_FRAME_WORD_BUFFER frame{nullptr, 0, 0};
            if (casters) {
                ShadowObjectTest test = mapper.GetCasterTest(kind, &frame, 1);
                ASSERT_NE(test, nullptr);
                test(&mapper, box);
            }
            mapper.UpdateViews();
            EXPECT_EQ(mapper.GetVisibleMask(), casters ? 1u : 0u) << kind;
            rig.recorded.Take();
            EXPECT_EQ(mapper.BeginSlice(&rig.Device(), 0), casters) << kind;
            const std::vector<DecodedCommand> commands = rig.recorded.Take();
            EXPECT_EQ(rig.Of(DL_PUSH_TARGETS, commands).size(), 1u) << "dirty: pushed and cleared either way";
            EXPECT_EQ(rig.Of(DL_SET_DEPTH_BIAS, commands).empty(), !casters) << kind;
            if (casters)
                mapper.EndSlice(&rig.Device());
        }
    }
}

}  // namespace
