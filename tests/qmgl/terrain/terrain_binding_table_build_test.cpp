#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qmgl/shader/parameter/shader_binding_table.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "../shader/shader_test_rig.h"

namespace qmgl {
namespace {

using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;
using Constants = std::vector<std::pair<std::string, uint16_t>>;

constexpr uint8_t kHullBit = 1u << 2;
constexpr uint8_t kVertexBit = 1u << 0;
constexpr uint32_t kTerrainBindingTableBuildHullStage = 2;

// The accessory's hull parameters (a conflict among them fails a build) and
// the shader's own one (whose conflicts do not count).
const S_SHADER_PARAMETER_DESC kShared[] = {{"aP", kHullBit, kParameterFloat4, 0},
                                           {"aM", kHullBit, kParameterMatrix, 3},
                                           {"aArr", kHullBit, kParameterFloat4, 2}};
const S_SHADER_PARAMETER_DESC kTerrainBindingTableBuildOwn[] = {{"oP", kHullBit, kParameterFloat4, 0}, {"oV", kVertexBit, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kSharedTable = {nullptr, 0, 3, kShared};
const S_SHADER_PARAMETER_TABLE kTerrainBindingTableBuildOwnTable = {nullptr, 0, 2, kTerrainBindingTableBuildOwn};

// Hull constants at 16-byte steps: `at` pads first, then the named ones.
Constants At(uint32_t offset, Constants named)
{
    Constants out;
    for (uint32_t n = 0; n < offset / 16; ++n)
        out.push_back({"pad" + std::to_string(n), 0});
    out.insert(out.end(), named.begin(), named.end());
    return out;
}

// A file with `renderStates` render states, `layouts` texture layouts and
// the variation keys; `hullOf` (render state, layout, variation) picks the
// hull program of each pass entry.
struct BuildFile {
    uint32_t renderStates = 1;
    uint32_t layouts = 1;
    std::vector<uint32_t> keys;
    std::vector<Constants> hulls;
    std::function<int16_t(uint32_t, uint32_t, uint32_t)> hullOf;

    ShaderFileSpec Spec() const
    {
        ShaderFileSpec spec;
        shadertest::NewestProfiles(spec);
        spec.programs[0] = {shadertest::ProgramDeclaring(ShaderKind::Vertex, {{"oV", 0}})};
        // A file with hull programs has pixel programs too.
        spec.programs[1] = {shadertest::ProgramDeclaring(ShaderKind::Pixel, {{"px", 0}})};
        for (const Constants& hull : hulls)
            spec.programs[2].push_back(shadertest::ProgramDeclaring(ShaderKind::Hull, hull));
        spec.optionCounts[kOptionRenderState] = renderStates;
        spec.optionTables[kOptionRenderState] =
            testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>(renderStates));
        if (layouts > 1) {
            spec.optionCounts[kOptionTextureLayout] = layouts;
            spec.optionTables[kOptionTextureLayout] =
                testsupport::OptionTableBytes(std::vector<S_TEXTURE_LAYOUT_OPTION>(layouts));
        }
        if (!keys.empty()) {
            spec.optionCounts[kOptionVariation] = static_cast<uint32_t>(keys.size());
            spec.optionTables[kOptionVariation] = testsupport::OptionTableBytes(keys);
        }
        const uint32_t variations = keys.empty() ? 1 : static_cast<uint32_t>(keys.size());
        // Dimension 0 slowest: render state, (layout), variation.
        for (uint32_t r = 0; r < renderStates; ++r)
            for (uint32_t l = 0; l < layouts; ++l)
                for (uint32_t v = 0; v < variations; ++v) {
                    testsupport::ShaderFilePass pass;
                    pass.vertex = 0;
                    pass.pixel = 0;
                    pass.hull = hullOf(r, l, v);
                    spec.passes.push_back(pass);
                }
        return spec;
    }
};

struct BuildRig {
    shadertest::ShaderRig shaders;
    CShaderParameterSet* shared = CShaderParameterSet::Create(&shaders.allocator, &kSharedTable, 0);
    CBlendMapTerrainShader* shader = nullptr;
    CShaderBindingTable* table = nullptr;

    explicit BuildRig(const BuildFile& file)
    {
        if (shaders.Load(file.Spec()) == nullptr)
            return;
        shader = shaders.Make<CBlendMapTerrainShader>(&kTerrainBindingTableBuildOwnTable, {shared});
        table = CShaderBindingTable::Create(*shader, &shaders.allocator);
    }
    ~BuildRig()
    {
        if (table != nullptr)
            table->ReleaseReference();
        if (shader != nullptr)
            shader->ReleaseReference();
        shared->Release();
    }
    // The hull entry of a shared parameter: the shared set's records follow
    // those of the context's sets and the own set.
    std::pair<uint32_t, uint16_t> Placed(uint32_t sharedIndex) const
    {
        S_GATHERED_PARAMETER_SETS sets;
        sets.Gather(*shader);
        const uint32_t first = sets.StageCount(kTerrainBindingTableBuildHullStage) - 3;
        const S_PROGRAM_SET_BINDING_ENTRY& entry = table->Entry(kTerrainBindingTableBuildHullStage, first + sharedIndex);
        return {entry.location, entry.elementCount};
    }
    bool AtOptionZero() const
    {
        for (uint32_t dimension : kTerrainBuildDimensions)
            if (shader->GetOptionIndex(dimension) != 0)
                return false;
        return shader->GetOptionIndex(kOptionVariation) == 0;
    }
};

TEST(TerrainBindingTableBuild, EveryCombinationOfOptionsAndEligibleVariationsMustAgree)
{
    // Keys: one above 0xFFFF (both tables), class 0x1000 (table 1), class 0 (table 0).
    const std::vector<uint32_t> keys = {0x10000000, 0x1000, 0x0020};
    const Constants agree = At(64, {{"aP", 0}});
    const Constants at80 = At(80, {{"aP", 0}});
    struct Case {
        const char* name;
        uint32_t renderStates, layouts;
        std::vector<Constants> hulls;
        std::function<int16_t(uint32_t, uint32_t, uint32_t)> hullOf;
        bool built0, built1;
    } cases[] = {
        {"every program agrees", 2, 2, {agree}, [](uint32_t, uint32_t, uint32_t) -> int16_t { return 0; }, true, true},
        {"64 in one variation of class 0 and 80 in another", 1, 1, {agree, at80},
         [](uint32_t, uint32_t, uint32_t v) -> int16_t { return v == 2 ? 1 : 0; }, false, true},
        {"80 in a variation of class 0x1000", 1, 1, {agree, at80},
         [](uint32_t, uint32_t, uint32_t v) -> int16_t { return v == 1 ? 1 : 0; }, true, false},
        {"80 in a key above 0xFFFF under render state 1", 2, 1, {agree, at80},
         [](uint32_t r, uint32_t, uint32_t v) -> int16_t { return r == 1 && v == 0 ? 1 : 0; }, false, false},
        {"80 under the last texture layout only", 2, 3, {agree, at80},
         [](uint32_t r, uint32_t l, uint32_t v) -> int16_t { return r == 1 && l == 2 && v == 0 ? 1 : 0; }, false,
         false},
        {"a pass without a hull program places nothing", 2, 1, {agree},
         [](uint32_t r, uint32_t, uint32_t) -> int16_t { return r == 1 ? -1 : 0; }, true, true},
        {"the own set's disagreement does not count", 1, 1, {At(64, {{"aP", 0}, {"oP", 0}}), At(64, {{"aP", 0}, {"pad", 0}, {"oP", 0}})},
         [](uint32_t, uint32_t, uint32_t v) -> int16_t { return v == 2 ? 1 : 0; }, true, true},
    };
    for (const Case& c : cases) {
        for (uint32_t choice : {0u, 1u}) {
            BuildRig rig(BuildFile{c.renderStates, c.layouts, keys, c.hulls, c.hullOf});
            ASSERT_NE(rig.table, nullptr) << c.name;
            const bool expected = choice == 0 ? c.built0 : c.built1;
            EXPECT_EQ(rig.shader->BuildBindingTable(rig.table, choice), expected) << c.name << ", table " << choice;
            EXPECT_EQ(rig.table->GetBindings().Covers(kTerrainBindingTableBuildHullStage), expected) << c.name << ": a failed stage is marked";
            EXPECT_EQ(rig.Placed(0).first, 64u) << c.name << ": the first placement stands";
            EXPECT_TRUE(rig.AtOptionZero()) << c.name << ": option 0 and variation 0 are selected again";
        }
    }
}

TEST(TerrainBindingTableBuild, MatricesTakeFourRegistersAndArraysGrowOnlyIntoFreeOnes)
{
    // Two variations of class 0; the second program is compared with the first.
    struct Case {
        const char* name;
        Constants first, second;
        bool built;
        std::pair<uint32_t, uint16_t> aM, aArr;
    } cases[] = {
        {"a matrix of 3 at 64 and a vector at 256", At(64, {{"aM", 3}}), At(256, {{"aP", 0}}), true, {64, 3}, {0, 0}},
        {"240 lies inside a matrix of 3 at 64", At(64, {{"aM", 3}}), At(240, {{"aP", 0}}), false, {64, 3}, {0, 0}},
        {"an array of 2 grows to 4 into free registers", At(64, {{"aArr", 2}, {"q0", 0}, {"q1", 0}, {"aP", 0}}),
         At(64, {{"aArr", 4}}), true, {0, 0}, {64, 4}},
        {"an array of 2 cannot grow over aP", At(64, {{"aArr", 2}, {"aP", 0}}), At(64, {{"aArr", 4}}), false,
         {0, 0}, {64, 2}},
    };
    for (const Case& c : cases) {
        BuildRig rig(BuildFile{1, 1, {0x0010, 0x0020}, {c.first, c.second},
                               [](uint32_t, uint32_t, uint32_t v) -> int16_t { return static_cast<int16_t>(v); }});
        ASSERT_NE(rig.table, nullptr) << c.name;
        EXPECT_EQ(rig.shader->BuildBindingTable(rig.table, 0), c.built) << c.name;
        EXPECT_EQ(rig.Placed(1), c.aM) << c.name;
        EXPECT_EQ(rig.Placed(2), c.aArr) << c.name;
    }
}

TEST(TerrainBindingTableBuild, ANullTableFailsAndAShaderWithoutParametersGetsNone)
{
    BuildRig rig(BuildFile{1, 1, {}, {At(64, {{"aP", 0}})}, [](uint32_t, uint32_t, uint32_t) -> int16_t { return 0; }});
    ASSERT_NE(rig.shader, nullptr);
    EXPECT_FALSE(rig.shader->BuildBindingTable(nullptr, 0));
    // No variation table: the one pass entry is placed.
    ASSERT_NE(rig.table, nullptr);
    EXPECT_TRUE(rig.shader->BuildBindingTable(rig.table, 1));
    EXPECT_EQ(rig.Placed(0).first, 64u);

    S_GATHERED_PARAMETER_SETS none;
    EXPECT_EQ(CShaderBindingTable::Create(none, &rig.shaders.allocator), nullptr);
}

TEST(TerrainBindingTableBuild, TheBuildSelectsOptionZeroAndVariationZeroAgain)
{
    BuildRig rig(BuildFile{2, 2, {0x10000000, 0x1000}, {At(64, {{"aP", 0}})},
                           [](uint32_t, uint32_t, uint32_t) -> int16_t { return 0; }});
    ASSERT_NE(rig.table, nullptr);
    rig.shader->SelectRenderState(1);
    rig.shader->SelectTextureLayout(1);
    rig.shader->SelectVariationIfNew(1);
    ASSERT_FALSE(rig.AtOptionZero());
    EXPECT_TRUE(rig.shader->BuildBindingTable(rig.table, 0));
    EXPECT_TRUE(rig.AtOptionZero());
}

}  // namespace
}  // namespace qmgl
