// The binding table and the sampler names a shader builds from the binding
// list of its current pass, its texture layout and its render state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using shadertest::TestShader;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

ShaderFileSpec NamingSpec(uint32_t stages, uint32_t layoutFlags, int32_t shadowWord, int32_t shadowMode)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"a", 0}})};
    spec.passes = {{0, -1}};
    S_TEXTURE_LAYOUT_OPTION layout{};
    layout.flags = layoutFlags;
    layout.stageCount = stages;
    spec.optionCounts[kOptionTextureLayout] = 1;
    spec.optionTables[kOptionTextureLayout] = testsupport::OptionTableBytes(std::vector<S_TEXTURE_LAYOUT_OPTION>{layout});
    S_RENDER_STATE_OPTION state{};
    state.shadowWord = shadowWord;
    state.shadowMode = shadowMode;
    spec.optionCounts[kOptionRenderState] = 1;
    spec.optionTables[kOptionRenderState] = testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>{state});
    return spec;
}

std::vector<std::string> Names(const CShader& shader)
{
    std::vector<std::string> names;
    for (uint32_t slot = 0; slot < kShaderSamplerNames; ++slot)
        names.push_back(shader.GetSamplerName(slot) != nullptr ? shader.GetSamplerName(slot) : "");
    return names;
}

TEST(ShaderSamplerNames, StagesSpecialMapShadowsAndJitter)
{
    struct Case {
        const char* what;
        uint32_t stages;
        uint32_t layoutFlags;
        int32_t shadowWord;
        int32_t shadowMode;
        std::vector<std::string> names;  // slots 0 .. n-1
        int32_t samplerCount;
        int32_t firstFree;
        int32_t firstShadow;
    };
    const Case cases[] = {
        {"three stages, special map, no shadows", 3, 0x20, 0, 0, {"sStage0", "sStage1", "sStage2", "sSpMap", ""}, 4, 3, -1},
        {"special map with bit 7 moves the first free index", 1, 0xA0, 0, 0, {"sStage0", "sSpMap"}, 2, 2, -1},
        {"two stages, shadow mode 14 with jitter", 2, 0, 4, 14,
         {"sStage0", "sStage1", "sShadow", "sShadow2", "sShadow3", "sJitter", ""}, 6, 2, 2},
        {"shadows behind the special map", 1, 0x20, 1, 13, {"sStage0", "sSpMap", "sShadow", "sShadow2", ""}, 4, 1, 2},
        {"shadow mode 20 has no shadow samplers", 1, 0, 1, 20, {"sStage0", ""}, 1, 1, 1},
        {"a shadow mode beyond the table is refused", 1, 0, 1, 24, {"sStage0", ""}, 1, 1, 1},
        {"more stages than names are refused", 9, 0, 0, 0, {"", ""}, 9, 9, -1},
        {"shadow names past the 16 slots are refused", 12, 0, 4, 15,
         std::vector<std::string>(kShaderSamplerNames, ""), 17, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderRig rig;
        ASSERT_NE(rig.Load(NamingSpec(c.stages, c.layoutFlags, c.shadowWord, c.shadowMode)), nullptr);
        TestShader* shader = rig.Make();
        const std::vector<std::string> names = Names(*shader);
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + c.names.size()), c.names);
        EXPECT_EQ(shader->GetSamplerCount(), c.samplerCount);
        EXPECT_EQ(shader->GetFirstFreeSampler(), c.firstFree);
        EXPECT_EQ(shader->GetFirstShadowSampler(), c.firstShadow);
        shader->ReleaseReference();
    }
}

TEST(ShaderBindingTable, RegistrationFromTheBindingList)
{
    ShaderRig rig;
    ShaderFileSpec spec = NamingSpec(1, 0, 0, 0);
    spec.bindingLists = {{2,
                          {{5, 5, 3, 2, "same"},        // equal ids: the first array only
                           {9, 17, 4, -1, "noConst"},   // constant -1: stored as 8, count unchanged
                           {0x7FF, 0, 5, 6, "far"},     // row 11 and beyond: skipped
                           {-200, 0, 6, 7, "negative"}, // a row below 0: skipped
                           {0, 12, 0x40, 1, "mirror"},  // sampler 64 - 0x40 = 0
                           {0, 13, 20, 1, "wide"}}}};   // sampler 20: beyond the names
    spec.passes[0].bindingList = 0;
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make();
    const S_SHADER_BINDING_TABLE& table = shader->GetBindingTable();
    EXPECT_EQ(table.unregistered, 0);
    EXPECT_EQ(table.constantCount, 3) << "one more than the highest registered constant slot (2, then 1s)";
    const int32_t same = ShaderBindingEntryIndex(5);
    EXPECT_EQ(table.first[same].sampler, 3);
    EXPECT_EQ(table.first[same].constant, 2);
    EXPECT_STREQ(table.first[same].name, "same");
    EXPECT_EQ(table.second[same].sampler, kNoSamplerSlot) << "registered once";
    const int32_t noConst = ShaderBindingEntryIndex(17);
    EXPECT_EQ(table.second[noConst].constant, kNoConstantSlot);
    EXPECT_EQ(table.second[noConst].sampler, 4);
    EXPECT_EQ(ShaderBindingEntryIndex(0x7FF), -1);
    EXPECT_EQ(ShaderBindingEntryIndex(-200), -1);
    EXPECT_EQ(ShaderBindingEntryIndex(-1), 39) << "a negative id whose row stays inside";
    EXPECT_EQ(ShaderBindingEntryIndex((1 << 7) | 3), 83) << "row 10, the last";
    EXPECT_EQ(ShaderBindingEntryIndex((1 << 7) | (1 << 3)), -1) << "row 11";

    const std::vector<std::string> names = Names(*shader);
    EXPECT_EQ(names[0], "mirror") << "a slot with bit 6 counts down from 64";
    EXPECT_EQ(names[3], "same");
    EXPECT_EQ(names[4], "noConst");
    EXPECT_EQ(shader->GetSamplerCount(), 1 + 2) << "the list's extra samplers";
    shader->ReleaseReference();

    // Registered through the static members: constant -1 leaves the count alone.
    auto direct = std::make_unique<S_SHADER_BINDING_TABLE>();
    CShader::InitBindingTable(direct.get());
    EXPECT_EQ(direct->unregistered, 1);
    CShader::RegisterBindingSecond(direct.get(), 3, -1, -1, "x");
    EXPECT_EQ(direct->constantCount, 0);
    EXPECT_EQ(direct->second[3].constant, 8);
    EXPECT_EQ(direct->second[3].sampler, 16);
    EXPECT_EQ(direct->unregistered, 0);
}

}  // namespace
