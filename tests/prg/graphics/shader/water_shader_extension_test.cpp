// The water shader extension over the three engine water shaders: its
// parameters behind each base's, the edge ramps, the screen mapping and the
// interaction value, the variant words its setters and a usage-6 material
// texture write, and the references it holds on reflection and refraction.
#include "graphics/shader/water_shader_extension.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../game_shader_test_rig.h"
#include "graphics/shader/shader_extension.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_texture_set.h"
#include "qmgl/shader/classes/water_shader.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;
using CalmWater = Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>;
using CalmWater2 = Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>;
using StreamWater = Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>;
constexpr const char* kCalmName = "Graphics::ShaderExtension<Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>>";

struct WaterRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    CalmWater* shader = nullptr;
    explicit WaterRig(const std::vector<std::vector<int32_t>>& blocks = {{5, 0, 4, 0, 0}})
    {
        rig.Load(gameshadertest::StateBlocksSpec(blocks, 5));
        shader = gameshadertest::Create<CalmWater>(rig, kCalmName);
        EXPECT_NE(shader, nullptr);
    }
    ~WaterRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
    int32_t Word(uint32_t n) const { return qmgl::GetStateWord(*shader, true, n); }
    // Marks every water parameter as read by the programs.
    void UseAll() const
    {
        for (int32_t k = 0; k < 9; ++k)
            Set()->m_useMask |= Bits({16 + k});
    }
};

void WaterShaderExtensionExpectVector(const Math::Vector4& v, float x, float y, float z, float w, float tolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}

TEST(WaterShaderExtension, ParametersFollowEachBaseAndPrecedeTheFog)
{
    using qmgl::kParameterFloat3, qmgl::kParameterFloat4;
    struct Base {
        const qmgl::S_SHADER_PARAMETER_TABLE* range;
        int32_t first;
        int32_t fog;
    } bases[] = {
        {CalmWater::GetParameterRange(), 16, Graphics::ShaderExtension<CalmWater>::FirstParameter()},
        {CalmWater2::GetParameterRange(), 17, Graphics::ShaderExtension<CalmWater2>::FirstParameter()},
        {StreamWater::GetParameterRange(), 17, Graphics::ShaderExtension<StreamWater>::FirstParameter()},
    };
    const char* names[9] = {"vSP2T", "vBuildViewDepthParam", "vBuildViewXYFromUVParam",
                            "vBuildViewXYFromUVParamOpt", "vWaterHeightParam", "vInteractionParam",
                            "vRefractAmpDampParam", "vReflectAmpDampParam", "vReflectColDampParam"};
    for (const Base& base : bases) {
        SCOPED_TRACE(base.first);
        EXPECT_EQ(base.range->firstIndex, static_cast<uint32_t>(base.first));
        std::vector<gameshadertest::ParameterCase> cases;
        for (int32_t k = 0; k < 9; ++k)
            cases.push_back({base.first + k, names[k], k == 5 ? kParameterFloat3 : kParameterFloat4, 2, 0});
        gameshadertest::ExpectParameters(base.range, nullptr, cases);
        EXPECT_EQ(base.fog, base.first + 9) << "the fog and flash-light parameters follow";
    }
    WaterRig w;
    ASSERT_NE(w.shader, nullptr);
    EXPECT_EQ(w.Set()->FindParameter("vSP2T"), 16);
    EXPECT_EQ(w.Set()->FindParameter("vReflectColDampParam"), 24);
}

