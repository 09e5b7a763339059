// Joint palettes: the shader's palette operations write the render
// context's "mL2W" (block 0) and "mL2WPrev" (block 4), widen their changed
// rows, keep to the 512 bones, and the next ApplyParameters sends the rows
// to the programs that declare them.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using shadertest::TestShader;
using testsupport::DecodedCommand;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// A vertex program declaring both palettes (64 rows each); one skinning
// entry with the given flags.
ShaderFileSpec PaletteSpec(uint32_t skinningFlags)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"mL2W", 64}, {"mL2WPrev", 64}})};
    const S_SKINNING_OPTION skinning{skinningFlags, {0, 64, 0}};
    spec.optionCounts[kOptionSkinning] = 1;
    spec.optionTables[kOptionSkinning] = testsupport::OptionTableBytes(std::vector<S_SKINNING_OPTION>{skinning});
    spec.passes = {{0, -1}};
    return spec;
}

std::pair<uint32_t, uint32_t> Changed(const CRenderContext& context, int32_t parameter)
{
    const S_SHADER_PARAMETER& record = context.GetSet(kSetTransform)->Records()[parameter];
    return {record.dirtyStart, uint32_t{record.dirtyStart} + record.dirtyLength};
}

void Forget(CRenderContext& context)
{
    CShaderParameterSet& set = *context.GetSet(kSetTransform);
    for (int32_t parameter : {kL2W, kL2WPrev}) {
        set.Records()[parameter].dirtyStart = set.Records()[parameter].dirtyLength = 0;
        set.m_dirtyMask &= ~CShaderParameterSet::DirtyBit(parameter);
    }
}

// Row n holds (base + n, ...).
std::vector<Math::Vector4> Rows(uint32_t count, float base)
{
    std::vector<Math::Vector4> rows(count);
    for (uint32_t n = 0; n < count; ++n)
        rows[n] = Math::Vector4{base + n, base + n, base + n, base + n};
    return rows;
}

TEST(ShaderPalette, UploadsCopyRowsAndWidenTheChangedRange)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(PaletteSpec(0x20)), nullptr);
    TestShader* shader = rig.Make();
    CRenderContext& context = *rig.context;
    EXPECT_FALSE(shader->KeepsTwoMatricesPerBone());
    Forget(context);
    const std::vector<Math::Vector4> rows = Rows(24, 100);
    shader->UploadPalette(4, rows.data());
    EXPECT_EQ(Changed(context, kL2W), std::make_pair(0u, 12u));
    EXPECT_EQ(context.Storage().l2w[11].x, 111.0f);
    shader->UploadPreviousPalette(2, rows.data() + 12);
    EXPECT_EQ(Changed(context, kL2WPrev), std::make_pair(0u, 6u));
    EXPECT_EQ(context.Storage().l2wPrev[0].x, 112.0f) << "a copy, from the rows given";
    shader->UploadPalette(4, nullptr);
    const std::vector<Math::Vector4> many = Rows(3 * 600, 0);
    shader->UploadPalette(600, many.data());  // more than the block: kept to its 1536 rows
    EXPECT_EQ(Changed(context, kL2W), std::make_pair(0u, kL2WRows));
    shader->ReleaseReference();

    // A variant with two matrices per bone takes twice the rows.
    ASSERT_NE(rig.Load(PaletteSpec(0xA0)), nullptr);
    shader = rig.Make();
    EXPECT_TRUE(shader->KeepsTwoMatricesPerBone());
    Forget(context);
    shader->UploadPalette(4, rows.data());
    EXPECT_EQ(Changed(context, kL2W), std::make_pair(0u, 24u));
    EXPECT_EQ(Changed(context, kL2WPrev), std::make_pair(0u, 0u)) << "block 4 untouched";
    shader->ReleaseReference();
}

