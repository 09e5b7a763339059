// The water surface shader: its parameter table, the fog slope and the edge
// ramps it uploads, the variation Begin picks from its textures (a missing
// block fails Begin), and the two screen-space matrices.
#include "graphics/shader/classes/water_surface_shader.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/shader/classes/pass_state_override.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;
using Surface = Graphics::CTarq5WaterSuf00Shader;
constexpr const char* kSurfaceName = "Graphics::ShaderExtension<Graphics::CTarq5WaterSuf00Shader>";

struct SurfaceRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Surface* shader = nullptr;
    explicit SurfaceRig(const std::vector<std::vector<int32_t>>& blocks = {{0, 0, 0}})
    {
        rig.Load(gameshadertest::StateBlocksSpec(blocks, 3));
        shader = gameshadertest::Create<Surface>(rig, kSurfaceName);
        EXPECT_NE(shader, nullptr);
    }
    ~SurfaceRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
};

void WaterSurfaceShaderExpectVector(const Math::Vector4& v, float x, float y, float z, float w, float tolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}

TEST(WaterSurfaceShader, ParametersHaveTheirNamesIndicesTypesAndStages)
{
    using qmgl::kParameterFloat, qmgl::kParameterFloat2, qmgl::kParameterFloat3, qmgl::kParameterFloat4;
    SurfaceRig s;
    ASSERT_NE(s.shader, nullptr);
    gameshadertest::ExpectParameters(Surface::GetParameterRange(), s.Set(),
                                     {{0, "wtW2T", kParameterFloat4, 3, 4},
                                      {1, "wtW2E", kParameterFloat4, 3, 3},
                                      {2, "vRefractAmpDampParam", kParameterFloat4, 2, 0},
                                      {5, "vBuildViewDepthParam", kParameterFloat4, 2, 0},
                                      {6, "wtAmp", kParameterFloat4, 2, 0},
                                      {8, "wtF1", kParameterFloat4, 2, 0},
                                      {9, "vRefractColorMatrix", kParameterFloat4, 2, 3},
                                      {10, "vReflectColorMatrix", kParameterFloat4, 2, 3},
                                      {11, "vWaterFogColor", kParameterFloat3, 2, 0},
                                      {12, "vWaterFogRateParam", kParameterFloat2, 2, 0},
                                      {13, "vMtrWaterFogColor", kParameterFloat3, 0, 0},
                                      {14, "vMtrWaterFogDist", kParameterFloat2, 0, 0},
                                      {15, "vUIRefractDefomScale", kParameterFloat, 0, 0},
                                      {17, "vUIRefractColorContrast", kParameterFloat3, 0, 0},
                                      {22, "vUIReflectColorSt", kParameterFloat, 0, 0},
                                      {26, "vUIReflectColorBias", kParameterFloat3, 0, 0}});
}

TEST(WaterSurfaceShader, FogSlopeAndRampsAreUploadedOnce)
{
    struct Case {
        float d0, d1, k, offset;
    } cases[] = {{10, 30, 0.05f, -0.5f}, {5, 5, 838.8608f, -4194.304f}, {5, 5.001f, 838.8608f, -4194.304f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d1);
        SurfaceRig s;
        ASSERT_NE(s.shader, nullptr);
        qmgl::CShaderParameterSet* set = s.Set();
        const float distances[2] = {c.d0, c.d1};
        set->SetFloatVector(14, qmgl::kParameterFloat2, distances);
        set->SetVector3(13, 0.1f, 0.2f, 0.3f);
        s.shader->ApplyParameters();
        const Math::Vector4 rate = gameshadertest::Vector(set, 12);
        EXPECT_NEAR(rate.x, c.k, 1e-3f);
        EXPECT_NEAR(rate.y, c.offset, 1e-2f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 11), 0.1f, 0.2f, 0.3f, gameshadertest::Vector(set, 11).w, 0.0f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 2), -4.4444f, -2.5f, 2.2222f, 1.25f, 1e-4f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 3), -4.4444f, -2.5f, 2.2222f, 1.25f, 1e-4f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 4), -14.2222f, -8.0f, 7.1111f, 4.0f, 1e-3f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 6), 0.3f, 0.0f, 0.3f, 0.0f, 0.0f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 7), 0, 0, 0, -0.9f, 0.0f);
        WaterSurfaceShaderExpectVector(gameshadertest::Vector(set, 8), 0, 0, 0, -0.1f, 0.0f);
        set->m_dirtyMask = 0;
        s.shader->ApplyParameters();
        EXPECT_EQ(set->m_dirtyMask & Bits({2, 3, 4, 5, 6, 7, 8, 11, 12}), 0u) << "a second upload marks nothing";
    }
}