TEST(WaterShaderExtension, RampsMatchTheirTable)
{
    struct Case {
        float a, b;
        Math::Vector4 want;
    } cases[] = {
        {0.275f, 0.1f, {-4.444444f, -2.5f, 2.222222f, 1.25f}},
        {0.5f, 0.5f, {-4294967296.0f, -4294967296.0f, 2147483648.0f, 2147483648.0f}},
        {0.4296875f, 0.375f, {-14.2222f, -8.0f, 7.1111f, 4.0f}},
        {1.0f, 0.0f, {2.0f, -2.0f, -1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const Math::Vector4 ramp = Graphics::ComputeAmpDampParam(c.a, c.b);
        WaterShaderExtensionExpectVector(ramp, c.want.x, c.want.y, c.want.z, c.want.w, 1e-3f);
    }
    Math::Vector4 xy{}, option{};
    const Math::Matrix44 projection = {{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 1}, {0, 0, -0.5f, 0}}};
    Graphics::BuildViewXYFromUVParams(projection, &xy, &option);
    WaterShaderExtensionExpectVector(xy, 1.0f, -0.5f, -0.5f, 0.25f, 0.0f);
    WaterShaderExtensionExpectVector(option, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(WaterShaderExtension, UploadsTheNineConstantsOnceEach)
{
    WaterRig w;
    ASSERT_NE(w.shader, nullptr);
    w.UseAll();
    w.shader->SetScreenSize(1280, 720);
    w.shader->WaterData().screenToTexture[1] = 0.25f;
    const Math::Matrix44 view = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -3, 0, 1}}};
    w.shader->SetWaterHeightFromMatrix(view);
    w.shader->SetViewDepthParam({-1, 2, 3, -4});
    w.shader->ApplyParameters();
    qmgl::CShaderParameterSet* set = w.Set();
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 16), 1.0f / 1280, 1.0f / 720, 0.25f, 0.0f, 1e-9f);
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 17), -1, 2, 3, -4, 0.0f);
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 20), 0, 1, 0, 3, 0.0f);
    const Math::Vector4 interaction = gameshadertest::Vector(set, 21);
    EXPECT_EQ(interaction.y, 2.0f);
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 22), -4.444444f, -2.5f, 2.222222f, 1.25f, 1e-5f);
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 23), -4.444444f, -2.5f, 2.222222f, 1.25f, 1e-5f);
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 24), -14.2222f, -8.0f, 7.1111f, 4.0f, 1e-3f);

    set->m_dirtyMask = 0;
    w.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({16, 17, 18, 19, 20, 21, 22, 23, 24}), 0u) << "a second upload marks nothing";

    w.shader->WaterData().refractionAmplitude = 0.0f;
    w.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({16, 17, 18, 19, 20, 21, 22, 23, 24}), Bits({22}));
    WaterShaderExtensionExpectVector(gameshadertest::Vector(set, 22), -4294967296.0f, -4294967296.0f, 2147483648.0f, 2147483648.0f, 1.0f);
}

TEST(WaterShaderExtension, InteractionOverrideAndZeroScreenSize)
{
    WaterRig w;
    ASSERT_NE(w.shader, nullptr);
    w.UseAll();
    qmgl::CShaderParameterSet* set = w.Set();
    set->SetVector3(21, 0.75f, 9.0f, 9.0f);  // the material's value
    w.shader->ApplyParameters();
    EXPECT_EQ(gameshadertest::Vector(set, 21).x, 0.75f);
    EXPECT_EQ(gameshadertest::Vector(set, 21).z, 0.0f);
    CalmWater::SetInteractionOverride(0.0f);
    w.shader->ApplyParameters();
    EXPECT_EQ(gameshadertest::Vector(set, 21).x, 0.0f) << "an override of 0 or more wins";
    CalmWater::SetInteractionOverride(-1.0f);

    // Drawn without the view set-up: the mapping keeps its last value.
    const Math::Vector4 before = gameshadertest::Vector(set, 16);
    const uint32_t skipped = w.shader->WaterData().skippedDivisions;
    w.shader->SetScreenSize(0, 720);
    set->m_dirtyMask = 0;
    w.shader->ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & Bits({16}), 0u);
    const Math::Vector4 after = gameshadertest::Vector(set, 16);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    EXPECT_EQ(w.shader->WaterData().skippedDivisions, skipped + 1);
    w.shader->SetScreenSize(640, 0);
    w.shader->ApplyParameters();
    EXPECT_EQ(w.shader->WaterData().skippedDivisions, skipped + 2);
}

TEST(WaterShaderExtension, SettersWriteTheVariantWords)
{
    WaterRig w({{5, 0, 4, 0, 0}, {3, 2, 4, 0, 1}});
    ASSERT_NE(w.shader, nullptr);
    qmgl::CGraphicsDevice* device = w.rig.Device();
    EXPECT_EQ(w.Word(0), 5);
    EXPECT_EQ(w.Word(1), 0);
    EXPECT_EQ(w.Word(2), 4);
    EXPECT_EQ(w.Word(3), 0);
    EXPECT_EQ(w.Word(4), 0);
    qmgl::CTexture* reflection = device->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* refraction = device->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* depth = device->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* ripple = device->CreateTexture2D(16, 16, 1, 1, 0);

    w.shader->SetRefraction(refraction, nullptr);
    EXPECT_EQ(w.Word(1), 0) << "an object without a depth target";
    EXPECT_EQ(w.shader->WaterData().depthTexture, nullptr);
    w.shader->SetRefraction(refraction, depth);
    EXPECT_EQ(w.Word(1), 2);
    w.shader->SetReflection(reflection);
    EXPECT_EQ(w.Word(0), 3);
    EXPECT_EQ(w.shader->GetUserTexture(), &reflection->Record());
    w.shader->SetRippleTexture(&ripple->Record());
    EXPECT_EQ(w.Word(4), 1);

    ASSERT_TRUE(w.shader->Begin());
    w.shader->ApplyParameters();
    EXPECT_EQ(w.shader->GetOptionIndex(qmgl::kOptionStateBlock), 1u) << "the block with the ripple word";
    const uint32_t base = static_cast<uint32_t>(w.shader->GetSamplerCount());
    EXPECT_EQ(w.shader->GetResourceSlot(base + 4), &depth->Record());
    EXPECT_EQ(w.shader->GetResourceSlot(base + 5), &ripple->Record());
    w.shader->End();

    w.shader->SetReflection(nullptr);
    EXPECT_EQ(w.Word(0), 5);
    w.shader->SetRippleTexture(nullptr);
    EXPECT_EQ(w.Word(4), 0);
    // The ripple word alone tells blocks apart beyond the base's words.
    const int32_t a[5] = {5, 0, 4, 1, 0};
    const int32_t b[5] = {5, 0, 4, 7, 1};
    const int32_t c[5] = {5, 0, 4, 7, 0};
    EXPECT_FALSE(w.shader->IsStateBlockEqual(a, b));
    EXPECT_TRUE(w.shader->IsStateBlockEqual(a, c));

    EXPECT_TRUE(w.shader->InitParameters());
    EXPECT_EQ(w.Word(1), 0);
    EXPECT_EQ(w.Word(0), 5);
    for (qmgl::CTexture* t : {reflection, refraction, depth, ripple}) {
        EXPECT_EQ(t->GetReferenceCount(), 1) << "initialising drops the shader's references";
        t->ReleaseReference();
    }
}

