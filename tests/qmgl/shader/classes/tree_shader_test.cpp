// Tree shaders: the content version they need, the defaults and the shared
// "fDummy" set, the detail switches from the registered inputs 128-130, the
// sway writes that change nothing the second time, the copy into the shadow
// variant and the tree state word.
#include "qmgl/shader/classes/tree_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/effect/wind/tree_sway.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// One pass; two state blocks of five words; binding ids 128-130 in sampler slots 0-2.
ShaderFileSpec TreeSpec(uint32_t contentVersion)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.contentVersion = contentVersion;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"tree_vWindDir", 0}})};
    spec.stateBlockSize = 20;
    spec.optionCounts[kOptionStateBlock] = 2;
    const int32_t blocks[10] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    spec.optionTables[kOptionStateBlock].resize(40);
    std::memcpy(spec.optionTables[kOptionStateBlock].data(), blocks, 40);
    spec.bindingLists = {{0, {{128, -1, 0, -1, "sBase"}, {129, -1, 1, -1, "sDetail1"}, {130, -1, 2, -1, "sDetail2"}}}};
    spec.passes.push_back({0, -1, 0});
    spec.passes.push_back({0, -1, 0});
    return spec;
}

Math::Vector4 TreeShaderValue(const CShaderParameterSet* set, const char* name)
{
    return ReadParameterVector(set, name);
}

TEST(TreeShader, NeedsVersionThreeAndSetsItsDefaults)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TreeSpec(0x30303032)), nullptr);
    bool ok = true;
    auto* old = rig.Make<CTreeShader>(GetTreeParamTable(), {}, &ok);
    EXPECT_FALSE(ok) << "content version \"0002\" is refused";
    old->ReleaseReference();

    ASSERT_NE(rig.Load(TreeSpec(0x30303033)), nullptr);
    auto* tree = rig.Make<CTreeShader>(GetTreeParamTable());
    const CShaderParameterSet* set = tree->GetOwnSet();
    const Math::Vector4 dir = TreeShaderValue(set, "tree_vWindDir");
    EXPECT_EQ(dir.x, 1.0f);
    EXPECT_EQ(dir.z, 1.0f);
    EXPECT_EQ(TreeShaderValue(set, "tree_fWindPower").x, 1.0f);
    EXPECT_EQ(TreeShaderValue(set, "tree_fScale").x, 100.0f);
    ASSERT_NE(tree->GetDummySet(), nullptr);
    EXPECT_EQ(tree->GetSharedSet(0), tree->GetDummySet());
    // A second tree handed the set finds it.
    auto* second = rig.Make<CTreeShader>(GetTreeParamTable(), {tree->GetDummySet()});
    EXPECT_EQ(second->GetDummySet(), tree->GetDummySet());
    second->ReleaseReference();
    tree->ReleaseReference();
}

TEST(TreeShader, DetailSwitchesNeedTheBaseInput)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TreeSpec(0x30303033)), nullptr);
    auto* tree = rig.Make<CTreeShader>(GetTreeParamTable());
    struct Case {
        const char* name;
        std::vector<uint16_t> codes;
        Math::Vector4 expected;
    };
    const Case cases[] = {
        {"details without the base", {129, 130}, {0, 0, 0, 0}},
        {"base and first detail", {128, 129}, {1, 1, 0, 0}},
        {"all three", {128, 129, 130}, {1, 1, 1, 0}},
        {"base alone", {128}, {1, 0, 0, 0}},
        {"none", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        S_TEXTURE_SET_DESC desc{};
        desc.elementCount = static_cast<uint16_t>(c.codes.size());
        desc.specialMap = -1;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            desc.elements[i].firstBinding = c.codes[i];
            desc.elements[i].resourceIndex = static_cast<uint16_t>(i);
        }
        ASSERT_TRUE(tree->Begin()) << c.name;
        tree->SetTextureSet(desc, nullptr, 0);
        tree->AssignBoundTextures();
        tree->ApplyParameters();
        const Math::Vector4 v = TreeShaderValue(tree->GetOwnSet(), "tree_vEnableDetail");
        EXPECT_EQ(v.x, c.expected.x) << c.name;
        EXPECT_EQ(v.y, c.expected.y) << c.name;
        EXPECT_EQ(v.z, c.expected.z) << c.name;
        EXPECT_EQ(v.w, 0.0f) << c.name;
        tree->End();
    }
    tree->ReleaseReference();
}

