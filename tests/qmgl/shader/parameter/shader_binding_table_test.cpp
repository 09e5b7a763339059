#include "qmgl/shader/parameter/shader_binding_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "../shader_test_rig.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_container_writer.h"

namespace qmgl {
namespace {

using shadertest::BindingTable;
using shadertest::Entry;
using shadertest::Unused;

constexpr uint8_t kHull = 1u << 2, kDomain = 1u << 3, kVertex = 1u << 0;
constexpr uint32_t kHullStage = 2, kDomainStage = 3;

// Hull records in order: cMat (matrix x 3), cVec, then oA, then aArr (x 2).
const S_SHADER_PARAMETER_DESC kContext[] = {{"cMat", kHull, kParameterMatrix, 3},
                                            {"cVec", kHull | kDomain, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_DESC kOwn[] = {{"oA", kHull, kParameterFloat4, 0}, {"oV", kVertex, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_DESC kAccessory[] = {{"aArr", kHull, kParameterFloat4, 2}};
const S_SHADER_PARAMETER_TABLE kContextTable = {nullptr, 0, 2, kContext};
const S_SHADER_PARAMETER_TABLE kOwnTable = {nullptr, 0, 2, kOwn};
const S_SHADER_PARAMETER_TABLE kAccessoryTable = {nullptr, 0, 1, kAccessory};

struct TableRig {
    testsupport::RecordingAllocator allocator;
    CShaderParameterSet* context = CShaderParameterSet::Create(&allocator, &kContextTable, 0);
    CShaderParameterSet* own = CShaderParameterSet::Create(&allocator, &kOwnTable, 0);
    CShaderParameterSet* accessory = CShaderParameterSet::Create(&allocator, &kAccessoryTable, 0);
    S_GATHERED_PARAMETER_SETS sets;
    CShaderBindingTable* table = nullptr;

    TableRig()
    {
        sets.lightMask = 0x5;
        sets.Add(context, S_GATHERED_PARAMETER_SETS::kContext);
        sets.Add(own, S_GATHERED_PARAMETER_SETS::kOwn);
        sets.Add(accessory, S_GATHERED_PARAMETER_SETS::kAccessory);
        table = CShaderBindingTable::Create(sets, &allocator);
        if (table != nullptr)
            table->Clear();
    }
    ~TableRig()
    {
        if (table != nullptr)
            table->ReleaseReference();
        context->Release();
        own->Release();
        accessory->Release();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // A hull program binding cMat, cVec, oA and aArr at these byte offsets
    // and lengths (offset ~0u: not bound).
    bool PlaceHull(std::vector<std::pair<uint32_t, uint16_t>> places)
    {
        std::vector<S_PROGRAM_BINDING_ENTRY> entries;
        for (const auto& [offset, length] : places)
            entries.push_back(offset == ~0u ? Unused() : Entry(0, offset, length));
        BindingTable program(1, entries);
        return table->Place(kHullStage, sets, program.Get());
    }
    bool Covered(uint32_t stage) const { return table->GetBindings().Covers(stage); }
    std::pair<uint32_t, uint16_t> Placed(uint32_t index) const
    {
        const S_PROGRAM_SET_BINDING_ENTRY& entry = table->Entry(kHullStage, index);
        return {entry.location, entry.elementCount};
    }
};

TEST(ShaderBindingTableLayout, CreationCountsThePlacedStagesAndMarksEveryStage)
{
    TableRig rig;
    ASSERT_NE(rig.table, nullptr);
    CShaderBindingTable* fresh = CShaderBindingTable::Create(rig.sets, &rig.allocator);
    ASSERT_NE(fresh, nullptr);
    const uint16_t expected[6] = {0x8000, 0x8000, 0x8004, 0x8001, 0x8000, 0x8000};
    for (uint32_t stage = 0; stage < 6; ++stage)
        EXPECT_EQ(fresh->GetBindings().counts[stage], expected[stage]) << "stage " << stage;
    EXPECT_EQ(fresh->GetLightMask(), 0x5u);
    fresh->ReleaseReference();
    // Clear unmarks the placed stages only.
    EXPECT_FALSE(rig.Covered(0));
    EXPECT_TRUE(rig.Covered(kHullStage));
    EXPECT_TRUE(rig.Covered(5));

    // Parameters of vertex and pixel only: no table.
    const S_SHADER_PARAMETER_DESC vertexOnly[] = {{"v", kVertex, kParameterFloat4, 0}};
    const S_SHADER_PARAMETER_TABLE vertexTable = {nullptr, 0, 1, vertexOnly};
    CShaderParameterSet* set = CShaderParameterSet::Create(&rig.allocator, &vertexTable, 0);
    S_GATHERED_PARAMETER_SETS sets;
    sets.Add(set, S_GATHERED_PARAMETER_SETS::kOwn);
    EXPECT_EQ(CShaderBindingTable::Create(sets, &rig.allocator), nullptr);
    EXPECT_EQ(CShaderBindingTable::Create(S_GATHERED_PARAMETER_SETS{}, &rig.allocator), nullptr);
    set->Release();
}

TEST(ShaderBindingTableLayout, PlacementsMustAgreeAcrossPrograms)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint16_t>> second;  // after {64 x3, 256, 16, 32 x2}
        bool placed;
        std::pair<uint32_t, uint16_t> cMat, aArr;
    } cases[] = {
        {"the same placement", {{64, 3}, {256, 0}, {16, 0}, {32, 2}}, true, {64, 3}, {32, 2}},
        {"a matrix of 3 takes 12 registers: 240 overlaps it", {{64, 3}, {240, 0}, {16, 0}, {32, 2}}, false, {64, 3}, {32, 2}},
        {"64 in one program and 80 in another", {{80, 3}, {256, 0}, {16, 0}, {32, 2}}, false, {64, 3}, {32, 2}},
        {"an array grows into free registers", {{64, 3}, {256, 0}, {16, 0}, {32, 4}}, true, {64, 3}, {32, 4}},
        // The grown matrix would cover cVec's register: it keeps its length.
        {"growing the matrix reaches cVec's register", {{64, 4}, {256, 0}, {16, 0}, {32, 2}}, false, {64, 3}, {32, 2}},
        // Nor may it grow over a parameter that only an earlier program placed.
        {"growing over a parameter this program leaves out", {{64, 4}, {~0u, 0}, {16, 0}, {32, 2}}, false, {64, 3}, {32, 2}},
        {"an array never shrinks", {{64, 1}, {256, 0}, {16, 0}, {32, 1}}, true, {64, 3}, {32, 2}},
        {"a bound record at offset 0", {{64, 3}, {0, 0}, {16, 0}, {32, 2}}, false, {64, 3}, {32, 2}},
        {"a register past the map", {{64, 3}, {65520, 0}, {16, 0}, {32, 2}}, false, {64, 3}, {32, 2}},
        {"an unbound record is skipped", {{~0u, 0}, {~0u, 0}, {16, 0}, {32, 2}}, true, {64, 3}, {32, 2}},
        {"the own set's conflicts do not count", {{64, 3}, {256, 0}, {48, 0}, {32, 2}}, true, {64, 3}, {32, 2}},
        {"a short program binds the rest of nothing", {{64, 3}}, true, {64, 3}, {32, 2}},
    };
    for (const Case& c : cases) {
        TableRig rig;
        ASSERT_NE(rig.table, nullptr);
        ASSERT_TRUE(rig.PlaceHull({{64, 3}, {256, 0}, {16, 0}, {32, 2}})) << c.name;
        EXPECT_EQ(rig.PlaceHull(c.second), c.placed) << c.name;
        EXPECT_EQ(rig.Covered(kHullStage), c.placed) << c.name << ": a failed stage is marked";
        EXPECT_EQ(rig.Placed(0), c.cMat) << c.name;
        EXPECT_EQ(rig.Placed(3), c.aArr) << c.name;
        EXPECT_EQ(rig.Placed(2), (std::pair<uint32_t, uint16_t>{16, 0})) << c.name;
        EXPECT_TRUE(rig.Covered(kDomainStage)) << c.name;
    }
}

TEST(ShaderBindingTableLayout, OtherSetsOrAnotherLightMaskAreRefusedWithoutMarking)
{
    TableRig rig;
    ASSERT_NE(rig.table, nullptr);
    BindingTable program(1, {Entry(0, 64, 3), Entry(0, 256, 0), Entry(0, 16, 0), Entry(0, 32, 2)});
    S_GATHERED_PARAMETER_SETS fewer;
    fewer.lightMask = rig.sets.lightMask;
    fewer.Add(rig.context, S_GATHERED_PARAMETER_SETS::kContext);
    EXPECT_FALSE(rig.table->Place(kHullStage, fewer, program.Get()));
    S_GATHERED_PARAMETER_SETS otherLights = rig.sets;
    otherLights.lightMask = 0x1;
    EXPECT_FALSE(rig.table->Place(kHullStage, otherLights, program.Get()));
    EXPECT_TRUE(rig.Covered(kHullStage));
    EXPECT_FALSE(rig.table->Place(1, rig.sets, program.Get())) << "pixel is never placed";
    EXPECT_TRUE(rig.table->Place(kHullStage, rig.sets, program.Get()));
}

// A shader file of one vertex program that declares "oV", one pass.
bool LoadOneProgramFile(shadertest::ShaderRig& rig)
{
    testsupport::ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {shadertest::ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"oV", 0}})};
    spec.passes = {{0, -1}};
    return rig.Load(spec) != nullptr;
}

TEST(ShaderBindingTableLayout, AShaderSeesItsContextsFourSetsItsOwnAndItsSharedSets)
{
    shadertest::ShaderRig rig;
    ASSERT_TRUE(LoadOneProgramFile(rig));
    CShaderParameterSet* shared = CShaderParameterSet::Create(&rig.allocator, &kAccessoryTable, 0);
    auto* shader = rig.Make(&kOwnTable, {shared});
    S_GATHERED_PARAMETER_SETS sets;
    sets.Gather(*shader);
    std::vector<const CShaderParameterSet*> expected;
    for (uint32_t slot : {kSetTransform, kSetMaterial, kSetLight, kSetEye})
        if (rig.context->GetSet(slot) != nullptr)
            expected.push_back(rig.context->GetSet(slot));
    EXPECT_EQ(expected.size(), 4u);
    expected.push_back(shader->GetOwnSet());
    expected.push_back(shared);
    ASSERT_EQ(sets.count, expected.size());
    for (uint32_t i = 0; i < sets.count; ++i)
        EXPECT_EQ(sets.sets[i].set, expected[i]) << "set " << i;
    EXPECT_EQ(sets.sets[sets.count - 2].kind, S_GATHERED_PARAMETER_SETS::kOwn);
    EXPECT_EQ(sets.sets[sets.count - 1].kind, S_GATHERED_PARAMETER_SETS::kAccessory);
    EXPECT_EQ(sets.lightMask, 0u);
    // oA and aArr at least; the context's own hull parameters come on top.
    EXPECT_GE(sets.StageCount(kHullStage), 2u);
    CShaderBindingTable* table = CShaderBindingTable::Create(*shader, &rig.allocator);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetBindings().CountOf(kHullStage), sets.StageCount(kHullStage));
    table->ReleaseReference();
    shader->ReleaseReference();
    shared->Release();
}

TEST(ShaderBindingTableLayout, TheRenderContextTakesOnlyATableThatFitsItsCurrentShader)
{
    shadertest::ShaderRig rig;
    ASSERT_TRUE(LoadOneProgramFile(rig));
    CShaderParameterSet* shared = CShaderParameterSet::Create(&rig.allocator, &kAccessoryTable, 0);
    auto* shader = rig.Make(&kOwnTable, {shared});
    CShaderBindingTable* fits = CShaderBindingTable::Create(*shader, &rig.allocator);
    ASSERT_NE(fits, nullptr);
    CRenderContext* context = rig.context;

    EXPECT_FALSE(context->SetProgramSet(fits)) << "no current shader";
    context->BindShader(shader, nullptr, 0);
    EXPECT_TRUE(context->SetProgramSet(fits));
    EXPECT_EQ(context->GetBindingTable(), fits);
    EXPECT_EQ(fits->GetReferenceCount(), 2);

    // Another light mask, or other counts in a stage the table covers: refused, the old one stays.
    S_GATHERED_PARAMETER_SETS other;
    other.Add(shared, S_GATHERED_PARAMETER_SETS::kAccessory);
    CShaderBindingTable* small = CShaderBindingTable::Create(other, &rig.allocator);
    ASSERT_NE(small, nullptr);
    small->Clear();
    EXPECT_FALSE(context->SetProgramSet(small));
    EXPECT_EQ(context->GetBindingTable(), fits);
    EXPECT_EQ(small->GetReferenceCount(), 1);

    EXPECT_TRUE(context->SetProgramSet(nullptr));
    EXPECT_EQ(context->GetBindingTable(), nullptr);
    EXPECT_EQ(fits->GetReferenceCount(), 1) << "the context's reference is given back";
    EXPECT_TRUE(context->SetProgramSet(fits));
    context->BindShader(nullptr, nullptr, 0);
    small->ReleaseReference();
    fits->ReleaseReference();  // the context still holds one until it goes
    shader->ReleaseReference();
    shared->Release();
}

TEST(ShaderBindingTableLayout, AProgramSetRebindsAtOnceAndHoldsTheStagesItCovers)
{
    shadertest::ShaderRig rig;
    ASSERT_TRUE(LoadOneProgramFile(rig));
    CShaderParameterSet* shared = CShaderParameterSet::Create(&rig.allocator, &kAccessoryTable, 0);
    auto* shader = rig.Make(&kOwnTable, {shared});
    S_GATHERED_PARAMETER_SETS gathered;
    gathered.Gather(*shader);
    const uint32_t hullCount = gathered.StageCount(kHullStage);
    ASSERT_GE(hullCount, 2u);
    // Hull programs that bind the shader's oA and the shared aArr, the last two hull entries.
    std::vector<S_PROGRAM_BINDING_ENTRY> entries(hullCount, Unused());
    entries[hullCount - 2] = Entry(0, 64, 0);
    entries[hullCount - 1] = Entry(0, 128, 2);
    CShaderProgram* programs[2] = {};
    for (CShaderProgram*& program : programs) {
        const std::vector<uint8_t> bytes = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Hull, 5, 0).Build();
        program = rig.Device()->CreateHullShader(bytes.data(), bytes.size());
        ASSERT_NE(program, nullptr);
    }
    const BindingTable first(reinterpret_cast<uintptr_t>(programs[0]), entries);
    const BindingTable second(reinterpret_cast<uintptr_t>(programs[1]), entries);
    CShaderParameterSet* own = shader->GetOwnSet();
    constexpr uint64_t kOA = 1u << 0;
    CShaderParameterSet* const external[kExternalSets] = {own, shared, nullptr, nullptr, nullptr};
    CRenderContext* context = rig.context;
    context->BindShader(shader, external, 0);
    context->SetHullProgram(first.Get());
    ASSERT_NE(own->m_useMask & kOA, 0u) << "the hull program binds oA";

