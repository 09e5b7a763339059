// The run cases on the words a list draw records: real shaders of two
// files, whose vertex programs tell their passes apart, and entries whose
// draws tell them apart (three draws of 3 indices and one of 3, or one of 6).
#include "graphics/model/model_submission.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw_model_rig.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_test_rig.h"

namespace {

using SubmissionRunsTrace = std::vector<std::string>;

struct RunRig {
    shadertest::ShaderRig rig;
    qmgl::CShader* shaders[2] = {};
    uint32_t programs[2] = {};
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model;
    qmgl::CDrawContext* context = nullptr;
    // A second mesh record drawing only sub-mesh 2.
    struct SingleMesh {
        qmgl::S_G1M_MESH mesh;
        uint32_t submesh;
    } single{};
    Graphics::CustomPrimitive parts[3];
    Graphics::CoordinatorDrawRecord record;
    Graphics::PrimitiveEntry entries[3];

    explicit RunRig(int32_t passes)
    {
        for (int n = 0; n < 2; ++n) {
            testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
            spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{n == 0 ? "a" : "b", 0}})};
            spec.passCount = static_cast<uint32_t>(passes);
            spec.passes.assign(static_cast<size_t>(passes), {0, 0});
            rig.Load(spec);
            shaders[n] = rig.Make();
        }
        data = submissiontest::LoadDrawModel(rig.Device(), &rig.allocator);
        model = Graphics::CreateModelObject(&rig.allocator, data, nullptr, nullptr, nullptr);
        context = qmgl::CDrawContext::Create(rig.Device(), &rig.allocator);
        context->SetShader(1, shaders[0]);
        context->SetShader(2, shaders[1]);
        single.mesh.submeshCount = 1;
        single.submesh = 2;
        record.model = model.object;
        // Each shader's vertex program, from a draw of it alone.
        for (int n = 0; n < 2; ++n) {
            Entries({static_cast<int16_t>(n + 1)}, {false});
            const std::vector<uint32_t> bound = Programs(1);
            EXPECT_EQ(bound.size(), 1u);
            programs[n] = bound.empty() ? 0 : bound[0];
        }
    }
    ~RunRig()
    {
        context->EndPendingShader();
        context->ReleaseReference();
        Graphics::DestroyModelObject(&model);
        data->ReleaseReference();
        for (qmgl::CShader* shader : shaders)
            shader->ReleaseReference();
    }
    // Entries of shader slots `slots`; `wide` entries draw sub-mesh 2 alone.
    void Entries(const std::vector<int16_t>& slots, const std::vector<bool>& wide)
    {
        for (size_t i = 0; i < slots.size(); ++i) {
            parts[i].slotOffset = slots[i];
            parts[i].record = wide[i] ? &single.mesh : data->GetMeshGroups()->firstGroup[0][0]->Entries()[0];
            entries[i] = Graphics::PrimitiveEntry{&parts[i], &record};
        }
    }
    std::vector<testsupport::DecodedCommand> Record(uint32_t count, bool reverse)
    {
        qmgl::CGraphicsDevice* device = rig.Device();
        const uint32_t* from = device->GetWritePosition();
        Graphics::CoordinatorDrawState state;
        Graphics::DrawItems(context, entries, count, state, reverse);
        return testsupport::DecodeDisplayList(from, device->GetWritePosition());
    }
    std::vector<uint32_t> Programs(uint32_t count)
    {
        std::vector<uint32_t> bound;
        for (const testsupport::DecodedCommand& c : Record(count, false)) {
            if (c.opcode == qmgl::DL_SET_VERTEX_SHADER && !c.payload.empty())
                bound.push_back(c.payload[0]);
        }
        return bound;
    }
    // Each vertex program bound ("A", "B") and each draw (its index count).
    SubmissionRunsTrace Draw(uint32_t count, bool reverse)
    {
        SubmissionRunsTrace trace;
        for (const testsupport::DecodedCommand& c : Record(count, reverse)) {
            if (c.opcode == qmgl::DL_SET_VERTEX_SHADER && !c.payload.empty())
                trace.push_back(c.payload[0] == programs[0] ? "A" : c.payload[0] == programs[1] ? "B" : "?");
            else if (c.opcode == qmgl::DL_DRAW_INDEXED && c.payload.size() > 1)
                trace.push_back(std::to_string(c.payload[1]));
        }
        return trace;
    }
};

TEST(SubmissionRuns, ARunOfOneShaderDrawsItsEntriesThenTheNextShaderBinds)
{
    RunRig r(1);
    ASSERT_NE(r.programs[0], r.programs[1]);
    r.Entries({1, 1, 2}, {false, true, false});
    EXPECT_EQ(r.Draw(3, false), (SubmissionRunsTrace{"A", "3", "3", "3", "3", "6", "B", "3", "3", "3", "3"}));
}

TEST(SubmissionRuns, TwoPassesDrawTheWholeRunTwice)
{
    RunRig r(2);
    r.Entries({1, 1}, {false, true});
    EXPECT_EQ(r.Draw(2, false), (SubmissionRunsTrace{"A", "3", "3", "3", "3", "6", "3", "3", "3", "3", "6"}));
}

TEST(SubmissionRuns, ReverseOrderDrawsTheLastEntryFirst)
{
    RunRig r(1);
    r.Entries({1, 2}, {false, true});
    EXPECT_EQ(r.Draw(2, true), (SubmissionRunsTrace{"6", "A", "3", "3", "3", "3"})) << "B is still bound from the set-up";
    EXPECT_EQ(r.Draw(2, true), (SubmissionRunsTrace{"B", "6", "A", "3", "3", "3", "3"}));
}

}  // namespace
