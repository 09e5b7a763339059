#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/model/light_view.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_records.h"
#include "../shader/shader_test_rig.h"

namespace qmgl {
namespace {

using testsupport::ShaderFileSpec;

ShaderFileSpec KeySpec(const std::vector<uint32_t>& keys)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"scale", 0}})};
    spec.optionCounts[kOptionVariation] = static_cast<uint32_t>(keys.size());
    spec.optionTables[kOptionVariation] = testsupport::OptionTableBytes(keys);
    spec.passes.assign(keys.size(), {0, -1});
    return spec;
}

struct TerrainRendererRig {
    shadertest::ShaderRig shaders;
    CBlendMapTerrainShader* shader = nullptr;

    explicit TerrainRendererRig(const std::vector<uint32_t>& keys)
    {
        if (shaders.Load(KeySpec(keys)) != nullptr)
            shader = shaders.Make<CBlendMapTerrainShader>(&kBlendMapTerrainParameters);
    }
    ~TerrainRendererRig()
    {
        if (shader != nullptr) {
            shader->SetLayers(nullptr, nullptr, nullptr);
            for (uint32_t slot = 0; slot < kTerrainTextureSlots; ++slot)
                shader->SetTerrainTexture(slot, nullptr);
            shader->ReleaseReference();
        }
    }
    std::vector<float> Own(int32_t index) const
    {
        const auto* value = reinterpret_cast<const float*>(shader->GetOwnSet()->Records()[index].value);
        return {value[0], value[1], value[2], value[3]};
    }
};

S_TERRAIN_LAYER Layer(int16_t texture, float a, float b, uint8_t flags = 0, int16_t second = -1)
{
    S_TERRAIN_LAYER layer{};
    layer.texture = texture;
    layer.secondTexture = second;
    layer.flags = flags;
    layer.values[0] = a;
    layer.values[1] = b;
    for (int i = 0; i < 4; ++i)
        layer.constant[i] = static_cast<float>(texture * 10 + i);
    return layer;
}

S_TERRAIN_DRAW_RANGE Range(std::vector<uint8_t> layers, uint8_t flags = 0, uint16_t variation = 0)
{
    S_TERRAIN_DRAW_RANGE range{};
    range.variation = variation;
    range.flags = flags;
    range.layerCount = static_cast<uint8_t>(layers.size());
    for (size_t i = 0; i < layers.size() && i < kTerrainMaxRangeLayers; ++i)
        range.layers[i] = layers[i];
    return range;
}

TEST(BlendMapTerrainRenderer, LayerValuesBecomeTexSizeAndHeightmapScale)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    ASSERT_NE(rig.shader->GetOwnSet(), nullptr);
    const S_TERRAIN_LAYER layers[3] = {Layer(0, 1, 2), Layer(1, 3, 4), Layer(2, 5, 6)};
    const S_TERRAIN_LAYER_EX extensions[3] = {{{7, 8}}, {{9, 10}}, {{11, 12}}};
    rig.shader->SetLayers(nullptr, layers, extensions);
    rig.shader->BeginTerrainPass(nullptr, kTerrainDrawMain, 0);
    const S_TERRAIN_PATCH_PARAM patch{};
    rig.shader->SetDrawRange(Range({0, 1, 2}), patch);
    rig.shader->ApplyParameters();
    EXPECT_EQ(rig.Own(kTerrainParamTexSize0), (std::vector<float>{1, 2, 4, 3}));
    EXPECT_EQ(rig.Own(kTerrainParamTexSize1), (std::vector<float>{5, 6, 0, 0}));
    EXPECT_EQ(rig.Own(kTerrainParamHeightmapScale), (std::vector<float>{7, 8, 9, 10}));

    // A range of one layer leaves nothing of the others behind.
    rig.shader->SetDrawRange(Range({1}), patch);
    rig.shader->ApplyParameters();
    EXPECT_EQ(rig.Own(kTerrainParamTexSize0), (std::vector<float>{3, 4, 0, 0}));
    EXPECT_EQ(rig.Own(kTerrainParamTexSize1), (std::vector<float>{0, 0, 0, 0}));
}

