// The texture set, the input format and the skinning state of a draw: when
// the texture layout is matched again, where textures and coordinate
// indices land, and the constants they set.
#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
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

ShaderFileSpec SpecWithLayouts(const std::vector<S_TEXTURE_LAYOUT_OPTION>& layouts)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"mL2W", 64}})};
    spec.optionCounts[kOptionTextureLayout] = static_cast<uint32_t>(layouts.size());
    spec.optionTables[kOptionTextureLayout] = testsupport::OptionTableBytes(layouts);
    for (size_t n = 0; n < layouts.size(); ++n)
        spec.passes.push_back({0, -1});
    return spec;
}

S_TEXTURE_LAYOUT_OPTION Layout(uint32_t flags, uint32_t stages)
{
    S_TEXTURE_LAYOUT_OPTION layout{};
    layout.flags = flags;
    layout.stageCount = stages;
    return layout;
}

TEST(ShaderTextureSet, AnUnchangedSetIsNotMatchedAgainAndAChangedPairIs)
{
    ShaderRig rig;
    S_TEXTURE_LAYOUT_OPTION plain = Layout(0, 3);
    S_TEXTURE_LAYOUT_OPTION shifted = Layout(0, 3);
    shifted.pairs[2][0] = 1;
    ASSERT_NE(rig.Load(SpecWithLayouts({plain, shifted})), nullptr);
    TestShader* shader = rig.Make();
    TextureSetRig textures(rig.Device(), 3);
    S_TEXTURE_SET_DESC desc = shadertest::StageTextures(3);

    EXPECT_TRUE(shader->SetTextureSet(desc, textures.set, 0));
    EXPECT_EQ(shader->layoutMatches, 0) << "the current entry fits";
    for (int n = 0; n < 1000; ++n)
        EXPECT_TRUE(shader->SetTextureSet(desc, textures.set, 0));
    EXPECT_EQ(shader->layoutMatches, 0);
    EXPECT_EQ(shader->GetFlags() & kShaderTextureSetChanged, 0u);
    EXPECT_EQ(textures.set->GetReferenceCount(), 2) << "one reference, however often the set is given";

    desc.elements[2].layoutA = 1;
    EXPECT_TRUE(shader->SetTextureSet(desc, textures.set, 0));
    EXPECT_EQ(shader->layoutMatches, 1);
    EXPECT_EQ(shader->GetOptionIndex(kOptionTextureLayout), 1u);
    EXPECT_NE(shader->GetFlags() & kShaderChoosePrograms, 0u);

    // The index offset moves every element's resource index.
    EXPECT_TRUE(shader->SetTextureSet(desc, textures.set, 5));
    EXPECT_EQ(shader->GetTextureSet().elements[2].resourceIndex, 7);
    EXPECT_EQ(shader->layoutMatches, 1);

    // "nStageNum" follows the stage count while a texture set is given.
    const float* stages = reinterpret_cast<const float*>(rig.context->GetSet(kSetSelectable)->Records()[kStageNum].value);
    EXPECT_EQ(stages[0], 3.0f);
    EXPECT_TRUE(shader->SetTextureSet(desc, nullptr, 0));
    EXPECT_EQ(stages[0], 0.0f);
    EXPECT_EQ(textures.set->GetReferenceCount(), 1);
    shader->ReleaseReference();
}

TEST(ShaderTextureSet, StagesAndBoundElementsReachTheirSlots)
{
    ShaderRig rig;
    ShaderFileSpec spec = SpecWithLayouts({Layout(0x8, 1)});
    // Element 1 binds through id 9 to sampler 2 and constant 1; element 2's
    // id names a sampler and constant beyond the tables, which are skipped.
    spec.bindingLists = {{0, {{9, 0, 2, 1, "sExtra"}, {10, 0, 30, 200, "sBad"}}}};
    spec.passes[0].bindingList = 0;
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make();
    TextureSetRig textures(rig.Device(), 3);
    S_TEXTURE_SET_DESC desc = shadertest::StageTextures(1);
    desc.elementCount = 3;
    desc.elements[1] = {1, 3, 9, 0, 0, 0};
    desc.elements[2] = {2, 4, 10, 0, 0, 0};
    ASSERT_TRUE(shader->Begin());
    shader->SetTextureSet(desc, textures.set, 0);
    ASSERT_TRUE(shader->BeginPass(0));
    rig.recorded.Take();
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetResourceSlot(0), textures.Texture(0));
    EXPECT_EQ(shader->GetResourceSlot(2), textures.Texture(1));
    EXPECT_FALSE(shader->IsSlotAssigned(1));
    EXPECT_EQ(shader->GetTexIdx()[1], 3.0f);
    EXPECT_STREQ(shader->GetSamplerName(2), "sExtra");
    EXPECT_EQ(shader->GetBindingTable().first[ShaderBindingEntryIndex(9)].elementIndex, 1);
    // "texIdx" went to the storage and was marked for sending.
    EXPECT_EQ(rig.context->Storage().texIdx[0].y, 3.0f);
    const std::vector<DecodedCommand> commands = rig.recorded.Take();
    std::vector<int32_t> slots;
    for (const DecodedCommand& c : testsupport::CommandsWithOpcode(commands, DL_SET_TEXTURE))
        slots.push_back(c.slot);
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 2}));
    shader->End();
    shader->ReleaseReference();
}

