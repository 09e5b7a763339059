// The wet cloth shader: its parameter table, the five blend constants of
// the wet values, and the layer variant chosen from the material flags
// (the other two flags are ignored without the triple layer).
#include "graphics/shader/classes/cloth_wet_shader.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/frame/render_state.h"
#include "graphics/shader/state_accessories.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/classes/pass_state_override.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;
using Cloth = Graphics::CTarq5ClothWet01Shader;
constexpr const char* kClothName = "Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>";

struct ClothRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Cloth* shader = nullptr;
    explicit ClothRig(const std::vector<std::vector<int32_t>>& blocks = {{0, 0, 0}})
    {
        rig.Load(gameshadertest::StateBlocksSpec(blocks, 3));
        shader = gameshadertest::Create<Cloth>(rig, kClothName);
        EXPECT_NE(shader, nullptr);
    }
    ~ClothRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
    void Flags(int32_t t, int32_t s, int32_t n) const
    {
        const int32_t values[3] = {t, s, n};
        for (int32_t k = 0; k < 3; ++k)
            Set()->SetConstant(5 + k, qmgl::kParameterInt, 1, &values[k]);
    }
};

void ClothWetShaderExpectVector(const Math::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(ClothWetShader, ParametersHaveTheirNamesIndicesTypesAndStages)
{
    using qmgl::kParameterFloat, qmgl::kParameterFloat4, qmgl::kParameterInt;
    ClothRig c;
    ASSERT_NE(c.shader, nullptr);
    gameshadertest::ExpectParameters(Cloth::GetParameterRange(), c.Set(),
                                     {{0, "vWetBlendRate", kParameterFloat4, 2, 0},
                                      {1, "vWetLy0BlendColor", kParameterFloat4, 2, 0},
                                      {4, "vWetLy1_2BlendColor", kParameterFloat4, 2, 0},
                                      {5, "bTripleLayerFlag", kParameterInt, 0, 0},
                                      {7, "bNmlMapTripleLayerFlag", kParameterInt, 0, 0},
                                      {8, "iSegmentID", kParameterInt, 0, 0},
                                      {9, "fUIWetRate", kParameterFloat, 0, 0},
                                      {10, "vUICursedColorRate", kParameterFloat4, 0, 0},
                                      {11, "fUICursedRate", kParameterFloat, 0, 0}});
}

TEST(ClothWetShader, BlendConstantsFollowTheWetValues)
{
    struct Case {
        float w, c;
        Math::Vector4 k;
        Math::Vector4 rate, layer0, layer1, layer2;
    } cases[] = {
        {0.0f, 0.5f, {0.2f, 0.4f, 0.6f, 0}, {1, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1.0f, 0.0f, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {0.5f, 0.25f, {0.2f, 0.4f, 0.6f, 0}, {0.5f, 0.375f, 0.125f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},
         {0.4f, 0.3f, 0.2f, 0.5f}, {0.1f, 0.2f, 0.3f, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.w);
        ClothRig c;
        ASSERT_NE(c.shader, nullptr);
        c.shader->wetRate = k.w;
        c.shader->cursedRate = k.c;
        c.shader->cursedColorRate = k.k;
        c.shader->ApplyParameters();
        qmgl::CShaderParameterSet* set = c.Set();
        ClothWetShaderExpectVector(gameshadertest::Vector(set, 0), k.rate.x, k.rate.y, k.rate.z, k.rate.w);
        ClothWetShaderExpectVector(gameshadertest::Vector(set, 1), k.layer0.x, k.layer0.y, k.layer0.z, k.layer0.w);
        ClothWetShaderExpectVector(gameshadertest::Vector(set, 2), k.layer1.x, k.layer1.y, k.layer1.z, k.layer1.w);
        ClothWetShaderExpectVector(gameshadertest::Vector(set, 3), k.layer2.x, k.layer2.y, k.layer2.z, k.layer2.w);
        ClothWetShaderExpectVector(gameshadertest::Vector(set, 4), k.w, k.w, k.w, k.w);
        set->m_dirtyMask = 0;
        c.shader->ApplyParameters();
        EXPECT_EQ(set->m_dirtyMask & Bits({0, 1, 2, 3, 4}), 0u) << "unchanged wet values mark nothing";
    }
}

TEST(ClothWetShader, LayerVariantFollowsTheMaterialFlags)
{
    ClothRig c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}});
    ASSERT_NE(c.shader, nullptr);
    struct Case {
        int32_t t, s, n;
        uint32_t block;
    } cases[] = {{0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 0, 2}, {1, 1, 1, 3}, {0, 0, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.t << k.s << k.n);
        c.Flags(k.t, k.s, k.n);
        c.shader->ApplyParameters();
        EXPECT_EQ(c.shader->GetOptionIndex(qmgl::kOptionStateBlock), k.block);
        EXPECT_EQ(qmgl::GetStateWord(*c.shader, true, 1), k.t != 0 ? k.s : 0);
    }
    // (1, 0, 1) matches no block: the draw goes on with the block it had.
    c.Flags(1, 0, 1);
    c.shader->ApplyParameters();
    EXPECT_EQ(c.shader->GetOptionIndex(qmgl::kOptionStateBlock), 0u);
    const int32_t a[3] = {1, 1, 0};
    const int32_t b[4] = {1, 1, 0, 7};
    EXPECT_TRUE(c.shader->IsStateBlockEqual(a, b)) << "words past the third are not compared";
}

// A wet-cloth package whose material values lie past the accessories'
// tables: blend type 7 and cull mode 3 keep the current state.
TEST(ClothWetShader, OutOfTableMaterialStatesKeepTheCurrentState)
{
    qmgl::CShaderAccessoryRegistryScope creators;
    Graphics::GetResetCullAccessoryCreator();
    Graphics::GetFieldBlendAccessoryCreator();
    ShaderRig rig;
    testsupport::ShaderFileSpec spec = gameshadertest::StateBlocksSpec({{0, 0, 0}}, 3);
    spec.accessories = {accessorytest::Entry("ResetCull"), accessorytest::Entry("FieldBlend")};
    rig.Load(spec);
    Cloth* shader = gameshadertest::Create<Cloth>(rig, kClothName);
    ASSERT_NE(shader, nullptr);
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t blendType = 7;
    const int32_t cullMode = 3;
    ASSERT_GE(set->FindParameter("nUIBlendType"), 0);
    ASSERT_GE(set->FindParameter("nUICullMode"), 0);
    set->SetFloatVector(set->FindParameter("nUIBlendType"), qmgl::kParameterInt, &blendType);
    set->SetFloatVector(set->FindParameter("nUICullMode"), qmgl::kParameterInt, &cullMode);
    qmgl::CGraphicsDevice* device = rig.Device();
    Graphics::SetBlendModeAll(device, 0x00000001);
    Graphics::SetCullMode(device, 2);
    const uint32_t cull = device->GetCullMode();
    ASSERT_TRUE(shader->Begin());
    shader->ApplyParameters();
    EXPECT_EQ(device->GetBlendFunction(0), 0x00000001u);
    EXPECT_EQ(device->GetCullMode(), cull);
    shader->End();
    EXPECT_EQ(device->GetBlendFunction(0), 0x00000001u);
    EXPECT_EQ(device->GetCullMode(), cull);
    shader->ReleaseReference();
}

}  // namespace
