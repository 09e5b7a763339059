#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "support/recording_allocator.h"

namespace qmgl {
namespace {

S_TEXTURE ShadowMapperTargetsTarget(int32_t format, uint16_t width, uint16_t height, uint16_t sampler = 0)
{
    S_TEXTURE texture{};
    texture.width = width;
    texture.height = height;
    texture.count = 1;
    texture.packed = PackTextureDescription(format, 1, 1, false);
    texture.sampler0 = sampler;
    return texture;
}

// A mapper of `slices` slices as its owner drives it.
class SliceMapper final : public CShadowMapper {
public:
    using CShadowMapper::CShadowMapper;
    explicit SliceMapper(int32_t slices) { m_viewCount = slices; }
};

TEST(ShadowMapperTargetsTest, TargetsAreTakenByTheirFormatClass)
{
    struct Case {
        const char* name;
        int32_t format;
        uint16_t width;
        uint16_t height;
        bool taken;
        int32_t formatClass;
        uint16_t sampler;
    } cases[] = {
        {"depth", 5, 1024, 1024, true, 5, 0x1405 | 0x30},
        {"colour", 0, 512, 256, true, 0, 0x0005 | 0x30},
        {"format 6 has no class", 6, 1024, 1024, false, INT32_MAX, 0xC031},
        {"two texels wide", 5, 2, 1024, false, INT32_MAX, 0xC031},
        {"two texels high", 0, 1024, 2, false, INT32_MAX, 0xC031},
        {"three by three", 5, 3, 3, true, 5, 0x1405 | 0x30},
    };
    for (const Case& c : cases) {
        SliceMapper mapper(1);
        S_TEXTURE texture = ShadowMapperTargetsTarget(c.format, c.width, c.height, 0xC031);
        EXPECT_EQ(mapper.SetTarget(&texture, nullptr), c.taken) << c.name;
        EXPECT_EQ(mapper.GetTargetFormatClass(), c.formatClass) << c.name;
        EXPECT_EQ(mapper.HasDepthTarget(), c.formatClass == 5) << c.name;
        EXPECT_EQ(texture.sampler0, c.sampler) << c.name;
        EXPECT_EQ(mapper.GetSliceTarget(0), c.taken ? &texture : nullptr) << c.name;
        EXPECT_EQ(mapper.GetShadowTexture(0), c.taken ? &texture : nullptr) << c.name;
        EXPECT_EQ(mapper.GetTargetWidth(), c.taken ? c.width : 0) << c.name;
    }
    // Forced depth sampling marks a colour target too, and lifting it clears the bits again.
    SliceMapper mapper(1);
    S_TEXTURE colour = ShadowMapperTargetsTarget(0, 64, 64);
    ASSERT_TRUE(mapper.SetTarget(&colour, nullptr));
    mapper.SetCompareSampling(true);
    EXPECT_EQ(colour.sampler0 & 0x1400, 0x1400);
    mapper.SetCompareSampling(false);
    EXPECT_EQ(colour.sampler0 & 0x1400, 0);
}

TEST(ShadowMapperTargetsTest, SliceTargetsOfMixedOrNoClassChangeNothing)
{
    SliceMapper mapper(3);
    S_TEXTURE depth[3] = {ShadowMapperTargetsTarget(5, 256, 256), ShadowMapperTargetsTarget(19, 256, 256), ShadowMapperTargetsTarget(5, 128, 128)};
    S_TEXTURE* good[3] = {&depth[0], &depth[1], &depth[2]};
    ASSERT_TRUE(mapper.SetSliceTargets(good, nullptr, 3));
    EXPECT_EQ(mapper.GetDirtyMask(), 7u);
    mapper.SetVisibleMask(5);

    S_TEXTURE colour = ShadowMapperTargetsTarget(0, 256, 256);
    S_TEXTURE noClass = ShadowMapperTargetsTarget(6, 256, 256);
    S_TEXTURE tiny = ShadowMapperTargetsTarget(5, 256, 2);
    struct Case {
        const char* name;
        S_TEXTURE* targets[3];
        uint32_t count;
    } cases[] = {
        {"mixed classes", {&depth[0], &colour, &depth[2]}, 3},
        {"format 6", {&noClass, &noClass, &noClass}, 3},
        {"a slice below 3 texels", {&depth[0], &tiny, &depth[2]}, 3},
        {"a missing slice", {&depth[0], nullptr, &depth[2]}, 3},
        {"more slices than the mapper has", {&depth[0], &depth[1], &depth[2]}, 4},
        {"no slices", {&depth[0], &depth[1], &depth[2]}, 0},
    };
    for (const Case& c : cases) {
        const uint16_t sampler = colour.sampler0;
        EXPECT_FALSE(mapper.SetSliceTargets(c.targets, nullptr, c.count)) << c.name;
        EXPECT_EQ(mapper.GetSliceTarget(1), &depth[1]) << c.name;
        EXPECT_EQ(mapper.GetTargetFormatClass(), 5) << c.name;
        EXPECT_EQ(mapper.GetDirtyMask(), 7u) << c.name;
        EXPECT_EQ(mapper.GetVisibleMask(), 5u) << c.name;
        EXPECT_EQ(colour.sampler0, sampler) << c.name;
    }
}

TEST(ShadowMapperTargetsTest, ASliceWithoutCastersIsClearedOnceThenSkipped)
{
    SliceMapper mapper(2);
    bool clear = false;
    bool draw = false;
    EXPECT_FALSE(mapper.TakeSlice(0, &clear, &draw)) << "no target";
    S_TEXTURE depth = ShadowMapperTargetsTarget(5, 64, 64);
    ASSERT_TRUE(mapper.SetTarget(&depth, nullptr));
    EXPECT_FALSE(mapper.TakeSlice(2, &clear, &draw)) << "beyond the slices";

    // Frame 1: no casters. The dirty slice is cleared but not drawn.
    ASSERT_TRUE(mapper.TakeSlice(0, &clear, &draw));
    EXPECT_TRUE(clear);
    EXPECT_FALSE(draw);
    // Frame 2: still none. Neither cleared nor drawn.
    ASSERT_TRUE(mapper.TakeSlice(0, &clear, &draw));
    EXPECT_FALSE(clear);
    EXPECT_FALSE(draw);
    // Casters return: drawn without a clear, and the slice stays dirty for
    // the frame they leave.
    mapper.SetVisibleMask(1);
    ASSERT_TRUE(mapper.TakeSlice(0, &clear, &draw));
    EXPECT_FALSE(clear);
    EXPECT_TRUE(draw);
    mapper.SetVisibleMask(0);
    ASSERT_TRUE(mapper.TakeSlice(0, &clear, &draw));
    EXPECT_TRUE(clear);
    EXPECT_FALSE(draw);

    // Keeping the slices: a new target leaves the masks as they were.
    mapper.SetVisibleMask(2);
    const uint32_t dirty = mapper.GetDirtyMask();
    S_TEXTURE other = ShadowMapperTargetsTarget(5, 32, 32);
    ASSERT_TRUE(mapper.SetTargetKeepViews(&other, nullptr));
    EXPECT_EQ(mapper.GetDirtyMask(), dirty);
    EXPECT_EQ(mapper.GetVisibleMask(), 2u);
    ASSERT_TRUE(mapper.SetTarget(&other, nullptr));
    EXPECT_EQ(mapper.GetDirtyMask(), 3u);
    EXPECT_EQ(mapper.GetVisibleMask(), 0u);
}

float BiasValue(CShaderParameterSet* settings, int element)
{
    const int32_t row = settings->FindParameter("sbias");
    float value[4];
    std::memcpy(value, settings->Records()[row].value, sizeof value);
    return value[element];
}

TEST(ShadowMapperTargetsTest, BiasParametersReachTheSettingsRow)
{
    testsupport::RecordingAllocator allocator;
    CLSPShadowMapper* mapper = CLSPShadowMapper::Create(&allocator);
    ASSERT_NE(mapper, nullptr);
    CShaderParameterSet* settings = mapper->GetSettings();
    settings->m_dirtyMask = 0;

    // Automatic bias off (world bias -1) or a zero depth scale: row untouched.
    mapper->SetLightDepthScale(-0.01f);
    EXPECT_FALSE(mapper->ApplyAutomaticBias());
    mapper->SetWorldBias(0.5f);
    mapper->SetLightDepthScale(0.0f);
    EXPECT_FALSE(mapper->ApplyAutomaticBias());
    EXPECT_EQ(BiasValue(settings, 1), 0.0f);
    EXPECT_EQ(settings->m_dirtyMask, 0u);

    mapper->SetLightDepthScale(-0.01f);
    EXPECT_TRUE(mapper->ApplyAutomaticBias());
    EXPECT_FLOAT_EQ(BiasValue(settings, 1), 50.0f);
    EXPECT_NE(settings->m_dirtyMask, 0u);

    // New slope and minimum biases wait for the next target.
    mapper->SetBiasParameters(3.0f, 0.25f);
    EXPECT_EQ(BiasValue(settings, 0), 0.5f);
    S_TEXTURE depth = ShadowMapperTargetsTarget(5, 64, 64);
    ASSERT_TRUE(mapper->SetTarget(&depth, nullptr));
    EXPECT_EQ(BiasValue(settings, 0), 1.5f);
    EXPECT_EQ(BiasValue(settings, 1), 0.25f);
    EXPECT_EQ(BiasValue(settings, 2), 1.0f);
    EXPECT_EQ(BiasValue(settings, 3), 0.8f);
    EXPECT_EQ(ShadowAlphaReference(BiasValue(settings, 3)), 204);
    mapper->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ShadowMapperTargetsTest, LightSizeGivesTwoAxesAcrossTheLight)
{
    struct Case {
        const char* name;
        int32_t kind;
        Math::Vector4 axis;
    } cases[] = {
        {"parallel", kShadowLightParallel, {0.6f, -0.8f, 0, 0}},
        {"spot", kShadowLightSpot, {0, 0, 1, 0}},
        {"point", kShadowLightPoint, {0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        SliceMapper mapper(1);
        mapper.ShadowView().lightKind = c.kind;
        mapper.ShadowView().lightVector = c.kind == kShadowLightParallel ? c.axis : Math::Vector4{5, 5, 5, 1};
        mapper.ShadowView().spotDirection = c.kind == kShadowLightSpot ? c.axis : Math::Vector4{1, 0, 0, 0};
        mapper.SetLightSize(2.0f);
        EXPECT_FLOAT_EQ(mapper.GetLightSizeParameter(), 0.006f) << c.name;
        const Math::Vector4& light = mapper.GetLightAxis();
        EXPECT_EQ(light.x, c.axis.x) << c.name;
        EXPECT_EQ(light.y, c.axis.y) << c.name;
        EXPECT_EQ(light.z, c.axis.z) << c.name;
        auto dot = [](const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
        const Math::Vector4& u = mapper.GetSamplingAxis(0);
        const Math::Vector4& v = mapper.GetSamplingAxis(1);
        EXPECT_NEAR(dot(u, c.axis), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(dot(v, c.axis), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(dot(u, v), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(dot(u, u), 4.0f, 1e-4f) << c.name;
        EXPECT_NEAR(dot(v, v), 4.0f, 1e-4f) << c.name;
    }
}

}  // namespace
}  // namespace qmgl