TEST(BlendMapTerrainRenderer, PatchesAndMorphPlanesSetTheirParameters)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    S_TERRAIN_PATCH_PARAM patch{};
    patch.values[0] = 0.5f;
    patch.values[1] = 0.25f;
    for (int i = 0; i < 4; ++i) {
        patch.vector1[i] = static_cast<float>(10 + i);
        patch.vector2[i] = static_cast<float>(20 + i);
    }
    Math::Matrix44 world{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, 6, 8, 1}}};
    rig.shader->BeginTerrain();
    rig.shader->SetPatch(patch, world, 3.0f, 1.0f);
    EXPECT_EQ(rig.Own(kTerrainParamScale), (std::vector<float>{3, 0.5f, 3, 0.25f}));
    EXPECT_EQ(rig.Own(kTerrainParamTexSizeFar), (std::vector<float>{10, 11, 12, 13}));
    EXPECT_EQ(rig.Own(kTerrainParamBlendMapSize), (std::vector<float>{20, 21, 22, 23}));
    // The light transform is the inverse of the first patch's world matrix.
    EXPECT_FLOAT_EQ(rig.shader->GetLightTransform().r[0].x, 0.5f);
    EXPECT_FLOAT_EQ(rig.shader->GetLightTransform().r[3].z, -4.0f);
    Math::Matrix44 other{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    rig.shader->SetPatch(patch, other, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(rig.shader->GetLightTransform().r[0].x, 0.5f) << "kept until the next BeginTerrain";
    rig.shader->SetMorph(Math::Vector4{1, 2, 3, 4}, 5);
    EXPECT_EQ(rig.Own(kTerrainParamMorphRange), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(rig.shader->GetPatchLevel(), 5u);
}

TEST(BlendMapTerrainRenderer, StateBlocksDifferByTheirFirstWord)
{
    shadertest::ShaderRig shaders;
    ShaderFileSpec spec = KeySpec({0x10000000});
    spec.stateBlockSize = 8;
    spec.optionCounts[kOptionStateBlock] = 1;
    spec.optionTables[kOptionStateBlock].assign(8, 0);
    ASSERT_NE(shaders.Load(spec), nullptr);
    auto* shader = shaders.Make<CBlendMapTerrainShader>(&kBlendMapTerrainParameters);
    const uint32_t a[2] = {1, 2}, b[2] = {1, 3}, c[2] = {4, 2};
    EXPECT_TRUE(shader->IsStateBlockEqual(a, b)) << "only the first word counts";
    EXPECT_FALSE(shader->IsStateBlockEqual(a, c));
    shader->ReleaseReference();
}

TEST(BlendMapTerrainRenderer, TheShadowShaderKeepsScaleAndMorphPlane)
{
    shadertest::ShaderRig shaders;
    ASSERT_NE(shaders.Load(KeySpec({0x10000000})), nullptr);
    bool ok = false;
    auto* shadow = shaders.Make<CBlendMapTerrainShadowMapShader>(&kBlendMapTerrainShadowParameters, {}, &ok);
    ASSERT_NE(shadow->GetOwnSet(), nullptr);
    EXPECT_EQ(shadow->GetOwnSet()->GetParameterCount(), 2);
    EXPECT_EQ(shadow->GetOwnSet()->FindParameter("gMrpRng"), 1);
    S_TERRAIN_PATCH_PARAM patch{};
    patch.values[0] = 0.5f;
    patch.values[1] = 0.25f;
    ITerrainRenderer& renderer = *shadow;
    renderer.SetPatch(patch, Math::Matrix44{}, 3.0f, 1.0f);
    renderer.SetMorph(Math::Vector4{1, 2, 3, 4}, 2);
    auto own = [&](int32_t index) {
        const auto* value = reinterpret_cast<const float*>(shadow->GetOwnSet()->Records()[index].value);
        return std::vector<float>{value[0], value[1], value[2], value[3]};
    };
    EXPECT_EQ(own(0), (std::vector<float>{3, 0.5f, 3, 0.25f}));
    EXPECT_EQ(own(1), (std::vector<float>{1, 2, 3, 4}));
    shadow->ReleaseReference();
}

TEST(BlendMapTerrainRenderer, AlternativeRangesDropTheDetailBitOnlyForAPositiveNearDistance)
{
    // Index 1 has the detail bit; index 2 is the same key without it.
    TerrainRendererRig rig({0x10000000, 0x9020, 0x1020});
    ASSERT_NE(rig.shader, nullptr);
    const S_TERRAIN_PATCH_PARAM patch{};
    const Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    struct Case {
        float nearDistance;
        uint8_t flags;
        int32_t forced;
        uint32_t expected;
    } cases[] = {
        {12.5f, kTerrainRangeAlternative, -1, 2},
        {-3.0f, kTerrainRangeAlternative, -1, 1},
        {12.5f, 0, -1, 1},
        {12.5f, kTerrainRangeAlternative, 0, 0},
    };
    for (const Case& c : cases) {
        rig.shader->SelectVariation(0);
        rig.shader->SetForcedVariation(c.forced);
        rig.shader->SetPatch(patch, world, 1.0f, c.nearDistance);
        rig.shader->SetDrawRange(Range({}, c.flags, 1), patch);
        EXPECT_EQ(rig.shader->GetOptionIndex(kOptionVariation), c.expected)
            << "near " << c.nearDistance << ", flags " << int{c.flags} << ", forced " << c.forced;
    }
}

TEST(BlendMapTerrainRenderer, RangesTakeTheirTexturesFromThePacks)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    shadertest::TextureSetRig layerPack(rig.shaders.Device(), 6);
    shadertest::TextureSetRig packA(rig.shaders.Device(), 4);
    shadertest::TextureSetRig packB(rig.shaders.Device(), 4);
    const S_TERRAIN_LAYER layers[3] = {Layer(0, 1, 1, kTerrainLayerSecondTexture | kTerrainLayerConstant, 3),
                                       Layer(1, 1, 1, kTerrainLayerSecondTexture, 4), Layer(9, 1, 1)};
    rig.shader->SetLayers(layerPack.set, layers, nullptr);
    rig.shader->SetTerrainTexture(kTerrainSlotPackA, packA.set);
    rig.shader->SetTerrainTexture(kTerrainSlotPackB, packB.set);
    S_TERRAIN_PATCH_PARAM patch{};
    patch.textureABase = 1;
    patch.textureBC = 2;
    S_TERRAIN_DRAW_RANGE range = Range({0, 1, 2}, kTerrainRangePackA | kTerrainRangePackB);
    range.textureA = 2;

    rig.shader->BeginTerrainPass(nullptr, kTerrainDrawMain, 0);
    rig.shader->SetDrawRange(range, patch);
    EXPECT_EQ(rig.shader->GetDrawTexture(0), layerPack.Texture(0));
    EXPECT_EQ(rig.shader->GetDrawTexture(1), layerPack.Texture(1));
    EXPECT_EQ(rig.shader->GetDrawTexture(2), nullptr) << "a texture index beyond the pack";
    EXPECT_EQ(rig.shader->GetDrawTexture(3), layerPack.Texture(3));
    EXPECT_EQ(rig.shader->GetDrawTexture(4), layerPack.Texture(4));
    EXPECT_EQ(rig.shader->GetDrawTexture(5), packA.Texture(3)) << "range index plus the patch's base";
    EXPECT_EQ(rig.shader->GetDrawTexture(7), packB.Texture(2));
    EXPECT_EQ(rig.Own(kTerrainParamSpec0), (std::vector<float>{0, 1, 2, 3}));

    // Only the second layer has a second texture: it goes to T3.
    rig.shader->SetDrawRange(Range({2, 1}), patch);
    EXPECT_EQ(rig.shader->GetDrawTexture(3), layerPack.Texture(4));
    EXPECT_EQ(rig.shader->GetDrawTexture(4), nullptr);

    // The screen-buffer pass takes pack A's texture but nothing of pack B.
    rig.shader->BeginTerrainPass(nullptr, kTerrainDrawScreenBuffer, 0);
    rig.shader->SetDrawRange(range, patch);
    EXPECT_EQ(rig.shader->GetDrawTexture(5), packA.Texture(3));
    EXPECT_EQ(rig.shader->GetDrawTexture(7), nullptr);
    EXPECT_EQ(rig.shader->GetDrawTexture(3), nullptr);
    // The shadow pass sets only the variation.
    rig.shader->BeginTerrainPass(nullptr, kTerrainDrawShadow, 0);
    rig.shader->SetDrawRange(Range({1}), patch);
    EXPECT_EQ(rig.shader->GetDrawTexture(5), packA.Texture(3));
    rig.shader->SetLayers(nullptr, nullptr, nullptr);
    for (uint32_t slot = 0; slot < kTerrainTextureSlots; ++slot)
        rig.shader->SetTerrainTexture(slot, nullptr);
}

bool SameMatrix(const Math::Matrix44& a, const Math::Matrix44& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

TEST(BlendMapTerrainRenderer, TheScreenBufferPassWritesDepthOnlyWithItsFirstRange)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    CGraphicsDevice* device = rig.shaders.Device();
    const bool alphaTest = device->IsAlphaTestEnabled();
    const uint64_t blendKey = device->GetBlendKey();
    const uint64_t depthKey = device->GetDepthStencilKey();
    const uint32_t blendFunction = device->GetBlendFunction(0);
    rig.shader->Begin();
    // The plain projection is the context's; the offset one differs from it.
    rig.shader->SetDepthOffset(0.0f);
    const Math::Matrix44 plain = rig.shaders.context->Storage().w2p;
    EXPECT_TRUE(SameMatrix(rig.shader->GetPlainViewProjection(), plain));
    rig.shader->BeginTerrainPass(device, kTerrainDrawScreenBuffer, 0);
    EXPECT_TRUE(device->IsAlphaTestEnabled());
    EXPECT_EQ(device->GetBlendFunction(0), 0x111100u);
    EXPECT_EQ(device->GetBlendFunction(7), 0x111100u);
    EXPECT_EQ(device->GetAlphaFunction(), 4u);
    EXPECT_EQ(device->GetAlphaReference(), 0u);
    const S_TERRAIN_DRAW_RANGE range{};
    struct Expected {
        bool alphaTest, blend, depthWrite, offsetProjection;
    } expected[3] = {{false, false, true, true}, {true, true, false, false}, {true, true, false, false}};
    for (uint32_t position = 0; position < 3; ++position) {
        EXPECT_TRUE(rig.shader->BeginDrawRange(device, range, position));
        EXPECT_EQ(device->IsAlphaTestEnabled(), expected[position].alphaTest) << position;
        EXPECT_EQ((device->GetBlendKey() >> blend_key::kEnable & 1) != 0, expected[position].blend) << position;
        EXPECT_EQ((device->GetDepthStencilKey() & depth_stencil_key::kDepthWrite) != 0, expected[position].depthWrite)
            << position;
        EXPECT_EQ(rig.shader->UsesOffsetProjection(), expected[position].offsetProjection) << position;
    }
    // Mode 0 switches the alpha test off and leaves ranges alone.
    rig.shader->BeginTerrainPass(device, kTerrainDrawMain, 0);
    EXPECT_FALSE(device->IsAlphaTestEnabled());
    const uint64_t blend = device->GetBlendKey();
    EXPECT_TRUE(rig.shader->BeginDrawRange(device, range, 0));
    EXPECT_EQ(device->GetBlendKey(), blend);
    // End records back what Begin found.
    rig.shader->End();
    EXPECT_EQ(device->IsAlphaTestEnabled(), alphaTest);
    EXPECT_EQ(device->GetBlendKey() >> blend_key::kEnable & 1, blendKey >> blend_key::kEnable & 1);
    EXPECT_EQ(device->GetDepthStencilKey() & depth_stencil_key::kDepthWrite, depthKey & depth_stencil_key::kDepthWrite);
    EXPECT_EQ(device->GetBlendFunction(0), blendFunction);
    EXPECT_EQ(rig.shaders.context->GetBindingTable(), nullptr);
}

TEST(BlendMapTerrainRenderer, TheDescriptionsInputFlagsChooseTheInputFormat)
{
    shadertest::ShaderRig shaders;
    ShaderFileSpec spec = KeySpec({0x10000000});
    const std::vector<S_INPUT_FORMAT_OPTION> formats = {{0, 0x0}, {0, 0x21}, {0, 0x1}};
    spec.optionCounts[kOptionInputFormat] = 3;
    spec.optionTables[kOptionInputFormat] = testsupport::OptionTableBytes(formats);
    spec.passes.assign(3, {0, -1});
    ASSERT_NE(shaders.Load(spec), nullptr);
    auto* shader = shaders.Make<CBlendMapTerrainShader>(&kBlendMapTerrainParameters);
    S_TERRAIN_DESC description{};
    description.vertexInputFlags = 0x21;
    shader->SetDescription(description);
    EXPECT_EQ(shader->GetOptionIndex(kOptionInputFormat), 1u);
    description.vertexInputFlags = 0x1;
    shader->SetDescription(description);
    EXPECT_EQ(shader->GetOptionIndex(kOptionInputFormat), 2u);
    shader->ReleaseReference();
}

TEST(BlendMapTerrainRenderer, TheMainPassSetsClipToTargetFromTheViewportAndTheSurface)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    CGraphicsDevice* device = rig.shaders.Device();
    rig.shader->BeginTerrainPass(device, kTerrainDrawMain, 0);
    EXPECT_EQ(rig.Own(kTerrainParamClipToTarget), (std::vector<float>{0, 0, 0, 0})) << "no target: nothing";
    CTexture* surface = device->CreateRenderTarget(256, 128, 1, 0, 0, false);
    ASSERT_NE(surface, nullptr);
    CRenderTarget* target = surface->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&target, 1, true, 0, 0));
    const S_VIEWPORT viewport{128, 32, 0, 0, 0.0f, 1.0f};
    device->SetViewports(1, &viewport);
    rig.shader->BeginTerrainPass(device, kTerrainDrawMain, 0);
    EXPECT_EQ(rig.Own(kTerrainParamClipToTarget), (std::vector<float>{0.25f, 0.25f, -0.125f, 0.125f}));
    device->PopRenderTargets(0);
    surface->ReleaseReference();
}

