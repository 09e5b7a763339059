// Material colours as a drawn entry leaves them in the render context: a
// transparency below 1 scales the fourth colour's first three components,
// and the G-buffer passes store the third colour with its power encoded as
// log2(w) x 0.1.
#include "graphics/submesh_uploads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw_model_rig.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/model/mesh_draw_state.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shader_test_rig.h"
#include "support/shader_file_writer.h"

namespace {

std::vector<float> MaterialVector(qmgl::CRenderContext* context, int32_t index)
{
    float out[4];
    std::memcpy(out, qmgl::CShaderParameterSet::ValueData(context->GetSet(qmgl::kSetMaterial)->Records()[index]),
                sizeof(out));
    return std::vector<float>(out, out + 4);
}

TEST(SubmissionMaterials, TransparencyScalesTheFourthColourAndTheGBufferPassesEncodeThePower)
{
    shadertest::ShaderRig rig;
    // One input-format entry: the shader takes every record's colours.
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.optionCounts[qmgl::kOptionInputFormat] = 1;
    spec.optionTables[qmgl::kOptionInputFormat] =
        testsupport::OptionTableBytes(std::vector<qmgl::S_INPUT_FORMAT_OPTION>{{0, 0x1100}});
    ASSERT_NE(rig.Load(spec), nullptr);
    qmgl::CShader* shader = rig.Make();
    const std::vector<uint8_t> file = testsupport::JointModelFile(1, &submissiontest::AddDrawGeometry);
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CG1MModel* data = qmgl::LoadG1MModel(&stream, rig.Device(), &rig.allocator, nullptr);
    ASSERT_NE(data, nullptr);
    // Both records: diffuse, ambient, specular (power 1024) and emissive;
    // the format word at byte 28 takes the specular and emissive colours.
    const float colours[16] = {1, 1, 1, 1, 1, 1, 1, 0, 0.25f, 0.5f, 0.75f, 1024, 0.8f, 0.6f, 0.4f, 1};
    const uint32_t word = 0x1100;
    for (uint32_t r = 0; r < data->GetInputFormats()->count; ++r) {
        auto& record = const_cast<qmgl::S_G1M_INPUT_FORMAT&>((*data->GetInputFormats())[r]);
        std::memcpy(record.bytes, colours, sizeof(colours));
        std::memcpy(record.bytes + qmgl::kInputFormatFlagsOffset, &word, sizeof(word));
    }
    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(&rig.allocator, data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    qmgl::CDrawContext* context = qmgl::CDrawContext::Create(rig.Device(), &rig.allocator);
    ASSERT_NE(context, nullptr);
    Graphics::CustomPrimitive part;
    part.record = data->GetMeshGroups()->firstGroup[0][0]->Entries()[0];
    Graphics::CoordinatorDrawRecord record;
    record.model = model.object;
    const Graphics::PrimitiveEntry entry{&part, &record};
    constexpr int32_t kSpecular = 2;
    constexpr int32_t kEmissive = 3;

    Graphics::CoordinatorDrawState gbuffer;
    gbuffer.selector = 3;
    gbuffer.opacityFactor = 0.5f;
    Graphics::DrawPrimitiveSubmeshes(context, shader, entry, gbuffer);
    EXPECT_EQ(MaterialVector(rig.context, kEmissive), (std::vector<float>{0.4f, 0.3f, 0.2f, 1.0f}));
    const std::vector<float> specular = MaterialVector(rig.context, kSpecular);
    EXPECT_EQ(std::vector<float>(specular.begin(), specular.begin() + 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(specular[3], 1.0f) << "log2(1024) x 0.1";

    Graphics::CoordinatorDrawState forward;
    forward.selector = 1;
    Graphics::DrawPrimitiveSubmeshes(context, shader, entry, forward);
    EXPECT_EQ(MaterialVector(rig.context, kEmissive), (std::vector<float>{0.8f, 0.6f, 0.4f, 1.0f}))
        << "a transparency of 1 uses the record unchanged";
    EXPECT_EQ(MaterialVector(rig.context, kSpecular), (std::vector<float>{0.25f, 0.5f, 0.75f, 1024.0f}));

    context->ReleaseReference();
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
    shader->ReleaseReference();
}

}  // namespace
