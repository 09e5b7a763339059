// Sub-mesh material parameters: values into the shader's own set at the
// key's index or by name, per-instance values from the draw record, skipped
// keys, textures and short values left alone, and a parameter list outside
// the model's table keeping the entry from being drawn.
#include "graphics/model/submesh_parameters.h"

#include <gtest/gtest.h>

#include <cstring>

#include "draw_model_rig.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_test_rig.h"

namespace {

const qmgl::S_SHADER_PARAMETER_DESC kOwnParameters[] = {
    {"gloss", 3, qmgl::kParameterFloat4, 0},
    {"fBW", 3, qmgl::kParameterFloat2, 0},
};
const qmgl::S_SHADER_PARAMETER_TABLE kOwnTable = {nullptr, 0, 2, kOwnParameters};

qmgl::S_G1M_SHADER_PARAM SubmeshParametersEntry(uint32_t kind, uint32_t key, const char* name, const float* data, uint32_t bytes)
{
    qmgl::S_G1M_SHADER_PARAM entry{};
    entry.dataSize = bytes;
    entry.c = key << 16 | kind;
    entry.type = qmgl::kParameterFloat2;
    entry.elementCount = 0;
    entry.name = name;
    entry.data = reinterpret_cast<const uint8_t*>(data);
    return entry;
}

TEST(SubmeshParameters, ValuesGoToTheOwnSetAtTheKeysIndexOrByName)
{
    shadertest::ShaderRig rig;
    rig.Load(accessorytest::MinimalSpec());
    qmgl::CShader* shader = rig.Make(&kOwnTable);
    ASSERT_NE(shader->GetOwnSet(), nullptr);
    const auto fbw = [&] {
        float out[2];
        std::memcpy(out, qmgl::CShaderParameterSet::ValueData(shader->GetOwnSet()->Records()[1]), sizeof(out));
        return std::vector<float>(out, out + 2);
    };
    const float values[2] = {0.5f, 0.25f};
    const float other[2] = {2.0f, 3.0f};
    qmgl::S_DRAW_ITEM record;
    EXPECT_TRUE(Graphics::ApplyParameterEntry(shader, SubmeshParametersEntry(0, 1, "fBW", values, 8), record)) << "at its index";
    EXPECT_EQ(fbw(), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_TRUE(Graphics::ApplyParameterEntry(shader, SubmeshParametersEntry(0, 0, "fBW", other, 8), record)) << "by name";
    EXPECT_EQ(fbw(), (std::vector<float>{2.0f, 3.0f}));
    struct Case {
        const char* what;
        qmgl::S_G1M_SHADER_PARAM entry;
    } refused[] = {
        {"a skipped key", SubmeshParametersEntry(0, 0xFFFF, "fBW", values, 8)},
        {"a texture", SubmeshParametersEntry(1, 1, "fBW", values, 8)},
        {"a value shorter than its type", SubmeshParametersEntry(0, 1, "fBW", values, 4)},
        {"no value", SubmeshParametersEntry(0, 1, "fBW", nullptr, 0)},
        {"a name the shader does not have", SubmeshParametersEntry(0, 1, "wet", values, 8)},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Graphics::ApplyParameterEntry(shader, c.entry, record)) << c.what;
        EXPECT_EQ(fbw(), (std::vector<float>{2.0f, 3.0f})) << c.what;
    }
    // A per-instance value comes from the record's buffer when it has one.
    const float instance[2] = {7.0f, 8.0f};
    EXPECT_TRUE(Graphics::ApplyParameterEntry(shader, SubmeshParametersEntry(2, 1, "fBW", values, 8), record));
    EXPECT_EQ(fbw(), (std::vector<float>{0.5f, 0.25f}));
    record.instanceValues = reinterpret_cast<const uint8_t*>(instance);
    record.instanceValueBytes = sizeof(instance);
    EXPECT_TRUE(Graphics::ApplyParameterEntry(shader, SubmeshParametersEntry(2, 1, "fBW", values, 8), record));
    EXPECT_EQ(fbw(), (std::vector<float>{7.0f, 8.0f}));
    record.instanceValueBytes = 4;
    EXPECT_FALSE(Graphics::ApplyParameterEntry(shader, SubmeshParametersEntry(2, 1, "fBW", values, 8), record)) << "a short buffer";
    shader->ReleaseReference();
}

TEST(SubmeshParameters, AParameterListOutsideTheTableKeepsTheEntryFromBeingDrawn)
{
    submissiontest::DrawModelRig rig;
    submissiontest::PaletteDrawShader shader;
    EXPECT_EQ(rig.Drawn(&shader), 4u);
    auto& submesh = const_cast<qmgl::S_G1M_SUBMESH&>(*(*rig.data->GetSubmeshes())[rig.FirstMesh()->Submeshes()[1]]);
    const uint32_t saved = submesh.paramListIndex;
    submesh.paramListIndex = rig.data->GetParamLists()->count;
    EXPECT_EQ(rig.Drawn(&shader), 0u);
    submesh.paramListIndex = saved;
}

}  // namespace
