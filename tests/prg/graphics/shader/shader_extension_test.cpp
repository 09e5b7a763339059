// The shader extension: where its twelve parameters start in each class,
// the fog and flash-light values it copies before a draw, the shadow-map
// constants, the cookie choice, the matrices every extended shader shares,
// and the light-map holder's accessory.
#include "graphics/shader/shader_extension.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/shader/bake_map_accessory.h"
#include "graphics/shader/game_shader_creation.h"
#include "graphics/shader/light_map_holder.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/classes/small_shader_classes.h"

namespace {

using accessorytest::Entry;
using Graphics::ShaderExtensionState;

const Graphics::GameShaderClass* ExtensionFindClass(const std::string& name)
{
    return Graphics::FindGameShaderClass(name.c_str());
}

Math::Matrix44 Identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
bool IsIdentity(const Math::Matrix44& m)
{
    const Math::Matrix44 identity = Identity();
    return std::memcmp(&m, &identity, sizeof(m)) == 0;
}

// An extended standard shader (parameters 0-11) whose file uses every parameter.
struct ExtensionRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    qmgl::CShader* shader = nullptr;

    explicit ExtensionRig(std::vector<testsupport::ShaderFileAccessory> accessories = {},
                          const char* name = "Graphics::ShaderExtension<qmgl::CStandardShader>")
    {
        Graphics::GetLightMapAccessoryCreator();
        rig.Load(accessorytest::MinimalSpec(std::move(accessories)));
        rig.file->AddReference();
        shader = ExtensionFindClass(name)->create(rig.Device(), rig.file, 0, nullptr, &rig.allocator, false, false, rig.context);
        EXPECT_NE(shader, nullptr);
        if (shader != nullptr)
            Set()->m_useMask = ~0ull;
    }
    ~ExtensionRig()
    {
        ShaderExtensionState::SetFog(nullptr);
        ShaderExtensionState::SetFlashLight(nullptr);
        ShaderExtensionState::SetFlashLightShadowMap(nullptr, Identity());
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() { return shader->GetOwnSet(); }
    void Apply() { ShaderExtensionState::ApplyParameters(shader, 0); }
    std::vector<float> Value(const char* name, uint32_t count)
    {
        std::vector<float> out(count);
        std::memcpy(out.data(), qmgl::CShaderParameterSet::ValueData(Set()->Records()[Set()->FindParameter(name)]),
                    4 * count);
        return out;
    }
    bool Dirty(const char* name)
    {
        return (Set()->m_dirtyMask & qmgl::CShaderParameterSet::DirtyBit(Set()->FindParameter(name))) != 0;
    }
};

TEST(ShaderExtension, TheParametersStartBehindTheWrappedClass)
{
    struct Case {
        const char* wrapped;
        uint32_t first;
    };
    const Case cases[] = {
        {"Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader2>", 26},
        {"Graphics::CTarq5Water00ShaderExtension<qmgl::CCalmWaterShader>", 25},
        {"Graphics::CTarq5Water00ShaderExtension<qmgl::CStreamWaterShader>", 26},
        {"Graphics::LightMapHolder<qmgl::CStandardShader>", 0},
        {"Graphics::LightMapHolder<qmgl::CTreeShader>", 10},
        {"Graphics::CTarq5ClothWet01Shader", 12},
        {"Graphics::CTarq5Ghost00Shader", 6},
        {"Graphics::CTarq5HairShader", 2},
        {"Graphics::CTarq5RainShader", 19},
        {"Graphics::CTarq5SkinWet00Shader", 13},
        {"Graphics::CTarq5WaterSuf00Shader", 27},
        {"qmgl::CStandardShader", 0},
        {"qmgl::CTreeShader", 10},
        {"qmgl::CTwinkleEyeShader", 3},
        {"Graphics::ConstantColorShader", 0},
        {"Graphics::DeferredFogShader", 33},
        {"Graphics::HairWet00DeferredShader", 34},
        {"Graphics::HairWet00Shader", 5},
        {"Graphics::Tarq5EffectShader", 23},
        {"Graphics::MirrorShader", 1},
        {"Graphics::TearShader", 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("Graphics::ShaderExtension<") + c.wrapped + ">";
        const Graphics::GameShaderClass* row = ExtensionFindClass(name);
        ASSERT_NE(row, nullptr) << name;
        const qmgl::S_SHADER_PARAMETER_TABLE* head = row->range();
        EXPECT_EQ(head->firstIndex, c.first) << name;
        EXPECT_EQ(head->count, 12u) << name;
        EXPECT_STREQ(head->entries[0].name, "vDeferredFogParam");
        EXPECT_STREQ(head->entries[11].name, "scFLSM2");
    }
}

TEST(ShaderExtension, FogFollowsTheRecordAndItsMode)
{
    ExtensionRig r;
    ASSERT_NE(r.shader, nullptr);
    r.shader->GetRenderContext()->m_environmentSwitch = 1;
    const float k = 4.3219281f;
    struct Case {
        const char* what;
        Graphics::ShaderFogRecord fog;
        std::vector<float> deferred;
        std::vector<float> height;
    };
    const Case cases[] = {
        {"linear", {1, 10.0f, 30.0f, {0.1f, 0.2f, 0.3f, 0.4f}, {5.0f, 6.0f}}, {0.05f, -0.5f, 0, 0}, {5.0f, 6.0f}},
        {"exp", {2, 0.0f, 10.0f, {0, 0, 0, 0}, {7.0f, 8.0f}}, {k * 0.1f, 0.0f, 0, 0}, {7.0f, 8.0f}},
        {"mode 0: factor 0 and no height fog", {0, 10.0f, 30.0f, {0, 0, 0, 0}, {1.0f, 2.0f}}, {0, 0, 0, 0},
         {7.0f, 8.0f}},
        {"an end below the start", {1, 30.0f, 10.0f, {0, 0, 0, 0}, {7.0f, 8.0f}}, {FLT_MAX, -INFINITY, 0, 0},
         {7.0f, 8.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderExtensionState::SetFog(&c.fog);
        r.Apply();
        const std::vector<float> deferred = r.Value("vDeferredFogParam", 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(deferred[i], c.deferred[i]) << i;
        EXPECT_EQ(r.Value("vHeightFog", 2), c.height);
    }
    Graphics::ShaderFogRecord coloured{1, 0.0f, 1.0f, {0.1f, 0.2f, 0.3f, 0.4f}, {1.0f, 1.0f}};
    ShaderExtensionState::SetFog(&coloured);
    r.Apply();
    EXPECT_EQ(r.Value("vHeightFogColor", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    r.shader->GetRenderContext()->m_environmentSwitch = 0;
    r.Apply();
    EXPECT_EQ(r.Value("vHeightFogColor", 4), (std::vector<float>{0, 0, 0, 0})) << "the environment's switch is off";

    // Without a record the two fog values keep what they had.
    r.shader->GetRenderContext()->m_environmentSwitch = 1;
    r.Apply();
    const std::vector<float> deferred = r.Value("vDeferredFogParam", 4);
    ShaderExtensionState::ClearFog();
    r.Set()->m_dirtyMask = 0;
    r.Apply();
    EXPECT_EQ(r.Value("vDeferredFogParam", 4), deferred);
    EXPECT_EQ(r.Value("vHeightFog", 2), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(r.Value("vHeightFogColor", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_FALSE(r.Dirty("vDeferredFogParam"));
}

TEST(ShaderExtension, TheShadowMapGivesItsConstantsAndTextureSpaceMatrix)
{
    qmgl::S_TEXTURE target{};
    target.width = 1024;
    target.height = 512;
    Math::Matrix44 viewProjection = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    ShaderExtensionState::SetFlashLightShadowMap(&target, viewProjection);
    const Math::Vector4 size = ShaderExtensionState::GetShadowSize();
    const Math::Vector4 offset = ShaderExtensionState::GetShadowOffset();
    EXPECT_EQ(size.x, 1.0f / 1024);
    EXPECT_EQ(size.y, 1.0f / 512);
    EXPECT_EQ(size.z, 1024.0f);
    EXPECT_EQ(size.w, 512.0f);
    EXPECT_EQ(offset.x, -1.5f / 1024);
    EXPECT_EQ(offset.y, -1.5f / 512);
    EXPECT_EQ(offset.z, 2.0f / 1024);
    EXPECT_EQ(offset.w, 2.0f / 512);
    const Math::Vector4 row = ShaderExtensionState::GetWorldToShadow().r[1];
    EXPECT_EQ(row.x, 0.5f * 5 + 0.5f * 8);
    EXPECT_EQ(row.y, 0.5f * 8 - 0.5f * 6);
    EXPECT_EQ(row.z, 7.0f);
    EXPECT_EQ(row.w, 8.0f);

    ShaderExtensionState::SetFlashLightShadowMap(nullptr, viewProjection);
    EXPECT_TRUE(IsIdentity(ShaderExtensionState::GetWorldToShadow()));
    EXPECT_EQ(ShaderExtensionState::GetShadowSize().z, 1024.0f) << "the constants stay";
}

TEST(ShaderExtension, TheFlashLightReachesTheShaderAndItsCookieSlot)
{
    ExtensionRig r;
    ASSERT_NE(r.shader, nullptr);
    r.shader->SetFlashLightSlots(5, 6);
    qmgl::S_TEXTURE cookie0{}, cookie1{}, shadow{};
    shadow.width = shadow.height = 256;
    alignas(16) uint8_t listStorage[256];
    auto* cookies = ::new (listStorage) qmgl::CTextureSet(nullptr, nullptr, 2);
    cookies->SetTexture(0, &cookie0);
    cookies->SetTexture(1, &cookie1);
    Graphics::FlashLightRecord light;
    light.position = {1, 2, 3, 1};
    light.direction = {0, 0, 1, 0};
    light.colour = {1, 1, 0.5f, 1};
    light.attenuation = {1, 0, 0, 10};
    light.coneCosines = {0.9f, 0.8f, 0, 0};
    light.projection = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    light.cookies = cookies;
    light.cookieIndex = 1;
    ShaderExtensionState::SetFlashLight(&light);
    ShaderExtensionState::SetFlashLightShadowMap(&shadow, Identity());
    r.Apply();
    EXPECT_EQ(r.Value("vFLPos", 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(r.Value("vFLCos", 4), (std::vector<float>{0.9f, 0.8f, 0, 0}));
    EXPECT_EQ(r.Value("mFLTexMat", 1)[0], 2.0f) << "the matrix parameter reads the state's copy";
    EXPECT_EQ(r.Value("scFLSM", 4)[2], 256.0f);
    EXPECT_EQ(r.shader->GetResourceSlot(5), &cookie1);
    EXPECT_EQ(r.shader->GetResourceSlot(6), &shadow);

    struct Case {
        int32_t index;
        const qmgl::S_TEXTURE* expected;
    };
    const Case cases[] = {{0, &cookie0}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        light.cookieIndex = c.index;
        r.Apply();
        EXPECT_EQ(r.shader->GetResourceSlot(5), c.expected) << c.index;
    }

    ShaderExtensionState::SetFlashLight(nullptr);
    r.Apply();
    EXPECT_EQ(r.Value("vFLPos", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(r.Value("scFLSM", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(r.Value("mFLTexMat", 1)[0], 1.0f);
}

TEST(ShaderExtension, ChangedMatricesAreSentAgainThoughTheParametersReadThemInPlace)
{
    ExtensionRig r;
    ASSERT_NE(r.shader, nullptr);
    uint32_t seen = 0;
    ShaderExtensionState::ApplyParameters(r.shader, 0, &seen);
    r.Set()->m_dirtyMask = 0;
    ShaderExtensionState::ApplyParameters(r.shader, 0, &seen);
    EXPECT_FALSE(r.Dirty("mFLTexMat")) << "nothing changed";
    Graphics::FlashLightRecord light;
    light.projection = {{{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ShaderExtensionState::SetFlashLight(&light);
    ShaderExtensionState::ApplyParameters(r.shader, 0, &seen);
    EXPECT_TRUE(r.Dirty("mFLTexMat"));
    EXPECT_TRUE(r.Dirty("mW2SFlashLight"));
    EXPECT_EQ(r.Value("mFLTexMat", 1)[0], 4.0f);
}

TEST(ShaderExtension, InitialisingAnExtendedShaderResetsBothMatrices)
{
    Graphics::FlashLightRecord light;
    light.projection = {{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ShaderExtensionState::SetFlashLight(&light);
    qmgl::S_TEXTURE shadow{};
    shadow.width = shadow.height = 64;
    ShaderExtensionState::SetFlashLightShadowMap(&shadow, light.projection);
    ASSERT_EQ(ShaderExtensionState::GetTextureMatrix().r[0].x, 3.0f);
    ExtensionRig r;
    ASSERT_NE(r.shader, nullptr);
    EXPECT_TRUE(IsIdentity(ShaderExtensionState::GetTextureMatrix()));
    EXPECT_TRUE(IsIdentity(ShaderExtensionState::GetWorldToShadow()));
    EXPECT_EQ(ShaderExtensionState::GetFlashLight(), &light) << "the light itself stays set";
}

TEST(ShaderExtension, TheLightMapHolderFindsItsBakeMapAccessory)
{
    using Holder = Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>;
    const char* name = "Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>";
    {
        ExtensionRig r({Entry("BakeMap")}, name);
        ASSERT_NE(r.shader, nullptr);
        auto* holder = dynamic_cast<Holder*>(r.shader);
        ASSERT_NE(holder, nullptr);
        EXPECT_NE(holder->GetLightMapAccessory(), nullptr);
        EXPECT_EQ(static_cast<void*>(holder->GetLightMapAccessory()), r.shader->FindAccessory("BakeMap"));
        EXPECT_EQ(r.Set()->FindParameter("bIgnoreAlbedo"), 12) << "the accessory's parameters follow the extension's";
    }
    ExtensionRig plain({}, name);
    ASSERT_NE(plain.shader, nullptr);
    EXPECT_EQ(dynamic_cast<Holder*>(plain.shader)->GetLightMapAccessory(), nullptr);
}

}  // namespace