TEST(ShaderPalette, BonesAreMarkedAndWrittenInTheirOwnRows)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(PaletteSpec(0x20)), nullptr);
    TestShader* shader = rig.Make();
    CRenderContext& context = *rig.context;
    Forget(context);
    shader->MarkPaletteRows(2, 3);
    EXPECT_EQ(Changed(context, kL2W).second, 15u) << "to the end of bone 4";
    shader->MarkPaletteRows(0, 1);
    EXPECT_EQ(Changed(context, kL2W), std::make_pair(0u, 15u)) << "the range only widens";
    shader->MarkPaletteRows(510, 10);
    EXPECT_EQ(Changed(context, kL2W), std::make_pair(0u, kL2WRows)) << "bones past 511 are left out";
    shader->MarkPaletteRows(512, 1);
    EXPECT_EQ(Changed(context, kL2W), std::make_pair(0u, kL2WRows));

    Math::Matrix44 m{};
    for (int r = 0; r < 4; ++r)
        m.r[r] = Math::Vector4{10.0f * r, 10.0f * r + 1, 10.0f * r + 2, 10.0f * r + 3};
    Math::Vector4* l2w = context.Storage().l2w;
    std::fill_n(l2w, 3 * 8, Math::Vector4{-1, -1, -1, -1});
    shader->WritePaletteBone(5, m);
    // Transposed: row k of the bone holds column k of the matrix.
    const float* bone = &l2w[15].x;
    EXPECT_EQ(std::vector<float>(bone, bone + 12), (std::vector<float>{0, 10, 20, 30, 1, 11, 21, 31, 2, 12, 22, 32}));
    EXPECT_EQ(l2w[14].x, -1.0f) << "bone 4's rows are untouched";
    EXPECT_EQ(l2w[18].x, -1.0f) << "bone 6's rows are untouched";
    shader->WritePaletteBone(512, m);  // outside the block: ignored
    shader->ReleaseReference();

    // A shader without a render context has no blocks: nothing happens.
    TestShader bare;
    bare.UploadPalette(1, &m.r[0]);
    bare.MarkPaletteRows(0, 1);
    bare.WritePaletteBone(0, m);
}

TEST(ShaderPalette, TheNextApplySendsTheRowsToTheProgram)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(PaletteSpec(0x20)), nullptr);
    TestShader* shader = rig.Make();
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->ApplyParameters();
    rig.recorded.Take();

    ASSERT_TRUE(shader->UpdateInputVariant(0, 2, 0x20, 0));
    const std::vector<Math::Vector4> rows = Rows(12, 1);
    shader->UploadPalette(2, rows.data());
    shader->UploadPreviousPalette(2, rows.data() + 6);
    shader->ApplyParameters();
    const std::vector<DecodedCommand> arrays =
        testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_SET_CONSTANT_ARRAY_VS);
    ASSERT_EQ(arrays.size(), 2u) << "one array per palette";
    EXPECT_EQ(arrays[0].ByteOffset(), 0u) << "mL2W";
    EXPECT_EQ(arrays[1].ByteOffset(), 64u * 16u) << "mL2WPrev follows it";
    std::vector<float> current;
    std::vector<float> previous;
    for (uint32_t n = 0; n < 6; ++n) {
        current.insert(current.end(), 4, 1.0f + n);
        previous.insert(previous.end(), 4, 7.0f + n);
    }
    EXPECT_EQ(arrays[0].FloatValues(), current);
    EXPECT_EQ(arrays[1].FloatValues(), previous);
    shader->EndPass();
    shader->End();
    shader->ReleaseReference();
}

// The skinning set-up sizes "mL2W" for its bones and cuts what is pending
// to that; rows uploaded after it (two row sets per bone on a three-row
// variant) are sent whole.
TEST(ShaderPalette, RowsUploadedAfterTheSkinningSetUpAreSentWhole)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(PaletteSpec(0x60)), nullptr);
    TestShader* shader = rig.Make();
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->ApplyParameters();
    rig.recorded.Take();
    const auto worldRows = [&rig]() {
        std::vector<DecodedCommand> rows;
        for (const DecodedCommand& c : testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_SET_CONSTANT_ARRAY_VS)) {
            if (c.ByteOffset() == 0)
                rows.push_back(c);
        }
        return rows;
    };

    ASSERT_TRUE(shader->UpdateInputVariant(0, 2, 96, 0));
    const std::vector<Math::Vector4> rows = Rows(12, 1);
    shader->UploadPalette(4, rows.data());  // two bones, two row sets each
    shader->ApplyParameters();
    std::vector<DecodedCommand> sent = worldRows();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ElementCount(), 12u) << "not cut to the set-up's six rows";
    EXPECT_EQ(sent[0].FloatValues().back(), 12.0f);

    // What is pending when the next set-up runs is still cut to its rows.
    shader->MarkPaletteRows(0, 4);
    ASSERT_TRUE(shader->UpdateInputVariant(0, 1, 96, 0));
    shader->ApplyParameters();
    sent = worldRows();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ElementCount(), 3u);
    shader->EndPass();
    shader->End();
    shader->ReleaseReference();
}

}  // namespace
