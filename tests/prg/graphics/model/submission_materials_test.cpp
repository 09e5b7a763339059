// What a drawn entry leaves in its shader and render context: a
// transparency below 1 scales the fourth material colour's first three
// components, the G-buffer passes store the third colour with its power
// encoded as log2(w) x 0.1 (both also on the constant words a list draw
// records), and the motion-blur shader takes the previous frame's rows
// through its own setter; each sub-mesh sets up the skinning of its bones
// with the flags of the draw record.
#include "graphics/model/submesh_uploads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw_model_rig.h"
#include "graphics/model/model_submission.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/model/draw/mesh_draw_state.h"
#include "qmgl/shader/classes/motion_blur_shader.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shader_test_rig.h"
#include "support/shader/shader_file_writer.h"

namespace {

// The draw model on the shader rig's device: its model object, a draw
// context, and a part and record naming mesh entry 0.
struct ShaderModelRig {
    shadertest::ShaderRig rig;
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model;
    qmgl::CDrawContext* context = nullptr;
    Graphics::CustomPrimitive part;
    Graphics::CoordinatorDrawRecord record;

    explicit ShaderModelRig(const testsupport::ShaderFileSpec& spec)
    {
        EXPECT_NE(rig.Load(spec), nullptr);
        data = submissiontest::LoadDrawModel(rig.Device(), &rig.allocator);
        model = Graphics::CreateModelObject(&rig.allocator, data, nullptr, nullptr, nullptr);
        context = qmgl::CDrawContext::Create(rig.Device(), &rig.allocator);
        part.record = data->GetMeshGroups()->firstGroup[0][0]->Entries()[0];
        record.model = model.object;
    }
    ~ShaderModelRig()
    {
        context->ReleaseReference();
        Graphics::DestroyModelObject(&model);
        data->ReleaseReference();
    }
    void Draw(qmgl::CShader* shader, Graphics::CoordinatorDrawState& state)
    {
        Graphics::DrawPrimitiveSubmeshes(context, shader, Graphics::PrimitiveEntry{&part, &record}, state);
    }
};

// One input-format entry: the shader takes every record's colours.
testsupport::ShaderFileSpec InputFormatSpec()
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.optionCounts[qmgl::kOptionInputFormat] = 1;
    spec.optionTables[qmgl::kOptionInputFormat] =
        testsupport::OptionTableBytes(std::vector<qmgl::S_INPUT_FORMAT_OPTION>{{0, 0x1100}});
    return spec;
}

// Every record: diffuse, ambient, specular (power 1024) and emissive; the
// format word at byte 28 takes the specular and emissive colours.
void GiveRecordsColours(qmgl::CG1MModel* data)
{
    const float colours[16] = {1, 1, 1, 1, 1, 1, 1, 0, 0.25f, 0.5f, 0.75f, 1024, 0.8f, 0.6f, 0.4f, 1};
    const uint32_t word = 0x1100;
    for (uint32_t i = 0; i < data->GetInputFormats()->count; ++i) {
        auto& record = const_cast<qmgl::S_G1M_INPUT_FORMAT&>((*data->GetInputFormats())[i]);
        std::memcpy(record.bytes, colours, sizeof(colours));
        std::memcpy(record.bytes + qmgl::kInputFormatFlagsOffset, &word, sizeof(word));
    }
}

std::vector<float> MaterialVector(qmgl::CRenderContext* context, int32_t index)
{
    float out[4];
    std::memcpy(out, qmgl::CShaderParameterSet::ValueData(context->GetSet(qmgl::kSetMaterial)->Records()[index]),
                sizeof(out));
    return std::vector<float>(out, out + 4);
}

