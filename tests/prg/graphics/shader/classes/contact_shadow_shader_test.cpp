// The contact-shadow shader: its nine parameters, the texel constants and
// matrices of the shadow map, the source size, the blur weights (sigma 0
// keeps the last ones and is counted) and the weights marked at every upload.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;
using Contact = Graphics::ContactShadowShader;

struct ContactRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Contact* shader = nullptr;
    ContactRig()
    {
        rig.Load(accessorytest::MinimalSpec());
        shader = gameshadertest::Create<Contact>(rig, "Graphics::ContactShadowShader");
        EXPECT_NE(shader, nullptr);
    }
    ~ContactRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
    int32_t Index(const char* name) const { return Set()->FindParameter(name); }
};

TEST(ContactShadowShader, NineParametersWithTheirInitialValuesAndPointerBoundMatrices)
{
    ContactRig c;
    ASSERT_NE(c.shader, nullptr);
    const int32_t first = static_cast<int32_t>(Contact::GetParameterRange()->firstIndex);
    gameshadertest::ExpectParameters(Contact::GetParameterRange(), c.Set(),
                                     {{first + 0, "mP2W", qmgl::kParameterMatrix, 2, 0},
                                      {first + 1, "mWorldToContactShadow", qmgl::kParameterMatrix, 2, 0},
                                      {first + 2, "mContactShadowP2W", qmgl::kParameterMatrix, 2, 0},
                                      {first + 3, "csmSM", qmgl::kParameterFloat4, 2, 0},
                                      {first + 4, "csmSM2", qmgl::kParameterFloat4, 2, 0},
                                      {first + 5, "fShadowAlpha", qmgl::kParameterFloat, 2, 0},
                                      {first + 6, "vContactShadowTextureSize", qmgl::kParameterFloat4, 2, 0},
                                      {first + 7, "vLightDir", qmgl::kParameterFloat4, 2, 0},
                                      {first + 8, "fBlurWeightArray", qmgl::kParameterFloat, 2, 4}});
    EXPECT_EQ(c.shader->shadowAlpha, 1.0f);
    EXPECT_EQ(c.shader->blurSigma, 4.0f);
    EXPECT_EQ(c.shader->lightDirection.y, -1.0f);
    EXPECT_EQ(c.shader->worldToContactShadow.r[2].z, 1.0f) << "identity";
    for (const qmgl::S_TEXTURE* t : c.shader->stageTextures)
        EXPECT_EQ(t, nullptr);
    // Parameters 1 and 8 read the fields themselves.
    EXPECT_EQ(qmgl::CShaderParameterSet::ValueData(c.Set()->Records()[c.Index("mWorldToContactShadow")]),
              reinterpret_cast<const uint8_t*>(&c.shader->worldToContactShadow));
    EXPECT_EQ(qmgl::CShaderParameterSet::ValueData(c.Set()->Records()[c.Index("fBlurWeightArray")]),
              reinterpret_cast<const uint8_t*>(c.shader->blurWeights));
}

TEST(ContactShadowShader, BlurWeightsForSigmaFourAndOneAndSigmaZeroKeepsTheLast)
{
    ContactRig c;
    ASSERT_NE(c.shader, nullptr);
    struct Case {
        float sigma;
        float w[4];
    };
    const Case cases[] = {{4.0f, {0.26874f, 0.24469f, 0.20930f, 0.27727f}},
                          {1.0f, {0.34600f, 0.07720f, 0.00634f, 0.57046f}}};
    for (const Case& k : cases) {
        c.shader->SetBlurSigma(k.sigma);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.shader->blurWeights[i], k.w[i], 1e-5f) << k.sigma << " " << i;
    }
    c.shader->SetBlurSigma(0.0f);
    EXPECT_EQ(c.shader->GetSkippedDivisions(), 1u);
    EXPECT_NEAR(c.shader->blurWeights[3], 0.57046f, 1e-5f) << "sigma 1's weights stay";
    EXPECT_EQ(c.shader->blurSigma, 1.0f);
    for (float w : c.shader->blurWeights)
        EXPECT_TRUE(std::isfinite(w));
}