    // A table that covers hull with nothing placed: every set is rebound to it at once.
    CShaderBindingTable* table = CShaderBindingTable::Create(*shader, &rig.allocator);
    ASSERT_NE(table, nullptr);
    table->Clear();
    ASSERT_TRUE(table->GetBindings().Covers(kHullStage));
    EXPECT_TRUE(context->SetProgramSet(table));
    EXPECT_EQ(own->m_useMask & kOA, 0u) << "rebound to the table's empty hull registers";
    EXPECT_EQ(shared->m_useMask, 0u);

    // While the table covers hull, a new hull program is recorded but binds nothing.
    context->SetHullProgram(second.Get());
    EXPECT_EQ(rig.recorded.Context().GetRecordedProgram(kStageHull), programs[1]);
    EXPECT_EQ(own->m_useMask & kOA, 0u) << "a covered stage is not rebound";
    EXPECT_TRUE(context->SetProgramSet(table)) << "the held table again";
    EXPECT_EQ(table->GetReferenceCount(), 2);

    // Without the table the next hull program binds again.
    EXPECT_TRUE(context->SetProgramSet(nullptr));
    context->SetHullProgram(first.Get());
    EXPECT_NE(own->m_useMask & kOA, 0u);
    EXPECT_EQ(rig.recorded.Context().GetRecordedProgram(kStageHull), programs[0]);

    context->SetHullProgram(nullptr);
    context->BindShader(nullptr, nullptr, 0);
    table->ReleaseReference();
    for (CShaderProgram* program : programs)
        program->ReleaseReference();
    shader->ReleaseReference();
    shared->Release();
}

}  // namespace
}  // namespace qmgl