TEST(SubmissionMaterials, TransparencyScalesTheFourthColourAndTheGBufferPassesEncodeThePower)
{
    ShaderModelRig r(InputFormatSpec());
    qmgl::CShader* shader = r.rig.Make();
    GiveRecordsColours(r.data);
    constexpr int32_t kSpecular = 2;
    constexpr int32_t kEmissive = 3;

    Graphics::CoordinatorDrawState gbuffer;
    gbuffer.selector = 3;
    gbuffer.opacityFactor = 0.5f;
    r.Draw(shader, gbuffer);
    EXPECT_EQ(MaterialVector(r.rig.context, kEmissive), (std::vector<float>{0.4f, 0.3f, 0.2f, 1.0f}));
    const std::vector<float> specular = MaterialVector(r.rig.context, kSpecular);
    EXPECT_EQ(std::vector<float>(specular.begin(), specular.begin() + 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(specular[3], 1.0f) << "log2(1024) x 0.1";

    Graphics::CoordinatorDrawState forward;
    forward.selector = 1;
    r.Draw(shader, forward);
    EXPECT_EQ(MaterialVector(r.rig.context, kEmissive), (std::vector<float>{0.8f, 0.6f, 0.4f, 1.0f}))
        << "a transparency of 1 uses the record unchanged";
    EXPECT_EQ(MaterialVector(r.rig.context, kSpecular), (std::vector<float>{0.25f, 0.5f, 0.75f, 1024.0f}));
    shader->ReleaseReference();
}

// A file whose first input-format entry takes the vertices' colours, which
// the records' word does not ask for: the first draw moves the shader to the
// entry that fits, and the next one keeps it.
TEST(SubmissionMaterials, TheRecordsFormatWordSelectsTheEntryThatFitsIt)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.optionCounts[qmgl::kOptionInputFormat] = 2;
    spec.optionTables[qmgl::kOptionInputFormat] =
        testsupport::OptionTableBytes(std::vector<qmgl::S_INPUT_FORMAT_OPTION>{{0, 0x2}, {0, 0x1100}});
    spec.passes.push_back(spec.passes.front());
    ShaderModelRig r(spec);
    qmgl::CShader* shader = r.rig.Make();
    ASSERT_NE(shader, nullptr);
    GiveRecordsColours(r.data);
    EXPECT_EQ(shader->GetOptionIndex(qmgl::kOptionInputFormat), 0u);
    Graphics::CoordinatorDrawState state;
    state.selector = 1;
    r.Draw(shader, state);
    EXPECT_EQ(shader->GetOptionIndex(qmgl::kOptionInputFormat), 1u);
    r.Draw(shader, state);
    EXPECT_EQ(shader->GetOptionIndex(qmgl::kOptionInputFormat), 1u);
    shader->ReleaseReference();
}

// Whether the constant commands hold `values` in a row.
bool SentInARow(const std::vector<testsupport::DecodedCommand>& commands, const std::vector<float>& values)
{
    for (const testsupport::DecodedCommand& c : commands) {
        if (!c.IsInlineConstants() && !c.IsConstantArray())
            continue;
        const std::vector<float> sent = c.FloatValues();
        if (std::search(sent.begin(), sent.end(), values.begin(), values.end()) != sent.end())
            return true;
    }
    return false;
}

TEST(SubmissionMaterials, TheScaledAndEncodedColoursAreSentWithTheDraw)
{
    testsupport::ShaderFileSpec spec = InputFormatSpec();
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"cSpec", 0}, {"cEmis", 0}})};
    ShaderModelRig r(spec);
    qmgl::CShader* shader = r.rig.Make();
    GiveRecordsColours(r.data);
    r.part.slotOffset = 1;
    r.context->SetShader(1, shader);
    const Graphics::PrimitiveEntry entry{&r.part, &r.record};
    qmgl::CGraphicsDevice* device = r.rig.Device();
    const uint32_t* from = device->GetWritePosition();
    Graphics::CoordinatorDrawState state;
    state.selector = 4;
    state.opacityFactor = 0.5f;
    Graphics::DrawItems(r.context, &entry, 1, state, false);
    const std::vector<testsupport::DecodedCommand> commands =
        testsupport::DecodeDisplayList(from, device->GetWritePosition());
    EXPECT_TRUE(SentInARow(commands, {0.25f, 0.5f, 0.75f, 1.0f})) << "the specular colour, its power encoded";
    EXPECT_TRUE(SentInARow(commands, {0.4f, 0.3f, 0.2f, 1.0f})) << "the emissive colour at half";
    EXPECT_FALSE(testsupport::CommandsWithOpcode(commands, qmgl::DL_DRAW_INDEXED).empty());
    r.context->EndPendingShader();
    r.context->SetShader(1, nullptr);
    shader->ReleaseReference();
}

