// The drawing protocol, decoded from the display list: what a draw records
// the first time, that an identical draw records nothing, pass groups of
// compute passes, program tables and their constant layout, lazy creation
// and its retry, and dropped state-block changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using shadertest::TestShader;
using shadertest::TextureSetRig;
using testsupport::DecodedCommand;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

constexpr uint8_t V = 1, P = 2;
const S_SHADER_PARAMETER_DESC kOwn[] = {
    {"ownA", V, kParameterFloat4, 0}, {"ownB", V | P, kParameterFloat4, 0}, {"ownC", P, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kShaderDrawingOwnTable = {nullptr, 0, 3, kOwn};

int ShaderDrawingCount(const std::vector<DecodedCommand>& commands, uint32_t first, uint32_t last)
{
    return static_cast<int>(std::count_if(commands.begin(), commands.end(), [&](const DecodedCommand& c) {
        return c.opcode >= first && c.opcode <= last;
    }));
}

// Two passes over one vertex and one pixel program; a one-stage texture layout.
ShaderFileSpec TwoPassSpec()
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.passCount = 2;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"ownA", 0}, {"ownB", 0}})};
    spec.programs[1] = {ProgramDeclaring(ShaderKind::Pixel, {{"ownB", 0}, {"ownC", 0}})};
    spec.passes = {{0, 0}, {0, 0}};
    S_TEXTURE_LAYOUT_OPTION layout{};
    layout.stageCount = 1;
    spec.optionCounts[kOptionTextureLayout] = 1;
    spec.optionTables[kOptionTextureLayout] = testsupport::OptionTableBytes(std::vector<S_TEXTURE_LAYOUT_OPTION>{layout});
    return spec;
}

void Draw(CShader& shader, const S_TEXTURE_SET_DESC& desc, CTextureSet* textures)
{
    ASSERT_TRUE(shader.Begin());
    shader.SetTextureSet(desc, textures, 0);
    const int32_t passes = shader.BeginPasses();
    for (int32_t pass = 0; pass < passes; ++pass) {
        ASSERT_TRUE(shader.BeginPass(pass));
        shader.ApplyParameters();
        shader.EndPass();
    }
    shader.EndPasses();
    shader.End();
}

TEST(ShaderDrawing, AnIdenticalSecondDrawRecordsNothing)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TwoPassSpec()), nullptr);
    TestShader* shader = rig.Make(&kShaderDrawingOwnTable);
    TextureSetRig textures(rig.Device(), 2);
    const S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
    rig.recorded.Take();

    Draw(*shader, desc, textures.set);
    const std::vector<DecodedCommand> first = rig.recorded.Take();
    EXPECT_EQ(ShaderDrawingCount(first, DL_SET_VERTEX_SHADER, DL_SET_VERTEX_SHADER), 1);
    EXPECT_EQ(ShaderDrawingCount(first, DL_SET_PIXEL_SHADER, DL_SET_PIXEL_SHADER), 1);
    EXPECT_EQ(ShaderDrawingCount(first, DL_SET_GEOMETRY_SHADER, DL_SET_COMPUTE_SHADER), 0) << "nothing bound, nothing unbound";
    const std::vector<DecodedCommand> textureCommands = testsupport::CommandsWithOpcode(first, DL_SET_TEXTURE);
    ASSERT_EQ(textureCommands.size(), 1u) << "only the layout's one stage";
    EXPECT_EQ(textureCommands[0].stage, static_cast<int32_t>(kStagePixel));
    EXPECT_EQ(textureCommands[0].slot, 0);
    // Every own parameter is dirty after binding, and each program takes the
    // ones it declares: A and B to the vertex stage, B and C to the pixel stage.
    EXPECT_EQ(ShaderDrawingCount(first, DL_SET_CONSTANTS_VS, DL_SET_CONSTANTS_VS), 2);
    EXPECT_EQ(ShaderDrawingCount(first, DL_SET_CONSTANTS_PS, DL_SET_CONSTANTS_PS), 2);
    EXPECT_EQ(ShaderDrawingCount(first, DL_SET_CONSTANT_ARRAY_VS, DL_SET_CONSTANT_ARRAY_CS), 0);
    EXPECT_EQ(testsupport::CommandsWithOpcode(first, DL_BEGIN_PASS_GROUP).size(), 0u);

    Draw(*shader, desc, textures.set);
    EXPECT_EQ(rig.recorded.Take(), std::vector<DecodedCommand>{}) << "no program, texture or constant words";

    // A changed parameter goes to the stages that use it, once.
    const float b[4] = {1, 2, 3, 4};
    ASSERT_TRUE(shader->SetParameterByName("ownB", kParameterFloat4, 0, b));
    Draw(*shader, desc, textures.set);
    const std::vector<DecodedCommand> third = rig.recorded.Take();
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].opcode, DL_SET_CONSTANTS_VS);
    EXPECT_EQ(third[1].opcode, DL_SET_CONSTANTS_PS);
    EXPECT_EQ(third[0].ByteOffset(), 16u) << "ownB follows ownA in the vertex program";
    EXPECT_EQ(third[1].ByteOffset(), 0u);
    EXPECT_EQ(third[1].FloatValues(), (std::vector<float>{1, 2, 3, 4}));

    // Another texture in the slot is one texture command.
    S_TEXTURE_SET_DESC other = desc;
    other.elements[0].resourceIndex = 1;
    Draw(*shader, other, textures.set);
    const std::vector<DecodedCommand> fourth = rig.recorded.Take();
    ASSERT_EQ(fourth.size(), 1u);
    EXPECT_EQ(fourth[0].opcode, DL_SET_TEXTURE);
    shader->ReleaseReference();
}