TEST(ShaderTextureSet, PackedAssignmentTakesTheFormatStageAndTheMarkedElements)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SpecWithLayouts({Layout(0, 3)})), nullptr);
    TestShader* shader = rig.Make();
    shader->SetFlags(shader->GetFlags() | kShaderPackedTextures);
    TextureSetRig textures(rig.Device(), 4);
    S_TEXTURE_SET_DESC desc{};
    desc.elementCount = 4;
    desc.specialMap = -1;
    desc.elements[0] = {0, 0, 0, 4, 0, 0};  // format code 4: a stage of its own
    desc.elements[1] = {1, 1, 0, 1, 0, 4};  // marked: second id 1 and b 4
    desc.elements[2] = {2, 5, 0, 0, 0, 4};  // not marked
    desc.elements[3] = {3, 2, 0, 1, 0, 4};
    ASSERT_TRUE(shader->Begin());
    EXPECT_TRUE(shader->SetTextureSet(desc, textures.set, 0));
    ASSERT_TRUE(shader->BeginPass(0));
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetAssignedStageCount(), 3u);
    EXPECT_EQ(shader->GetResourceSlot(0), textures.Texture(0));
    EXPECT_EQ(shader->GetResourceSlot(1), textures.Texture(1));
    EXPECT_EQ(shader->GetResourceSlot(2), textures.Texture(3));
    EXPECT_EQ(std::vector<float>(shader->GetTexIdx(), shader->GetTexIdx() + 3), (std::vector<float>{0, 1, 2}));
    CShaderParameterSet& selectable = *rig.context->GetSet(kSetSelectable);
    const float* stages = reinterpret_cast<const float*>(selectable.Records()[kStageNum].value);
    EXPECT_EQ(stages[0], 3.0f);
    const float* map = reinterpret_cast<const float*>(selectable.Records()[kSAMap].value);
    EXPECT_EQ(std::vector<float>(map, map + 4), (std::vector<float>{-1.007874f, 1.9921875f, 0, 2.007874f}))
        << "not halved for a newest pixel profile";
    shader->End();
    shader->ReleaseReference();
}

TEST(ShaderTextureSet, SkinningRowsAndTheSkinningMode)
{
    ShaderRig rig;
    ShaderFileSpec spec = SpecWithLayouts({Layout(0, 0)});
    S_SKINNING_OPTION skinning{0, {2, 0, 0}};
    spec.optionCounts[kOptionSkinning] = 1;
    spec.optionTables[kOptionSkinning] = testsupport::OptionTableBytes(std::vector<S_SKINNING_OPTION>{skinning});
    spec.passes.resize(1);
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make();
    CShaderParameterSet& transform = *rig.context->GetSet(kSetTransform);
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    EXPECT_EQ(transform.Records()[kL2W].dirtyLength, 64) << "the first binding sends what the program takes";
    rig.recorded.Take();

    EXPECT_TRUE(shader->UpdateInputVariant(2, 0, 0x80, 0));
    EXPECT_EQ(transform.Records()[kL2W].elementCount, 18);
    EXPECT_TRUE(shader->UpdateInputVariant(2, 0, 0, 0));
    EXPECT_EQ(transform.Records()[kL2W].elementCount, 9);
    const float* matrices = reinterpret_cast<const float*>(rig.context->GetSet(kSetSelectable)->Records()[kMatIdx].value);
    EXPECT_EQ(matrices[0], 0.0f);
    shader->ApplyParameters();
    const std::vector<DecodedCommand> rows = testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_SET_CONSTANT_ARRAY_VS);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ElementCount(), 9u) << "exactly the rows of the skinning";

    EXPECT_TRUE(shader->UpdateInputVariant(0, 0xFFFFFFFFu, 0x80, 0));
    EXPECT_EQ(transform.Records()[kL2W].elementCount, 6) << "b is limited to the entry's matrices (none): a + 1, twice";
    shader->End();
    shader->ReleaseReference();

    // Mode 3: "bSkin" (1, 1, 0), "wmask" the first three weights, "nBLoop" 3.
    rig.context->SetSkinningMode(3);
    CShaderParameterSet& selectable = *rig.context->GetSet(kSetSelectable);
    int32_t skin[3];
    std::memcpy(skin, selectable.Records()[kSkin].value, sizeof(skin));
    EXPECT_EQ(std::vector<int32_t>(skin, skin + 3), (std::vector<int32_t>{1, 1, 0}));
    const float* weights = &rig.context->Storage().wmask[0].x;
    EXPECT_EQ(std::vector<float>(weights, weights + 8), (std::vector<float>{1, 1, 1, 0, 0, 0, 0, 0}));
    int32_t loops;
    std::memcpy(&loops, selectable.Records()[kBoneLoop].value, sizeof(loops));
    EXPECT_EQ(loops, 3);
    EXPECT_NE(selectable.m_dirtyMask & (1ull << kWeightMask), 0u) << "the new weights are sent";
}

