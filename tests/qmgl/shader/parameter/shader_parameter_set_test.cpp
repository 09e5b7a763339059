// Parameter sets: creation and look-up, compare-and-set writes, bound
// memory, binding to programs (what must be resent) and the commits, checked
// on decoded display-list commands.
#include "qmgl/shader/parameter/shader_parameter_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "../shader_parameter_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using shadertest::BindingTable;
using shadertest::Entry;
using shadertest::RecordedList;
using testsupport::DecodedCommand;
using testsupport::ExpectConstantArray;
using testsupport::ExpectInlineConstants;
using testsupport::FloatWords;

const S_SHADER_PARAMETER_DESC kInner[] = {
    {"vShared", 0x03, kParameterFloat4, 0},
    {"vInner", 0x01, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kInnerTable{nullptr, 0, 2, kInner};
const S_SHADER_PARAMETER_DESC kOuter[] = {
    {"vColor", 0x37, kParameterFloat4, 0},     // 2 (every stage but domain)
    {"aRows", 0x07, kParameterFloat4, 1536},   // 3
    {"aThree", 0x01, kParameterFloat4, 3},     // 4
    {"mWorld", 0x03, kParameterMatrix, 0},     // 5
    {"iFlags", 0x03, kParameterInt, 4},        // 6
    {"aInts", 0x01, kParameterInt, 8},         // 7
    {"vShared", 0x02, kParameterFloat4, 0},    // 8: the outer name wins
};
const S_SHADER_PARAMETER_TABLE kShaderParameterSetTable{&kInnerTable, 2, 7, kOuter};

struct ShaderParameterSetSetRig {
    testsupport::RecordingAllocator allocator;
    CShaderParameterSet* set = nullptr;
    ShaderParameterSetSetRig()
    {
        set = CShaderParameterSet::Create(&allocator, &kShaderParameterSetTable, 32);
        EXPECT_NE(set, nullptr);
    }
    ~ShaderParameterSetSetRig()
    {
        set->Release();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    S_SHADER_PARAMETER& Record(int32_t index) { return set->Records()[index]; }
    bool Dirty(int32_t index) const { return (set->m_dirtyMask >> index & 1) != 0; }
};

TEST(ShaderParameterSetCreation, CreateLooksUpAndReleasesThroughItsAllocator)
{
    testsupport::RecordingAllocator allocator;
    allocator.FailNext(1);
    EXPECT_EQ(CShaderParameterSet::Create(&allocator, &kShaderParameterSetTable, 0), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);

    ShaderParameterSetSetRig rig;
    CShaderParameterSet& set = *rig.set;
    EXPECT_EQ(set.GetParameterCount(), 9);
    EXPECT_EQ(set.FindParameter("vInner"), 1);
    EXPECT_EQ(set.FindParameter("vShared"), 8) << "the outer table is searched first";
    EXPECT_EQ(set.FindParameterHandle("aRows"), 3u | 1u << 8);
    EXPECT_EQ(set.FindParameterHandle("vInner"), 1u | 1u << 8);
    EXPECT_EQ(set.FindParameter("vshared"), -1) << "names compare case-sensitively";
    EXPECT_EQ(set.FindParameterHandle("none"), 0xFFFFFFFFu);
    // Chained parameters take the low stage slots.
    EXPECT_EQ(rig.Record(0).stageSlot[1], 0);
    EXPECT_EQ(rig.Record(2).stageSlot[1], 1);
    EXPECT_EQ(rig.Record(8).stageSlot[1], 5);
    EXPECT_EQ(set.m_stageCounters[0], 8);
    EXPECT_EQ(set.m_stageCounters[3], 0);
    EXPECT_EQ(rig.Record(6).sourceMode, kSourceInline);
    EXPECT_EQ(rig.Record(7).sourceMode, kSourceNone);
    set.AddReference();
    set.Release();
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
}

TEST(ShaderParameterValues, EqualValuesStayCleanAndNaNAlwaysDirties)
{
    ShaderParameterSetSetRig rig;
    CShaderParameterSet& set = *rig.set;
    EXPECT_TRUE(set.SetVector4(2, 1, 2, 3, 4));
    EXPECT_TRUE(rig.Dirty(2));
    set.m_dirtyMask = 0;
    set.SetVector4(2, 1, 2, 3, 4);
    EXPECT_FALSE(rig.Dirty(2));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int n = 0; n < 3; ++n) {
        set.m_dirtyMask = 0;
        set.SetVector4(2, nan, 2, 3, 4);
        EXPECT_TRUE(rig.Dirty(2)) << "write " << n;
    }
    const int32_t flags[2] = {1, 0};
    set.m_dirtyMask = 0;
    EXPECT_TRUE(set.SetScalarRange(6, 1, 2, flags));
    EXPECT_TRUE(rig.Dirty(6));
    EXPECT_EQ(rig.Record(6).dirtyStart, 0) << "the range starts at the old start";
    EXPECT_EQ(rig.Record(6).dirtyLength, 3);
    set.m_dirtyMask = 0;
    set.SetScalarRange(6, 1, 2, flags);
    EXPECT_FALSE(rig.Dirty(6));
}

TEST(ShaderParameterValues, ThreeComponentWritesLeaveTheFourthAlone)
{
    ShaderParameterSetSetRig rig;
    CShaderParameterSet& set = *rig.set;
    set.SetVector4(2, 1, 2, 3, 4);
    set.m_dirtyMask = 0;
    EXPECT_TRUE(set.SetVector3(2, 1, 2, 3));
    EXPECT_FALSE(rig.Dirty(2)) << "the fourth component is not compared";
    EXPECT_TRUE(set.SetVector3(2, 5, 2, 3));
    EXPECT_TRUE(rig.Dirty(2));
    float value[4];
    std::memcpy(value, rig.Record(2).value, sizeof(value));
    EXPECT_EQ(value[0], 5.0f);
    EXPECT_EQ(value[3], 4.0f) << "nor changed";
    EXPECT_FALSE(set.SetVector3(9, 0, 0, 0)) << "no such parameter";
}

TEST(ShaderParameterValues, WritesThatWouldOverrunAreRefusedWhole)
{
    ShaderParameterSetSetRig rig;
    CShaderParameterSet& set = *rig.set;
    const float rows[8] = {};
    const int32_t words[6] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* name;
        bool (*write)(CShaderParameterSet&, const void*);
        int32_t index;
    };
    const Case cases[] = {
        {"float4 rows through no pointer", [](CShaderParameterSet& s, const void* d) { return s.SetConstant(3, 4, 2, d); }, 3},
        {"matrix through no pointer", [](CShaderParameterSet& s, const void* d) { return s.SetFloatVector(5, 7, d); }, 5},
        {"ints through no pointer", [](CShaderParameterSet& s, const void* d) { return s.SetConstant(7, 5, 6, d); }, 7},
        {"scalar range through no pointer", [](CShaderParameterSet& s, const void* d) { return s.SetScalarRange(7, 0, 2, d); }, 7},
        {"six inline ints", [](CShaderParameterSet& s, const void* d) { return s.SetConstant(6, 5, 6, d); }, 6},
        {"inline range past four", [](CShaderParameterSet& s, const void* d) { return s.SetScalarRange(6, 3, 2, d); }, 6},
    };
    for (const Case& c : cases) {
        S_SHADER_PARAMETER saved;
        std::memcpy(&saved, &rig.Record(c.index), sizeof(saved));
        set.m_dirtyMask = 0;
        EXPECT_FALSE(c.write(set, c.index == 5 || c.index == 3 ? static_cast<const void*>(rows) : words)) << c.name;
        EXPECT_EQ(set.m_dirtyMask, 0u) << c.name;
        EXPECT_EQ(std::memcmp(&saved, &rig.Record(c.index), sizeof(saved)), 0) << c.name;
    }
    // Bound memory takes writes up to its size and no further.
    int32_t bound[6] = {};
    const int32_t seven[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(set.SetArrayPointer(7, bound, sizeof(bound)));
    EXPECT_TRUE(set.SetConstant(7, 5, 6, seven));
    EXPECT_FALSE(set.SetConstant(7, 5, 7, seven));
    EXPECT_FALSE(set.SetScalarRange(7, 5, 2, seven));
    EXPECT_TRUE(set.SetScalarRange(7, 4, 2, seven));
    EXPECT_EQ(bound[5], 2);
}

TEST(ShaderParameterMemory, BindingSetsTheElementCountFromTheBytes)
{
    ShaderParameterSetSetRig rig;
    CShaderParameterSet& set = *rig.set;
    std::vector<float> rows(4 * 1536);
    EXPECT_TRUE(set.SetValuePointer(3, rows.data(), 0x6000));
    EXPECT_EQ(rig.Record(3).elementCount, 1536);
    EXPECT_EQ(rig.Record(3).sourceMode, kSourceValue);
    EXPECT_FALSE(rig.Dirty(3)) << "binding never dirties";

    float three[8] = {};
    EXPECT_TRUE(set.SetArrayPointer(4, three, 32));
    EXPECT_EQ(rig.Record(4).elementCount, 2);

    EXPECT_FALSE(set.SetArrayPointer(2, three, 16)) << "an inline float4 takes no memory";
    EXPECT_EQ(rig.Record(2).sourceMode, kSourceInline);
    float matrix[16] = {};
    EXPECT_TRUE(set.SetArrayPointer(5, matrix, 64));
    EXPECT_EQ(rig.Record(5).elementCount, 0) << "a single matrix keeps count 0";

    // Unbinding restores the declared count and clears the dirty bit.
    set.MarkDirtyRange(4, 0, 2);
    EXPECT_TRUE(rig.Dirty(4));
    EXPECT_TRUE(set.SetArrayPointer(4, nullptr, 0));
    EXPECT_EQ(rig.Record(4).elementCount, 3);
    EXPECT_EQ(rig.Record(4).sourceMode, kSourceNone);
    EXPECT_FALSE(rig.Dirty(4));

    // A block binds its current buffer.
    alignas(16) uint8_t block[16 + 3 * 32] = {};
    const uint32_t header[4] = {32, 0, 2, 0};
    std::memcpy(block, header, sizeof(header));
    EXPECT_TRUE(set.SetBlockPointer(4, block));
    EXPECT_EQ(CShaderParameterSet::ValueData(rig.Record(4)), block + 16 + 64);
    EXPECT_EQ(rig.Record(4).boundSize, -80);
    EXPECT_EQ(rig.Record(4).elementCount, 2);
}

// The set bound to one vertex program that uses every vertex parameter.
struct BoundRig : ShaderParameterSetSetRig {
    RecordedList recorded;
    std::vector<float> rows = std::vector<float>(4 * 1536);
    float three[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    BoundRig()
    {
        for (size_t n = 0; n < rows.size(); ++n)
            rows[n] = static_cast<float>(n);
        set->SetValuePointer(3, rows.data(), 0x6000);
        set->SetArrayPointer(4, three, 32);
    }
};

TEST(ShaderParameterBinding, TwoBoundElementsAreAllThatIsSent)
{
    BoundRig rig;
    // Vertex slots: vShared 0, vInner 1, vColor 2, aRows 3, aThree 4, mWorld 5, iFlags 6, aInts 7.
    BindingTable program(0x1000, {Entry(0, 0, 0), Entry(0, 16, 0), Entry(0, 32, 0), Entry(1, 0, 1536),
                                  Entry(2, 0, 3), shadertest::Unused(), shadertest::Unused(),
                                  shadertest::Unused()});
    rig.set->BindStageProgram(0, program.Get(), 0, false);
    EXPECT_EQ(rig.set->m_boundProgram[0], 0x1000u);
    EXPECT_EQ(rig.Record(4).programElementCount[0], 3);
    rig.set->Commit(rig.recorded.Context(), 1u << 4);
    const std::vector<uint32_t> sent(reinterpret_cast<const uint32_t*>(rig.three),
                                     reinterpret_cast<const uint32_t*>(rig.three) + 8);
    EXPECT_EQ(rig.recorded.Take(),
              std::vector<DecodedCommand>{ExpectConstantArray(DL_SET_CONSTANT_ARRAY_VS, Entry(2, 0, 3).location, 16,
                                                              0, 2, sent)});
}

TEST(ShaderParameterBinding, EqualKeysResendNothingAndLargerCountsOnlyTheNewElements)
{
    BoundRig rig;
    BindingTable first(0x1000, {Entry(0, 0, 0), Entry(0, 16, 0), Entry(0, 32, 0), Entry(1, 0, 4)});
    rig.set->BindStageProgram(0, first.Get(), 0, false);
    EXPECT_TRUE(rig.Dirty(3));
    EXPECT_EQ(rig.Record(3).dirtyLength, 4);
    rig.set->Commit(rig.recorded.Context(), rig.set->m_dirtyMask & rig.set->m_useMask);
    rig.set->m_dirtyMask = 0;
    rig.recorded.Take();

    // Same keys and counts (another program): nothing to send.
    BindingTable same(0x2000, {Entry(0, 0, 0), Entry(0, 16, 0), Entry(0, 32, 0), Entry(1, 0, 4)});
    rig.set->BindStageProgram(0, same.Get(), 0, false);
    EXPECT_EQ(rig.set->m_dirtyMask, 0u);
    rig.set->Commit(rig.recorded.Context(), rig.set->m_dirtyMask & rig.set->m_useMask);
    EXPECT_TRUE(rig.recorded.Take().empty()) << "an unchanged set commits 0 words";

    // A larger count at the same key: elements 4 .. 9 only.
    BindingTable larger(0x3000, {Entry(0, 0, 0), Entry(0, 16, 0), Entry(0, 32, 0), Entry(1, 0, 10)});
    rig.set->BindStageProgram(0, larger.Get(), 0, false);
    EXPECT_TRUE(rig.Dirty(3));
    EXPECT_EQ(rig.Record(3).dirtyStart, 4);
    EXPECT_EQ(rig.Record(3).dirtyLength, 6);
    EXPECT_FALSE(rig.Dirty(2)) << "the inline values kept their location";

    // Forcing resends everything with a source.
    rig.set->m_dirtyMask = 0;
    rig.set->BindStageProgram(0, larger.Get(), 0, true);
    EXPECT_EQ(rig.Record(3).dirtyStart, 0);
    EXPECT_EQ(rig.Record(3).dirtyLength, 10);
    EXPECT_TRUE(rig.Dirty(2));
    EXPECT_TRUE(rig.Dirty(1)) << "inline values start with a source";
}

TEST(ShaderParameterBinding, ShortTablesClearTheStageAndOtherStagesRecordOnlyTheProgram)
{
    BoundRig rig;
    BindingTable pixel(0x10, {Entry(0, 0, 0), Entry(0, 16, 0), Entry(0, 32, 0), Entry(0, 48, 0), Entry(0, 64, 0),
                              Entry(0, 80, 0)});
    rig.set->BindStageProgram(1, pixel.Get(), 0, false);
    EXPECT_NE(rig.Record(2).location[1], 0u);
    EXPECT_TRUE((rig.set->m_useMask >> 2 & 1) != 0);

    // Entry count not above the first entry: pixel locations go, and with them the use bits.
    rig.set->BindStageProgram(1, pixel.Get(), 6, false);
    for (int32_t index : {0, 2, 5, 6, 8}) {
        EXPECT_EQ(rig.Record(index).location[1], 0u) << index;
        EXPECT_EQ(rig.Record(index).locationKey[1], 0u) << index;
        EXPECT_EQ(rig.set->m_useMask >> index & 1, 0u) << index;
    }
    EXPECT_EQ(rig.set->m_boundProgram[1], 0x10u);

    // No parameter may use the domain stage: only the program id changes.
    S_SHADER_PARAMETER saved[9];
    std::memcpy(saved, rig.set->Records(), sizeof(saved));
    BindingTable domain(0x77, {Entry(0, 0, 0)});
    rig.set->BindStageProgram(3, domain.Get(), 0, false);
    EXPECT_EQ(rig.set->m_boundProgram[3], 0x77u);
    EXPECT_EQ(std::memcmp(saved, rig.set->Records(), sizeof(saved)), 0);

    // A table shorter than the set's slots reads no entry past its end.
    BindingTable shorter(0x20, {Entry(0, 0, 0), Entry(0, 16, 0)});
    rig.set->BindStageProgram(1, shorter.Get(), 0, false);
    EXPECT_NE(rig.Record(0).location[1], 0u);
    EXPECT_EQ(rig.Record(8).location[1], 0u);
}

TEST(ShaderParameterBinding, RegisterWritesSendTheDirtyElementsToTheirRegisters)
{
    BoundRig rig;
    const uint16_t counts[6] = {0, 0, 2, 0x8000, 0x8000, 0x8000};
    const uint32_t colorRegister = PackConstantHandle(3, 0x40, 1);
    const uint32_t rowsRegister = PackConstantHandle(3, 0x100, 1);
    shadertest::ProgramSetBindings bindings(counts, {{colorRegister, 0, 0}, {rowsRegister, 5, 0}});
    uint32_t offsets[6] = {};
    const bool force[6] = {};
    rig.set->BindProgramSet(bindings.Get(), offsets, force);
    EXPECT_EQ(offsets[2], 2u);
    EXPECT_EQ(rig.Record(3).extraProgramElementCount[0], 5);
    rig.set->m_dirtyMask = 0;
    rig.set->MarkDirtyRange(3, 3, 2);
    rig.Record(3).dirtyStart = 3;
    rig.Record(3).dirtyLength = 2;
    rig.set->Commit(rig.recorded.Context(), 1u << 3);
    const auto* rows = reinterpret_cast<const uint32_t*>(rig.rows.data());
    EXPECT_EQ(rig.recorded.Take(),
              std::vector<DecodedCommand>{ExpectConstantArray(DL_SET_CONSTANT_ARRAY_HS, rowsRegister + 3 * 16, 16, 0,
                                                              2, std::vector<uint32_t>(rows + 12, rows + 20))});
    EXPECT_EQ(rig.Record(3).dirtyLength, 0) << "the commit spends the range";
}

TEST(ShaderParameterBinding, DirectRowsGoToEveryStageWithALocation)
{
    BoundRig rig;
    BindingTable vertex(0x1, {Entry(0, 0, 0), Entry(0, 16, 0), Entry(0, 32, 0), Entry(1, 0, 2)});
    rig.set->BindStageProgram(0, vertex.Get(), 0, false);
    const float upload[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const uint64_t dirty = rig.set->m_dirtyMask;
    rig.set->UploadDirect(rig.recorded.Context(), 3, 3, upload);
    const auto* words = reinterpret_cast<const uint32_t*>(upload);
    EXPECT_EQ(rig.recorded.Take(), std::vector<DecodedCommand>{ExpectConstantArray(
                                       DL_SET_CONSTANT_ARRAY_VS, Entry(1, 0, 2).location, 16, 0, 2,
                                       std::vector<uint32_t>(words, words + 8))});
    EXPECT_EQ(rig.set->m_dirtyMask, dirty) << "direct rows change nothing in the set";
}

const S_SHADER_PARAMETER_DESC kSelectable[] = {
    {"sA", 0x01, kParameterFloat4, 0},
    {"sB", 0x03, kParameterFloat4, 0},
    {"sC", 0x01, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kSelectableTable{nullptr, 0, 3, kSelectable};

TEST(SelectableParameterSet, NewlyEnabledParametersAreResentInFull)
{
    RecordedList recorded;
    alignas(16) uint8_t storage[sizeof(CSelectableParameterSet) + sizeof(CShaderParameterSet) +
                                3 * sizeof(S_SHADER_PARAMETER)];
    ASSERT_EQ(CSelectableParameterSet::SizeFor(&kSelectableTable), sizeof(storage));
    CShaderParameterSet* set = CSelectableParameterSet::Init(storage, &kSelectableTable);
    auto* selectable = reinterpret_cast<CSelectableParameterSet*>(storage);
    ASSERT_EQ(selectable->Set(), set);
    EXPECT_EQ(selectable->m_listedCount, 0u);

    // Nothing enabled: a commit sends nothing.
    set->SetVector4(0, 1, 1, 1, 1);
    set->SetVector4(2, 3, 3, 3, 3);
    selectable->Commit(recorded.Context(), ~0ull);
    EXPECT_TRUE(recorded.Take().empty());

    selectable->SetEnabledParameters(0b001);
    EXPECT_EQ(set->m_stageCounters[0], 1);
    BindingTable one(0x5, {Entry(0, 0, 0)});
    selectable->BindStageProgram(0, one.Get(), 0, false);
    set->m_dirtyMask = 0;

    // sC joins in vertex slot 1; sA keeps its key and is not resent, sC is.
    selectable->SetEnabledParameters(0b101);
    EXPECT_EQ(set->Records()[2].stageSlot[0], 1);
    EXPECT_EQ(set->Records()[2].locationKey[0], 0u);
    BindingTable two(0x6, {Entry(0, 0, 0), Entry(0, 16, 0)});
    selectable->BindStageProgram(0, two.Get(), 0, false);
    EXPECT_EQ(set->m_dirtyMask, 0b100u);
    EXPECT_EQ(set->m_useMask, 0b101u);
    selectable->Commit(recorded.Context(), set->m_dirtyMask & set->m_useMask);
    EXPECT_EQ(recorded.Take(), std::vector<DecodedCommand>{ExpectInlineConstants(
                                   DL_SET_CONSTANTS_VS, Entry(0, 16, 0).location, FloatWords({3, 3, 3, 3}))});

    // Disabled and enabled again: a full resend once more.
    selectable->SetEnabledParameters(0b001);
    selectable->SetEnabledParameters(0b101);
    set->m_dirtyMask = 0;
    selectable->BindStageProgram(0, two.Get(), 0, false);
    EXPECT_EQ(set->m_dirtyMask, 0b100u);
}

}  // namespace