TEST(ShaderDrawing, AShaderDrawsAfterAnotherOneWasDestroyed)
{
    // The first shader's program tables go with it; the context must not
    // read them when the second shader binds its own.
    ShaderRig rig;
    ASSERT_NE(rig.Load(TwoPassSpec()), nullptr);
    TextureSetRig textures(rig.Device(), 2);
    const S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
    TestShader* first = rig.Make(&kShaderDrawingOwnTable);
    Draw(*first, desc, textures.set);
    first->ReleaseReference();
    rig.recorded.Take();

    TestShader* second = rig.Make(&kShaderDrawingOwnTable);
    Draw(*second, desc, textures.set);
    const std::vector<DecodedCommand> drawn = rig.recorded.Take();
    EXPECT_EQ(ShaderDrawingCount(drawn, DL_SET_VERTEX_SHADER, DL_SET_VERTEX_SHADER), 1);
    EXPECT_EQ(ShaderDrawingCount(drawn, DL_SET_PIXEL_SHADER, DL_SET_PIXEL_SHADER), 1);
    second->ReleaseReference();
}

TEST(ShaderDrawing, ComputePassesShareOnePassGroup)
{
    ShaderRig rig;
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.passCount = 3;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"ownA", 0}})};
    spec.programs[5] = {ProgramDeclaring(ShaderKind::Compute, {{"ownA", 0}})};
    // Two passes with a compute program, then one without.
    spec.passes = {{0, -1, -1, -1, -1, -1, 0}, {0, -1, -1, -1, -1, -1, 0}, {0, -1}};
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make(&kShaderDrawingOwnTable);
    rig.recorded.Take();
    ASSERT_TRUE(shader->Begin());
    ASSERT_EQ(shader->BeginPasses(), 3);
    std::vector<uint32_t> groups;
    for (int32_t pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(shader->BeginPass(pass));
        for (const DecodedCommand& c : rig.recorded.Take()) {
            if (c.opcode == DL_BEGIN_PASS_GROUP || c.opcode == DL_END_PASS_GROUP)
                groups.push_back(c.opcode);
        }
        shader->EndPass();
    }
    EXPECT_EQ(groups, std::vector<uint32_t>{DL_BEGIN_PASS_GROUP});
    EXPECT_EQ(shader->continuedPasses, std::vector<int32_t>{1});
    EXPECT_TRUE(rig.Device()->IsInPassGroup());
    shader->EndPasses();
    EXPECT_EQ(testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_END_PASS_GROUP).size(), 1u);
    EXPECT_FALSE(rig.Device()->IsInPassGroup());

    // A pass without compute closes an open group itself.
    ASSERT_TRUE(shader->BeginPass(0));
    ASSERT_TRUE(shader->BeginPass(2));
    const std::vector<DecodedCommand> closing = rig.recorded.Take();
    EXPECT_EQ(testsupport::CommandsWithOpcode(closing, DL_END_PASS_GROUP).size(), 1u);
    shader->EndPasses();
    EXPECT_TRUE(testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_END_PASS_GROUP).empty());
    shader->End();
    EXPECT_EQ(rig.context->GetProgram(5), nullptr) << "End unbinds compute";
    shader->ReleaseReference();
}

