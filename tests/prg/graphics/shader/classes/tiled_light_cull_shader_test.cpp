// The tiled light-cull shader: its parameters, the light rows and sizes it
// derives, its reset values, what a repeated upload marks, and the sizes of
// 0 that keep their vectors.
#include "graphics/shader/classes/tiled_light_cull_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/shader_extension_state.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;

struct CullRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Graphics::TiledLightCullShader* shader = nullptr;
    CullRig()
    {
        rig.Load(accessorytest::MinimalSpec());
        shader = gameshadertest::Create<Graphics::TiledLightCullShader>(rig, "Graphics::TiledLightCullShader");
        EXPECT_NE(shader, nullptr);
        if (shader != nullptr)
            shader->GetOwnSet()->m_useMask = ~0ull;
    }
    ~CullRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
};

void TiledLightCullShaderExpectVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}

TEST(TiledLightCullShader, ParametersHaveTheirNamesIndicesTypesAndStages)
{
    using qmgl::kParameterFloat4, qmgl::kParameterInt, qmgl::kParameterMatrix;
    CullRig c;
    ASSERT_NE(c.shader, nullptr);
    gameshadertest::ExpectParameters(Graphics::TiledLightCullShader::GetParameterRange(), c.Set(),
                                     {{0, "vTexOffset", kParameterFloat4, 2, 0},
                                      {1, "vSP2T", kParameterFloat4, 2, 0},
                                      {2, "vSP2P", kParameterFloat4, 2, 0},
                                      {3, "mV2P", kParameterMatrix, 2, 0},
                                      {4, "mP2V", kParameterMatrix, 2, 0},
                                      {5, "vPointLightArrays", kParameterFloat4, 2, 32},
                                      {6, "vSpotLightPosArrays", kParameterFloat4, 2, 32},
                                      {7, "vSpotLightDirArrays", kParameterFloat4, 2, 32},
                                      {8, "vFLPos", kParameterFloat4, 2, 0},
                                      {9, "vFLDir", kParameterFloat4, 2, 0},
                                      {10, "uPointLightNum", kParameterInt, 2, 0},
                                      {11, "uSpotLightNum", kParameterInt, 2, 0},
                                      {12, "vConvertDepthRange", kParameterFloat4, 2, 0},
                                      {13, "vFrameBufferSizeWithTileSize", kParameterFloat4, 2, 0}});
}

TEST(TiledLightCullShader, LightRowsAndSizes)
{
    CullRig c;
    ASSERT_NE(c.shader, nullptr);
    c.shader->SetViewportSize(1920, 1080);
    c.shader->ApplyParameters();
    TiledLightCullShaderExpectVector(gameshadertest::Vector(c.Set(), 13), 1280, 720, 0, 0, "the reset frame-buffer size");

    const Math::Vector4 spot[6] = {{1, 2, 3, 1}, {0, 0, 1, 0}, {1, 1, 1, 1}, {}, {0, 10, 0, 0},
                                   {0, 0, std::numbers::pi_v<float> / 2, 0}};
    EXPECT_TRUE(c.shader->SetSpotLight(spot, 5));
    EXPECT_FALSE(c.shader->SetSpotLight(spot, 32));
    TiledLightCullShaderExpectVector(c.shader->GetSpotLightPosition(5), 1, 2, 3, 10, "cone pi/2, far 10");
    TiledLightCullShaderExpectVector(c.shader->GetSpotLightDirection(5), 0, 0, 1, 10, "direction and far");
    const Math::Vector4 point[4] = {{4, 5, 6, 1}, {}, {}, {0.5f, 12, 0, 0}};
    EXPECT_TRUE(c.shader->SetPointLight(point, 31));
    EXPECT_FALSE(c.shader->SetPointLight(point, -1));
    TiledLightCullShaderExpectVector(c.shader->GetPointLight(31), 4, 5, 6, 12, "position and range");

    c.shader->SetFrameBufferSize(1920, 1080);
    c.shader->SetTileSize(16, 16);
    c.shader->inputWidth = 640;
    c.shader->inputHeight = 360;
    c.shader->pointLightCount = 40;
    c.shader->ApplyParameters();
    TiledLightCullShaderExpectVector(gameshadertest::Vector(c.Set(), 13), 1920, 1080, 16, 16, "frame-buffer and tile size");
    TiledLightCullShaderExpectVector(gameshadertest::Vector(c.Set(), 0), 1.0f / 640, 1.0f / 360, 1.0f / 1280, 1.0f / 720, "input");
    EXPECT_EQ(gameshadertest::Word(c.Set(), 10), 32) << "counts are clamped to the rows";
    EXPECT_EQ(c.Set()->Records()[6].dirtyLength, 32) << "every row goes up";

    c.shader->ResetParameters();
    c.shader->ApplyParameters();
    TiledLightCullShaderExpectVector(gameshadertest::Vector(c.Set(), 13), 1280, 720, 0, 0, "after a reset");
    TiledLightCullShaderExpectVector(c.shader->GetSpotLightPosition(5), 0, 0, 0, 0, "rows cleared");
}

TEST(TiledLightCullShader, ASecondIdenticalUploadMarksOnlyTheLightArrays)
{
    CullRig c;
    ASSERT_NE(c.shader, nullptr);
    c.shader->SetViewportSize(1280, 720);
    c.shader->inputWidth = 80;
    c.shader->inputHeight = 45;
    c.shader->ApplyParameters();
    c.Set()->m_dirtyMask = 0;
    c.shader->ApplyParameters();
    EXPECT_EQ(c.Set()->m_dirtyMask, Bits({5, 6, 7}));
}

TEST(TiledLightCullShader, ZeroSizesKeepTheirVectorsAndAreCounted)
{
    CullRig c;
    ASSERT_NE(c.shader, nullptr);
    c.shader->SetViewportSize(200, 100);
    c.shader->inputWidth = 20;
    c.shader->inputHeight = 10;
    c.shader->ApplyParameters();
    EXPECT_EQ(c.shader->GetSkippedDivisions(), 0u);
    c.shader->SetViewportSize(0, 100);
    c.shader->inputWidth = 0;
    c.shader->ApplyParameters();
    EXPECT_EQ(c.shader->GetSkippedDivisions(), 2u);
    TiledLightCullShaderExpectVector(gameshadertest::Vector(c.Set(), 2), 0.01f, -0.02f, -1, 1, "screen to projection kept");
    TiledLightCullShaderExpectVector(gameshadertest::Vector(c.Set(), 0), 0.05f, 0.1f, 0.025f, 0.05f, "input offsets kept");
    EXPECT_TRUE(std::isfinite(gameshadertest::Vector(c.Set(), 1).x));
}

}  // namespace
