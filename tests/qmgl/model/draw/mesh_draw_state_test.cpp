// Drawing a model through the draw context: binding entries to named slots,
// the display-list words a draw writes (decoded), the bound-state caches,
// instanced draws and the checks that keep a bad table from being drawn.
#include "qmgl/model/draw/mesh_draw_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../g1m_fixture.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/mesh_cloth_reference.h"
#include "qmgl/shader/shader_test_rig.h"
#include "support/model/g1m_draw_writer.h"
#include "support/model/g1m_writer.h"

namespace {

using namespace qmgl;
using shadertest::ShaderRig;
using shadertest::TestShader;
using testsupport::DecodedCommand;
using testsupport::G1MDrawEntrySpec;

const S_SHADER_PARAMETER_DESC kOwnParameters[] = {{"fBW", 1, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kOwnTable = {nullptr, 0, 1, kOwnParameters};

struct ModelDrawRig : ShaderRig {
    CDrawContext* draw = nullptr;
    CG1MModel* model = nullptr;
    TestShader* shader = nullptr;

    explicit ModelDrawRig(const std::vector<G1MDrawEntrySpec>& entries = {{"MeshA", {0, 1}}, {"MeshB", {2}}},
                          const std::vector<G1MDrawEntrySpec>& list1 = {}, bool withCloth = false)
    {
        draw = CDrawContext::Create(Device(), &allocator);
        testsupport::G1MWriter writer;
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()))
            .Chunk("G1MG", "4400", testsupport::G1MDrawModelGeometry(entries, list1));
        // Two cloth kind-1 records; their node counts are set by the test.
        if (withCloth)
            writer.Chunk("NUNO", "6200",
                         testsupport::G1MEntryList({testsupport::G1MClothEntry(1, {{0, {}}, {0, {}}})}));
        const std::vector<uint8_t> bytes = writer.Build();
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        model = LoadG1MModel(&stream, Device(), &allocator, nullptr);
        EXPECT_NE(model, nullptr);
        shader = Make(&kOwnTable, {}, nullptr, false);
    }
    ~ModelDrawRig()
    {
        draw->ReleaseReference();
        shader->ReleaseReference();
        if (model != nullptr)
            model->ReleaseReference();
    }
    S_G1M_MESH* Entry(uint32_t list, uint32_t index)
    {
        auto* directory = const_cast<S_G1M_MESH_DIRECTORY*>(model->GetMeshGroups());
        return directory->firstGroup[list][0]->Entries()[index];
    }
    // The geometry commands recorded since the last call.
    std::vector<DecodedCommand> Geometry()
    {
        std::vector<DecodedCommand> out;
        for (DecodedCommand& c : recorded.Take()) {
            if (c.opcode == DL_SET_VERTEX_FORMAT || c.opcode == DL_SET_INDEX_BUFFER ||
                c.opcode == DL_SET_VERTEX_BUFFER || c.opcode == DL_DRAW_INDEXED ||
                c.opcode == DL_DRAW_INDEXED_INSTANCED || c.opcode == DL_SET_ALPHA_FUNCTION)
                out.push_back(std::move(c));
        }
        return out;
    }
    uint16_t ParameterHandle() { return reinterpret_cast<S_SHADER_PARAMETER_LIST*>((*model->GetParamLists())[0])->Entries()[0].handle; }
};

std::vector<uint32_t> Opcodes(const std::vector<DecodedCommand>& commands)
{
    std::vector<uint32_t> out;
    for (const DecodedCommand& c : commands)
        out.push_back(c.opcode);
    return out;
}

TEST(ModelBinding, EntriesFindTheirNamedSlots)
{
    ModelDrawRig rig;
    ASSERT_NE(rig.model, nullptr);
    EXPECT_EQ(rig.Entry(0, 0)->shaderSlot, -1) << "unbound after loading";
    rig.draw->SetShader(3, rig.shader);
    rig.draw->SetShaderName(3, "MeshA");
    rig.draw->SetShaderName(40, "MeshA");
    EXPECT_FALSE(rig.draw->BindModelShaders(rig.model, false)) << "MeshB has no slot and no callback";
    EXPECT_EQ(rig.Entry(0, 0)->shaderSlot, 3) << "the lowest of two named slots";
    EXPECT_EQ(rig.Entry(0, 1)->shaderSlot, -1);
    EXPECT_EQ(rig.ParameterHandle(), 0) << "MeshA's parameter list bound to the slot's shader";

    // The callback fills a slot; a named slot without a shader still fails.
    struct User {
        CDrawContext* draw;
        std::vector<uint32_t> asked;
    } user{rig.draw, {}};
    rig.draw->SetMissingShaderCallback(
        [](uint32_t hash, uint32_t list, void* u) {
            auto* self = static_cast<User*>(u);
            self->asked.push_back(list);
            self->draw->SetShaderNameHash(9, hash);
        },
        &user);
    EXPECT_FALSE(rig.draw->BindModelShaders(rig.model, false));
    EXPECT_EQ(user.asked, (std::vector<uint32_t>{0}));
    EXPECT_EQ(rig.Entry(0, 1)->shaderSlot, 9);
    rig.draw->SetShader(9, rig.shader);
    EXPECT_TRUE(rig.draw->BindModelShaders(rig.model, false));
    EXPECT_EQ(rig.draw->GetEntryShader(rig.model, 0, 0, 0, 1, 0), rig.shader);
    EXPECT_EQ(rig.draw->GetEntryShader(rig.model, 0, 0, 1, 0, 0), nullptr) << "row 1 of a one-row group";
    EXPECT_EQ(rig.draw->GetEntryShader(rig.model, 1, 0, 0, 0, 0), nullptr) << "no list 1";
    rig.draw->SetShader(3, nullptr);
    rig.draw->SetShader(9, nullptr);
}

TEST(ModelBinding, ListOneBindsParametersOnlyWhenAsked)
{
    struct Case {
        uint16_t kind;
        bool bindList1;
        bool bound;
    };
    for (const Case c : {Case{0, false, false}, Case{0, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " list 1 " << c.bindList1);
        ModelDrawRig rig({{"Unknown", {0}}}, {{"MeshA", {0}, c.kind}});
        ASSERT_NE(rig.model, nullptr);
        rig.draw->SetShader(1, rig.shader);
        rig.draw->SetShaderName(1, "MeshA");
        const uint16_t before = rig.ParameterHandle();
        EXPECT_FALSE(rig.draw->BindModelShaders(rig.model, c.bindList1)) << "list 0's entry has no slot";
        EXPECT_EQ(rig.Entry(1, 0)->shaderSlot, 1);
        EXPECT_EQ(rig.ParameterHandle(), c.bound ? 0 : before);
        rig.draw->SetShader(1, nullptr);
    }
}

TEST(ModelBinding, TablesThatDoNotHoldKeepTheEntryUnbound)
{
    struct Case {
        const char* what;
        void (*spoil)(CG1MModel* model);
    };
    const Case cases[] = {
        {"a stride beyond the command's 8 bits",
         [](CG1MModel* m) { const_cast<S_G1M_BUFFER_TABLE*>(m->GetVertexBuffers())->Items()[1].stride = 256; }},
        {"more than 32 streams",
         [](CG1MModel* m) { (*const_cast<S_G1M_LAYOUT_TABLE*>(m->GetVertexLayouts()))[1]->streamCount = 33; }},
        {"a vertex buffer outside the table",
         [](CG1MModel* m) { (*const_cast<S_G1M_LAYOUT_TABLE*>(m->GetVertexLayouts()))[1]->BufferIndices()[1] = 3; }},
        {"a material outside the table",
         [](CG1MModel* m) { (*const_cast<S_G1M_SUBMESH_TABLE*>(m->GetSubmeshes()))[1]->materialIndex = 1; }},
        {"an input format outside the table",
         [](CG1MModel* m) { (*const_cast<S_G1M_SUBMESH_TABLE*>(m->GetSubmeshes()))[1]->inputFormatIndex = 2; }},
        {"a parameter list outside the table",
         [](CG1MModel* m) { (*const_cast<S_G1M_SUBMESH_TABLE*>(m->GetSubmeshes()))[1]->paramListIndex = 1; }},
        {"an index buffer outside the table",
         [](CG1MModel* m) { (*const_cast<S_G1M_SUBMESH_TABLE*>(m->GetSubmeshes()))[1]->indexBufferIndex = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelDrawRig rig;
        ASSERT_NE(rig.model, nullptr);
        rig.draw->SetShader(0, rig.shader);
        rig.draw->SetShaderName(0, "MeshA");
        rig.draw->SetShaderName(1, "MeshB");
        rig.draw->SetShader(1, rig.shader);
        const S_G1M_LAYOUT& layout = *(*rig.model->GetVertexLayouts())[1];
        const uint32_t streamCount = layout.streamCount;
        const uint32_t bufferIndex = layout.BufferIndices()[1];
        S_G1M_SUBMESH submesh{};
        std::memcpy(&submesh, (*rig.model->GetSubmeshes())[1], sizeof(submesh));
        const uint32_t stride = (*rig.model->GetVertexBuffers())[1].stride;
        c.spoil(rig.model);
        EXPECT_FALSE(rig.draw->BindModelShaders(rig.model, false));
        EXPECT_EQ(rig.Entry(0, 0)->shaderSlot, -1) << "the entry using submesh 1";
        EXPECT_EQ(rig.Entry(0, 1)->shaderSlot, 1) << "the other entry is bound";
        // Undo, so that the model releases what it made.
        auto* layouts = const_cast<S_G1M_LAYOUT_TABLE*>(rig.model->GetVertexLayouts());
        (*layouts)[1]->streamCount = streamCount;
        (*layouts)[1]->BufferIndices()[1] = bufferIndex;
        std::memcpy((*const_cast<S_G1M_SUBMESH_TABLE*>(rig.model->GetSubmeshes()))[1], &submesh, sizeof(submesh));
        const_cast<S_G1M_BUFFER_TABLE*>(rig.model->GetVertexBuffers())->Items()[1].stride = stride;
        rig.draw->SetShader(0, nullptr);
        rig.draw->SetShader(1, nullptr);
    }
}

TEST(ModelDraw, CommandsFollowTheBoundStateCache)
{
    ModelDrawRig rig;
    ASSERT_NE(rig.model, nullptr);
    const S_G1M_INDEX_BUFFER_TABLE& indexBuffers = *rig.model->GetIndexBuffers();
    CMeshDrawState state;
    state.model = rig.model;
    state.entry = rig.Entry(0, 0);
    rig.Geometry();
    state.DrawEntryWithState(rig.shader, rig.Device());
    state.entry = rig.Entry(0, 1);
    state.DrawEntryWithState(rig.shader, rig.Device());
    const std::vector<DecodedCommand> first = rig.Geometry();
    const std::vector<uint32_t> expected = {
        // submesh 0: render state 5, format, index buffer, one stream, one range
        DL_SET_ALPHA_FUNCTION, DL_SET_VERTEX_FORMAT, DL_SET_INDEX_BUFFER, DL_SET_VERTEX_BUFFER, DL_DRAW_INDEXED,
        // submesh 1: render state 7, a new format, two streams, three ranges on the same index buffer
        DL_SET_ALPHA_FUNCTION, DL_SET_VERTEX_FORMAT, DL_SET_VERTEX_BUFFER, DL_SET_VERTEX_BUFFER, DL_DRAW_INDEXED,
        DL_DRAW_INDEXED, DL_DRAW_INDEXED,
        // submesh 2: render state 5, format 0 again, index buffer 1, stream 0 back to buffer 0
        DL_SET_ALPHA_FUNCTION, DL_SET_VERTEX_FORMAT, DL_SET_INDEX_BUFFER, DL_SET_VERTEX_BUFFER, DL_DRAW_INDEXED};
    ASSERT_EQ(Opcodes(first), expected);
    EXPECT_EQ(first[0].argument, 4u | 5u << 8) << "render state 4 = byte 62";
    EXPECT_EQ(first[5].argument, 4u | 7u << 8);
    EXPECT_EQ(first[3].argument, 0u | 12u << 8) << "stream 0, stride 12";
    EXPECT_EQ(first[7].argument, 0u | 16u << 8);
    EXPECT_EQ(first[8].argument, 1u | 8u << 8);
    EXPECT_EQ(first[4].argument, 4u) << "the range's primitive";
    EXPECT_EQ(first[4].payload, (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(first[10].payload, (std::vector<uint32_t>{3, 3}));
    EXPECT_EQ(first[11].payload, (std::vector<uint32_t>{6, 3}));
    EXPECT_EQ(first[16].payload, (std::vector<uint32_t>{3 + indexBuffers[1].firstIndex, 6}));

    // The same entry again: only its draw.
    state.DrawEntryWithState(rig.shader, rig.Device());
    EXPECT_EQ(Opcodes(rig.Geometry()), (std::vector<uint32_t>{DL_DRAW_INDEXED}));
    // The input-format-only routine never writes the render state.
    state.entry = rig.Entry(0, 0);
    state.DrawEntry(rig.shader, rig.Device());
    for (const DecodedCommand& c : rig.Geometry())
        EXPECT_NE(c.opcode, DL_SET_ALPHA_FUNCTION);
}

TEST(ModelDraw, InstancedDrawsUseTheCurrentModesCount)
{
    ModelDrawRig rig;
    ASSERT_NE(rig.model, nullptr);
    CMeshDrawState state;
    state.model = rig.model;
    state.entry = rig.Entry(0, 1);
    const int instanceObject = 0;
    state.instanceObject = &instanceObject;
    state.instances.instanceCount[0] = 2;
    state.instances.instanceCount[1] = 5;
    state.drawMode = 1;
    rig.Geometry();
    state.DrawEntryMode1State(rig.shader, rig.Device());
    std::vector<DecodedCommand> commands = rig.Geometry();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().opcode, DL_SET_ALPHA_FUNCTION) << "draw mode 1 writes the render state";
    EXPECT_EQ(commands.back().opcode, DL_DRAW_INDEXED_INSTANCED);
    EXPECT_EQ(commands.back().payload[2], 5u);

    // Mode 0 without instances of its own draws nothing; mode 0 writes no render state.
    state.Reset();
    state.instances.instanceCount[0] = 0;
    state.drawMode = 0;
    state.DrawEntryMode1State(rig.shader, rig.Device());
    EXPECT_TRUE(rig.Geometry().empty());
    state.instances.instanceCount[0] = 3;
    state.DrawEntryMode1State(rig.shader, rig.Device());
    commands = rig.Geometry();
    ASSERT_FALSE(commands.empty());
    for (const DecodedCommand& c : commands)
        EXPECT_NE(c.opcode, DL_SET_ALPHA_FUNCTION);
    EXPECT_EQ(commands.back().payload[2], 3u);
}

TEST(ModelDraw, JointMatricesOfTheEntry)
{
    ModelDrawRig rig;
    ASSERT_NE(rig.model, nullptr);
    S_G1M_MESH* entry = rig.Entry(0, 1);
    entry->paletteOffset = 3;
    uint8_t buffer[16 * 64] = {};
    CMeshDrawState state;
    state.model = rig.model;
    state.entry = entry;
    state.instances.jointMatrices = buffer;
    state.instances.rowsPerJoint = 3;
    state.DrawEntry(rig.shader, rig.Device());
    EXPECT_EQ(state.entryMatrices, buffer + 3 * 3 * 16);
    state.instances.matrixMode = 2;
    state.DrawEntry(rig.shader, rig.Device());
    EXPECT_EQ(state.entryMatrices, buffer + 2 * 3 * 3 * 16) << "current and previous matrices";
    state.instances.jointMatrices = nullptr;
    state.DrawEntry(rig.shader, rig.Device());
    EXPECT_EQ(state.entryMatrices, nullptr);
}

// In-memory attachment tables in the loaded layout: {count, 4 bytes, records}.
std::vector<uint8_t> ClothTable(uint32_t recordBytes, const std::vector<uint32_t>& nodeCounts)
{
    std::vector<uint8_t> table(8 + recordBytes * nodeCounts.size());
    const auto count = static_cast<uint32_t>(nodeCounts.size());
    std::memcpy(table.data(), &count, 4);
    for (size_t i = 0; i < nodeCounts.size(); ++i)
        std::memcpy(table.data() + 8 + i * recordBytes + 4, &nodeCounts[i], 4);
    return table;
}

TEST(ClothReference, NodeCountOfTheNamedCloth)
{
    // Kind-5 group 0 holds three records and names record 2 (node count 13)
    // at its header word 16; group 1 names record 3 of its two.
    std::vector<uint8_t> records(3 * kClothKind5RecordBytes);
    const uint32_t recordCounts[3] = {11, 12, 13};
    for (uint32_t i = 0; i < 3; ++i)
        std::memcpy(records.data() + i * kClothKind5RecordBytes, &recordCounts[i], 4);
    std::vector<uint8_t> groups(8 + 2 * kClothKind5GroupBytes);
    const uint32_t groupCount = 2;
    std::memcpy(groups.data(), &groupCount, 4);
    const uint32_t group0[2] = {3, 2};  // record count at 8, node-count record at 16
    const uint32_t group1[2] = {2, 3};
    const uint8_t* recordPointer = records.data();
    for (uint32_t g = 0; g < 2; ++g) {
        uint8_t* group = groups.data() + 8 + g * kClothKind5GroupBytes;
        std::memcpy(group + 8, g == 0 ? &group0[0] : &group1[0], 4);
        std::memcpy(group + 16, g == 0 ? &group0[1] : &group1[1], 4);
        std::memcpy(group + 40, &recordPointer, sizeof(recordPointer));
    }
    const std::vector<uint8_t> kind1 = ClothTable(kClothKind1RecordBytes, {21, 22});
    const std::vector<uint8_t> kind3 = ClothTable(kClothKind3RecordBytes, {31});
    const std::vector<uint8_t> sets = ClothTable(kClothVertexSetRecordBytes, {41, 42});
    S_CLOTH_REFERENCE_TABLES withGroups{kind1.data(), kind3.data(), groups.data(), sets.data()};
    S_CLOTH_REFERENCE_TABLES withoutGroups{kind1.data(), kind3.data(), nullptr, sets.data()};
    struct Case {
        const char* name;
        const S_CLOTH_REFERENCE_TABLES* tables;
        uint16_t reference;
        uint32_t nodes;
    } cases[] = {
        {"kind-5 group through its header word 16", &withGroups, 20000, 13},
        {"group naming a record it does not have", &withGroups, 20001, 0},
        {"group beyond the table", &withGroups, 20002, 0},
        {"kind 3 when the model has no kind 5", &withoutGroups, 20000, 31},
        {"kind-3 record beyond the table", &withoutGroups, 20001, 0},
        {"cloth vertex set", &withGroups, 10001, 42},
        {"vertex set beyond the table", &withGroups, 19999, 0},
        {"kind-1 record", &withGroups, 1, 22},
        {"bit 15 is not part of the number", &withGroups, 0x8000 | 1, 22},
        {"kind-1 record beyond the table", &withGroups, 2, 0},
        {"30000 and above are kind-1 numbers", &withGroups, 30000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClothReferenceNodeCount(*c.tables, c.reference), c.nodes) << c.name;
    EXPECT_EQ(ClothReferenceNodeCount({}, 20000), 0u) << "no tables at all";
}

// Records what the draw routines hand to the scene coordinator's hooks.
struct RecordingHooks : IMeshDrawHooks {
    std::vector<uint32_t> clothNodes;
    int instanceSetUps = 0;
    int constants = 0;
    void SetUpInstances(CMeshDrawState&, CShader*) override { ++instanceSetUps; }
    void BindJoints(CMeshDrawState&, const S_G1M_SUBMESH&, CShader*, uint32_t nodes) override
    {
        clothNodes.push_back(nodes);
    }
    void SetSubmeshConstants(CMeshDrawState&, const S_G1M_SUBMESH&, CShader*) override { ++constants; }
};

TEST(ModelDraw, ClothRoutinesBindTheReferencedNodeCount)
{
    ModelDrawRig rig({{"MeshA", {0, 1}}, {"MeshB", {2}}}, {}, true);
    ASSERT_NE(rig.model, nullptr);
    ASSERT_NE(rig.model->GetCloth(1), nullptr);
    auto* kind1 = const_cast<uint8_t*>(rig.model->GetCloth(1));
    const uint32_t nodes = 9;
    std::memcpy(kind1 + 8 + kClothKind1RecordBytes + 4, &nodes, 4);
    S_G1M_MESH* entry = rig.Entry(0, 0);
    entry->e = 1;
    RecordingHooks hooks;
    CMeshDrawState state;
    state.model = rig.model;
    state.entry = entry;
    state.hooks = &hooks;
    rig.Geometry();
    state.DrawClothEntryWithState(rig.shader, rig.Device());
    EXPECT_EQ(hooks.clothNodes, (std::vector<uint32_t>{9, 9})) << "one binding per submesh";
    EXPECT_EQ(hooks.constants, 2);
    EXPECT_EQ(Opcodes(rig.Geometry()).back(), DL_DRAW_INDEXED) << "cloth entries draw like any other";

    // The routines without cloth bind no nodes.
    hooks.clothNodes.clear();
    state.DrawEntryWithState(rig.shader, rig.Device());
    EXPECT_EQ(hooks.clothNodes, (std::vector<uint32_t>{0, 0}));

    // Bit 15 takes the secondary model's tables; without one there is no cloth.
    hooks.clothNodes.clear();
    entry->e = 0x8001;
    state.DrawClothEntry(rig.shader, rig.Device());
    state.secondary = rig.model;
    state.DrawClothEntryMode1State(rig.shader, rig.Device());
    EXPECT_EQ(hooks.clothNodes, (std::vector<uint32_t>{0, 0, 9, 9}));

    // An instanced block runs the instance set-up once per entry.
    const int instanceObject = 0;
    state.instanceObject = &instanceObject;
    state.instances.instanceCount[0] = 2;
    state.DrawClothEntry(rig.shader, rig.Device());
    EXPECT_EQ(hooks.instanceSetUps, 1);
}

// A shader whose hair passes begin as the test says and that logs each call.
struct HairShader : shadertest::TestShader {
    std::string log;
    bool hair = true;
    std::vector<bool> passes;
    std::vector<bool> subPasses;
    const uint8_t* hairSet = reinterpret_cast<const uint8_t*>(1);
    bool BeginHair() override { log += "H"; return hair; }
    void EndHair() override { log += "h"; }
    bool BeginHairPass(int32_t j) override { log += "P" + std::to_string(j); return passes[j]; }
    void EndHairPass() override { log += "p"; }
    bool BeginHairSubPass(int32_t k) override { log += "S" + std::to_string(k); return subPasses[k]; }
    void DrawHair() override { log += "D"; }
    void SetHairSet(const uint8_t* record) override { hairSet = record; log += "R"; }
    void ApplyParameters() override { log += "A"; CShader::ApplyParameters(); }
};

TEST(ModelDraw, HairEntriesRunTheShadersHairPasses)
{
    ModelDrawRig rig(std::vector<G1MDrawEntrySpec>{{"Hair", {0}}});
    ASSERT_NE(rig.model, nullptr);
    HairShader* shader = rig.Make<HairShader>(&kOwnTable, {}, nullptr, false);
    // Hair submeshes carry no material: the built-in empty one is bound.
    auto* submesh = const_cast<S_G1M_SUBMESH*>((*rig.model->GetSubmeshes())[0]);
    submesh->materialIndex = kNoMaterialIndex;
    rig.draw->SetShader(0, shader);
    rig.draw->SetShaderName(0, "Hair");
    EXPECT_TRUE(rig.draw->BindModelShaders(rig.model, false)) << "the empty material passes the binding checks";
    CMeshDrawState state;
    state.model = rig.model;
    state.entry = rig.Entry(0, 0);
    shader->passes = {true, false, true};
    shader->subPasses = {false, true};
    rig.Geometry();
    state.DrawHairEntry(shader, 3, 2);
    EXPECT_EQ(shader->log, "AH" "P0S0S1RDp" "P1" "P2S0S1RDp" "h");
    EXPECT_EQ(shader->hairSet, nullptr) << "the model has no hair sets";
    EXPECT_EQ(shader->GetTextureSet().elementCount, 0u);
    EXPECT_EQ(shader->GetTextureSet().specialMap, -1);
    EXPECT_TRUE(rig.Geometry().empty()) << "the shader draws the hair itself";

    // A shader that does not begin hair draws no passes.
    shader->log.clear();
    shader->hair = false;
    state.DrawHairEntry(shader, 3, 2);
    EXPECT_EQ(shader->log, "AH");
    rig.draw->SetShader(0, nullptr);
    shader->ReleaseReference();
}

}  // namespace