TEST(ShaderPrograms, TableLayoutOwnSetAfterTheContextsEntries)
{
    ShaderRig rig;
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    // Selectable parameters 0 ("mL2P", vertex), 5 ("nStageNum", vertex and
    // pixel) and 7 ("texBlend", pixel only: no vertex slot).
    spec.parameterMask = 1ull << 0 | 1ull << 5 | 1ull << 7;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"ownA", 0}, {"mW2P", 0}, {"ownB", 0}})};
    spec.passes = {{0, -1}};
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make(&kShaderDrawingOwnTable);
    ASSERT_TRUE(shader->CreatePrograms(false));
    const S_PROGRAM_BINDING_TABLE* table = shader->GetProgramTable(0, 0);
    ASSERT_NE(table, nullptr);
    // The context's fixed sets hold 23 vertex parameters; two selected
    // selectable ones follow; then the own set's two vertex parameters.
    int32_t fixed = 0;
    for (uint32_t slot = kSetTransform; slot <= kSetEye; ++slot)
        fixed += rig.context->GetSet(slot)->m_stageCounters[0];
    EXPECT_EQ(fixed, 23);
    EXPECT_EQ(rig.context->GetStageBase(0, shader), 25);
    EXPECT_EQ(table->entryCount, 27u);
    const S_PROGRAM_BINDING_ENTRY* entries = table->Entries();
    EXPECT_EQ(entries[25].location, PackConstantHandle(0, 0, 1)) << "ownA, the own set's first entry";
    EXPECT_EQ(entries[26].location, PackConstantHandle(0, 32, 1)) << "ownB";
    EXPECT_EQ(entries[1].location, PackConstantHandle(0, 16, 1)) << "mW2P, the transform set's second";
    EXPECT_EQ(entries[0].location, 0u) << "mL2W is not declared";

    // What a commit writes follows the table: the locations of ownA and ownB.
    rig.recorded.Take();
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    rig.recorded.Take();
    const float a[4] = {5, 6, 7, 8};
    shader->GetOwnSet()->SetFloatVector(0, kParameterFloat4, a);
    shader->ApplyParameters();
    std::vector<uint32_t> offsets;
    for (const DecodedCommand& c : testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_SET_CONSTANTS_VS))
        offsets.push_back(c.ByteOffset());
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 16, 32})) << "ownA, mW2P and ownB";
    shader->End();
    shader->ReleaseReference();
}

TEST(ShaderPrograms, AProgramThatFailsToCreateIsTriedAgainAtTheNextBinding)
{
    ShaderRig rig;
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"ownA", 0}})};
    spec.passes = {{0, -1}};
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make(&kShaderDrawingOwnTable);
    rig.allocator.FailNext(1);  // the program's table
    EXPECT_FALSE(shader->Begin());
    EXPECT_EQ(shader->GetProgramTable(0, 0), nullptr);
    EXPECT_EQ(rig.context->GetCurrentShader(), nullptr) << "a failed Begin takes the shader's sets back out";
    EXPECT_NE(shader->GetFlags() & kShaderChoosePrograms, 0u);
    EXPECT_TRUE(shader->Begin());
    EXPECT_NE(shader->GetProgramTable(0, 0), nullptr);
    EXPECT_EQ(rig.context->GetProgram(0), shader->GetProgramTable(0, 0));
    shader->End();
    shader->ReleaseReference();
}

