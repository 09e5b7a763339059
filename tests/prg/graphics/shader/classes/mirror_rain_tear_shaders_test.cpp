// The mirror, rain and tear shaders: their parameters, the mirror's shared
// pass and projective matrix, the rain's exclusion table, what a repeated
// rain upload marks and what its end unbinds, and the tear passes' blend
// words with the restore at the end.
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/frame/render_state.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;

constexpr uint8_t MirrorRainTearShadersV = 1;
constexpr uint8_t MirrorRainTearShadersP = 2;
constexpr uint8_t MirrorRainTearShadersB = 3;

template <class T>
struct MirrorRainTearShadersClassRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    T* shader = nullptr;
    explicit MirrorRainTearShadersClassRig(const char* name, uint32_t passes = 1,
                      const std::vector<testsupport::ShaderFileBinding>& bindings = {})
    {
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
        spec.passCount = passes;
        if (!bindings.empty()) {
            spec.bindingLists = {{0, bindings}};
            spec.passes[0].bindingList = 0;
        }
        spec.passes.resize(passes, spec.passes[0]);
        rig.Load(spec);
        shader = gameshadertest::Create<T>(rig, name);
        EXPECT_NE(shader, nullptr);
    }
    ~MirrorRainTearShadersClassRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
};

TEST(MirrorRainTearShaders, ParametersHaveTheirNamesIndicesTypesAndStages)
{
    using qmgl::kParameterFloat, qmgl::kParameterFloat4, qmgl::kParameterInt, qmgl::kParameterMatrix;
    gameshadertest::ExpectParameters(Graphics::MirrorShader::GetParameterRange(), nullptr,
                                     {{0, "wtW2E", kParameterFloat4, MirrorRainTearShadersB, 3}});
    gameshadertest::ExpectParameters(Graphics::CTarq5RainShader::GetParameterRange(), nullptr,
                                     {{0, "fLineWidth", kParameterFloat, MirrorRainTearShadersV, 0},
                                      {1, "iExclusiveDataCount", kParameterInt, MirrorRainTearShadersV, 0},
                                      {2, "mExclusiveData", kParameterMatrix, MirrorRainTearShadersV, 60},
                                      {3, "vConstantColor", kParameterFloat4, MirrorRainTearShadersP, 0},
                                      {4, "vMaterialColor", kParameterFloat4, MirrorRainTearShadersP, 0},
                                      {5, "vSplashConstantColor", kParameterFloat4, MirrorRainTearShadersP, 0},
                                      {6, "vSplashMaterialColor", kParameterFloat4, MirrorRainTearShadersP, 0},
                                      {7, "mW2Pt", kParameterMatrix, MirrorRainTearShadersP, 0},
                                      {8, "mP2W", kParameterMatrix, MirrorRainTearShadersP, 0},
                                      {9, "vDepthTexSize", kParameterFloat4, MirrorRainTearShadersP, 0},
                                      {10, "vRainDir", kParameterFloat4, MirrorRainTearShadersV, 0},
                                      {11, "fSplashLife", kParameterFloat, MirrorRainTearShadersV, 0},
                                      {12, "mW2V", kParameterMatrix, MirrorRainTearShadersV, 0},
                                      {13, "vSplashDistanceFade", kParameterFloat4, MirrorRainTearShadersV, 0},
                                      {14, "fSplashAdjustDensity", kParameterFloat, MirrorRainTearShadersP, 0},
                                      {15, "uSplashGenerateNum", kParameterInt, MirrorRainTearShadersB, 0},
                                      {16, "vRippleParam", kParameterFloat4, MirrorRainTearShadersB, 0},
                                      {17, "vRippleParam2", kParameterFloat4, MirrorRainTearShadersV, 0},
                                      {18, "vRippleGenerateParam", kParameterFloat4, MirrorRainTearShadersB, 0}});
    EXPECT_EQ(Graphics::TearShader::GetParameterRange()->count, 0u);
}