TEST(SubmissionSkinning, EachSubmeshSetsUpTheSkinningOfItsBonesAndTheRecordsRows)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.optionCounts[qmgl::kOptionSkinning] = 1;
    spec.optionTables[qmgl::kOptionSkinning] =
        testsupport::OptionTableBytes(std::vector<qmgl::S_SKINNING_OPTION>{{0, {0, 512, 0}}});
    ShaderModelRig r(spec);
    qmgl::CShader* shader = r.rig.Make();
    ASSERT_EQ((*r.data->GetJointMaps())[0]->count, 1u);
    const auto drawn = [&](uint32_t* rows) {
        Graphics::CoordinatorDrawState state;
        r.Draw(shader, state);
        *rows = r.rig.context->GetSet(qmgl::kSetTransform)->Records()[qmgl::kL2W].elementCount;
        float matrices = 0;
        std::memcpy(&matrices, r.rig.context->GetSet(qmgl::kSetSelectable)->Records()[qmgl::kMatIdx].value,
                    sizeof(matrices));
        return matrices;
    };
    struct Case {
        const char* what;
        uint8_t skinned;
        uint8_t rowsPerBone;
        uint32_t rows;
    } cases[] = {
        {"rigid (32)", 0, 3, 3},
        {"skinned, three rows per bone (96)", 1, 3, 3},
        {"skinned, two matrices per bone (160)", 1, 6, 6},
    };
    uint32_t rows = 0;
    for (const Case& c : cases) {
        r.record.skinned = c.skinned;
        r.record.rowsPerBone = c.rowsPerBone;
        EXPECT_EQ(drawn(&rows), 1.0f) << c.what;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
    // Sub-meshes with bit 1 set have no bones.
    for (uint32_t i = 0; i < 2; ++i) {
        auto& submesh = const_cast<qmgl::S_G1M_SUBMESH&>(
            *(*r.data->GetSubmeshes())[static_cast<const qmgl::S_G1M_MESH*>(r.part.record)->Submeshes()[i]]);
        submesh.flags |= 2u;
    }
    r.record.rowsPerBone = 3;
    EXPECT_EQ(drawn(&rows), 0.0f);
    EXPECT_EQ(rows, 3u) << "one matrix";
    shader->ReleaseReference();
}

TEST(SubmissionMaterials, TheMotionBlurShaderTakesThePreviousRowsThroughItsOwnSetter)
{
    ShaderModelRig r(accessorytest::MinimalSpec());
    auto* shader = r.rig.Make<qmgl::CMotionBlurShader>(qmgl::GetMotionBlurParameterTable());
    qmgl::CShaderParameterSet* own = shader->GetOwnSet();
    ASSERT_NE(own, nullptr);
    const int32_t previous = own->FindParameter("mPrevL2W");
    ASSERT_GE(previous, 0);
    const uint32_t bones = (*r.data->GetJointMaps())[0]->count;
    std::vector<Math::Vector4> rows(2 * 3 * bones);
    r.record.palette = &rows[0].x;
    r.record.paletteRows = static_cast<uint32_t>(rows.size());
    r.record.paletteLength = bones;
    r.record.skinned = 1;
    r.record.motionKind = 1;
    struct Case {
        uint8_t motionFlags;
        const Math::Vector4* expected;
    } cases[] = {{0, &rows[0]}, {1, &rows[3 * bones]}};
    for (const Case& c : cases) {
        r.record.motionFlags = c.motionFlags;
        Graphics::CoordinatorDrawState state;
        r.Draw(shader, state);
        EXPECT_EQ(qmgl::CShaderParameterSet::ValueData(own->Records()[previous]),
                  reinterpret_cast<const uint8_t*>(c.expected))
            << "motion flags " << int(c.motionFlags);
    }
    shader->ReleaseReference();
}

}  // namespace