TEST(ShaderTextureSet, RowCountsAreHeldToTheStorage)
{
    ShaderRig rig;
    ShaderFileSpec spec = SpecWithLayouts({Layout(0, 0)});
    S_SKINNING_OPTION skinning{0, {2, 4000, 0}};
    spec.optionCounts[kOptionSkinning] = 1;
    spec.optionTables[kOptionSkinning] = testsupport::OptionTableBytes(std::vector<S_SKINNING_OPTION>{skinning});
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make();
    EXPECT_TRUE(shader->UpdateInputVariant(2, 3000, 0x80, 0));
    EXPECT_EQ(rig.context->GetSet(kSetTransform)->Records()[kL2W].elementCount, kL2WRows);
    const float* matrices = reinterpret_cast<const float*>(rig.context->GetSet(kSetSelectable)->Records()[kMatIdx].value);
    EXPECT_EQ(matrices[0], 1.0f);
    shader->ReleaseReference();
}

TEST(ShaderInputFormat, DroppedColourBitsKeepTheEntry)
{
    ShaderRig rig;
    ShaderFileSpec spec = SpecWithLayouts({Layout(0, 0)});
    spec.passes = {{0, -1}, {0, -1}};
    const std::vector<S_INPUT_FORMAT_OPTION> formats = {{0, 0x13}, {0, 0x11}};
    spec.optionCounts[kOptionInputFormat] = 2;
    spec.optionTables[kOptionInputFormat] = testsupport::OptionTableBytes(formats);
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make();
    const float colours[16] = {0.5f, 0.5f, 0.5f, 1, 0.25f, 0.25f, 0.25f, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_TRUE(shader->SetInputFormat(0x03, colours)) << "bit 4 dropped, both bit 1s agree";
    EXPECT_EQ(shader->GetOptionIndex(kOptionInputFormat), 0u);
    EXPECT_TRUE(shader->SetInputFormat(0x11, colours)) << "group 0's bit 1 differs: matched";
    EXPECT_EQ(shader->GetOptionIndex(kOptionInputFormat), 1u);

    // Constants of 0x13: diffuse from the vertices (bit 1), both inputs scaled.
    rig.context->SetInputFormatConstants(0x13, colours);
    CShaderParameterSet& material = *rig.context->GetSet(kSetMaterial);
    auto row = [&](int32_t index) {
        const float* v = reinterpret_cast<const float*>(material.Records()[index].value);
        return std::vector<float>(v, v + 4);
    };
    EXPECT_EQ(row(4), (std::vector<float>{1, 0, 1, 0})) << "vDiffSrc";
    EXPECT_EQ(row(0), (std::vector<float>{0.5f, 0.5f, 0.5f, 1})) << "cDiff";
    EXPECT_EQ(row(1), (std::vector<float>{0.25f, 0.25f, 0.25f, 1})) << "cAmb";
    rig.context->SetInputFormatConstants(0x100, colours);
    EXPECT_EQ(row(0), (std::vector<float>{1, 1, 1, 1})) << "bit 0 clear: the base colour";
    EXPECT_EQ(row(2), (std::vector<float>{0, 0, 0, 1})) << "cSpec from the colours";
    shader->ReleaseReference();
}

}  // namespace