TEST(BlendMapTerrainRenderer, TheScreenBufferRunSwitchesToThePlainProjectionOnceAndKeepsIt)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    CGraphicsDevice* device = rig.shaders.Device();
    CRenderContext* context = rig.shaders.context;
    S_CAMERA camera{};
    camera.view = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
    camera.rolledView = camera.view;
    camera.projection = {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0.5f, 1}, {0, 0, 0.25f, 0}}};
    camera.viewProjection = Math::MatrixMultiply(camera.view, camera.projection);
    camera.nearPlane = 1.0f;
    camera.farPlane = 101.0f;
    S_LIGHT_VIEW view{};
    view.camera = &camera;
    context->SetView(&view);
    ASSERT_TRUE(SameMatrix(context->Storage().w2p, camera.viewProjection));

    rig.shader->Begin();
    rig.shader->SetDepthOffset(0.5f);
    const Math::Matrix44 offset = TerrainOffsetViewProjection(camera, 0.5f);
    EXPECT_TRUE(SameMatrix(rig.shader->GetOffsetViewProjection(), offset));
    EXPECT_TRUE(SameMatrix(rig.shader->GetPlainViewProjection(), camera.viewProjection));
    rig.shader->BeginTerrainPass(device, kTerrainDrawScreenBuffer, 0);
    const S_TERRAIN_DRAW_RANGE range{};
    rig.shader->BeginDrawRange(device, range, 0);
    EXPECT_TRUE(SameMatrix(context->Storage().w2p, offset)) << "the first range draws with the offset";
    for (uint32_t position = 1; position < 3; ++position) {
        rig.shader->BeginDrawRange(device, range, position);
        EXPECT_TRUE(SameMatrix(context->Storage().w2p, camera.viewProjection)) << position;
    }
    rig.shader->BeginDrawRange(device, range, 0);
    rig.shader->End();
    EXPECT_TRUE(SameMatrix(context->Storage().w2p, camera.viewProjection)) << "End puts the plain one back";
    context->ForgetView(&view);
}

