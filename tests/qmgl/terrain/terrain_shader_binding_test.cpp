#include "qmgl/terrain/blend_map_terrain_shader.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "support/collision/terrain_writer.h"
#include "../shader/shader_test_rig.h"

namespace qmgl {
namespace {

using testsupport::ShaderFileSpec;

class KindTwoShader final : public CBlendMapTerrainShader {
public:
    int32_t GetTerrainKind() const override { return 2; }
};

// A shader file whose variation table holds `keys` (one pass each).
ShaderFileSpec VariationSpec(const std::vector<uint32_t>& keys)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"a", 0}})};
    spec.optionCounts[kOptionVariation] = static_cast<uint32_t>(keys.size());
    spec.optionTables[kOptionVariation] = testsupport::OptionTableBytes(keys);
    spec.passes.assign(keys.size(), {0, -1});
    return spec;
}

struct BindingRig {
    shadertest::ShaderRig shaders;
    CTerrainData* terrain = nullptr;

    ~BindingRig()
    {
        if (terrain != nullptr)
            terrain->ReleaseReference();
    }
    // The sample terrain with range keys 0x45, 0x20, 0 (the base key), 0x33.
    CTerrainData* LoadTerrain(uint8_t kind)
    {
        testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
        spec.shaderKind = kind;
        const uint16_t keys[4] = {0x45, 0x20, 0, 0x33};
        for (int i = 0; i < 4; ++i)
            spec.ranges[i].key = keys[i];
        const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(spec);
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        terrain = LoadTerrainData(&stream, shaders.Device(), &shaders.allocator, nullptr, nullptr);
        return terrain;
    }
    std::vector<uint16_t> Ranges() const
    {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < terrain->Counts().ranges; ++i)
            out.push_back(terrain->Ranges()[i].variation);
        return out;
    }
};

using Ranges = std::vector<uint16_t>;

TEST(TerrainShaderBinding, RangesHoldShaderIndicesWhileBoundAndKeysOtherwise)
{
    BindingRig rig;
    ASSERT_NE(rig.LoadTerrain(0), nullptr);
    ASSERT_NE(rig.shaders.Load(VariationSpec({0x20, kTerrainDefaultVariationKey, 0x33, 0x45, 0x20})), nullptr);
    auto* shader = rig.shaders.Make<CBlendMapTerrainShader>();
    EXPECT_EQ(shader->GetVariationCount(), 5u);
    EXPECT_EQ(shader->GetVariationKey(1), kTerrainDefaultVariationKey);
    EXPECT_EQ(shader->GetVariationKey(5), kNoTerrainVariationKey);
    EXPECT_EQ(shader->GetVariationKey(-1), kNoTerrainVariationKey);
    std::vector<uint32_t> keys(8);
    keys.resize(rig.terrain->GetVariationKeys(keys.data(), 32));

    ASSERT_TRUE(rig.terrain->SetShader(shader));
    EXPECT_EQ(rig.terrain->Shader(), shader);
    EXPECT_EQ(shader->GetReferenceCount(), 2);
    // The first matching index of each key; 0 stands for the base key.
    EXPECT_EQ(rig.Ranges(), (Ranges{3, 0, 1, 2}));
    std::vector<uint32_t> boundKeys(8);
    boundKeys.resize(rig.terrain->GetVariationKeys(boundKeys.data(), 32));
    EXPECT_EQ(boundKeys, keys) << "the listed keys do not depend on the binding";

    ASSERT_TRUE(rig.terrain->SetShader(nullptr));
    EXPECT_EQ(rig.terrain->Shader(), nullptr);
    EXPECT_EQ(shader->GetReferenceCount(), 1);
    EXPECT_EQ(rig.Ranges(), (Ranges{0x45, 0x20, 0, 0x33}));
    shader->ReleaseReference();
}

TEST(TerrainShaderBinding, AWrongKindOrAMissingKeyLeavesKeysAndNoShader)
{
    BindingRig rig;
    ASSERT_NE(rig.LoadTerrain(2), nullptr);
    ASSERT_NE(rig.shaders.Load(VariationSpec({kTerrainDefaultVariationKey, 0x20, 0x33, 0x45})), nullptr);
    auto* kindZero = rig.shaders.Make<CBlendMapTerrainShader>();
    auto* kindTwo = rig.shaders.Make<KindTwoShader>();
    EXPECT_FALSE(rig.terrain->SetShader(kindZero));
    EXPECT_EQ(rig.terrain->Shader(), nullptr);
    EXPECT_EQ(kindZero->GetReferenceCount(), 1);
    ASSERT_TRUE(rig.terrain->SetShader(kindTwo));
    EXPECT_EQ(rig.Ranges(), (Ranges{3, 1, 0, 2}));

    // 0x33 is missing: the ranges converted before it turn back into keys
    // and the shader bound before is gone.
    ASSERT_NE(rig.shaders.Load(VariationSpec({kTerrainDefaultVariationKey, 0x45, 0x20})), nullptr);
    auto* lacking = rig.shaders.Make<KindTwoShader>();
    EXPECT_FALSE(rig.terrain->SetShader(lacking));
    EXPECT_EQ(rig.terrain->Shader(), nullptr);
    EXPECT_EQ(kindTwo->GetReferenceCount(), 1);
    EXPECT_EQ(lacking->GetReferenceCount(), 1);
    EXPECT_EQ(rig.Ranges(), (Ranges{0x45, 0x20, 0, 0x33}));
    lacking->ReleaseReference();
    kindTwo->ReleaseReference();
    kindZero->ReleaseReference();
}

TEST(TerrainShaderBinding, ShadowShaderAndPlainReplaceCountReferences)
{
    BindingRig rig;
    ASSERT_NE(rig.LoadTerrain(0), nullptr);
    ASSERT_NE(rig.shaders.Load(VariationSpec({0x77})), nullptr);
    bool ok = false;
    auto* shadow = rig.shaders.Make<CBlendMapTerrainShadowMapShader>(nullptr, {}, &ok);
    auto* colour = rig.shaders.Make<CBlendMapTerrainShader>();
    EXPECT_TRUE(rig.terrain->SetShadowShader(shadow));
    EXPECT_EQ(shadow->GetReferenceCount(), 2);
    EXPECT_TRUE(rig.terrain->SetShadowShader(shadow));
    EXPECT_EQ(shadow->GetReferenceCount(), 2);
    // The plain replace binds without the key check (no key of the ranges
    // is in this shader) and leaves the ranges alone.
    rig.terrain->ReplaceShader(colour);
    EXPECT_EQ(rig.terrain->Shader(), colour);
    EXPECT_EQ(rig.Ranges(), (Ranges{0x45, 0x20, 0, 0x33}));
    // Both go with the terrain.
    rig.terrain->ReleaseReference();
    rig.terrain = nullptr;
    EXPECT_EQ(shadow->GetReferenceCount(), 1);
    EXPECT_EQ(colour->GetReferenceCount(), 1);
    colour->ReleaseReference();
    shadow->ReleaseReference();
}

}  // namespace
}  // namespace qmgl
