// The run cases on the words a list draw records: real shaders of two
// files, whose vertex programs tell their passes apart, and entries whose
// draws tell them apart (three draws of 3 indices and one of 3, or one of 6);
// and the technique each pass kind selects, told by the vertex program of
// the variation a real shader draws with.
#include "graphics/model/model_submission.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw_model_rig.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/shader_file.h"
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

// One real shader whose file has `variations` variations (0: no variation
// dimension), each drawing its one pass with a vertex program of its own,
// and one entry of the draw model with it.
struct TechniqueRig {
    shadertest::ShaderRig rig;
    qmgl::CShader* shader = nullptr;
    std::vector<uint32_t> programs;  // the vertex program bound by each variation
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model;
    qmgl::CDrawContext* context = nullptr;
    Graphics::CustomPrimitive part;
    Graphics::CoordinatorDrawRecord record;
    Graphics::PrimitiveEntry entry{};

    explicit TechniqueRig(uint32_t variations)
    {
        testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
        const uint32_t n = variations == 0 ? 1 : variations;
        spec.programs[0].clear();
        spec.passes.clear();
        for (uint32_t v = 0; v < n; ++v) {
            spec.programs[0].push_back(shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex,
                                                                    {{std::string("v") + std::to_string(v), 0}}));
            spec.passes.push_back({static_cast<int16_t>(v), 0});
        }
        spec.optionCounts[qmgl::kOptionVariation] = variations;
        if (variations != 0) {
            spec.optionTables[qmgl::kOptionVariation].assign(size_t{4} * variations, 0);
            for (uint32_t v = 0; v < variations; ++v)
                spec.optionTables[qmgl::kOptionVariation][4 * v] = static_cast<uint8_t>(v + 1);
        }
        rig.Load(spec);
        bool made = false;
        shader = rig.Make(nullptr, {}, &made);
        EXPECT_TRUE(made);
        data = submissiontest::LoadDrawModel(rig.Device(), &rig.allocator);
        model = Graphics::CreateModelObject(&rig.allocator, data, nullptr, nullptr, nullptr);
        context = qmgl::CDrawContext::Create(rig.Device(), &rig.allocator);
        context->SetShader(1, shader);
        part.slotOffset = 1;
        part.record = data->GetMeshGroups()->firstGroup[0][0]->Entries()[0];
        record.model = model.object;
        entry = Graphics::PrimitiveEntry{&part, &record};
        // Each variation's program, from a draw with it selected by hand.
        for (uint32_t v = 0; v < n; ++v) {
            shader->SelectVariation(static_cast<int32_t>(v));
            EXPECT_EQ(shader->GetTechnique(), static_cast<int32_t>(v));
            programs.push_back(Bound(-1));
            EXPECT_EQ(shader->GetTechnique(), static_cast<int32_t>(v));
        }
        shader->SelectVariation(0);
    }
    ~TechniqueRig()
    {
        context->EndPendingShader();
        context->ReleaseReference();
        Graphics::DestroyModelObject(&model);
        data->ReleaseReference();
        shader->ReleaseReference();
    }
    // The vertex program the entry drew with in a pass of kind `passKind`.
    uint32_t Bound(int32_t passKind)
    {
        qmgl::CGraphicsDevice* device = rig.Device();
        const uint32_t* from = device->GetWritePosition();
        Graphics::CoordinatorDrawState state;
        state.selector = passKind;
        Graphics::DrawItems(context, &entry, 1, state, false);
        // The device records a program only when it changes.
        for (const testsupport::DecodedCommand& c : testsupport::DecodeDisplayList(from, device->GetWritePosition())) {
            if (c.opcode == qmgl::DL_SET_VERTEX_SHADER && !c.payload.empty())
                last = c.payload[0];
        }
        // Nothing replays the list here: its jobs are taken at once, so that it never fills.
        rig.recorded.list.Drain();
        return last;
    }
    uint32_t last = 0;
};

TEST(SubmissionRuns, ThePassKindSelectsTheShadersTechnique)
{
    TechniqueRig r(3);
    ASSERT_EQ(r.shader->GetTechniqueCount(), 3);
    ASSERT_EQ(r.programs.size(), 3u);
    ASSERT_NE(r.programs[0], r.programs[1]);
    ASSERT_NE(r.programs[1], r.programs[2]);
    // Forward without the frame's shadow light draws as water: technique 2;
    // depth only and the stage G-buffer technique 0.
    struct Case {
        int32_t passKind;
        int32_t technique;
    };
    for (const Case& c : {Case{2, 2}, Case{0, 0}, Case{1, 2}, Case{4, 0}, Case{3, 0}}) {
        EXPECT_EQ(r.Bound(c.passKind), r.programs[static_cast<size_t>(c.technique)]) << "pass kind " << c.passKind;
        EXPECT_EQ(r.shader->GetTechnique(), c.technique) << "pass kind " << c.passKind;
    }
    // The character G-buffer: technique 1 for a model with a light set.
    const uint32_t descriptor = Graphics::kStageLightSetDescriptor;
    qmgl::CLightSet* set = qmgl::CLightSet::Create(&descriptor, &r.rig.allocator);
    r.model.object->SetLightSet(set);
    set->ReleaseReference();
    EXPECT_EQ(r.Bound(Graphics::kCharacterGBufferPass), r.programs[1]);
    // A kind of no technique leaves the current one.
    EXPECT_EQ(r.Bound(9), r.programs[1]);
    r.model.object->SetLightSet(nullptr);
    EXPECT_EQ(r.Bound(Graphics::kCharacterGBufferPass), r.programs[0]);
}

TEST(SubmissionRuns, AShaderOfFewerTechniquesKeepsItsOwn)
{
    // Two variations: the water pass's technique 2 is not one of them.
    TechniqueRig two(2);
    two.shader->SelectVariation(1);
    EXPECT_EQ(two.Bound(2), two.programs[1]);
    EXPECT_EQ(two.Bound(0), two.programs[0]);
}

TEST(SubmissionRuns, AFileWithoutVariationsHasTheOneTechnique)
{
    TechniqueRig none(0);
    EXPECT_EQ(none.shader->GetTechniqueCount(), 1);
    EXPECT_EQ(none.Bound(2), none.programs[0]);
    EXPECT_EQ(none.shader->GetTechnique(), 0);
}

TEST(SubmissionRuns, PassKindsGiveTheirTechniques)
{
    TechniqueRig r(0);
    struct Case {
        int32_t passKind;
        int32_t technique;
    } cases[] = {{0, 0}, {4, 0}, {2, 2}, {1, 2}, {3, 0}, {9, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Graphics::SelectPassTechnique(c.passKind, r.model.object, nullptr), c.technique) << c.passKind;
}

}  // namespace