TEST(BlendMapTerrainRenderer, TheDepthOffsetMovesTheProjectionsDepthTranslation)
{
    S_CAMERA camera{};
    camera.view = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
    camera.projection = {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0.5f, 1}, {0, 0, 0.25f, 0}}};
    camera.nearPlane = 1.0f;
    camera.farPlane = 101.0f;
    // 2 x 0.5 x 101 x 1 / 100 = 1.01 on the depth translation.
    const Math::Matrix44 moved = TerrainOffsetViewProjection(camera, 0.5f);
    const Math::Matrix44 plain = TerrainOffsetViewProjection(camera, 0.0f);
    EXPECT_NEAR(moved.r[3].z - plain.r[3].z, 1.01f, 1e-5f);
    EXPECT_FLOAT_EQ(plain.r[3].z, 7 * 0.5f + 0.25f);
    EXPECT_FLOAT_EQ(moved.r[3].x, plain.r[3].x);
    camera.flags = 2;
    EXPECT_NEAR(TerrainOffsetViewProjection(camera, 0.5f).r[3].z - plain.r[3].z, -1.01f, 1e-5f);
    EXPECT_FLOAT_EQ(TerrainOffsetViewProjection(camera, -1.0f).r[3].z, plain.r[3].z);
    camera.farPlane = camera.nearPlane;
    EXPECT_FLOAT_EQ(TerrainOffsetViewProjection(camera, 0.5f).r[3].z, plain.r[3].z) << "no depth range";
}