TEST(WaterSurfaceShader, BeginPicksTheVariationOfItsTextures)
{
    SurfaceRig s({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}});
    ASSERT_NE(s.shader, nullptr);
    qmgl::S_TEXTURE ripple{}, depth{}, refraction{}, reflection{};
    s.shader->rippleTexture = &ripple;
    ASSERT_TRUE(s.shader->Begin());
    EXPECT_EQ(s.shader->GetOptionIndex(qmgl::kOptionStateBlock), 1u) << "words (1, 0, 0)";
    s.shader->End();
    s.shader->linearDepthTexture = &depth;
    ASSERT_TRUE(s.shader->Begin());
    EXPECT_EQ(s.shader->GetOptionIndex(qmgl::kOptionStateBlock), 1u) << "depth without refraction";
    s.shader->End();
    s.shader->refractionTexture = &refraction;
    s.shader->reflectionTexture = &reflection;
    ASSERT_TRUE(s.shader->Begin());
    EXPECT_EQ(s.shader->GetOptionIndex(qmgl::kOptionStateBlock), 2u);
    s.shader->End();
    s.shader->rippleTexture = nullptr;
    EXPECT_FALSE(s.shader->Begin()) << "no block (0, 1, 1)";
    EXPECT_EQ(qmgl::GetStateWord(*s.shader, true, 0), 1) << "the pending block went back to the current one";
    EXPECT_EQ(s.shader->GetOptionIndex(qmgl::kOptionStateBlock), 2u);
}

TEST(WaterSurfaceShader, ScreenMatricesFollowTheirMappings)
{
    SurfaceRig s;
    ASSERT_NE(s.shader, nullptr);
    const Math::Matrix44 viewProjection = {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 1}, {1, 2, 3, 2}}};
    s.shader->SetWorldToEye(viewProjection);
    EXPECT_EQ(s.shader->GetWorldToEye().r[2].z, 1.0f) << "no reflection: identity kept";
    EXPECT_EQ(s.shader->GetWorldToEye().r[2].w, 0.0f);
    qmgl::S_TEXTURE reflection{};
    s.shader->reflectionTexture = &reflection;
    s.shader->SetWorldToEye(viewProjection);
    // Row 3 (1, 2, 3, 2) maps to (0.5 + 1, -1 + 1, 3, 2): column 3 of the transpose.
    const Math::Matrix44& eye = s.shader->GetWorldToEye();
    EXPECT_EQ(eye.r[0].w, 1.5f);
    EXPECT_EQ(eye.r[1].w, 0.0f);
    EXPECT_EQ(eye.r[2].w, 2.0f) << "the third row is the fourth";
    EXPECT_EQ(eye.r[3].w, 2.0f);
    EXPECT_EQ(eye.r[2].z, 1.0f);

    s.shader->SetWorldToTexture(viewProjection);
    const Math::Matrix44& texture = s.shader->GetWorldToTexture();
    EXPECT_EQ(texture.r[0].w, 0.5f * 1 + 2 * 0.5f);
    EXPECT_EQ(texture.r[1].y, -2.0f);
    EXPECT_EQ(texture.r[2].w, 3.0f) << "z keeps its scale 1 and gains no offset";
    s.shader->ApplyParameters();
    const Math::Matrix44 uploaded = gameshadertest::Matrix(s.Set(), 0);
    EXPECT_EQ(uploaded.r[0].w, texture.r[0].w);
    EXPECT_EQ(gameshadertest::Vector(s.Set(), 1).w, 1.5f);
}

}  // namespace
