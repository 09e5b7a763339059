// The normal-map accessories: required attributes, the weights bound in
// place and cleared, and where the draw's first two normal maps go.
#include "qmgl/shader/accessory/normal_map_accessories.h"

#include <gtest/gtest.h>

#include "accessory_test_rig.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using accessorytest::Log;

using NormalShader = CShaderDecorator<shadertest::TestShader>;

const std::vector<std::pair<std::string, int32_t>> kAttributes = {
    {"Mirror", 1}, {"TexCoord", 2}, {"SpecularMap", 5}, {"Compress", 0}};

struct NormalRig {
    CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    Log log;
    NormalShader* shader = nullptr;

    // A shader with one accessory entry; binding id 3 at sampler `k` (-1: not registered).
    NormalRig(const char* accessory, int16_t k, std::vector<std::pair<std::string, int32_t>> attributes = kAttributes)
    {
        GetNormalMapCreator();
        GetNormalMapBlendCreator();
        GetFaceBlendCreator();
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec({Entry(accessory, 0, std::move(attributes))});
        spec.programs[1] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Pixel, {{"fBW", 16}})};
        testsupport::ShaderFileBindingList list;
        if (k >= 0)
            list.entries.push_back({3, -1, k, -1, "sNormal"});
        list.entries.push_back({5, -1, 9, -1, "sOther"});
        spec.bindingLists = {list};
        spec.passes[0].bindingList = 0;
        rig.Load(spec);
        shader = accessorytest::MakeDecorated<NormalShader>(rig, &log);
    }
    ~NormalRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
};

// Stage element 0, then one element per binding id (resource index n + 1).
S_TEXTURE_SET_DESC BoundBy(std::vector<uint16_t> bindings)
{
    S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
    for (uint16_t id : bindings) {
        S_TEXTURE_SET_ELEMENT& element = desc.elements[desc.elementCount];
        element.resourceIndex = desc.elementCount;
        element.firstBinding = id;
        element.secondBinding = 0xFFFF;
        ++desc.elementCount;
    }
    return desc;
}

TEST(NormalMapAccessories, MissingAttributesFailCreation)
{
    for (const char* missing : {"Mirror", "TexCoord", "SpecularMap", "Compress"}) {
        std::vector<std::pair<std::string, int32_t>> attributes;
        for (const auto& attribute : kAttributes) {
            if (attribute.first != missing)
                attributes.push_back(attribute);
        }
        for (const char* accessory : {"NormalMap", "NormalMapBlend", "FaceBlend"}) {
            NormalRig n(accessory, 2, attributes);
            EXPECT_EQ(n.shader, nullptr) << accessory << " without " << missing;
        }
    }
    NormalRig n("NormalMap", 2);
    ASSERT_NE(n.shader, nullptr);
    auto* accessory = static_cast<CNormalMapAccessory*>(n.shader->FindAccessory("NormalMap"));
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->GetMirror(), 1);
    EXPECT_EQ(accessory->GetTexCoord(), 2);
    EXPECT_TRUE(accessory->HasSpecularMap());
    EXPECT_EQ(accessory->GetCompress(), 0);
}

TEST(NormalMapAccessories, BlendWeightsAreBoundClearedAndMarked)
{
    NormalRig n("NormalMapBlend", 2);
    ASSERT_NE(n.shader, nullptr);
    CShaderParameterSet* set = n.shader->GetOwnSet();
    const int32_t index = set->FindParameter("fBW");
    ASSERT_GE(index, 0);
    EXPECT_GE(set->FindParameter("fBlendRatio"), 0);
    const S_SHADER_PARAMETER& record = set->Records()[index];
    auto* accessory = static_cast<CNormalMapBlendAccessory*>(n.shader->FindAccessory("NormalMapBlend"));
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(CShaderParameterSet::ValueData(record), reinterpret_cast<const uint8_t*>(accessory->GetWeights()));
    const float* weights = reinterpret_cast<const float*>(CShaderParameterSet::ValueData(record));
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(weights[i], 0.0f) << i;
    EXPECT_NE(set->m_dirtyMask & CShaderParameterSet::DirtyBit(index), 0u);
    EXPECT_EQ(record.dirtyStart, 0);
    EXPECT_GE(record.dirtyLength, 16);
}

TEST(NormalMapAccessories, PlacingTheFirstTwoNormalMaps)
{
    struct Case {
        const char* what;
        const char* accessory;
        int16_t k;
        std::vector<uint16_t> bindings;
        std::vector<int> expected;  // per slot 0-15: resource index written, -1 untouched
    };
    auto slots = [](std::vector<std::pair<int, int>> written) {
        std::vector<int> all(16, -1);
        for (auto [slot, resource] : written)
            all[slot] = resource;
        return all;
    };
    const Case cases[] = {
        {"three maps: the first two at k - 1 and k", "NormalMapBlend", 4, {3, 5, 3, 3}, slots({{3, 1}, {4, 3}})},
        {"one map: only k - 1", "NormalMapBlend", 4, {5, 3}, slots({{3, 2}})},
        {"no normal map: nothing", "NormalMapBlend", 4, {5}, slots({})},
        {"a binding-id-21 texture: nothing", "NormalMapBlend", 4, {3, 3, 21}, slots({})},
        {"face blend ignores binding id 21", "FaceBlend", 4, {3, 21, 3}, slots({{3, 1}, {4, 3}})},
        {"slot 0: never slot -1", "FaceBlend", 0, {3, 3}, slots({{0, 2}})},
        {"no slot: nothing written", "FaceBlend", -1, {3, 3}, slots({})},
        {"plain normal map places nothing", "NormalMap", 4, {3, 3}, slots({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NormalRig n(c.accessory, c.k);
        ASSERT_NE(n.shader, nullptr);
        shadertest::TextureSetRig textures(n.rig.Device(), 5);
        const S_TEXTURE_SET_DESC desc = BoundBy(c.bindings);
        ASSERT_TRUE(n.shader->Begin());
        n.shader->SetTextureSet(desc, textures.set, 0);
        ASSERT_GT(n.shader->BeginPasses(), 0);
        ASSERT_TRUE(n.shader->BeginPass(0));
        n.shader->ApplyParameters();
        // Against a known background: every slot cleared, then the chain's placement alone.
        for (int32_t slot = 0; slot < 16; ++slot)
            n.shader->SetResourceSlot(slot, nullptr);
        CShaderAccessory::ApplyChain(n.shader->GetChain(), n.shader);
        for (uint32_t slot = 0; slot < 16; ++slot) {
            const S_TEXTURE* expected = c.expected[slot] >= 0 ? textures.Texture(c.expected[slot]) : nullptr;
            EXPECT_EQ(n.shader->GetResourceSlot(slot), expected) << "slot " << slot;
        }
        n.shader->EndPass();
        n.shader->EndPasses();
        n.shader->End();
    }
}

}  // namespace
