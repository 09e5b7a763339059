// The split mapper: the tile layout of n splits in an atlas (and of one
// texture per split), the tile transforms of both modes, the viewport,
// scissor and reference-pair commands of each split and their undoing, and
// the fade rows its receivers get.
#include "qmgl/shader/shadow/split_shadow_mapper.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace shadertest;

std::vector<int32_t> SplitShadowMapperRect(const S_SHADOW_RECT& r) { return {r.x, r.y, r.w, r.h}; }
std::vector<float> SplitShadowMapperFloats(const Math::Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// An oriented box: half axes in rows 0-2, centre in row 3.
Math::Matrix44 Box(float x, float y, float z, float half)
{
    Math::Matrix44 b{};
    b.r[0] = {half, 0, 0, 0};
    b.r[1] = {0, half, 0, 0};
    b.r[2] = {0, 0, half, 0};
    b.r[3] = {x, y, z, 1};
    return b;
}

S_TEXTURE SplitShadowMapperRecord(uint16_t width, uint16_t height)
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
    S_TEXTURE atlas = SplitShadowMapperRecord(2048, 1024);
    ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
    const std::vector<int32_t> four[4] = {{1, 1, 1022, 510}, {1025, 1, 1022, 510}, {1, 513, 1022, 510},
                                          {1025, 513, 1022, 510}};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(SplitShadowMapperRect(mapper.GetTileRect(i)), four[i]) << i;
    EXPECT_EQ(mapper.GetDirtyMask(), 0xFu);

    // Only splits 0 and 2 get casters: two tiles side by side, the others none.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(0x5);
    mapper.UpdateViews();
    EXPECT_EQ(mapper.GetVisibleMask(), 0x5u);
    EXPECT_EQ(SplitShadowMapperRect(mapper.GetTileRect(0)), (std::vector<int32_t>{1, 1, 1022, 1022}));
    EXPECT_EQ(SplitShadowMapperRect(mapper.GetTileRect(2)), (std::vector<int32_t>{1025, 1, 1022, 1022}));
    EXPECT_EQ(SplitShadowMapperRect(mapper.GetTileRect(1)), (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(SplitShadowMapperRect(mapper.GetTileRect(3)), (std::vector<int32_t>{0, 0, 1, 1}));

    CSplitShadowMapper square(&rig.allocator, rig.settings);
    ASSERT_TRUE(square.SetSplitCount(3));
    S_TEXTURE map = SplitShadowMapperRecord(1024, 1024);
    ASSERT_TRUE(square.SetTarget(&map, nullptr));
    const std::vector<int32_t> rows[3] = {{1, 1, 1022, 339}, {1, 342, 1022, 339}, {1, 683, 1022, 339}};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(SplitShadowMapperRect(square.GetTileRect(i)), rows[i]) << "three rows, split " << i;
    EXPECT_FALSE(square.SetTargetSlice(&map, 0));
    EXPECT_FALSE(square.SetSplitCount(5));
}

TEST(SplitShadowMapper, TileTransformsOfAtlasAndSeparateTextures)
{
    SliceRig rig;
    CSplitShadowMapper mapper(&rig.allocator, rig.settings);
    mapper.ShadowView().lightKind = kShadowLightParallel;
    ASSERT_TRUE(mapper.SetSplitCount(4));
    S_TEXTURE atlas = SplitShadowMapperRecord(2048, 1024);
    ASSERT_TRUE(mapper.SetTarget(&atlas, nullptr));
    // No split is visible yet: every tile keeps both border rows.
    EXPECT_EQ(SplitShadowMapperFloats(mapper.GetUvTransform(0)), (std::vector<float>{0.5f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(SplitShadowMapperFloats(mapper.GetUvTransform(3)), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    // Splits 0 and 1 visible: the row between them belongs to one of them.
    ASSERT_TRUE(mapper.ResetBounds());
    mapper.AccumulateVisible(0x3);
    mapper.UpdateViews();
    EXPECT_EQ(SplitShadowMapperFloats(mapper.GetUvTransform(0)), (std::vector<float>{0.5f, 1023.0f / 1024, 0.0f, 1.0f / 1024}));
    EXPECT_EQ(SplitShadowMapperFloats(mapper.GetUvTransform(1)), (std::vector<float>{0.5f, 1023.0f / 1024, 0.5f, 0.0f}));

    CSplitShadowMapper separate(&rig.allocator, rig.settings);
    CTextureObject* targets[2] = {rig.Target(kDepthFormat, 64), rig.Target(kDepthFormat, 32)};
    ASSERT_TRUE(separate.SetSplitTargets(targets, nullptr, 2));
    EXPECT_TRUE(separate.SeparateTextures());
    EXPECT_EQ(SplitShadowMapperRect(separate.GetTileRect(1)), (std::vector<int32_t>{1, 1, 30, 30}));
    EXPECT_EQ(SplitShadowMapperFloats(separate.GetUvTransform(1)), (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f}));
    separate.SetHalfTexelOffsets(true);
    separate.UpdateUvTransforms();
    EXPECT_EQ(SplitShadowMapperFloats(separate.GetUvTransform(1)), (std::vector<float>{1.0f, 1.0f, 0.5f / 32, 0.5f / 32}));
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
    S_TEXTURE atlas = SplitShadowMapperRecord(2048, 1024);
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

TEST(SplitShadowMapper, BoxCasterCarriesItsNearDepthIntoTheNextSplit)
{
    struct Case {
        const char* name;
        bool stabilise;
        bool shiftNext;  // the next split measures depth from another origin
        bool carried;
    } cases[] = {
        {"stabilised: the nearest object depth", true, false, true},
        {"plain: the caster-test near", false, false, true},
        {"depth not comparable", true, true, false},
        {"depth not comparable, plain", false, true, false},
    };
    for (const Case& k : cases) {
        SliceRig rig;
        CSplitShadowMapper mapper(&rig.allocator, rig.settings);
        S_SHADOW_VIEW& view = mapper.ShadowView();
        view.eye = {0, 5, 0, 1};
        view.target = {0, 5, 10, 1};
        view.nearZ = 0.5f;
        view.farZ = 40.0f;
        view.aspect = 1.3f;
        view.lightKind = kShadowLightParallel;
        view.lightVector = {0, -1, 0, 0};
        mapper.SetSplitDistance(0, 10.0f);
        mapper.SetSplitDistance(1, 40.0f);
        mapper.Params().warpThreshold = 0.0f;  // plain orthographic fits: the box tests
        mapper.Params().stabilise = k.stabilise ? 1 : 0;
        // One caster in each split gives both a region.
        const Math::Matrix44 ground[2] = {Box(0, 5, 5, 1), Box(0, 5, 25, 1)};
        view.casterCount = 2;
        ASSERT_TRUE(mapper.ResetBounds());
        mapper.SetCasterList(ground);
        mapper.FitBounds();
        ASSERT_EQ(mapper.GetEnabledMask(), 3u) << k.name;
        if (k.shiftNext)
            mapper.Fitter(1).lightView.r[3].z += 1.0f;
        ShadowObjectTest test = mapper.GetCasterTest(kShadowLightParallel, nullptr, 1);
        ASSERT_NE(test, nullptr) << k.name;

        // High above split 0: it reaches that split only.
        const Math::Matrix44 high = Box(0, 9, 5, 0.5f);
        CBounds own;
        ASSERT_TRUE(mapper.Fitter(0).TestBox(&own, high)) << k.name;
        CBounds other;
        ASSERT_FALSE(mapper.Fitter(1).TestBox(&other, high)) << k.name;
        EXPECT_EQ(test(&mapper, high), 1u) << k.name;

        const CLSPShadowFitter& next = mapper.Fitter(1);
        const float nearValue = k.stabilise ? next.nearestObjectDepth : next.casterTestBounds.min.z;
        const float untouched = k.stabilise ? FLT_MAX : CBounds{}.min.z;
        EXPECT_EQ(nearValue, k.carried ? own.min.z : untouched) << k.name;
        EXPECT_EQ(next.hasData, 0u) << k.name << ": the next split got no caster of its own";
        if (k.stabilise) {
            EXPECT_EQ(mapper.Fitter(0).nearestObjectDepth, own.min.z) << k.name;
        }
        EXPECT_EQ(mapper.Fitter(0).casterTestBounds.min.z, own.min.z) << k.name;
    }
}

// A mapper whose split views come from elsewhere.
class FixedSplitViewMapper : public CSplitShadowMapper {
public:
    using CSplitShadowMapper::CSplitShadowMapper;
    Math::Matrix44 view{};
    Math::Matrix44 GetSplitView(uint32_t) const override { return view; }
};

TEST(SplitShadowMapper, ReceiversTakeTheirMatricesThroughTheSplitViewSlot)
{
    SliceRig rig;
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = 0.25f;
    m.r[2].z = 0.5f;
    m.r[3] = {0.1f, 0.2f, 0.3f, 1.0f};
    CSplitShadowMapper plain(&rig.allocator, rig.settings);
    plain.SetSplitViewProjection(0, m);
    plain.WriteSplitReceiverParameters(rig.context, nullptr);
    const Math::Matrix44 expected = rig.context->Storage().w2s[0];

    FixedSplitViewMapper fixed(&rig.allocator, rig.settings);
    fixed.view = m;
    CSplitShadowMapper& mapper = fixed;
    const Math::Matrix44 slot = mapper.GetSplitView(1);
    EXPECT_EQ(std::memcmp(&slot, &m, sizeof m), 0);
    rig.context->Storage().w2s[0] = Math::Matrix44{};
    mapper.WriteSplitReceiverParameters(rig.context, nullptr);
    EXPECT_EQ(std::memcmp(&rig.context->Storage().w2s[0], &expected, sizeof expected), 0)
        << "split 0's texture matrix comes from the overriding slot";
}

}  // namespace
