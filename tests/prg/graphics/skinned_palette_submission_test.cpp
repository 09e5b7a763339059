// A skinned model's joint palette from the model to the program: the model
// builds its palette, the scene coordinator copies it into the draw record,
// the submission uploads it through a shader loaded from a shader file,
// and the rows appear in the display list's constant upload of "mL2W".
#include <gtest/gtest.h>

#include <vector>

#include "draw_model_rig.h"
#include "graphics/custom_scene_coordinator.h"
#include "graphics/game_model_object.h"
#include "qmgl/device/display_list_opcodes.h"
#include "qmgl/model/draw_context.h"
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

TEST(ModelSubmission, ASkinnedModelsPaletteReachesARealShadersConstantUpload)
{
    shadertest::ShaderRig rig;
    qmgl::CGraphicsDevice* device = rig.Device();
    qmgl::IMemoryAllocator* allocator = &rig.recorded.list.rig.allocator;
    ASSERT_NE(rig.Load(SkinningSpec()), nullptr);
    shadertest::TestShader* shader = rig.Make();
    qmgl::CG1MModel* data = submissiontest::LoadDrawModel(device, allocator);
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(allocator, data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    qmgl::CDrawContext* context = qmgl::CDrawContext::Create(device, allocator);
    ASSERT_NE(context, nullptr);
    context->SetShader(0, shader);
    g_part = Graphics::CustomPrimitive{};
    g_part.record = data->GetMeshGroups()->firstGroup[0][0]->Entries()[0];
    Graphics::SetPrimitiveSetSource(&FirstMeshPart);

    // The model's palette: one bone (the fixture's joint map), built from
    // its joint matrix; the first motion switch makes it skinned.
    qmgl::CModelObject& object = *model.object;
    const uint32_t bones = (*data->GetJointMaps())[0]->count;
    ASSERT_EQ(bones, 1u);
    Math::Vector4 palette[3];
    object.SetPalette(palette, 3);
    object.m_motionSwitches[0] = 1;
    object.m_paletteLength = bones;
    const auto frame = [&](float x) {
        Math::Matrix44& joint = object.jointMatrices[(*data->GetJointMaps())[0]->operator[](0).b];
        joint.r[0] = Math::Vector4{1, 0, 0, 0};
        joint.r[1] = Math::Vector4{0, 2, 0, 0};
        joint.r[2] = Math::Vector4{0, 0, 3, 0};
        joint.r[3] = Math::Vector4{x, 5, 6, 1};
        EXPECT_EQ(object.BuildMatrixPalette(), 3u);
        testsupport::RecordingAllocator items;
        Graphics::CustomSceneCoordinator coordinator(nullptr, nullptr);
        EXPECT_EQ(coordinator.Begin(allocator, 2, 8, 4), 1);
        coordinator.Reset(&items);
        EXPECT_TRUE(coordinator.AddAtDepth(&object, 0.5f, 0, Graphics::kAllFirstRange, {}));
        coordinator.Sort(nullptr, false, false);
        rig.recorded.Take();
        coordinator.Draw(context);
        context->EndPendingShader();
        return rig.recorded.Take();
    };

    for (float x : {4.0f, 40.0f}) {
        SCOPED_TRACE(x);
        const std::vector<DecodedCommand> commands = frame(x);
        EXPECT_EQ(testsupport::CommandsWithOpcode(commands, qmgl::DL_DRAW_INDEXED).size(), 4u);
        std::vector<DecodedCommand> rows;
        for (const DecodedCommand& c : testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_CONSTANT_ARRAY_VS)) {
            if (c.ByteOffset() == 0)
                rows.push_back(c);
        }
        ASSERT_EQ(rows.size(), 1u) << "the world rows are sent once";
        ASSERT_EQ(rows[0].ElementCount(), 3u) << "the bone's three rows";
        // The bone's rows: the joint matrix's columns, as the model built them.
        const std::vector<float> sent = rows[0].FloatValues();
        const std::vector<float> expected = RowValues(palette, 3);
        EXPECT_EQ(std::vector<float>(sent.begin(), sent.begin() + 12), expected);
        EXPECT_EQ(expected, (std::vector<float>{1, 0, 0, x, 0, 2, 0, 5, 0, 0, 3, 6}));
    }

    Graphics::SetPrimitiveSetSource(nullptr);
    context->ReleaseReference();
    object.SetPalette(nullptr, 0);
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
    shader->ReleaseReference();
}

}  // namespace