TEST(BlendMapTerrainRenderer, OlderFilesBindTheDrawTexturesToOtherInputs)
{
    struct Row {
        uint32_t texture;
        uint32_t variationClass;
        int32_t newer, older;
    } rows[] = {
        {0, 0, 1, 2},      {1, 0x2000, 2, 3}, {2, 0x1000, 3, 4},  {2, 0, -1, -1},     {3, 0, 0, 0},
        {4, 0, 5, 6},      {5, 0x7000, 4, 1}, {6, 0x2000, 7, 4},  {6, 0x3000, 7, 4},  {6, 0x4000, -1, -1},
        {7, 0x3000, 3, 5}, {7, 0x4000, 3, 5}, {7, 0x2000, -1, -1}, {8, 0, -1, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TerrainDrawTextureEntry(row.texture, false, row.variationClass), row.newer)
            << "T" << row.texture << " class " << row.variationClass;
        EXPECT_EQ(TerrainDrawTextureEntry(row.texture, true, row.variationClass), row.older)
            << "T" << row.texture << " class " << row.variationClass;
    }

    // The content version word decides: "1000" and before are older.
    for (auto [version, older] : {std::pair{0x30303030u, true}, std::pair{0x30303031u, true},
                                  std::pair{0x30303032u, false}, std::pair{0x30303033u, false}}) {
        shadertest::ShaderRig rig;
        ShaderFileSpec spec = KeySpec({0x10000000});
        spec.contentVersion = version;
        ASSERT_NE(rig.Load(spec), nullptr);
        auto* shader = rig.Make<CBlendMapTerrainShader>(&kBlendMapTerrainParameters);
        EXPECT_EQ(shader->IsOlderFile(), older) << std::hex << version;
        shader->ReleaseReference();
    }
}

