// The hair and wet skin shaders: their parameter tables, the hair constants
// set at initialisation, the wet vector uploaded only after a setter, and
// the drop shadow terms with their floor.
#include "graphics/shader/classes/hair_skin_wet_shaders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;

template <class T>
struct ClassRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    T* shader = nullptr;
    explicit ClassRig(const char* name)
    {
        rig.Load(accessorytest::MinimalSpec());
        shader = gameshadertest::Create<T>(rig, name);
        EXPECT_NE(shader, nullptr);
    }
    ~ClassRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
};

void HairSkinWetShadersExpectVector(const Math::Vector4& v, float x, float y, float z, float w, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}

TEST(HairSkinWetShaders, ParametersAndHairConstants)
{
    using qmgl::kParameterFloat, qmgl::kParameterFloat2, qmgl::kParameterFloat3, qmgl::kParameterFloat4;
    // One device at a time: the three classes share one rig.
    ClassRig<Graphics::CTarq5HairShader> hair("Graphics::ShaderExtension<Graphics::CTarq5HairShader>");
    ASSERT_NE(hair.shader, nullptr);
    struct Held {
        qmgl::CShader* shader;
        ~Held() { if (shader != nullptr) shader->ReleaseReference(); }
        qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
    };
    Held wet{gameshadertest::Create<Graphics::HairWet00Shader>(hair.rig, "Graphics::ShaderExtension<Graphics::HairWet00Shader>")};
    Held skin{gameshadertest::Create<Graphics::CTarq5SkinWet00Shader>(
        hair.rig, "Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>")};
    ASSERT_NE(wet.shader, nullptr);
    ASSERT_NE(skin.shader, nullptr);
    gameshadertest::ExpectParameters(Graphics::CTarq5HairShader::GetParameterRange(), hair.Set(),
                                     {{0, "clSp2", kParameterFloat4, 2, 0}, {1, "spShif", kParameterFloat2, 2, 0}});
    gameshadertest::ExpectParameters(Graphics::HairWet00Shader::GetParameterRange(), wet.Set(),
                                     {{0, "clSp2", kParameterFloat4, 2, 0},
                                      {1, "clSp2Wet", kParameterFloat4, 2, 0},
                                      {2, "spShif", kParameterFloat2, 2, 0},
                                      {3, "vWetParam", kParameterFloat4, 2, 0},
                                      {4, "cSpecWet", kParameterFloat4, 2, 0}});
    gameshadertest::ExpectParameters(Graphics::CTarq5SkinWet00Shader::GetParameterRange(), skin.Set(),
                                     {{0, "vDropColor", kParameterFloat4, 2, 0},
                                      {2, "vDropSpecular", kParameterFloat4, 2, 0},
                                      {3, "vDropSdwColorScale", kParameterFloat4, 2, 0},
                                      {4, "vDropSdwColorBias", kParameterFloat3, 2, 0},
                                      {5, "vMtrDropSpecular", kParameterFloat4, 0, 0},
                                      {6, "vUIWetRate", kParameterFloat, 0, 0},
                                      {9, "vUIDropSpecColor", kParameterFloat3, 0, 0},
                                      {12, "vUIDropRoughFresnel", kParameterFloat, 0, 0}});
    HairSkinWetShadersExpectVector(gameshadertest::Vector(hair.Set(), 0), 1, 1, 1, 5);
    EXPECT_FLOAT_EQ(gameshadertest::Vector(hair.Set(), 1).y, 0.7f);
    HairSkinWetShadersExpectVector(gameshadertest::Vector(wet.Set(), 0), 0.4f, 0.4f, 0.4f, 250);
    HairSkinWetShadersExpectVector(gameshadertest::Vector(wet.Set(), 1), 0.78f, 0.7f, 0.6f, 250);
    EXPECT_FLOAT_EQ(gameshadertest::Vector(wet.Set(), 2).x, -0.11f);
    HairSkinWetShadersExpectVector(gameshadertest::Vector(wet.Set(), 4), 1, 0.93f, 0.84f, 600);
}

