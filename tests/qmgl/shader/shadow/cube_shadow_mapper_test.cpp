// The cube mapper on device cube textures: targets only through
// SetCubeTarget, the face (or all-face) view it pushes, the pending and
// visible masks, the clear of a face without casters, the caster state it
// sets and restores, the colour cube with its companion depth buffer, cube
// arrays and their slice check, and the receivers' constants.
#include "qmgl/shader/shadow/cube_shadow_mapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace shadertest;

// The slice rig with the cube settings set and the cube textures it made.
struct CubeRig {
    SliceRig rig;
    CShaderParameterSet* settings = nullptr;
    std::vector<CTextureObject*> cubes;

    CubeRig()
    {
        settings = CShaderParameterSet::Create(&rig.allocator, CCubeShadowMapper::GetSettingsTable(), 0);
        EXPECT_NE(settings, nullptr);
    }
    ~CubeRig()
    {
        for (CTextureObject* cube : cubes)
            cube->ReleaseReference();
        settings->Release();
    }
    CTextureObject* Cube(int32_t format, int32_t count = 0, int32_t mips = 1)
    {
        CCubeTexture* cube = count > 0 ? rig.Device().CreateCubeRenderTargetArray(16, count, mips, format, 0, false)
                                       : rig.Device().CreateCubeRenderTarget(16, mips, format, 0, false);
        EXPECT_NE(cube, nullptr);
        if (cube != nullptr)
            cubes.push_back(cube);
        return cube;
    }
    Math::Vector4 Setting(const char* name)
    {
        Math::Vector4 v{};
        std::memcpy(&v, CShaderParameterSet::ValueData(settings->Records()[settings->FindParameter(name)]), sizeof v);
        return v;
    }
};

TEST(CubeShadowMapper, TargetsComeOnlyThroughSetCubeTarget)
{
    CubeRig c;
    CCubeShadowMapper mapper(&c.rig.allocator, c.settings);
    EXPECT_EQ(mapper.GetDirtyMask(), 0x1000003Fu);
    S_TEXTURE record{};
    record.width = record.height = 16;
    record.packed = PackTextureDescription(kDepthFormat, kTextureKindCube, 1, false);
    EXPECT_FALSE(mapper.SetTarget(&record, nullptr));
    EXPECT_FALSE(mapper.SetTargetSlice(&record, 0));
    EXPECT_EQ(mapper.GetCubeTarget(), nullptr);
    EXPECT_EQ(mapper.GetSliceTarget(0), nullptr);

    struct Case {
        int32_t format;
        int32_t formatClass;
    } cases[] = {{0, 0}, {10, 0}, {2, 3}, {23, 3}, {5, 5}, {21, 5}, {32, 5}, {79, 5}, {6, INT32_MAX}, {24, INT32_MAX}};
    for (const Case& k : cases)
        EXPECT_EQ(CubeTargetFormatClass(k.format), k.formatClass) << "format " << k.format;

    CTextureObject* cube = c.Cube(kDepthFormat);
    mapper.SetVisibleMask(5);
    ASSERT_TRUE(mapper.SetCubeTarget(cube, nullptr));
    EXPECT_EQ(mapper.GetDirtyMask(), 0x1000003Fu);
    EXPECT_EQ(mapper.GetVisibleMask(), 0u);
    EXPECT_EQ(mapper.GetSelectedCube(), -1);
    EXPECT_EQ(cube->GetReferenceCount(), 2);
    EXPECT_EQ(cube->Record().sampler0 & 0x1400u, 0x1400u) << "a depth cube samples as depth";
    // A plain 2D texture is no cube target.
    EXPECT_FALSE(mapper.SetCubeTarget(c.rig.Target(kDepthFormat), nullptr));
    EXPECT_EQ(mapper.GetCubeTarget(), cube);
}

