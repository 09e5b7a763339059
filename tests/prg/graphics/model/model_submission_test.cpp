// Model submission: runs of one shader begun once, the pass loops per run
// and per object, reverse order, empty slots and failed begins, and the
// material colour values (the techniques by pass kind on a real shader:
// submission_runs_test.cpp).
#include "graphics/model/model_submission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "support/device/display_list_decoder.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shader.h"
#include "support/model/g1m_draw_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "draw_model_rig.h"
#include "graphics/model/submesh_uploads.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace {

using Graphics::CoordinatorDrawRecord;
using Graphics::CustomPrimitive;
using Graphics::PrimitiveEntry;

std::vector<std::string> g_modelSubmissionLog;

class LoggingShader final : public qmgl::CShader {
public:
    LoggingShader(const char* name, int32_t passes, bool perObject) : m_name(name), m_passes(passes), m_perObject(perObject)
    {
        SetReferenceCount(1);
    }
    void Destroy() override {}
    bool Begin() override
    {
        Note("begin");
        return !failBegin;
    }
    void End() override { Note("end"); }
    int32_t BeginPasses() override { return m_passes; }
    void EndPasses() override {}
    bool BeginPass(int32_t pass) override
    {
        Note("pass " + std::to_string(pass));
        return true;
    }
    void EndPass() override {}
    void ApplyParameters() override { Note("apply"); }
    bool IsPerObject() const override { return m_perObject; }
    void EndObject() override { Note("object"); }
    bool failBegin = false;

private:
    void Note(const std::string& what) { g_modelSubmissionLog.push_back(m_name + ":" + what); }
    std::string m_name;
    int32_t m_passes;
    bool m_perObject;
};

void LogDraw(qmgl::CDrawContext*, qmgl::CShader*, const PrimitiveEntry& entry, Graphics::CoordinatorDrawState&)
{
    g_modelSubmissionLog.push_back("draw " + std::to_string(entry.draw->arguments.value));
}

struct SubmissionRig {
    devicetest::DeviceRig device;
    qmgl::CDrawContext* context = qmgl::CDrawContext::Create(device.device, &device.allocator);
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model;
    std::vector<CustomPrimitive> parts;
    std::vector<CoordinatorDrawRecord> records;
    std::vector<PrimitiveEntry> entries;

    SubmissionRig()
    {
        EXPECT_NE(context, nullptr);
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &device.allocator);
        model = Graphics::CreateModelObject(&device.allocator, data, nullptr, nullptr, nullptr);
        EXPECT_NE(model.object, nullptr);
        Graphics::SetEntryDrawFunction(&LogDraw);
        g_modelSubmissionLog.clear();
    }
    ~SubmissionRig()
    {
        Graphics::SetEntryDrawFunction(nullptr);
        context->ReleaseReference();
        Graphics::DestroyModelObject(&model);
        data->ReleaseReference();
    }
    // Entries tagged 1, 2, ... drawing with the shaders at `slots`.
    void Entries(const std::vector<int16_t>& slots)
    {
        parts.resize(slots.size());
        records.resize(slots.size());
        entries.resize(slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            parts[i].slotOffset = slots[i];
            records[i].model = model.object;
            records[i].arguments.value = static_cast<uint16_t>(i + 1);
            entries[i] = PrimitiveEntry{&parts[i], &records[i]};
        }
    }
    std::vector<std::string> Draw(int32_t passKind = 0, bool reverse = false)
    {
        g_modelSubmissionLog.clear();
        Graphics::CoordinatorDrawState state;
        state.selector = passKind;
        Graphics::DrawItems(context, entries.data(), static_cast<uint32_t>(entries.size()), state, reverse);
        return g_modelSubmissionLog;
    }
};

using Log = std::vector<std::string>;