TEST(MirrorRainTearShaders, MirrorDrawsTheSharedPassWithItsProjectiveMatrix)
{
    MirrorRainTearShadersClassRig<Graphics::MirrorShader> m("Graphics::ShaderExtension<Graphics::MirrorShader>", 4);
    ASSERT_NE(m.shader, nullptr);
    qmgl::S_TEXTURE image{};
    Graphics::MirrorShader::SetMirrorTexture(&image);
    auto* second = gameshadertest::Create<Graphics::MirrorShader>(m.rig, "Graphics::ShaderExtension<Graphics::MirrorShader>");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Graphics::MirrorShader::GetMirrorTexture(), nullptr) << "a new mirror shader clears the shared image";
    second->ReleaseReference();

    qmgl::CShaderParameterSet* set = m.Set();
    m.shader->ApplyParameters();
    EXPECT_EQ(m.shader->GetMirrorMatrix()[0].x, 1.0f) << "without an image the rows stay";
    const Math::Matrix44 viewProjection = {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 1}, {0, 0, 3, 0}}};
    Graphics::MirrorShader::SetMirrorViewProjection(viewProjection);
    Graphics::MirrorShader::SetMirrorTexture(&image);
    set->m_dirtyMask = 0;
    m.shader->ApplyParameters();
    // Texture rows: (1, 0, 0, 0), (0, -2, 0, 0), (0.5, 0.5, 1, 1), (0, 0, 3, 0); transposed, with w as row 2.
    const Math::Vector4* rows = m.shader->GetMirrorMatrix();
    EXPECT_EQ(rows[0].x, 1.0f);
    EXPECT_EQ(rows[0].z, 0.5f);
    EXPECT_EQ(rows[1].y, -2.0f);
    EXPECT_EQ(rows[1].z, 0.5f);
    EXPECT_EQ(rows[2].z, 1.0f) << "the w row";
    EXPECT_EQ(rows[2].x, 0.0f);
    EXPECT_NE(set->m_dirtyMask & Bits({0}), 0u);
    EXPECT_EQ(gameshadertest::Vector(set, 0).x, 1.0f) << "the parameter reads the rows";
    Graphics::MirrorShader::SetMirrorPass(0);
    EXPECT_EQ(m.shader->BeginPasses(), 1);
    ASSERT_TRUE(m.shader->Begin());
    EXPECT_TRUE(m.shader->BeginPass(3));
    EXPECT_EQ(m.shader->GetCurrentPass(), 0) << "pass 3 asked, the mirror pass begun";
    m.shader->EndPass();
    Graphics::MirrorShader::SetMirrorPass(2);
    EXPECT_TRUE(m.shader->BeginPass(0));
    EXPECT_EQ(m.shader->GetCurrentPass(), 2);
    m.shader->EndPass();

    m.shader->End();
    Graphics::MirrorShader::SetMirrorTexture(nullptr);
    Graphics::MirrorShader::SetMirrorPass(0);
}

TEST(MirrorRainTearShaders, RainHoldsSixtyExclusionAreasAndSendsThemOnlyWhenThereAreAny)
{
    MirrorRainTearShadersClassRig<Graphics::CTarq5RainShader> r("Graphics::ShaderExtension<Graphics::CTarq5RainShader>");
    ASSERT_NE(r.shader, nullptr);
    qmgl::CShaderParameterSet* set = r.Set();
    EXPECT_EQ(gameshadertest::Vector(set, 13).y, 200.0f) << "defaults given at initialisation";
    EXPECT_EQ(gameshadertest::Vector(set, 10).y, -1.0f);
    r.shader->ApplyParameters();
    EXPECT_EQ(gameshadertest::Word(set, 1), 0);
    set->m_dirtyMask = 0;
    r.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask, 0u) << "no area: the table is not sent, nor anything unchanged";

    Math::Matrix44 area{};
    for (int n = 0; n < 60; ++n) {
        area.r[3].x = static_cast<float>(n);
        EXPECT_TRUE(r.shader->AddExclusiveMatrix(area)) << n;
    }
    EXPECT_FALSE(r.shader->AddExclusiveMatrix(area)) << "the 61st is refused";
    EXPECT_EQ(r.shader->GetExclusiveCount(), 60);
    r.shader->ApplyParameters();
    EXPECT_EQ(gameshadertest::Word(set, 1), 60);
    EXPECT_EQ(set->Records()[2].dirtyLength, 60);
    EXPECT_EQ(gameshadertest::Matrix(set, 2).r[3].x, 0.0f);
    set->m_dirtyMask = 0;
    r.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask, Bits({2})) << "only the area table is sent again";

    r.shader->rainWorldToTexture.r[3].y = 5.0f;
    set->m_dirtyMask = 0;
    r.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask, Bits({2, 7})) << "a rewritten member matrix is sent";
    EXPECT_EQ(gameshadertest::Matrix(set, 7).r[3].y, 5.0f);
    r.shader->ClearExclusiveMatrices();
    EXPECT_EQ(r.shader->GetExclusiveCount(), 0);
}