TEST(CubeShadowMapper, PendingAndVisibleFacesDecideClearAndDraw)
{
    CubeRig c;
    CGraphicsDevice& device = c.rig.Device();
    CCubeShadowMapper mapper(&c.rig.allocator, c.settings);
    CTextureObject* cube = c.Cube(kDepthFormat);
    ASSERT_TRUE(mapper.SetCubeTarget(cube, nullptr));
    mapper.SetVisibleMask(0x01);
    mapper.SetLightVector({1, 2, 3, 40});
    const int32_t stackTop = device.GetTargetStackTop();
    c.rig.recorded.Take();

    // Face 1 is pending but has no casters: pushed, cleared, popped, false.
    EXPECT_FALSE(mapper.BeginView(&device, 1));
    std::vector<DecodedCommand> commands = c.rig.recorded.Take();
    std::vector<DecodedCommand> pushes = c.rig.Of(DL_PUSH_TARGETS, commands);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(ClearFlagsOf(pushes[0]), 0x30u) << "depth and stencil only";
    ASSERT_EQ(c.rig.Of(DL_POP_TARGETS, commands).size(), 1u);
    EXPECT_EQ(c.rig.Of(DL_POP_TARGETS, commands)[0].payload[0], 0x40000000u);
    EXPECT_EQ(mapper.GetDirtyMask() & 0x3Fu, 0x3Du) << "face 1 is no longer pending";
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);
    // Neither pending nor visible now: nothing at all.
    EXPECT_FALSE(mapper.BeginView(&device, 1));
    EXPECT_TRUE(c.rig.recorded.Take().empty());

    // Face 0 is visible: drawn into its own view with the caster bias.
    device.SetDepthBias(0.25f, 0.5f);
    c.rig.recorded.Take();
    ASSERT_TRUE(mapper.BeginView(&device, 0));
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), cube->GetRenderTarget(0));
    EXPECT_TRUE(device.IsDepthBiasEnabled());
    EXPECT_EQ(device.GetDepthBiasSlope(), 1.0f) << "2 x sbias.x";
    EXPECT_EQ(c.Setting("vLit").w, 40.0f);
    EXPECT_EQ(mapper.GetDirtyMask() & 0x3Fu, 0x3Du) << "a drawn face stays pending while visible";
    mapper.EndView(&device);
    EXPECT_FALSE(device.IsDepthBiasEnabled()) << "the command-34 state comes back";
    EXPECT_EQ(device.GetDepthBiasSlope(), 0.25f);
    EXPECT_EQ(device.GetDepthBiasConstant(), 0.5f);
    EXPECT_EQ(device.GetTargetStackTop(), stackTop);
    EXPECT_FALSE(mapper.BeginView(&device, 6)) << "there is no seventh face";
}

TEST(CubeShadowMapper, AllFacesAtOnceUseTheWholeCubeViewOfTheSelectedCube)
{
    CubeRig c;
    CGraphicsDevice& device = c.rig.Device();
    CCubeShadowMapper mapper(&c.rig.allocator, c.settings);
    // Two cubes of two mips: views (face + 6 s) x 2, then (12 + s) x 2.
    CTextureObject* array = c.Cube(kDepthFormat, 2, 2);
    EXPECT_FALSE(mapper.SetCubeTargetSlice(array, 2, nullptr)) << "no third cube";
    EXPECT_EQ(mapper.GetCubeTarget(), nullptr);
    ASSERT_TRUE(mapper.SetCubeTargetSlice(array, 1, nullptr));
    EXPECT_EQ(mapper.GetSelectedCube(), 1);
    mapper.SetVisibleMask(0x3F);
    ASSERT_TRUE(mapper.BeginView(&device, kAllCubeFacesPass));
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), array->GetRenderTarget((12 + 1) * 2));
    int32_t flags = 0;
    std::memcpy(&flags, CShaderParameterSet::ValueData(c.settings->Records()[c.settings->FindParameter("nMfFlg")]), 4);
    EXPECT_EQ(flags, 63);
    const S_SHADER_PARAMETER& matrices = c.settings->Records()[c.settings->FindParameter("mMfW2P")];
    EXPECT_EQ(CShaderParameterSet::ValueData(matrices), reinterpret_cast<const uint8_t*>(&mapper.GetFaceMatrix(0)));
    mapper.EndView(&device);
    ASSERT_TRUE(mapper.BeginView(&device, 3));
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), array->GetRenderTarget((3 + 6) * 2));
    mapper.EndView(&device);
}