TEST(ModelSubmission, ARunOfOneShaderIsBegunOnceThenTheNextShaderBegins)
{
    LoggingShader a("A", 1, false);
    LoggingShader b("B", 1, false);
    SubmissionRig rig;  // after the shaders: its draw context lets go of them first
    rig.context->SetShader(1, &a);
    rig.context->SetShader(2, &b);
    rig.Entries({1, 1, 2});
    EXPECT_EQ(rig.Draw(), (Log{"A:begin", "A:pass 0", "draw 1", "draw 2", "A:object", "A:end", "B:begin",
                               "B:pass 0", "draw 3", "B:object"}));
    // B is still pending: a run of B needs no new begin.
    rig.Entries({2});
    EXPECT_EQ(rig.Draw(), (Log{"B:pass 0", "draw 1", "B:object"}));
    rig.context->EndPendingShader();
}

TEST(ModelSubmission, PassesWalkTheRunOrEachObject)
{
    LoggingShader perRun("R", 2, false);
    LoggingShader perObject("O", 2, true);
    SubmissionRig rig;  // after the shaders: its draw context lets go of them first
    rig.context->SetShader(1, &perRun);
    rig.context->SetShader(2, &perObject);
    rig.Entries({1, 1});
    EXPECT_EQ(rig.Draw(), (Log{"R:begin", "R:pass 0", "draw 1", "draw 2", "R:pass 1", "draw 1", "draw 2", "R:object"}));
    rig.Entries({2, 2});
    EXPECT_EQ(rig.Draw(), (Log{"R:end", "O:begin", "O:pass 0", "draw 1", "O:pass 1", "draw 1", "O:object",
                               "O:pass 0", "draw 2", "O:pass 1", "draw 2", "O:object"}));
    rig.context->EndPendingShader();
}

TEST(ModelSubmission, ReverseOrderEmptySlotsAndFailedBegins)
{
    LoggingShader a("A", 1, false);
    LoggingShader b("B", 1, false);
    SubmissionRig rig;  // after the shaders: its draw context lets go of them first
    rig.context->SetShader(1, &a);
    rig.context->SetShader(2, &b);
    rig.Entries({1, 7, 2});  // slot 7 holds no shader
    EXPECT_EQ(rig.Draw(0, true), (Log{"B:begin", "B:pass 0", "draw 3", "B:object", "B:end", "A:begin", "A:pass 0",
                                      "draw 1", "A:object"}));
    rig.context->EndPendingShader();
    b.failBegin = true;
    rig.Entries({2, 1});
    EXPECT_EQ(rig.Draw(), (Log{"B:begin", "A:begin", "A:pass 0", "draw 2", "A:object"})) << "B's run is passed over";
    rig.context->EndPendingShader();
}

// The cull modes recorded while a run of parts with cull bytes `culls` is
// drawn, the last one the restore of the saved mode.
std::vector<uint32_t> RecordedCullModes(SubmissionRig& rig, const std::vector<uint8_t>& culls, bool mirror, bool noCull)
{
    rig.Entries(std::vector<int16_t>(culls.size(), 1));
    for (size_t i = 0; i < culls.size(); ++i)
        rig.parts[i].cull = culls[i];
    Graphics::CoordinatorDrawState state;
    state.flipCulling = mirror;
    state.noCulling = noCull;
    qmgl::CGraphicsDevice& device = *rig.device.device;
    const uint32_t* from = device.GetWritePosition();
    Graphics::DrawItems(rig.context, rig.entries.data(), static_cast<uint32_t>(rig.entries.size()), state, false);
    std::vector<uint32_t> modes;
    for (const auto& command :
         testsupport::CommandsWithOpcode(testsupport::DecodeDisplayList(from, device.GetWritePosition()),
                                         qmgl::DL_SET_CULL_MODE))
        modes.push_back(command.argument);
    return modes;
}