namespace {

using namespace qmgl;

// A mapper that records who asked for its receiver constants.
TEST(ShaderInputFormat, ColorFactorScalesTheMaterialColoursOnlyOnAChange)
{
    ShaderRig rig;
    const float colours[16] = {0.5f, 0.5f, 0.5f, 1, 0.25f, 0.25f, 0.25f, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    rig.context->SetInputFormatConstants(0x11, colours);
    CShaderParameterSet& material = *rig.context->GetSet(kSetMaterial);
    auto row = [&](int32_t index) {
        const float* v = reinterpret_cast<const float*>(material.Records()[index].value);
        return std::vector<float>(v, v + 4);
    };
    rig.context->SetColorFactor(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(row(0), (std::vector<float>{0.25f, 0.25f, 0.25f, 1})) << "cDiff";
    EXPECT_EQ(row(1), (std::vector<float>{0.125f, 0.125f, 0.125f, 1})) << "cAmb";
    // Rows written by hand stay while the factor is the same.
    material.SetVector4(0, 9, 9, 9, 9);
    rig.context->SetColorFactor(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(row(0), (std::vector<float>{9, 9, 9, 9})) << "an equal factor changes nothing";
    rig.context->SetColorFactor(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(row(0), (std::vector<float>{0.5f, 0.5f, 0.5f, 1})) << "back to the plain colours";
    EXPECT_EQ(row(1), (std::vector<float>{0.25f, 0.25f, 0.25f, 1}));
}

class CountingMapper final : public CShadowMapper {
public:
    void ApplyReceiverConstants(CShader* shader) override { receivers.push_back(shader); }
    std::vector<CShader*> receivers;
};

TEST(ShaderShadows, TheViewsMapperWritesItsConstantsAndLendsItsTextures)
{
    shadertest::ShaderRig rig;
    testsupport::ShaderFileSpec spec = SpecWithLayouts({Layout(0, 1)});
    S_RENDER_STATE_OPTION state{};
    state.shadowWord = 4;  // with a jitter sampler
    state.shadowMode = 13;  // two shadow samplers
    spec.optionCounts[kOptionRenderState] = 1;
    spec.optionTables[kOptionRenderState] = testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>{state});
    ASSERT_NE(rig.Load(spec), nullptr);
    shadertest::TestShader* shader = rig.Make();
    shadertest::TextureSetRig textures(rig.Device(), 4);
    CountingMapper mapper;
    mapper.SetShadowTexture(0, textures.Texture(1));
    mapper.SetShadowTexture(1, textures.Texture(2));
    mapper.SetJitterTexture(textures.Texture(3));
    S_LIGHT_VIEW view{};
    view.shadowMapper = &mapper;
    rig.context->SetView(&view);

    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(mapper.receivers, std::vector<CShader*>{shader});
    shader->SetTextureSet(shadertest::StageTextures(1), textures.set, 0);
    ASSERT_TRUE(shader->BeginPass(0));
    rig.recorded.Take();
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetFirstShadowSampler(), 1);
    EXPECT_EQ(shader->GetResourceSlot(0), textures.Texture(0));
    EXPECT_EQ(shader->GetResourceSlot(1), textures.Texture(1));
    EXPECT_EQ(shader->GetResourceSlot(2), textures.Texture(2));
    EXPECT_EQ(shader->GetResourceSlot(3), textures.Texture(3)) << "the jitter texture behind the shadows";
    EXPECT_EQ(testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_SET_TEXTURE).size(), 4u);
    EXPECT_EQ(shader->GetFlags() & kShaderSamplerLayout, 0u);
    shader->End();
    shader->ReleaseReference();
}

// A mapper with nothing overridden: the receiver constants are its own.
class PlainMapper final : public CShadowMapper {};

// The receiving shader's render-state entry says which rows its mapper
// writes: its shadow word selects the filter mode.
TEST(ShaderShadows, TheReceiversRenderStateEntryChoosesTheRowsItsMapperWrites)
{
    constexpr uint64_t kFilterRows = 1ull << 29;  // "vLPlane"
    constexpr uint64_t kDepthRows = 1ull << 37;   // "vS2LZ"
    struct Case {
        const char* name;
        int32_t shadowWord;
        uint64_t rows;
    };
    const Case cases[] = {
        {"shadow word 1: the size rows and matrices only", 1, 0},
        {"shadow word 5: the filter rows", 5, kFilterRows},
        {"shadow word 9: the light depth rows", 9, kDepthRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shadertest::ShaderRig rig;
        testsupport::ShaderFileSpec spec = SpecWithLayouts({Layout(0, 1)});
        S_RENDER_STATE_OPTION state{};
        state.shadowWord = c.shadowWord;
        spec.optionCounts[kOptionRenderState] = 1;
        spec.optionTables[kOptionRenderState] =
            testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>{state});
        ASSERT_NE(rig.Load(spec), nullptr);
        shadertest::TestShader* shader = rig.Make();
        shadertest::TextureSetRig textures(rig.Device(), 1);
        PlainMapper mapper;
        mapper.SetShadowTexture(0, textures.Texture(0));
        mapper.MarkLightDepthRowsStale();
        S_LIGHT_VIEW view{};
        view.shadowMapper = &mapper;
        rig.context->SetView(&view);
        CShaderParameterSet& shading = *rig.context->GetSet(kSetSelectable);
        shading.m_dirtyMask = 0;
        ASSERT_TRUE(shader->Begin());
        EXPECT_EQ(shading.m_dirtyMask & (kFilterRows | kDepthRows), c.rows);
        shader->End();
        shader->ReleaseReference();
    }
}

}  // namespace
