// The environment-map and water-drop accessories: required attributes and
// layouts, the Fresnel constants, the environment texture and its
// intensity record, and the fallback texture's owner.
#include "qmgl/shader/accessory/env_map_accessories.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "accessory_test_rig.h"
#include "qmgl/core/resource.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;

using EnvShader = CShaderDecorator<shadertest::TestShader>;
using Attributes = std::vector<std::pair<std::string, int32_t>>;

const Attributes kEnv = {{"MapType", 1}, {"Reflection", 2}, {"Transform", 0}, {"RGBS", 1}};
const Attributes kDrop = {{"Normal", 1}, {"UseNormalTexCoord", 0}, {"NormalMapEnvMask", 1}, {"Mirror", 3},
                          {"Compress", 4}};

Attributes With(Attributes base, const Attributes& more)
{
    for (const auto& attribute : more) {
        bool replaced = false;
        for (auto& existing : base) {
            if (existing.first == attribute.first) {
                existing.second = attribute.second;
                replaced = true;
            }
        }
        if (!replaced)
            base.push_back(attribute);
    }
    return base;
}

Attributes Without(Attributes base, const std::string& name)
{
    std::erase_if(base, [&](const auto& attribute) { return attribute.first == name; });
    return base;
}

struct EnvRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    Log log;
    EnvShader* shader = nullptr;
    CEnvMapAccessory* accessory = nullptr;

    EnvRig(const char* name, const Attributes& attributes)
    {
        GetEnvMapCreator();
        GetWaterDropCreator();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec({Entry(name, 0, attributes)});
        testsupport::ShaderFileBindingList list;
        list.entries.push_back({6, -1, 5, -1, "sEnv"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        shader = accessorytest::MakeDecorated<EnvShader>(rig, &log);
        if (shader != nullptr) {
            accessory = static_cast<CEnvMapAccessory*>(shader->FindAccessory(name));
            Own()->m_useMask = ~0ull;
        }
    }
    ~EnvRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    CShaderParameterSet* Own() { return shader->GetOwnSet(); }
    int32_t Index(const char* name) { return Own()->FindParameter(name); }
    std::array<float, 4> Read(const char* name)
    {
        std::array<float, 4> value{};
        std::memcpy(value.data(), CShaderParameterSet::ValueData(Own()->Records()[Index(name)]), 16);
        return value;
    }
};

void EnvMapAccessoriesExpectNear(const std::array<float, 4>& actual, const std::array<float, 4>& expected)
{
    for (int n = 0; n < 4; ++n)
        EXPECT_NEAR(actual[n], expected[n], 1e-4f) << n;
}

TEST(EnvMapAccessories, AttributesAndLayouts)
{
    struct Case {
        const char* what;
        const char* name;
        Attributes attributes;
        bool built;
        uint32_t parameters;
    };
    const Case cases[] = {
        {"env map", "EnvMap", kEnv, true, 7},
        {"env map with a transform", "EnvMap", With(kEnv, {{"Transform", 1}}), true, 8},
        {"env map without MapType", "EnvMap", Without(kEnv, "MapType"), false, 0},
        {"env map without RGBS", "EnvMap", Without(kEnv, "RGBS"), false, 0},
        {"water drop", "WaterDrop", With(kEnv, kDrop), true, 9},
        {"water drop with a transform", "WaterDrop", With(With(kEnv, kDrop), {{"Transform", 7}}), true, 10},
        {"water drop without Mirror", "WaterDrop", Without(With(kEnv, kDrop), "Mirror"), false, 0},
        {"water drop without the env attributes", "WaterDrop", kDrop, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvRig r(c.name, c.attributes);
        ASSERT_EQ(r.shader != nullptr, c.built);
        if (!c.built)
            continue;
        ASSERT_NE(r.accessory, nullptr);
        EXPECT_EQ(r.accessory->GetParameterCount(), c.parameters);
        EXPECT_EQ(r.Own()->GetParameterCount(), static_cast<int32_t>(c.parameters));
        EnvMapAccessoriesExpectNear(r.Read("cRl"), {1.4f, 1.4f, 1.4f, 1.0f});
        EnvMapAccessoriesExpectNear(r.Read("cRefIdx"), {1.4f, 1.4f, 1.4f, 1.0f});
        const bool drop = std::string(c.name) == "WaterDrop";
        EXPECT_EQ(r.Index("clDropOpaque") >= 0, drop);
        if (drop)
            EnvMapAccessoriesExpectNear(r.Read("clDropAlpha"), {1, 1, 1, 1});
        const int32_t matrix = r.Index("mW2E");
        EXPECT_EQ(matrix >= 0, c.parameters == 8 || c.parameters == 10);
        if (matrix >= 0) {
            const uint8_t* data = CShaderParameterSet::ValueData(r.Own()->Records()[matrix]);
            EXPECT_EQ(data, reinterpret_cast<const uint8_t*>(&r.accessory->Matrix()));
            EXPECT_EQ(r.accessory->Matrix().r[0].x, 1.0f);
            EXPECT_EQ(r.accessory->Matrix().r[3].w, 1.0f);
            EXPECT_EQ(r.accessory->Matrix().r[3].x, 0.0f);
        }
    }
}

TEST(EnvMapAccessories, FresnelConstants)
{
    struct Case {
        const char* what;
        bool oldFresnel;
        std::array<float, 4> index;
        std::array<float, 4> f0;
        std::array<float, 4> reciprocal;
    };
    const float w = 3.0f / 4.2f;
    const Case cases[] = {
        {"per channel", false, {1.4f, 1.4f, 1.4f, 1.0f}, {0.027778f, 0.027778f, 0.027778f, w}, {1 / 1.4f, 1 / 1.4f, 1 / 1.4f, w}},
        {"per channel, old", true, {1.4f, 1.4f, 1.4f, 1.0f}, {0.166667f, 0.166667f, 0.166667f, w}, {1 / 1.4f, 1 / 1.4f, 1 / 1.4f, w}},
        {"one index in w", false, {1.5f, 1.5f, 1.5f, 2.0f}, {0.111111f, 0.111111f, 0.111111f, 0.5f}, {0.666667f, 0.666667f, 0.666667f, 0.5f}},
        {"one index in w, old", true, {1.5f, 1.5f, 1.5f, 2.0f}, {0.333333f, 0.333333f, 0.333333f, 0.5f}, {0.666667f, 0.666667f, 0.666667f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvRig r("EnvMap", With(kEnv, {{"OldFresnel", c.oldFresnel ? 1 : 0}}));
        ASSERT_NE(r.accessory, nullptr);
        EXPECT_EQ(r.accessory->IsOldFresnel(), c.oldFresnel);
        r.Own()->SetVector4(r.Index("cRefIdx"), c.index[0], c.index[1], c.index[2], c.index[3]);
        r.Own()->m_dirtyMask |= CShaderParameterSet::DirtyBit(r.Index("cRefIdx"));
        r.accessory->Apply(r.shader);
        EnvMapAccessoriesExpectNear(r.Read("cF0"), c.f0);
        EnvMapAccessoriesExpectNear(r.Read("rRefIdx"), c.reciprocal);

        // While "cRefIdx" is clean, "cF0" is left as it is.
        r.Own()->m_dirtyMask &= ~CShaderParameterSet::DirtyBit(r.Index("cRefIdx"));
        r.Own()->SetVector4(r.Index("cF0"), 7, 7, 7, 7);
        r.accessory->Apply(r.shader);
        EnvMapAccessoriesExpectNear(r.Read("cF0"), {7, 7, 7, 7});
    }
}

TEST(EnvMapAccessories, TheEnvironmentTextureAndItsIntensity)
{
    EnvRig r("EnvMap", kEnv);
    ASSERT_NE(r.accessory, nullptr);
    shadertest::TextureSetRig textures(r.rig.Device(), 4);
    // Texture 1: intensity 0.5; texture 2: 0.25; texture 3: flag clear.
    uint8_t half[] = {0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    uint8_t quarter[] = {0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    uint8_t clear[] = {0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0x80, 0x3E};
    const float halfValue = 0.5f, quarterValue = 0.25f;
    std::memcpy(half + 8, &halfValue, 4);
    std::memcpy(quarter + 8, &quarterValue, 4);
    textures.textures[1]->Record().attributes = half;
    textures.textures[2]->Record().attributes = quarter;
    textures.textures[3]->Record().attributes = clear;
    r.Own()->SetVector4(r.Index("cRefl"), 0.5f, 2, 1, 1);
    const float scale[3] = {2, 0.25f, 3};
    r.Own()->SetFloatVector(r.Index("cScl"), kParameterFloat3, scale);

    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> elements;  // (binding id, resource index)
        float intensity;
    };
    const Case cases[] = {
        {"the later of two binding-id-6 textures", {{6, 1}, {5, 3}, {6, 2}}, 0.25f},
        {"a texture without record 0", {{6, 0}}, 1.0f},
        {"a record whose flag is clear", {{6, 3}}, 1.0f},
        {"an index past the texture set: not written", {{6, 1}, {6, 9}}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S_TEXTURE_SET_DESC desc = shadertest::StageTextures(0);
        for (const auto& [id, resource] : c.elements) {
            desc.elements[desc.elementCount].firstBinding = id;
            desc.elements[desc.elementCount].resourceIndex = resource;
            ++desc.elementCount;
        }
        r.shader->SetTextureSet(desc, textures.set, 0);
        r.Own()->SetVector4(r.Index("cRl"), 0, 0, 0, -1);
        r.accessory->Apply(r.shader);
        if (c.intensity < 0)
            EnvMapAccessoriesExpectNear(r.Read("cRl"), {0, 0, 0, -1});
        else
            EnvMapAccessoriesExpectNear(r.Read("cRl"), {1, 0.5f, 3, c.intensity});
    }
}

class CountedOwner final : public CResource {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

TEST(EnvMapAccessories, TheFallbackTextureAndItsOwner)
{
    CountedOwner owner;
    owner.SetReferenceCount(1);
    {
        EnvRig r("EnvMap", kEnv);
        ASSERT_NE(r.accessory, nullptr);
        shadertest::TextureSetRig textures(r.rig.Device(), 2);
        uint8_t record[] = {0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0x40, 0x3F};  // intensity 0.75
        textures.textures[1]->Record().attributes = record;
        r.shader->SetUserObject(kEnvTextureNotify, textures.Texture(1), &owner);
        EXPECT_EQ(owner.GetReferenceCount(), 2);

        // No binding-id-6 element: the fallback goes to binding id 6's slot on every draw.
        S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
        r.shader->SetTextureSet(desc, textures.set, 0);
        for (int draw = 0; draw < 2; ++draw) {
            r.shader->SetResourceSlot(5, nullptr);
            r.accessory->Apply(r.shader);
            EXPECT_EQ(r.shader->GetResourceSlot(5), textures.Texture(1)) << draw;
            EXPECT_FLOAT_EQ(r.Read("cRl")[3], 0.75f);
        }
        // A null object releases the old owner and keeps the texture pointer.
        r.shader->SetUserObject(kEnvTextureNotify, textures.Texture(0), nullptr);
        EXPECT_EQ(owner.GetReferenceCount(), 1);
        EXPECT_EQ(r.accessory->GetOwner(), nullptr);
        EXPECT_EQ(r.accessory->GetFallbackTexture(), textures.Texture(0));
        r.shader->SetUserObject(kEnvTextureNotify, textures.Texture(0), &owner);
    }
    EXPECT_EQ(owner.GetReferenceCount(), 1) << "released with the shader";
    EXPECT_EQ(owner.destroyed, 0);
}

}  // namespace
