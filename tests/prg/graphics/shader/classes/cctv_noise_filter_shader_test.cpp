// The CCTV noise filter: its parameter table, the initial tuning values,
// the medium distortion against the current target's height (a zero
// period keeps the last upload), the colour source's size and the three
// texture stages.
#include "graphics/shader/classes/cctv_noise_filter_shader.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;
using Cctv = Graphics::CCTVNoiseFilterShader;

struct CctvRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Cctv* shader = nullptr;
    CctvRig()
    {
        rig.Load(accessorytest::MinimalSpec());
        shader = gameshadertest::Create<Cctv>(rig, "Graphics::CCTVNoiseFilterShader");
        EXPECT_NE(shader, nullptr);
    }
    ~CctvRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
};

void CctvNoiseFilterShaderExpectVector(const Math::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(CctvNoiseFilterShader, ParametersAndInitialValues)
{
    CctvRig c;
    ASSERT_NE(c.shader, nullptr);
    const char* names[7] = {"vColorTextureSize", "vSmallDistortionParam", "vMidiumDistortionParam0",
                            "vMidiumDistortionParam1", "vWaveDistortionParam", "vWaveOffsetParam", "vOtherParam"};
    std::vector<gameshadertest::ParameterCase> cases;
    for (int32_t k = 0; k < 7; ++k)
        cases.push_back({k, names[k], qmgl::kParameterFloat4, 2, 0});
    gameshadertest::ExpectParameters(Cctv::GetParameterRange(), c.Set(), cases);
    c.shader->ApplyParameters();
    qmgl::CShaderParameterSet* set = c.Set();
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 0), 0, 0, 0, 0);
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 1), 0.0015f, 0, 0, 0);
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 3), 0.005f, 0.04f, 0, 0);
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 6), 0.75f, 2.0f, 7.0f, 0);
    set->m_dirtyMask = 0;
    c.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({0, 1, 2, 3, 4, 5, 6}), 0u) << "a second upload marks nothing";
}

TEST(CctvNoiseFilterShader, MediumDistortionFollowsTheTargetHeight)
{
    CctvRig c;
    ASSERT_NE(c.shader, nullptr);
    qmgl::CGraphicsDevice* device = c.rig.Device();
    qmgl::CTexture* target = device->CreateRenderTarget(1280, 720, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    qmgl::CTexture* source = device->CreateRenderTarget(640, 360, 1, 0, 0, false);
    qmgl::CTexture* noise = device->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CRenderTarget* targets[1] = {target->GetRenderTarget(0)};
    ASSERT_TRUE(device->PushRenderTargets(targets, 1, true, 0, 0));
    qmgl::CShaderParameterSet* set = c.Set();

    c.shader->ApplyParameters();
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 2), 45.0f, 0.95f, 0, 0);
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 0), 0, 0, 1280, 720);  // no source yet
    EXPECT_EQ(c.shader->GetResourceSlot(0), nullptr);

    c.shader->SetColorSource(source);
    c.shader->SetStage1Texture(&noise->Record());
    c.shader->ApplyParameters();
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 0), 640, 360, 1280, 720);
    EXPECT_EQ(c.shader->GetResourceSlot(0), &source->Record());
    EXPECT_EQ(c.shader->GetResourceSlot(1), &noise->Record());
    EXPECT_EQ(c.shader->GetResourceSlot(2), nullptr);

    // A zero period keeps the last upload and counts the skip.
    c.shader->SetMidiumDistortionParam0({0, 0.5f, 0, 0});
    set->m_dirtyMask = 0;
    c.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({2}), 0u);
    CctvNoiseFilterShaderExpectVector(gameshadertest::Vector(set, 2), 45.0f, 0.95f, 0, 0);
    EXPECT_EQ(c.shader->GetSkippedDivisions(), 1u);

    c.shader->SetColorSource(nullptr);
    c.shader->ApplyParameters();
    EXPECT_EQ(c.shader->GetColorTextureSize().x, 640.0f) << "the size of the last source stays";
    device->PopRenderTargets(0);
    for (qmgl::CTexture* t : {target, source, noise})
        t->ReleaseReference();
}

}  // namespace