TEST(MirrorRainTearShaders, RainEndUnbindsOnlyWhatIsBound)
{
    MirrorRainTearShadersClassRig<Graphics::CTarq5RainShader> r("Graphics::ShaderExtension<Graphics::CTarq5RainShader>");
    ASSERT_NE(r.shader, nullptr);
    const auto vertexResourceCommands = [&] {
        int count = 0;
        for (const testsupport::DecodedCommand& c : r.rig.recorded.Take()) {
            if (c.opcode == qmgl::DL_SET_TEXTURE && (c.argument & 0xFF) == 0)
                ++count;
        }
        return count;
    };
    vertexResourceCommands();
    r.shader->UnbindRainResources();
    EXPECT_EQ(vertexResourceCommands(), 0) << "nothing bound: nothing unbound";
    qmgl::CTexture* texture = r.rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    Graphics::BindVertexResource(r.rig.Device(), 11, &texture->Record());
    Graphics::BindVertexResource(r.rig.Device(), 11, &texture->Record());
    EXPECT_EQ(vertexResourceCommands(), 1) << "the same binding is sent once";
    r.shader->UnbindRainResources();
    EXPECT_EQ(vertexResourceCommands(), 1) << "slot 11 alone is unbound";
    texture->ReleaseReference();
}

TEST(MirrorRainTearShaders, RainTexturesReachTheirSlotsAndEndClearsThem)
{
    std::vector<testsupport::ShaderFileBinding> bindings;
    const int16_t ids[] = {128, 129, 130, 131, 132, 134, 135};
    for (int16_t n = 0; n < 7; ++n)
        bindings.push_back({ids[n], -1, n, -1, "sRain" + std::to_string(n)});
    MirrorRainTearShadersClassRig<Graphics::CTarq5RainShader> r("Graphics::ShaderExtension<Graphics::CTarq5RainShader>", 1, bindings);
    ASSERT_NE(r.shader, nullptr);
    qmgl::S_TEXTURE streaks{};
    qmgl::S_TEXTURE splashes{};
    r.shader->rainTexture128 = &streaks;
    r.shader->rainResource12 = &splashes;
    ASSERT_TRUE(r.shader->Begin());
    r.shader->ApplyParameters();
    EXPECT_EQ(r.shader->GetResourceSlot(0), &streaks);
    EXPECT_EQ(r.shader->GetResourceSlot(3), &splashes) << "the slot-12 resource also takes binding 131";
    r.shader->End();
    for (uint32_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(r.shader->GetResourceSlot(slot), nullptr) << slot;
}

TEST(MirrorRainTearShaders, TearPassesSwitchBlendingAndEndRestoresIt)
{
    MirrorRainTearShadersClassRig<Graphics::TearShader> t("Graphics::ShaderExtension<Graphics::TearShader>", 3);
    ASSERT_NE(t.shader, nullptr);
    qmgl::CGraphicsDevice* device = t.rig.Device();
    const uint32_t before = device->GetBlendFunction(0);
    const auto blendWords = [&] {
        std::vector<uint32_t> words;
        for (const testsupport::DecodedCommand& c : t.rig.recorded.Take()) {
            if (c.opcode == qmgl::DL_SET_BLEND_FUNCTION) {
                EXPECT_EQ(c.argument, 0xFFu) << "all eight targets";
                words.push_back(c.payload.empty() ? 0 : c.payload[0]);
            }
        }
        return words;
    };
    blendWords();
    const Graphics::TearShaderPasses counted = Graphics::GetTearShaderPasses();
    ASSERT_TRUE(t.shader->Begin());
    EXPECT_EQ(t.shader->GetSavedBlendMode(), before);
    t.shader->BeginPass(0);
    t.shader->EndPass();
    EXPECT_EQ(blendWords(), std::vector<uint32_t>{0x554400});
    t.shader->BeginPass(0);
    t.shader->EndPass();
    EXPECT_TRUE(blendWords().empty()) << "the device already holds it";
    t.shader->BeginPass(1);
    t.shader->EndPass();
    t.shader->BeginPass(2);
    t.shader->EndPass();
    EXPECT_EQ(blendWords(), std::vector<uint32_t>{0x111100}) << "pass 2 changes nothing";
    t.shader->End();
    EXPECT_EQ(blendWords(), std::vector<uint32_t>{before});
    EXPECT_EQ(device->GetBlendFunction(0), before);
    // The run's figures count the passes by blend, pass 2 in neither.
    EXPECT_EQ(Graphics::GetTearShaderPasses().alphaBlended - counted.alphaBlended, 2u);
    EXPECT_EQ(Graphics::GetTearShaderPasses().additive - counted.additive, 1u);

    // Already additive: pass 1 and End send nothing.
    Graphics::SetBlendModeAll(device, 0x111100);
    blendWords();
    ASSERT_TRUE(t.shader->Begin());
    t.shader->BeginPass(1);
    t.shader->EndPass();
    t.shader->End();
    EXPECT_TRUE(blendWords().empty());
}

}  // namespace
