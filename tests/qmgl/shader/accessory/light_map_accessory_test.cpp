// Light maps: the upload rules of the settings (neutral scalers, kept
// values, no shadow receiver), change detection, the lifetime of the shared
// set, and the accessory finding the draw's light-map texture and its record.
#include "qmgl/shader/accessory/light_map_accessory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "accessory_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;

using LightMapShader = CShaderDecorator<shadertest::TestShader>;

class CountedResource final : public CResource {
public:
    CountedResource() { SetReferenceCount(1); }
    void Destroy() override {}
};

std::array<float, 4> Read(const CShaderParameterSet* set, int32_t index)
{
    std::array<float, 4> value{};
    std::memcpy(value.data(), set->Records()[index].value, 16);
    return value;
}

void ExpectXyz(const std::array<float, 4>& v, float x, float y, float z)
{
    EXPECT_EQ(v[0], x);
    EXPECT_EQ(v[1], y);
    EXPECT_EQ(v[2], z);
}

// Installs nothing and leaves nothing current behind.
struct SettingsRig {
    testsupport::RecordingAllocator allocator;
    CLightMapSettings* settings = nullptr;
    SettingsRig()
    {
        settings = CLightMapSettings::Create(&allocator);
        EXPECT_NE(settings, nullptr);
    }
    ~SettingsRig()
    {
        SetCurrentLightMapSettings(nullptr);
        if (settings != nullptr)
            settings->ReleaseReference();
        EXPECT_EQ(CLightMapSettings::GetSharedSet(), nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CShaderParameterSet* Set() { return CLightMapSettings::GetSharedSet(); }
};

TEST(LightMapSettings, UploadRules)
{
    struct Case {
        const char* what;
        bool found, shadow, keep;
        int32_t neutralMode;
        float d0, d2, sp2, sh;  // x of diffuse 0 and 2, specular 2, shadow
    };
    // Own values: diffuse 0 = 0.5, diffuse 2 = 0.25, specular 2 = 0.75, shadow 0.125.
    const Case cases[] = {
        {"no light map: neutral, mode 0", false, true, false, 0, 0, 1, 1, 0},
        {"no light map, values kept", false, true, true, 0, 0.5f, 0.25f, 0.75f, 0.125f},
        {"no light map: neutral, mode 1", false, true, false, 1, 0, 0, 0, 0},
        {"a light map", true, true, false, 0, 0.5f, 0.25f, 0.75f, 0.125f},
        {"a light map without a shadow receiver", true, false, false, 0, 0.5f, 0.25f, 0.75f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRig rig;
        CLightMapSettings& s = *rig.settings;
        s.diffuseScalers[0] = {0.5f, 0.5f, 0.5f, 1};
        s.diffuseScalers[2] = {0.25f, 0.25f, 0.25f, 1};
        s.specularScalers[2] = {0.75f, 0.75f, 0.75f, 1};
        s.shadowScaler = {0.125f, 0.125f, 0.125f, 1};
        s.keepValues = c.keep;
        s.neutralMode = c.neutralMode;
        s.Upload(c.found, c.shadow);
        ASSERT_NE(rig.Set(), nullptr) << "the first upload makes the shared set";
        ExpectXyz(Read(rig.Set(), kLmDiffuseScaler0), c.d0, c.d0, c.d0);
        ExpectXyz(Read(rig.Set(), kLmDiffuseScaler0 + 2), c.d2, c.d2, c.d2);
        ExpectXyz(Read(rig.Set(), kLmSpecularScaler0 + 2), c.sp2, c.sp2, c.sp2);
        ExpectXyz(Read(rig.Set(), kLmShadowScaler), c.sh, c.sh, c.sh);
        ExpectXyz(Read(rig.Set(), kLmDiffuseScaler0 + 1), 0, 0, 0);
    }
}

TEST(LightMapSettings, InitialValuesPresetsAndChangeDetection)
{
    SettingsRig rig;
    CLightMapSettings& s = *rig.settings;
    EXPECT_EQ(s.diffuseScalers[0].x, 1.0f);
    EXPECT_EQ(s.diffuseScalers[3].x, 1.0f);
    EXPECT_EQ(s.diffuseScalers[1].x, 0.0f);
    EXPECT_EQ(s.specularScalers[0].x, 1.0f);
    EXPECT_EQ(CLightMapSettings::GetInstanceCount(), 1);
    s.PresetD();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.diffuseScalers[i].x, (i == 1 || i >= 4) ? 1.0f : 0.0f) << i;
    EXPECT_EQ(s.specularScalers[1].x, 1.0f);
    EXPECT_EQ(s.specularScalers[0].x, 0.0f);
    EXPECT_EQ(s.specularScalers[0].w, 1.0f);

    s.useAlbedo = false;
    s.lightMapInfo[0] = 64;
    s.Upload(true, true);
    EXPECT_EQ(rig.Set()->Records()[kLmIgnoreAlbedo].value[0], 1);
    EXPECT_EQ(Read(rig.Set(), kLmInfo)[0], 64.0f);
    EXPECT_EQ(Read(rig.Set(), kLmHdrParam)[0], 1.0f);
    EXPECT_EQ(Read(rig.Set(), kLmFade)[0], 1.0f);
    EXPECT_NE(rig.Set()->m_dirtyMask, 0u);
    rig.Set()->m_dirtyMask = 0;
    s.Upload(true, true);
    EXPECT_EQ(rig.Set()->m_dirtyMask, 0u) << "unchanged settings mark nothing";
    s.fade = 0.5f;
    s.Upload(true, true);
    EXPECT_EQ(rig.Set()->m_dirtyMask, CShaderParameterSet::DirtyBit(kLmFade));
}

struct LightMapRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    Log log;
    LightMapShader* shader = nullptr;
    CLightMapAccessory* accessory = nullptr;

    LightMapRig()
    {
        GetLightMapCreator();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec({Entry("LightMap")});
        testsupport::ShaderFileBindingList list;
        list.entries.push_back({kLightMapBinding, -1, 3, -1, "sLM"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        shader = accessorytest::MakeDecorated<LightMapShader>(rig, &log);
        if (shader != nullptr)
            accessory = static_cast<CLightMapAccessory*>(shader->FindAccessory("LightMap"));
    }
    ~LightMapRig()
    {
        SetCurrentLightMapSettings(nullptr);
        if (shader != nullptr)
            shader->ReleaseReference();
    }
};

TEST(LightMapAccessory, FindsTheTextureAndItsRecord)
{
    LightMapRig r;
    ASSERT_NE(r.accessory, nullptr);
    CShaderParameterSet* shared = r.shader->GetSharedSet(0);
    ASSERT_NE(shared, nullptr) << "the shared set is one of the shader's sets";
    EXPECT_EQ(shared, CLightMapSettings::GetSharedSet());
    EXPECT_EQ(shared->FindParameter("lmInfo"), kLmInfo);

    shadertest::TextureSetRig textures(r.rig.Device(), 3);
    // Texture 2 carries record 17: words 3 and 9 and the HDR value 2.5.
    uint8_t record[16] = {17, 0, 3, 1, 3, 0, 0, 0, 9, 0, 0, 0};
    const float hdr = 2.5f;
    std::memcpy(record + 12, &hdr, 4);
    textures.textures[2]->Record().attributes = record;

    // Without current settings the texture is bound and nothing is uploaded.
    S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
    desc.elements[1].firstBinding = kLightMapBinding;
    desc.elements[1].resourceIndex = 1;
    desc.elementCount = 2;
    r.shader->SetTextureSet(desc, textures.set, 0);
    shared->m_dirtyMask = 0;
    r.accessory->Apply(r.shader);
    EXPECT_EQ(shared->m_dirtyMask, 0u);
    EXPECT_EQ(r.shader->GetResourceSlot(3), textures.Texture(1));

    CLightMapSettings* settings = CLightMapSettings::Create(&r.rig.allocator);
    SetCurrentLightMapSettings(settings);
    EXPECT_EQ(settings->GetReferenceCount(), 2);
    settings->ReleaseReference();
    struct Case {
        const char* what;
        uint16_t resource;
        std::array<float, 4> info;
        float hdr;
        float diffuse2;  // neutral (1) without a light map
    };
    const Case cases[] = {
        {"a texture without record 17", 1, {16, 16, 0, 0}, 1.0f, 0.0f},
        {"a texture with record 17", 2, {16, 16, 3, 9}, 2.5f, 0.0f},
        {"an index past the texture set: no light map", 7, {16, 16, 3, 9}, 2.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desc.elements[1].resourceIndex = c.resource;
        r.shader->SetTextureSet(desc, textures.set, 0);
        r.accessory->Apply(r.shader);
        EXPECT_EQ(Read(shared, kLmInfo), c.info);
        EXPECT_EQ(Read(shared, kLmHdrParam)[0], c.hdr);
        EXPECT_EQ(Read(shared, kLmDiffuseScaler0 + 2)[0], c.diffuse2);
        EXPECT_EQ(Read(shared, kLmShadowScaler)[0], 0.0f) << "no receiving shadow mapper";
    }

    // A texture handed over by Notify wins over the texture set.
    CountedResource owner;
    r.shader->SetUserObject(kLightMapBinding, textures.Texture(2), &owner);
    EXPECT_EQ(owner.GetReferenceCount(), 2);
    desc.elements[1].resourceIndex = 1;
    r.shader->SetTextureSet(desc, textures.set, 0);
    r.accessory->Apply(r.shader);
    EXPECT_EQ(Read(shared, kLmInfo)[2], 3.0f);
    EXPECT_EQ(r.shader->GetResourceSlot(3), textures.Texture(2));
    r.shader->SetUserObject(kLightMapBinding, nullptr, nullptr);
    EXPECT_EQ(owner.GetReferenceCount(), 1);
}

TEST(LightMapAccessory, TheLastSettingsObjectFreesTheSharedSet)
{
    testsupport::RecordingAllocator allocator;
    CLightMapSettings* settings = CLightMapSettings::Create(&allocator);
    CShaderParameterSet* first = CLightMapSettings::EnsureSharedSet(&allocator);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CLightMapSettings::EnsureSharedSet(&allocator), first);
    settings->ReleaseReference();
    EXPECT_EQ(CLightMapSettings::GetSharedSet(), nullptr);
    EXPECT_EQ(CLightMapSettings::GetInstanceCount(), 0);
    EXPECT_EQ(allocator.LiveCount(), 0) << "the set went back with the settings";

    // A shader made later gets a new set, which lives with the shader.
    LightMapRig r;
    ASSERT_NE(r.shader, nullptr);
    EXPECT_NE(CLightMapSettings::GetSharedSet(), nullptr);
    CShaderParameterSet* second = CLightMapSettings::GetSharedSet();
    EXPECT_EQ(r.shader->GetSharedSet(0), second);
    EXPECT_EQ(second->m_referenceCount, 2) << "its own and the shader's";
    // The settings of the application come and go: the set stays with the shader.
    CLightMapSettings* later = CLightMapSettings::Create(&r.rig.allocator);
    later->ReleaseReference();
    EXPECT_EQ(CLightMapSettings::GetSharedSet(), nullptr);
    EXPECT_EQ(second->m_referenceCount, 1);
}

}  // namespace