std::vector<float> Row(const Math::Vector4& v)
{
    return {v.x, v.y, v.z, v.w};
}

std::vector<float> EyeParameter(CRenderContext* context)
{
    const auto* value = reinterpret_cast<const float*>(context->GetSet(kSetEye)->Records()[0].value);
    return {value[0], value[1], value[2], value[3]};
}

TEST(BlendMapTerrainRenderer, PatchesSetTheWorldMatrixAsTheObjectTransform)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    CRenderContext* context = rig.shaders.context;
    CShaderParameterSet& transform = *context->GetSet(kSetTransform);
    const S_TERRAIN_PATCH_PARAM patch{};
    const Math::Matrix44 world{{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {5, 6, 7, 1}}};
    transform.m_dirtyMask = 0;
    rig.shader->SetPatch(patch, world, 1.0f, 1.0f);
    // "mL2W" holds the matrix's columns.
    const Math::Vector4* rows = context->Storage().l2w;
    EXPECT_EQ(Row(rows[0]), (std::vector<float>{2, 0, 0, 5}));
    EXPECT_EQ(Row(rows[1]), (std::vector<float>{0, 3, 0, 6}));
    EXPECT_EQ(Row(rows[2]), (std::vector<float>{0, 0, 4, 7}));
    EXPECT_NE(transform.m_dirtyMask & CShaderParameterSet::DirtyBit(kL2W), 0u);
    transform.m_dirtyMask = 0;
    rig.shader->SetPatch(patch, world, 1.0f, 1.0f);
    EXPECT_EQ(transform.m_dirtyMask, 0u) << "the same matrix is not sent again";

    bool ok = false;
    auto* shadow = rig.shaders.Make<CBlendMapTerrainShadowMapShader>(&kBlendMapTerrainShadowParameters, {}, &ok);
    const Math::Matrix44 moved{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}}};
    static_cast<ITerrainRenderer*>(shadow)->SetPatch(patch, moved, 1.0f, 1.0f);
    EXPECT_EQ(Row(rows[0]), (std::vector<float>{1, 0, 0, -1}));
    EXPECT_EQ(Row(rows[2]), (std::vector<float>{0, 0, 1, -3}));
    EXPECT_NE(transform.m_dirtyMask & CShaderParameterSet::DirtyBit(kL2W), 0u);
    shadow->ReleaseReference();
}