TEST(ModelSubmission, EntriesCullAsTheirPartsAskMirroredOrNotAtAllAndTheModeIsRestored)
{
    LoggingShader a("A", 1, false);
    SubmissionRig rig;  // after the shaders: its draw context lets go of them first
    ASSERT_TRUE(rig.device.device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
    rig.context->SetShader(1, &a);
    const uint32_t saved = rig.device.device->GetCullMode();
    ASSERT_NE(saved, 0u);
    using Modes = std::vector<uint32_t>;
    const uint8_t other = saved == 2 ? 3 : 2;
    // Equal modes in a row record once; the saved mode comes back at the end.
    EXPECT_EQ(RecordedCullModes(rig, {other, other, 0}, false, false), (Modes{other, saved}));
    // The mirror swaps back and front, none stays none.
    EXPECT_EQ(RecordedCullModes(rig, {2, 3, 1}, true, false), saved == 3 ? (Modes{2, 1, saved}) : (Modes{3, 2, 1, saved}));
    // No culling wins over the mirror.
    EXPECT_EQ(RecordedCullModes(rig, {2, 3}, true, true), saved == 1 ? Modes{} : (Modes{1, saved}));
    // A part with mode 0 takes the list's mode (the device's at its start),
    // which the mirror swaps like any other.
    EXPECT_EQ(RecordedCullModes(rig, {0, 0}, false, false), Modes{});
    EXPECT_EQ(RecordedCullModes(rig, {0, 0}, true, false), saved == 1 ? Modes{} : (Modes{other, saved}));
    rig.context->EndPendingShader();
}

TEST(ModelSubmission, SubmeshesDrawTheirRangesAndAnEntryWithABadIndexDrawsNothing)
{
    LoggingShader a("A", 1, false);
    submissiontest::DrawModelRig rig;
    rig.context->SetShader(1, &a);
    // A second mesh record naming sub-meshes 2 and 9 (the model has three).
    struct BrokenMesh {
        qmgl::S_G1M_MESH mesh;
        uint32_t submeshes[2];
    } broken{};
    broken.mesh.submeshCount = 2;
    broken.submeshes[0] = 2;
    broken.submeshes[1] = 9;
    const qmgl::S_G1M_MESH* meshes[2] = {rig.FirstMesh(), &broken.mesh};
    CustomPrimitive parts[2];
    PrimitiveEntry entries[2];
    for (int i = 0; i < 2; ++i) {
        parts[i].slotOffset = 1;
        parts[i].record = meshes[i];
        entries[i] = PrimitiveEntry{&parts[i], &rig.record};
    }
    const auto drawCount = [&](uint32_t first, uint32_t count) {
        g_modelSubmissionLog.clear();
        const uint32_t* from = rig.device.device->GetWritePosition();
        Graphics::CoordinatorDrawState state;
        Graphics::DrawItems(rig.context, entries + first, count, state, false);
        return testsupport::CommandsWithOpcode(
                   testsupport::DecodeDisplayList(from, rig.device.device->GetWritePosition()), qmgl::DL_DRAW_INDEXED)
            .size();
    };
    EXPECT_EQ(drawCount(0, 1), 4u) << "one range, then three";
    EXPECT_EQ(std::count(g_modelSubmissionLog.begin(), g_modelSubmissionLog.end(), "A:apply"), 2) << "parameters applied per sub-mesh";
    EXPECT_EQ(drawCount(1, 1), 0u) << "sub-mesh 9 is outside the table: its valid sub-mesh 2 is not drawn either";
    EXPECT_EQ(std::count(g_modelSubmissionLog.begin(), g_modelSubmissionLog.end(), "A:apply"), 0);

    // The material cache: the same record with the same shader is handed over once.
    Graphics::CoordinatorDrawState state;
    Graphics::DrawPrimitiveSubmeshes(rig.context, &a, entries[0], state);
    EXPECT_EQ(state.drawState.shader, &a);
    EXPECT_EQ(state.drawState.material, &(*rig.data->GetInputFormats())[1]) << "sub-mesh 1's record came last";
}

TEST(ModelSubmission, PalettesComeFromTheRecordAtThePartsOffsetOncePerBoneList)
{
    submissiontest::DrawModelRig rig;
    submissiontest::PaletteDrawShader shader(rig.renderContext);
    const uint32_t bones = rig.Bones();
    ASSERT_GT(bones, 0u);
    // Both sub-meshes of the entry use joint map 0: one upload of its bones,
    // read from bone 1 of the record's palette on (row n holds n).
    std::vector<float> rows(4 * 3 * (1 + bones), 0.0f);
    for (size_t n = 0; n < rows.size(); ++n)
        rows[n] = static_cast<float>(n / 4);
    rig.part.paletteOffset = 1;
    rig.record.palette = rows.data();
    rig.record.paletteRows = static_cast<uint32_t>(rows.size() / 4);
    rig.ForgetPaletteChanges();
    EXPECT_EQ(rig.Drawn(&shader), 4u);
    EXPECT_EQ(rig.Changed(qmgl::kL2W), std::make_pair(0u, 3 * bones));
    EXPECT_EQ(rig.Rows(qmgl::kL2W)[0].x, 3.0f) << "bone 1's first row";
    // One bone short of the part's rows: the entry is not drawn.
    rig.ForgetPaletteChanges();
    rig.record.paletteRows -= 1;
    EXPECT_EQ(rig.Drawn(&shader), 0u);
    EXPECT_EQ(rig.Changed(qmgl::kL2W), std::make_pair(0u, 0u));
    // Without a palette the bones are written into block 0 from their joints.
    rig.record.palette = nullptr;
    rig.renderContext->Storage().l2w[0] = Math::Vector4{-1, -1, -1, -1};
    EXPECT_EQ(rig.Drawn(&shader), 4u);
    EXPECT_EQ(rig.Changed(qmgl::kL2W), std::make_pair(0u, 3 * bones));
    EXPECT_NE(rig.Rows(qmgl::kL2W)[0].x, -1.0f);
}

TEST(ModelSubmission, ASubmeshWithoutItsOwnMaterialTakesTheAttachedToModels)
{
    submissiontest::PaletteDrawShader shader;
    submissiontest::DrawModelRig rig;
    qmgl::CG1MModel* parentData = submissiontest::LoadDrawModel(rig.device.device, &rig.device.allocator);
    ASSERT_NE(parentData, nullptr);
    qmgl::S_MODEL_OBJECT parent;
    parent.modelData = parentData;
    EXPECT_EQ(Graphics::SecondModelOf(rig.model.object), rig.data) << "not attached: its own";
    rig.model.object->attachParent = &parent;
    EXPECT_EQ(Graphics::SecondModelOf(rig.model.object), parentData);
    // Sub-mesh 1 (the entry's last) loses its own material.
    auto& submesh = const_cast<qmgl::S_G1M_SUBMESH&>(*(*rig.data->GetSubmeshes())[rig.FirstMesh()->Submeshes()[1]]);
    submesh.flags &= ~1u;
    Graphics::CoordinatorDrawState state;
    EXPECT_EQ(rig.Drawn(&shader, state, PrimitiveEntry{&rig.part, &rig.record}), 4u);
    EXPECT_EQ(state.drawState.material, &(*parentData->GetInputFormats())[submesh.inputFormatIndex]);
    submesh.flags |= 1u;
    rig.model.object->attachParent = nullptr;
    parentData->ReleaseReference();
}

TEST(ModelSubmission, MaterialColoursFollowTransparencyAndTheGBufferValue)
{
    float colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = static_cast<float>(i + 1);
    colours[11] = 1024.0f;
    float out[16];
    Graphics::ScaleMaterialColours(colours, 0.5f, out);
    EXPECT_EQ(out[12], 6.5f);
    EXPECT_EQ(out[13], 7.0f);
    EXPECT_EQ(out[14], 7.5f);
    EXPECT_EQ(out[15], 16.0f);
    EXPECT_EQ(out[0], 1.0f);
    Graphics::ScaleMaterialColours(colours, 1.0f, out);
    EXPECT_EQ(std::vector<float>(out, out + 16), std::vector<float>(colours, colours + 16));
    float vector[4];
    Graphics::GBufferMaterialVector(colours, vector);
    EXPECT_FLOAT_EQ(vector[3], 1.0f);
    EXPECT_EQ(vector[0], 9.0f);
}

}  // namespace