TEST(HairSkinWetShaders, WetVectorIsUploadedOnlyAfterASetter)
{
    ClassRig<Graphics::HairWet00Shader> wet("Graphics::ShaderExtension<Graphics::HairWet00Shader>");
    ASSERT_NE(wet.shader, nullptr);
    qmgl::CShaderParameterSet* set = wet.Set();
    wet.shader->ApplyParameters();
    HairSkinWetShadersExpectVector(gameshadertest::Vector(set, 3), 1, 1, 1, 0);
    EXPECT_FALSE(wet.shader->IsWetDirty());
    set->m_dirtyMask = 0;
    set->SetVector4(3, 9, 9, 9, 9);  // written over by someone else
    set->m_dirtyMask = 0;
    wet.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({3}), 0u) << "no setter, no upload";
    wet.shader->SetWetRate(0.5f);
    wet.shader->SetWetColor(0.25f, 0.5f, 0.75f);
    wet.shader->ApplyParameters();
    EXPECT_NE(set->m_dirtyMask & Bits({3}), 0u);
    HairSkinWetShadersExpectVector(gameshadertest::Vector(set, 3), 0.25f, 0.5f, 0.75f, 0.5f);
    set->m_dirtyMask = 0;
    wet.shader->SetWetRate(0.5f);
    wet.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({3}), 0u) << "an unchanged value marks nothing";
}

TEST(HairSkinWetShaders, DropShadowTermsFollowDensityAndColour)
{
    const float floor = 1.0f / 65536.0f;
    struct Case {
        const char* name;
        float density;
        Math::Vector4 color;
        float wetRate;
        float f;  // the red channel's mix
    } cases[] = {
        {"density 0", 0.0f, {0.3f, 0.6f, 0.9f, 0}, 0.8f, 1.0f},
        {"black at density 1", 1.0f, {0, 0, 0, 0}, 0.8f, 0.25f},
        {"mix at or below 0", 1.0f, {-1.0f / 3.0f, 0, 0, 0}, 1.0f, floor},
        {"mix below 0", 2.0f, {0, 0, 0, 0}, 1.0f, floor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassRig<Graphics::CTarq5SkinWet00Shader> skin("Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>");
        ASSERT_NE(skin.shader, nullptr);
        qmgl::CShaderParameterSet* set = skin.Set();
        skin.shader->dropShadowDensity = c.density;
        skin.shader->dropColor = c.color;
        skin.shader->dropWetRate = c.wetRate;
        skin.shader->ApplyParameters();
        const float s = (c.f * c.f + 1.0f) / (2.0f * c.f) * c.wetRate;
        const Math::Vector4 scale = gameshadertest::Vector(set, 3);
        EXPECT_TRUE(std::isfinite(scale.x));
        EXPECT_NEAR(scale.x, s, s * 1e-5f);
        EXPECT_EQ(scale.w, c.wetRate);
        EXPECT_NEAR(gameshadertest::Vector(set, 4).x, 1.0f - s, std::fabs(s) * 1e-5f + 1e-6f);
        if (c.density == 0.0f) {
            HairSkinWetShadersExpectVector(scale, c.wetRate, c.wetRate, c.wetRate, c.wetRate);
        }
        if (c.f == 0.25f) {
            EXPECT_NEAR(scale.x, 2.125f * c.wetRate, 1e-6f);
        }
        HairSkinWetShadersExpectVector(gameshadertest::Vector(set, 2), 1, 1, 1, 128);
        set->m_dirtyMask = 0;
        skin.shader->ApplyParameters();
        EXPECT_EQ(set->m_dirtyMask & Bits({0, 1, 2, 3, 4}), 0u) << "a second upload marks nothing";
    }
}

}  // namespace