// A camera looking along a rotated axis from (10, 20, 30).
S_CAMERA RotatedCamera()
{
    S_CAMERA camera{};
    camera.eye = {10, 20, 30, 1};
    // A quarter turn about y, then the eye moved to the origin.
    const Math::Matrix44 rotation{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
    Math::Matrix44 view = rotation;
    view.r[3] = {-(10 * rotation.r[0].x + 20 * rotation.r[1].x + 30 * rotation.r[2].x),
                 -(10 * rotation.r[0].y + 20 * rotation.r[1].y + 30 * rotation.r[2].y),
                 -(10 * rotation.r[0].z + 20 * rotation.r[1].z + 30 * rotation.r[2].z), 1};
    camera.view = view;
    camera.rolledView = view;
    camera.projection = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    camera.viewProjection = view;
    camera.nearPlane = 1;
    camera.farPlane = 100;
    return camera;
}

TEST(BlendMapTerrainRenderer, BeginMovesTheEyeIntoTheTerrainAndEndPutsItBack)
{
    for (const char* name : {"terrain", "terrain_L2w"}) {
        const bool worldSpace = std::strstr(name, "L2w") != nullptr;
        shadertest::ShaderRig shaders;
        ShaderFileSpec spec = KeySpec({0x10000000});
        spec.name = name;
        ASSERT_NE(shaders.Load(spec), nullptr);
        auto* shader = shaders.Make<CBlendMapTerrainShader>(&kBlendMapTerrainParameters);
        EXPECT_EQ(shader->LightsInWorldSpace(), worldSpace) << name;
        CRenderContext* context = shaders.context;
        S_CAMERA camera = RotatedCamera();
        S_LIGHT_VIEW view{};
        view.camera = &camera;
        context->SetView(&view);
        ASSERT_EQ(EyeParameter(context), (std::vector<float>{10, 20, 30, 1}));

        // Before any patch the light transform is the identity.
        shader->Begin();
        EXPECT_EQ(EyeParameter(context), (std::vector<float>{10, 20, 30, 1})) << name;
        shader->End();
        // The terrain is scaled by 2 and moved by (4, 6, 8).
        const Math::Matrix44 world{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, 6, 8, 1}}};
        shader->BeginTerrain();
        shader->SetPatch(S_TERRAIN_PATCH_PARAM{}, world, 1.0f, 1.0f);
        shader->Begin();
        EXPECT_EQ(EyeParameter(context), worldSpace ? (std::vector<float>{10, 20, 30, 1})
                                                    : (std::vector<float>{3, 7, 11, 1}))
            << name;
        shader->End();
        EXPECT_EQ(EyeParameter(context), (std::vector<float>{10, 20, 30, 1})) << name;
        context->ForgetView(&view);
        shader->ReleaseReference();
    }
}

