// A skinned model's joint palette from the model to the program: the model
// builds its palette, the scene coordinator copies it into the draw record,
// the submission uploads it through a shader loaded from a shader file,
// and the rows appear in the display list's constant upload of "mL2W".
#include <gtest/gtest.h>

#include <vector>

#include "draw_model_rig.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/shader_test_rig.h"

namespace {

using shadertest::ProgramDeclaring;
using testsupport::DecodedCommand;

// The one part the coordinator places for the model: the model's first mesh.
Graphics::CustomPrimitive g_part;

Graphics::CustomPrimitiveSet FirstMeshPart(const qmgl::CModelObject*, uint8_t kind, uint8_t)
{
    return kind == 0 ? Graphics::CustomPrimitiveSet{&g_part, 1} : Graphics::CustomPrimitiveSet{};
}

// One pass whose vertex program declares the world rows; a skinning entry
// of up to 64 matrices.
testsupport::ShaderFileSpec SkinningSpec()
{
    testsupport::ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"mL2W", 64}})};
    const qmgl::S_SKINNING_OPTION skinning{0x20, {0, 64, 0}};
    spec.optionCounts[qmgl::kOptionSkinning] = 1;
    spec.optionTables[qmgl::kOptionSkinning] =
        testsupport::OptionTableBytes(std::vector<qmgl::S_SKINNING_OPTION>{skinning});
    spec.passes = {{0, -1}};
    return spec;
}

std::vector<float> RowValues(const Math::Vector4* rows, uint32_t count)
{
    std::vector<float> values;
    for (uint32_t n = 0; n < count; ++n)
        values.insert(values.end(), {rows[n].x, rows[n].y, rows[n].z, rows[n].w});
    return values;
}

// A loaded model drawn through a coordinator with a real shader; Frame
// draws it once and returns the "mL2W" uploads (the constant arrays at
// offset 0) of that frame.
struct PaletteDrawRig {
    PaletteDrawRig()
    {
        device = rig.Device();
        allocator = &rig.recorded.list.rig.allocator;
        if (rig.Load(SkinningSpec()) == nullptr)
            return;
        shader = rig.Make();
        data = submissiontest::LoadDrawModel(device, allocator);
        if (data == nullptr)
            return;
        model = Graphics::CreateModelObject(allocator, data, nullptr, nullptr, nullptr);
        context = qmgl::CDrawContext::Create(device, allocator);
        if (model.object == nullptr || context == nullptr)
            return;
        context->SetShader(0, shader);
        g_part = Graphics::CustomPrimitive{};
        g_part.record = data->GetMeshGroups()->firstGroup[0][0]->Entries()[0];
        Graphics::SetPrimitiveSetSource(&FirstMeshPart);
        ready = true;
    }
    ~PaletteDrawRig()
    {
        Graphics::SetPrimitiveSetSource(nullptr);
        if (context != nullptr)
            context->ReleaseReference();
        if (model.object != nullptr) {
            model.object->SetPalette(nullptr, 0);
            Graphics::DestroyModelObject(&model);
        }
        if (data != nullptr)
            data->ReleaseReference();
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    // The joint the fixture's one bone names.
    Math::Matrix44& Joint() { return model.object->jointMatrices[(*data->GetJointMaps())[0]->operator[](0).b]; }
    std::vector<DecodedCommand> Frame(std::vector<DecodedCommand>* all = nullptr)
    {
        testsupport::RecordingAllocator items;
        Graphics::CustomSceneCoordinator coordinator(nullptr, nullptr);
        EXPECT_EQ(coordinator.Begin(allocator, 2, 8, 4), 1);
        coordinator.Reset(&items);
        EXPECT_TRUE(coordinator.AddAtDepth(model.object, 0.5f, 0, Graphics::kAllFirstRange, {}));
        coordinator.Sort(nullptr, false, false);
        rig.recorded.Take();
        coordinator.Draw(context);
        context->EndPendingShader();
        const std::vector<DecodedCommand> commands = rig.recorded.Take();
        if (all != nullptr)
            *all = commands;
        std::vector<DecodedCommand> rows;
        for (const DecodedCommand& c : testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_CONSTANT_ARRAY_VS)) {
            if (c.ByteOffset() == 0)
                rows.push_back(c);
        }
        return rows;
    }