TEST(ContactShadowShader, TheShadowMapGivesTexelConstantsAndBothMatrices)
{
    ContactRig c;
    ASSERT_NE(c.shader, nullptr);
    qmgl::CTexture* map = c.rig.Device()->CreateRenderTarget(512, 512, 1, 0, 0, false);
    ASSERT_NE(map, nullptr);
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{2, 0, 0, 0};
    m.r[1] = Math::Vector4{0, 4, 0, 0};
    m.r[2] = Math::Vector4{0, 0, 0.5f, 0};
    m.r[3] = Math::Vector4{1, -2, 0.25f, 1};
    c.shader->SetShadowMap(map, m);
    EXPECT_EQ(c.shader->stageTextures[1], &map->Record());
    const Math::Vector4 t1 = c.shader->texelConstants1;
    const Math::Vector4 t2 = c.shader->texelConstants2;
    EXPECT_FLOAT_EQ(t1.x, 1.0f / 512);
    EXPECT_FLOAT_EQ(t1.z, 512.0f);
    EXPECT_FLOAT_EQ(t2.x, -1.5f / 512);
    EXPECT_FLOAT_EQ(t2.w, 2.0f / 512);
    // A world point p: p x M in clip space, then to texture space (u = 0.5x +
    // 0.5w, v = -0.5y + 0.5w); the uploaded matrix is transposed, so its row
    // j dotted with p gives component j.
    const float p[4] = {0.5f, 0.25f, 3.0f, 1.0f};
    const float clip[4] = {p[0] * 2 + 1, p[1] * 4 - 2, p[2] * 0.5f + 0.25f, 1.0f};
    const float want[4] = {0.5f * clip[0] + 0.5f * clip[3], -0.5f * clip[1] + 0.5f * clip[3], clip[2], clip[3]};
    const Math::Matrix44& w = c.shader->worldToContactShadow;
    const Math::Vector4* rows = w.r;
    for (int j = 0; j < 4; ++j) {
        const float got = rows[j].x * p[0] + rows[j].y * p[1] + rows[j].z * p[2] + rows[j].w * p[3];
        EXPECT_FLOAT_EQ(got, want[j]) << j;
    }
    // The projection-to-world is the inverse, transposed: it brings clip back to p.
    const Math::Matrix44& back = c.shader->contactShadowProjectionToWorld;
    for (int j = 0; j < 3; ++j) {
        const float got = back.r[j].x * clip[0] + back.r[j].y * clip[1] + back.r[j].z * clip[2] + back.r[j].w;
        EXPECT_NEAR(got, p[j], 1e-5f) << j;
    }

    qmgl::CTexture* source = c.rig.Device()->CreateRenderTarget(320, 180, 1, 0, 0, false);
    ASSERT_NE(source, nullptr);
    c.shader->SetSourceTexture(source);
    EXPECT_EQ(c.shader->stageTextures[2], &source->Record());
    EXPECT_FLOAT_EQ(c.shader->sourceTextureSize.x, 1.0f / 320);
    EXPECT_FLOAT_EQ(c.shader->sourceTextureSize.y, 1.0f / 180);
    c.shader->SetSourceTexture(nullptr);
    EXPECT_EQ(c.shader->stageTextures[2], nullptr);
    EXPECT_FLOAT_EQ(c.shader->sourceTextureSize.x, 1.0f / 320) << "the size stays";
    source->ReleaseReference();
    map->ReleaseReference();
}

TEST(ContactShadowShader, TheWeightsAreMarkedAtEveryUploadTheOthersOnlyOnChange)
{
    ContactRig c;
    ASSERT_NE(c.shader, nullptr);
    qmgl::CShaderParameterSet* set = c.Set();
    c.shader->ApplyParameters();
    set->m_dirtyMask = 0;
    c.shader->ApplyParameters();
    const int32_t weights = c.Index("fBlurWeightArray");
    EXPECT_NE(set->m_dirtyMask & Bits({weights}), 0u);
    EXPECT_EQ(set->m_dirtyMask & Bits({c.Index("csmSM"), c.Index("fShadowAlpha"), c.Index("vLightDir"),
                                       c.Index("mWorldToContactShadow")}),
              0u);
    EXPECT_EQ(set->Records()[weights].dirtyStart, 0u);
    EXPECT_GE(set->Records()[weights].dirtyLength, 4u);
    set->m_dirtyMask = 0;
    c.shader->shadowAlpha = 0.8f;
    c.shader->ApplyParameters();
    EXPECT_NE(set->m_dirtyMask & Bits({c.Index("fShadowAlpha")}), 0u);
}

}  // namespace
