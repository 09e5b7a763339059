// The run's tally of option entries selected: a file with rigid, skinned and
// cloth skinning entries moves between them as draws of each kind come, and
// each move counts once under the skinning dimension; a draw the current
// entry fits selects nothing.
#include "qmgl/shader/selection/shader_option_tally.h"

#include <gtest/gtest.h>

#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using shadertest::TestShader;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

constexpr uint32_t kRigidDraw = 0x20;
constexpr uint32_t kSkinnedDraw = 0x60;

ShaderFileSpec SkinningSpec(const std::vector<S_SKINNING_OPTION>& entries)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"mL2W", 64}})};
    spec.optionCounts[kOptionSkinning] = static_cast<uint32_t>(entries.size());
    spec.optionTables[kOptionSkinning] = testsupport::OptionTableBytes(entries);
    spec.passes.assign(entries.size(), {0, -1});
    return spec;
}

TEST(ShaderOptionTally, EachMoveToAnotherSkinningEntryCountsOnce)
{
    ShaderRig rig;
    const std::vector<S_SKINNING_OPTION> entries = {
        {kRigidDraw | 1, {0, 0, 0}},
        {kSkinnedDraw | 1, {0, 512, 0}},
        {kSkinnedDraw | 1, {0, 512, 0xFFFF}},
    };
    ASSERT_NE(rig.Load(SkinningSpec(entries)), nullptr);
    TestShader* shader = rig.Make();
    ASSERT_NE(shader, nullptr);
    const uint64_t before = GetOptionEntriesSelected(kOptionSkinning);
    const uint64_t variationsBefore = GetOptionEntriesSelected(kOptionVariation);

    // Rigid: the first entry, the one the shader starts with, fits.
    EXPECT_TRUE(shader->UpdateInputVariant(0, 0, kRigidDraw, 0));
    EXPECT_EQ(GetOptionEntriesSelected(kOptionSkinning) - before, 0u);
    // Skinned with 20 bones: the second entry, selected once for both draws.
    EXPECT_TRUE(shader->UpdateInputVariant(0, 20, kSkinnedDraw, 0));
    EXPECT_TRUE(shader->UpdateInputVariant(0, 20, kSkinnedDraw, 0));
    EXPECT_EQ(GetOptionEntriesSelected(kOptionSkinning) - before, 1u);
    // Skinned with cloth vertices: the third; then rigid again: the first.
    EXPECT_TRUE(shader->UpdateInputVariant(0, 20, kSkinnedDraw, 300));
    EXPECT_TRUE(shader->UpdateInputVariant(0, 0, kRigidDraw, 0));
    EXPECT_EQ(GetOptionEntriesSelected(kOptionSkinning) - before, 3u);
    EXPECT_EQ(GetOptionEntriesSelected(kOptionVariation) - variationsBefore, 0u) << "only the skinning moved";
    // No dimension past the variations is told.
    EXPECT_EQ(GetOptionEntriesSelected(kOptionStateBlock), 0u);
    shader->ReleaseReference();
}

}  // namespace