TEST(CubeShadowMapper, AColourCubeDrawsWithItsCompanionAsDepthBuffer)
{
    CubeRig c;
    CGraphicsDevice& device = c.rig.Device();
    CCubeShadowMapper mapper(&c.rig.allocator, c.settings);
    CTextureObject* cube = c.Cube(kColourFormat);
    CTexture* depth = c.rig.Device().CreateRenderTarget(16, 16, 1, kDepthFormat, 0, false);
    ASSERT_NE(depth, nullptr);
    c.rig.textures.push_back(depth);
    ASSERT_TRUE(mapper.SetCubeTarget(cube, depth));
    EXPECT_EQ(cube->Record().sampler0 & 0x1400u, 0u);
    mapper.SetCompareSampling(true);
    EXPECT_EQ(cube->Record().sampler0 & 0x1400u, 0x1400u);
    mapper.SetVisibleMask(0x04);
    c.rig.recorded.Take();
    ASSERT_TRUE(mapper.BeginView(&device, 2));
    EXPECT_EQ(device.CGraphicsContext::GetRenderTarget(0), cube->GetRenderTarget(2));
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), depth->GetRenderTarget(0));
    const std::vector<DecodedCommand> pushes = c.rig.Of(DL_PUSH_TARGETS, c.rig.recorded.Take());
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].payload[1], 0xFFFFFFFFu);
    EXPECT_EQ(mapper.GetDirtyMask() & kCubeTargetClearBit, kCubeTargetClearBit);
    mapper.EndView(&device);
    EXPECT_EQ(c.rig.Of(DL_POP_TARGETS, c.rig.recorded.Take()).back().payload[0], 1u);
}

TEST(CubeShadowMapper, CastersNarrowTheFacesAndReceiversGetTheLightRows)
{
    CubeRig c;
    CCubeShadowMapper mapper(&c.rig.allocator, c.settings);
    ASSERT_TRUE(mapper.SetCubeTarget(c.Cube(kDepthFormat), nullptr));
    mapper.ShadowView().lightKind = kShadowLightParallel;
    EXPECT_FALSE(mapper.ResetBounds()) << "a parallel light has no cube";
    mapper.ShadowView().lightKind = kShadowLightPoint;
    ASSERT_TRUE(mapper.ResetBounds());
    EXPECT_EQ(mapper.GetCasterTest(kShadowLightPoint, nullptr, 1), nullptr) << "no receiver faces yet";
    CCubeShadowVolume& volume = mapper.Volume();
    volume.lightPosition = {0, 0, 0, 1};
    volume.AddReceiverPoint({-10, -10, -10, 1});
    volume.AddReceiverPoint({10, 10, 10, 1});
    volume.ClipToRange(20.0f);
    ShadowObjectTest caster = mapper.GetCasterTest(kShadowLightPoint, nullptr, 1);
    ASSERT_NE(caster, nullptr);
    Math::Matrix44 box{};
    box.r[0] = {1, 0, 0, 0};
    box.r[1] = {0, 1, 0, 0};
    box.r[2] = {0, 0, 1, 0};
    box.r[3] = {5, 0, 0, 1};
    EXPECT_EQ(caster(&mapper, box), 0x01u) << "only the +X face";
    ASSERT_NE(mapper.GetReceiverTest(kShadowLightPoint), nullptr);
    mapper.UpdateViews();
    EXPECT_EQ(mapper.GetVisibleMask(), 0x01u);

    mapper.SetLightVector({0, 0, 0, 20});
    CRenderContext* context = c.rig.context;
    mapper.WriteCubeReceiverParameters(context);
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
    Math::Vector4 size{};
    std::memcpy(&size, CShaderParameterSet::ValueData(shading.Records()[27]), sizeof size);
    EXPECT_EQ(size.z, 16.0f);
    EXPECT_EQ(shading.Records()[34].elementCount, 2u);
    shading.m_dirtyMask = 0;
    context->GetSet(kSetTransform)->m_dirtyMask = 0;
    for (int i = 0; i < 100; ++i)
        mapper.WriteCubeReceiverParameters(context);
    EXPECT_EQ(shading.m_dirtyMask, 0u) << "identical receivers write nothing";
    EXPECT_EQ(context->GetSet(kSetTransform)->m_dirtyMask, 0u);
}