    shadertest::ShaderRig rig;
    qmgl::CGraphicsDevice* device = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
    shadertest::TestShader* shader = nullptr;
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model{};
    qmgl::CDrawContext* context = nullptr;
    bool ready = false;
};

TEST(ModelSubmission, ASkinnedModelsPaletteReachesARealShadersConstantUpload)
{
    PaletteDrawRig draw;
    ASSERT_TRUE(draw.ready);
    qmgl::CG1MModel* data = draw.data;

    // The model's palette: one bone (the fixture's joint map), built from
    // its joint matrix; the first motion switch makes it skinned.
    qmgl::CModelObject& object = *draw.model.object;
    const uint32_t bones = (*data->GetJointMaps())[0]->count;
    ASSERT_EQ(bones, 1u);
    Math::Vector4 palette[3];
    object.SetPalette(palette, 3);
    object.m_motionSwitches[0] = 1;
    object.m_paletteLength = bones;

    for (float x : {4.0f, 40.0f}) {
        SCOPED_TRACE(x);
        Math::Matrix44& joint = draw.Joint();
        joint.r[0] = Math::Vector4{1, 0, 0, 0};
        joint.r[1] = Math::Vector4{0, 2, 0, 0};
        joint.r[2] = Math::Vector4{0, 0, 3, 0};
        joint.r[3] = Math::Vector4{x, 5, 6, 1};
        EXPECT_EQ(object.BuildMatrixPalette(), 3u);
        std::vector<DecodedCommand> commands;
        const std::vector<DecodedCommand> rows = draw.Frame(&commands);
        EXPECT_EQ(testsupport::CommandsWithOpcode(commands, qmgl::DL_DRAW_INDEXED).size(), 4u);
        ASSERT_EQ(rows.size(), 1u) << "the world rows are sent once";
        ASSERT_EQ(rows[0].ElementCount(), 3u) << "the bone's three rows";
        // The bone's rows: the joint matrix's columns, as the model built them.
        const std::vector<float> sent = rows[0].FloatValues();
        const std::vector<float> expected = RowValues(palette, 3);
        EXPECT_EQ(std::vector<float>(sent.begin(), sent.begin() + 12), expected);
        EXPECT_EQ(expected, (std::vector<float>{1, 0, 0, x, 0, 2, 0, 5, 0, 0, 3, 6}));
    }
}

// Motion kind 2 on a three-row skinned model: the palette holds a second
// row set behind each bone map, the submission uploads twice the bones, and
// both sets reach the program although the skinning set-up sized the rows
// for one.
TEST(ModelSubmission, MotionKindTwoSendsBothRowSetsOfAThreeRowPalette)
{
    PaletteDrawRig draw;
    ASSERT_TRUE(draw.ready);
    qmgl::CModelObject& object = *draw.model.object;
    Math::Vector4 palette[6];
    for (uint32_t n = 0; n < 6; ++n)
        palette[n] = Math::Vector4{-1, -1, -1, -1};
    object.SetPalette(palette, 6);
    object.m_motionSwitches[0] = 1;
    object.m_flags[2] = 2;
    object.m_paletteLength = 1;
    Math::Matrix44& joint = draw.Joint();
    joint.r[0] = Math::Vector4{1, 0, 0, 0};
    joint.r[1] = Math::Vector4{0, 1, 0, 0};
    joint.r[2] = Math::Vector4{0, 0, 1, 0};
    joint.r[3] = Math::Vector4{7, 8, 9, 1};
    EXPECT_EQ(object.BuildMatrixPalette(), 6u) << "three rows written, three reserved";
    // The second set: what the owner keeps there (the last frame's bone).
    for (uint32_t n = 3; n < 6; ++n)
        palette[n] = Math::Vector4{10.0f + n, 20.0f + n, 30.0f + n, 40.0f + n};

    const std::vector<DecodedCommand> rows = draw.Frame();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].ElementCount(), 6u) << "both row sets of the bone";
    EXPECT_EQ(rows[0].FloatValues(), RowValues(palette, 6));
    EXPECT_EQ(palette[0].w, 7.0f) << "the first set is the current bone";
    object.m_flags[2] = 0;
}

}  // namespace