TEST(WaterShaderExtension, AUsage6MaterialTextureReplacesTheReflection)
{
    WaterRig w({{5, 0, 4, 0, 0}, {0, 0, 4, 0, 0}});
    ASSERT_NE(w.shader, nullptr);
    shadertest::TextureSetRig textures(w.rig.Device(), 3);
    qmgl::CTexture* reflection = w.rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    w.shader->SetReflection(reflection);
    EXPECT_EQ(w.Word(0), 3);

    qmgl::S_TEXTURE_SET_DESC desc{};
    desc.elementCount = 3;
    desc.specialMap = -1;
    desc.elements[0] = {0, 0, 1, 0, 0, 0};
    desc.elements[1] = {2, 0, 9, 6, 0, 0};  // second code 6
    desc.elements[2] = {1, 0, 6, 0, 0, 0};  // not reached
    ASSERT_TRUE(w.shader->SetTextureSet(desc, textures.set, 0));
    w.shader->ApplyParameters();
    EXPECT_EQ(w.Word(0), 0);
    EXPECT_EQ(w.shader->GetUserTexture(), textures.Texture(2));
    EXPECT_EQ(reflection->GetReferenceCount(), 1) << "the reflection object is released";
    EXPECT_EQ(w.shader->GetOptionIndex(qmgl::kOptionStateBlock), 1u);

    // An index past the set gives no texture.
    desc.elements[1].resourceIndex = 7;
    ASSERT_TRUE(w.shader->SetTextureSet(desc, textures.set, 0));
    w.shader->ApplyParameters();
    EXPECT_EQ(w.shader->GetUserTexture(), nullptr);
    reflection->ReleaseReference();
}

TEST(WaterShaderExtension, ReferencesBalanceOverManyCycles)
{
    WaterRig w;
    ASSERT_NE(w.shader, nullptr);
    qmgl::CGraphicsDevice* device = w.rig.Device();
    qmgl::CTexture* reflection = device->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* refraction = device->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* depth = device->CreateTexture2D(16, 16, 1, 1, 0);
    shadertest::TextureSetRig textures(device, 2);
    const int32_t setCount = textures.set->GetReferenceCount();
    for (int n = 0; n < 1000; ++n) {
        w.shader->SetReflection(reflection);
        w.shader->SetReflection(reflection);
        w.shader->SetRefraction(refraction, depth);
        w.shader->SetRefraction(refraction, depth);
        w.shader->SetReflectionFromTextureSet(textures.set, n % 3);
        w.shader->SetReflection(nullptr);
        w.shader->SetRefraction(nullptr, nullptr);
    }
    EXPECT_EQ(reflection->GetReferenceCount(), 1);
    EXPECT_EQ(refraction->GetReferenceCount(), 1);
    EXPECT_EQ(textures.set->GetReferenceCount(), setCount);
    w.shader->SetReflection(reflection);
    w.shader->SetRefraction(refraction, depth);
    w.shader->ReleaseReference();  // destruction releases both
    w.shader = nullptr;
    EXPECT_EQ(reflection->GetReferenceCount(), 1);
    EXPECT_EQ(refraction->GetReferenceCount(), 1);
    for (qmgl::CTexture* t : {reflection, refraction, depth})
        t->ReleaseReference();
}

}  // namespace