TEST(BlendMapTerrainRenderer, NormalLocalToViewIsTheViewsInverseTimesTheLightTransform)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    CRenderContext* context = rig.shaders.context;
    S_CAMERA camera = RotatedCamera();
    S_LIGHT_VIEW view{};
    view.camera = &camera;
    context->SetView(&view);
    Math::Matrix44 inverse;
    ASSERT_TRUE(Matrix34InverseAffine(&inverse, camera.view));
    CShaderParameterSet& own = *rig.shader->GetOwnSet();
    // The parameter sends the shader's own rows.
    EXPECT_EQ(CShaderParameterSet::ValueData(own.Records()[kTerrainParamNormalL2V]),
              reinterpret_cast<const uint8_t*>(&rig.shader->GetNormalLocalToView()));
    own.m_dirtyMask = 0;
    rig.shader->Begin();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rig.shader->GetNormalLocalToView().r[i].x, inverse.r[i].x, 1e-5f) << i;
        EXPECT_NEAR(rig.shader->GetNormalLocalToView().r[i].y, inverse.r[i].y, 1e-5f) << i;
        EXPECT_NEAR(rig.shader->GetNormalLocalToView().r[i].z, inverse.r[i].z, 1e-5f) << i;
    }
    EXPECT_NE(own.m_dirtyMask & CShaderParameterSet::DirtyBit(kTerrainParamNormalL2V), 0u);
    rig.shader->End();

    // With a terrain scaled by 2 each row is carried through its inverse.
    const Math::Matrix44 world{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    rig.shader->BeginTerrain();
    rig.shader->SetPatch(S_TERRAIN_PATCH_PARAM{}, world, 1.0f, 1.0f);
    own.m_dirtyMask = 0;
    rig.shader->Begin();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(rig.shader->GetNormalLocalToView().r[i].x, inverse.r[i].x * 0.5f, 1e-5f) << i;
    EXPECT_NE(own.m_dirtyMask & CShaderParameterSet::DirtyBit(kTerrainParamNormalL2V), 0u);
    rig.shader->End();
    own.m_dirtyMask = 0;
    rig.shader->Begin();
    EXPECT_EQ(own.m_dirtyMask & CShaderParameterSet::DirtyBit(kTerrainParamNormalL2V), 0u) << "unchanged rows";
    rig.shader->End();
    context->ForgetView(&view);
}

TEST(BlendMapTerrainRenderer, EndClearsOnlyThePixelSlotsThatHoldSomething)
{
    TerrainRendererRig rig({0x10000000});
    ASSERT_NE(rig.shader, nullptr);
    CGraphicsDevice* device = rig.shaders.Device();
    shadertest::TextureSetRig pack(device, 2);
    rig.shader->Begin();
    device->SetPixelTexture(3, pack.Texture(0));
    device->SetPixelTexture(9, pack.Texture(1));
    rig.shaders.recorded.Take();
    rig.shader->End();
    std::vector<int32_t> cleared;
    for (const testsupport::DecodedCommand& command : rig.shaders.recorded.Take())
        if (command.opcode == DL_SET_TEXTURE && command.stage == kStagePixel)
            cleared.push_back(command.slot);
    EXPECT_EQ(cleared, (std::vector<int32_t>{3, 9}));
    rig.shader->Begin();
    rig.shader->End();
    for (const testsupport::DecodedCommand& command : rig.shaders.recorded.Take())
        EXPECT_NE(command.opcode, static_cast<uint32_t>(DL_SET_TEXTURE)) << "nothing left to clear";
}

TEST(BlendMapTerrainRenderer, LitVariationsSendTheLightsInTheTerrainsSpace)
{
    // Index 0 is unlit, index 1 of the lit class 0x2000.
    TerrainRendererRig rig({0x10000000, 0x2000});
    ASSERT_NE(rig.shader, nullptr);
    CRenderContext* context = rig.shaders.context;
    const Math::Vector4 directional[2] = {{0, -1, 0, 0}, {1, 1, 1, 1}};
    context->SetAdditionalDirectionalLights(1, directional);
    const Math::Matrix44 world{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, 6, 8, 1}}};
    rig.shader->BeginTerrain();
    rig.shader->SetPatch(S_TERRAIN_PATCH_PARAM{}, world, 1.0f, 1.0f);
    rig.shader->SelectVariation(1);
    rig.shader->ApplyParameters();
    EXPECT_EQ(context->GetSet(kSetLightArray)->m_dirtyMask & 0xF, 0u) << "the lights were sent";
    EXPECT_EQ(context->GetSet(kSetLight)->m_dirtyMask & 0x3F8, 0u);
    // An unlit variation leaves the lights to the base, which sends them plainly.
    context->SetAdditionalDirectionalLights(1, directional);
    rig.shader->SelectVariation(0);
    rig.shader->ApplyParameters();
    EXPECT_EQ(context->GetSet(kSetLightArray)->m_dirtyMask & 0xF, 0u);
    context->SetAdditionalDirectionalLights(0, nullptr);
}

}  // namespace
}  // namespace qmgl