TEST(ShaderOptions, MatchSlotsSelectAndStateBlockMissesAreCounted)
{
    ShaderRig rig;
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"ownA", 0}}),
                        ProgramDeclaring(ShaderKind::Vertex, {{"ownB", 0}})};
    S_RENDER_STATE_OPTION states[2] = {};
    states[1].lightCounts[0] = 2;
    spec.optionCounts[kOptionRenderState] = 2;
    spec.optionTables[kOptionRenderState] =
        testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>(states, states + 2));
    spec.stateBlockSize = 4;
    spec.optionCounts[kOptionStateBlock] = 2;
    spec.optionTables[kOptionStateBlock] = {1, 1, 1, 1, 2, 2, 2, 2};
    // Dimension 0 slowest, then the state blocks: entry (render state, block).
    spec.passes = {{0, -1}, {0, -1}, {1, -1}, {1, -1}};
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make(&kShaderDrawingOwnTable);
    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(rig.context->GetProgram(0), shader->GetProgramTable(0, 0));

    S_RENDER_STATE_OPTION key{};
    key.lightCounts[0] = 2;
    shader->SetFlags(shader->GetFlags() & ~(kShaderChoosePrograms | kShaderOptionsChanged));
    EXPECT_TRUE(shader->MatchRenderState(key));
    EXPECT_EQ(shader->GetOptionIndex(kOptionRenderState), 1u);
    EXPECT_EQ(shader->GetRenderState().lightCounts[0], 2u);
    EXPECT_NE(shader->GetFlags() & kShaderChoosePrograms, 0u);
    shader->SetFlags(shader->GetFlags() & ~(kShaderChoosePrograms | kShaderOptionsChanged));
    EXPECT_TRUE(shader->MatchRenderState(key));
    EXPECT_EQ(shader->GetFlags() & kShaderChoosePrograms, 0u) << "the current entry is not selected again";
    shader->SetFlags(shader->GetFlags() | kShaderChoosePrograms | kShaderOptionsChanged);
    ASSERT_TRUE(shader->BeginPass(0));
    EXPECT_EQ(rig.context->GetProgram(0), shader->GetProgramTable(0, 1)) << "the new entry's program";

    // The pending block equal to block 1 selects it; one equal to none is
    // dropped, reported to slot 48 and counted by ApplyParameters.
    std::memset(shader->GetPendingStateBlock(), 2, 4);
    EXPECT_TRUE(shader->RefreshStateBlock());
    EXPECT_EQ(shader->GetOptionIndex(kOptionStateBlock), 1u);
    EXPECT_EQ(shader->GetCurrentStateBlock()[0], 2);
    std::memset(shader->GetPendingStateBlock(), 7, 4);
    shader->MarkStateBlockDirty();
    shader->ApplyParameters();
    EXPECT_EQ(shader->misses, 1);
    EXPECT_EQ(shader->GetDroppedStateChanges(), 1u);
    EXPECT_EQ(shader->GetPendingStateBlock()[0], 2) << "the pending block is restored";
    EXPECT_EQ(shader->GetFlags() & kShaderStateBlockDirty, 0u);
    shader->End();
    shader->ReleaseReference();
}

TEST(ShaderDrawing, SingleStageCommitsAndDiscardedChanges)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(TwoPassSpec()), nullptr);
    TestShader* shader = rig.Make(&kShaderDrawingOwnTable);
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->ApplyParameters();
    rig.recorded.Take();

    // A change used by both stages reaches only the stage committed first.
    const float b[4] = {1, 2, 3, 4};
    ASSERT_TRUE(shader->SetParameterByName("ownB", kParameterFloat4, 0, b));
    rig.context->CommitVertexStage();
    rig.context->CommitPixelStage();
    const std::vector<DecodedCommand> commands = rig.recorded.Take();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].opcode, DL_SET_CONSTANTS_VS);
    EXPECT_EQ(shader->GetOwnSet()->m_dirtyMask, 0u);

    // A discarded change sends nothing, now or at the next commit.
    const float c[4] = {5, 6, 7, 8};
    ASSERT_TRUE(shader->SetParameterByName("ownC", kParameterFloat4, 0, c));
    rig.context->DiscardParameterChanges();
    shader->ApplyParameters();
    EXPECT_EQ(rig.recorded.Take(), std::vector<DecodedCommand>{});
    EXPECT_EQ(shader->GetOwnSet()->Records()[2].dirtyLength, 0);
    shader->End();
    shader->ReleaseReference();
}

}  // namespace