TEST(CubeShadowMapper, ShadowWordEightGetsTheFadeRowsLightIndexAndFilterTexture)
{
    CubeRig c;
    CCubeShadowMapper mapper(&c.rig.allocator, c.settings);
    mapper.ShadowView().lightKind = kShadowLightPoint;
    mapper.SetLightSize(5.0f);  // the fade distance
    mapper.SetRange(3.0f);
    mapper.SetFilterSampleCount(7);
    CTexture* filter = c.rig.Target(kColourFormat, 8);
    mapper.SetFilterTexture(&filter->Record());
    CRenderContext* context = c.rig.context;
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);

    struct Case {
        const char* name;
        uint8_t present;
        int32_t filterMode;
        int32_t option;
        float lightRange;
        bool rows;       // the fade rows and the light index are written
        float fade;      // z of the third row
        bool texture;    // the filter texture goes to pixel slot 15
    } cases[] = {
        {"word 8", 1, 8, 0, 20.0f, true, 0.25f, false},
        {"word 8, option 2", 1, 8, 2, 20.0f, true, 0.25f, true},
        {"a light without range fades nowhere", 1, 8, 0, 0.0f, true, 0.0f, false},
        {"another word", 1, 5, 2, 20.0f, false, 0.0f, false},
        {"settings not present", 0, 8, 2, 20.0f, false, 0.0f, false},
    };
    for (const Case& k : cases) {
        S_SHADOW_RECEIVER_SETTINGS settings;
        settings.present = k.present;
        settings.filterMode = k.filterMode;
        settings.option = k.option;
        mapper.SetLightVector({0, 0, 0, k.lightRange});
        Math::Vector4 elsewhere[3] = {};
        ASSERT_TRUE(shading.SetArrayPointer(29, elsewhere, sizeof elsewhere));
        const int32_t none = -1;
        shading.SetFloatVector(23, kParameterInt, &none);
        c.rig.Device().SetPixelTexture(15, nullptr);
        c.rig.recorded.Take();
        context->m_filterSampleCount = -1;
        mapper.WriteCubeReceiverParameters(context, &settings);
        EXPECT_EQ(context->m_filterSampleCount, k.rows ? 7 : -1) << k.name << ": the render context keeps the count";

        const uint8_t* bound = CShaderParameterSet::ValueData(shading.Records()[29]);
        int32_t index = 0;
        std::memcpy(&index, shading.Records()[23].value, sizeof index);
        if (k.rows) {
            ASSERT_EQ(bound, reinterpret_cast<const uint8_t*>(mapper.GetFilterRows())) << k.name;
            EXPECT_EQ(shading.Records()[29].elementCount, 3u) << k.name;
            const Math::Vector4* rows = mapper.GetFilterRows();
            for (uint32_t i = 0; i < 2; ++i) {
                const Math::Vector4& axis = mapper.GetSamplingAxis(i);
                EXPECT_EQ((std::vector<float>{rows[i].x, rows[i].y, rows[i].z, rows[i].w}),
                          (std::vector<float>{axis.x, axis.y, axis.z, axis.w}))
                    << k.name << ": fade plane " << i << " as it stands";
            }
            EXPECT_EQ((std::vector<float>{rows[2].x, rows[2].y, rows[2].z, rows[2].w}),
                      (std::vector<float>{0.0f, 0.0f, k.fade, 0.0f}))
                << k.name;
            EXPECT_EQ(index, 7) << k.name;
        } else {
            EXPECT_EQ(bound, reinterpret_cast<const uint8_t*>(elsewhere)) << k.name;
            EXPECT_EQ(index, -1) << k.name;
        }
        uint32_t slot15 = 0;
        for (const DecodedCommand& command : c.rig.Of(DL_SET_TEXTURE, c.rig.recorded.Take()))
            slot15 += command.slot == 15 ? 1u : 0u;
        EXPECT_EQ(slot15, k.texture ? 1u : 0u) << k.name;
    }
}

}  // namespace