TEST(TreeShader, SwayWritesChangeOnlyWhatDiffersAndCopyIntoTheShadowVariant)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TreeSpec(0x30303033)), nullptr);
    auto* tree = rig.Make<CTreeShader>(GetTreeParamTable());
    CShaderParameterSet* set = tree->GetOwnSet();
    TreeSway sway;
    sway.Reset();
    sway.params = {1.0f, 2.0f, 3.0f, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}};
    const float wind[4] = {0, 0, 1, 0};
    sway.Update(1.0f, wind, 0.1f, nullptr);
    set->m_dirtyMask = 0;
    SetParamsFromSway(tree, sway);
    EXPECT_NE(set->m_dirtyMask, 0u);
    EXPECT_EQ(TreeShaderValue(set, "tree_fBoxOffset").x, 2.0f);
    EXPECT_EQ(TreeShaderValue(set, "tree_fHeightOffset").x, 3.0f);
    EXPECT_FLOAT_EQ(TreeShaderValue(set, "tree_vPhase").x, sway.phases[0]);
    set->m_dirtyMask = 0;
    SetParamsFromSway(tree, sway);
    EXPECT_EQ(set->m_dirtyMask, 0u) << "the same sway twice changes nothing";

    // The blend writes its own scale.
    testsupport::RecordingAllocator blendAllocator;
    CTreeSwayBlend* blend = CTreeSwayBlend::Create(&blendAllocator);
    ASSERT_NE(blend, nullptr);
    S_TREE_SWAY_BLEND_PARAMS params = blend->GetParams();
    params.scale = 50.0f;
    blend->SetParams(params);
    SetParamsFromSwayBlend(tree, *blend);
    EXPECT_EQ(TreeShaderValue(set, "tree_fScale").x, 50.0f);
    blend->ReleaseReference();

    auto* shadow = rig.Make<CTreeShadowMapShader>(GetTreeShadowParamTable());
    CopyTreeParams(shadow, *tree);
    const CShaderParameterSet* copy = shadow->GetOwnSet();
    for (const char* name : {"tree_vWindDir", "tree_fWindPower", "tree_fBoxOffset", "tree_vPhase", "tree_fScale"}) {
        const Math::Vector4 a = TreeShaderValue(copy, name);
        const Math::Vector4 b = TreeShaderValue(set, name);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0) << name;
    }
    shadow->ReleaseReference();
    tree->ReleaseReference();
}

TEST(TreeShader, TreeStateWordTakesPartInTheBlockComparison)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TreeSpec(0x30303033)), nullptr);
    auto* tree = rig.Make<CTreeShader>(GetTreeParamTable());
    auto* shadow = rig.Make<CTreeShadowMapShader>(GetTreeShadowParamTable());
    const int32_t a[5] = {1, 0, 0, 0, 0};
    const int32_t b[5] = {2, 0, 0, 0, 0};
    const int32_t c[5] = {1, 0, 0, 7, 0};
    EXPECT_FALSE(tree->IsStateBlockEqual(a, b));
    EXPECT_TRUE(tree->IsStateBlockEqual(a, c));
    EXPECT_FALSE(shadow->IsStateBlockEqual(a, c)) << "the shadow variant's tree word is word 3";

    tree->SetTreeStateWord(1);
    EXPECT_EQ(GetStateWord(*tree, true, 0), 1);
    EXPECT_NE(tree->GetFlags() & kShaderStateBlockDirty, 0u);
    ASSERT_TRUE(tree->RefreshStateBlockIfDirty());
    EXPECT_EQ(GetStateWord(*tree, false, 0), 1) << "the second block of the file matches";
    shadow->SetTreeStateWord(1);
    EXPECT_EQ(GetStateWord(*shadow, true, 3), 1);
    shadow->ReleaseReference();
    tree->ReleaseReference();
}

}  // namespace
