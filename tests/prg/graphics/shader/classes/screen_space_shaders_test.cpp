// The full-screen step shaders: their parameters, the colour scale and the
// depth size of the gamma shader, the merge shader's target size in its
// target pass, and the constants each marks at every upload.
#include "graphics/shader/classes/screen_space_shaders.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;

// Lets a test put the merge shader into a pass without a pass loop.
class MargeProbe : public Graphics::MargeRenderTargetShader {
public:
    void EnterPass(int32_t pass) { m_currentPass = pass; }
};

TEST(ScreenSpaceShaders, ParametersHaveTheirNamesIndicesTypesAndStages)
{
    using qmgl::kParameterFloat, qmgl::kParameterFloat2, qmgl::kParameterFloat4;
    gameshadertest::ExpectParameters(Graphics::MargeRenderTargetShader::GetParameterRange(), nullptr,
                                     {{0, "vScreenSize", kParameterFloat2, 2, 0}});
    gameshadertest::ExpectParameters(Graphics::ScreenConfigShader::GetParameterRange(), nullptr,
                                     {{0, "vColorConversion", kParameterFloat4, 2, 3},
                                      {1, "clClearColor", kParameterFloat4, 2, 0},
                                      {2, "gamma", kParameterFloat, 2, 0},
                                      {3, "vSampleDepthInfo", kParameterFloat4, 2, 0}});
    gameshadertest::ExpectParameters(Graphics::ShrinkBlendShader::GetParameterRange(), nullptr,
                                     {{0, "vTexcoordOffset", kParameterFloat4, 2, 1}});
}

TEST(ScreenSpaceShaders, GammaShaderScalesColoursAndTakesTheDepthSize)
{
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    rig.Load(accessorytest::MinimalSpec());
    auto* shader = gameshadertest::Create<Graphics::ScreenConfigShader>(rig, "Graphics::ScreenConfigShader");
    ASSERT_NE(shader, nullptr);
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    const float display[4] = {0.9f, 0.2f, 1.0f, 0.0f};
    std::copy(display, display + 4, shader->displayVector);
    shader->gamma = 2.2f;
    qmgl::CTexture* depth = rig.Device()->CreateTexture2D(640, 360, 1, 1, 0);
    ASSERT_NE(depth, nullptr);
    shader->depthTexture = &depth->Record();
    shader->ApplyParameters();
    const Math::Vector4* rows = shader->GetColorConversion();
    EXPECT_FLOAT_EQ(rows[0].x, 1.1f);
    EXPECT_FLOAT_EQ(rows[1].y, 1.1f);
    EXPECT_FLOAT_EQ(rows[2].z, 1.1f);
    EXPECT_EQ(rows[0].y, 0.0f);
    EXPECT_EQ(rows[2].w, 0.0f);
    EXPECT_EQ(set->Records()[0].dirtyLength, 3) << "three rows sent";
    const Math::Vector4 info = gameshadertest::Vector(set, 3);
    EXPECT_FLOAT_EQ(info.x, 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(info.w, 2.0f / 360.0f);

    set->m_dirtyMask = 0;
    shader->depthTexture = nullptr;
    shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask, Bits({0})) << "only the colour conversion is sent again";
    EXPECT_FLOAT_EQ(gameshadertest::Vector(set, 3).x, 1.0f / 640.0f) << "no depth texture: the size stays";
    shader->ReleaseReference();
    depth->ReleaseReference();
}

TEST(ScreenSpaceShaders, ShrinkShaderSendsItsOffsetEveryTime)
{
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    rig.Load(accessorytest::MinimalSpec());
    auto* shader = gameshadertest::Create<Graphics::ShrinkBlendShader>(rig, "Graphics::ShrinkBlendShader");
    ASSERT_NE(shader, nullptr);
    shader->texcoordOffset = {0.25f, 0.5f, 0, 0};
    shader->ApplyParameters();
    EXPECT_EQ(gameshadertest::Vector(shader->GetOwnSet(), 0).y, 0.5f) << "the parameter reads the member";
    shader->GetOwnSet()->m_dirtyMask = 0;
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetOwnSet()->m_dirtyMask, Bits({0}));
    shader->ReleaseReference();
}

TEST(ScreenSpaceShaders, MergeShaderTellsItsTargetPassTheTargetSize)
{
    ShaderRig rig;
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.bindingLists = {{0, {{128, -1, 0, -1, "sSource0"}, {129, -1, 1, -1, "sSource1"}, {130, -1, 2, -1, "sTarget"}}}};
    spec.passes[0].bindingList = 0;
    rig.Load(spec);
    auto* shader = rig.Make<MargeProbe>(Graphics::MargeRenderTargetShader::GetParameterRange());
    ASSERT_NE(shader, nullptr);
    qmgl::CTexture* target = rig.Device()->CreateRenderTarget(320, 200, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    qmgl::CRenderTarget* targets[1] = {target->GetRenderTarget(0)};
    ASSERT_TRUE(rig.Device()->PushRenderTargets(targets, 1, true, 0, 0));
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    qmgl::S_TEXTURE source{};
    shader->sourceTexture1 = &source;
    shader->EnterPass(0);
    shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({0}), 0u) << "other passes send no size";
    EXPECT_EQ(shader->GetResourceSlot(1), &source);
    EXPECT_EQ(shader->GetResourceSlot(0), nullptr) << "an unset source is not written";
    shader->EnterPass(2);
    shader->ApplyParameters();
    const Math::Vector4 size = gameshadertest::Vector(set, 0);
    EXPECT_EQ(size.x, 320.0f);
    EXPECT_EQ(size.y, 200.0f);
    ASSERT_NE(shader->GetResourceSlot(2), nullptr);
    EXPECT_EQ(shader->GetResourceSlot(2)->width, 320) << "the bound target is read as a texture";
    set->m_dirtyMask = 0;
    shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask, 0u) << "an unchanged size is not sent again";
    rig.Device()->PopRenderTargets(0);
    shader->ReleaseReference();
    target->ReleaseReference();
}

}  // namespace
