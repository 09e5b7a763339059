#include "qmgl/script/module/script_global_segment.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/script/module/script_input_stream.h"
#include "qmgl/script/module/script_module.h"
#include "support/script/mudd_writer.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CScriptGlobalSegment;
using qmgl::S_SCRIPT_CELL;
using qmgl::ScriptNativeFunction;
using testsupport::MuddCell;
using testsupport::MuddWriter;
using testsupport::RecordingAllocator;

uint16_t NativeA(qmgl::CScriptContext*) { return 1; }
uint16_t NativeB(qmgl::CScriptContext*) { return 2; }
uint16_t NativeC(qmgl::CScriptContext*) { return 3; }

// A loaded program to build segments for; its machine's slot 14 is set.
struct ScriptGlobalSegmentProgram {
    ScriptGlobalSegmentProgram(RecordingAllocator& allocator, MuddWriter writer) : image(writer.Build())
    {
        machine = qmgl::CScriptBuiltins::Create(&allocator);
        machine->SetSlot(14, &NativeC);
        qmgl::S_SCRIPT_MODULE_RECORD record;
        record.allocator = &allocator;
        record.machine = machine;
        module = qmgl::CScriptModule::Create(record);
        qmgl::CScriptMemoryInputStream* stream = qmgl::CScriptMemoryInputStream::Create(
            qmgl::S_SCRIPT_STREAM_RECORD{&allocator, image.data(), image.size()});
        loaded = module->Load(stream);
        qmgl::CScriptInputStream::Destroy(stream);
    }
    ~ScriptGlobalSegmentProgram()
    {
        qmgl::CScriptModule::Destroy(module);
        machine->Destroy();
    }
    qmgl::S_SCRIPT_SEGMENT_RECORD Record(RecordingAllocator& allocator, uint64_t reserve, bool growable,
                                          uint16_t extra = 0) const
    {
        qmgl::S_SCRIPT_SEGMENT_RECORD record;
        record.allocator = &allocator;
        record.program = module;
        record.nativeReserve = reserve;
        record.growable = growable;
        record.extraCells = extra;
        return record;
    }
    std::vector<uint8_t> image;
    qmgl::CScriptBuiltins* machine = nullptr;
    qmgl::CScriptModule* module = nullptr;
    bool loaded = false;
};

// Three static cells; fix-ups make cells 0 and 2 natives 15 and 3.
MuddWriter ThreeCells()
{
    MuddWriter writer;
    writer.Cell(MuddCell{11, 1, 0x77});
    writer.Cell(MuddCell{22, 3, 0});
    writer.Cell(MuddCell{33, 1, 0x55});
    writer.Fixup(15, 0).Fixup(3, 2);
    return writer;
}

TEST(ScriptGlobalSegment, AFixedTableTakesItsReserveAndNoMore)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    ASSERT_TRUE(program.loaded);
    const int32_t before = allocator.LiveCount();
    CScriptGlobalSegment* segment = CScriptGlobalSegment::Create(program.Record(allocator, 5, false));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(allocator.LiveCount() - before, 3) << "segment, header with natives, cells";
    for (uint16_t expected = 15; expected <= 19; ++expected)
        EXPECT_EQ(segment->AddNative(&NativeA), expected);
    EXPECT_EQ(segment->AddNative(&NativeA), 0xFFFF);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(segment->GetCellRange(0, 1)) % 128, 0u);
    EXPECT_EQ(segment->GetData()->block, segment->GetData());
    CScriptGlobalSegment::Destroy(segment);
    EXPECT_EQ(allocator.LiveCount(), before);
}

TEST(ScriptGlobalSegment, AGrowableTableGrowsToTwiceItsSizePlusTwo)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    CScriptGlobalSegment* segment = CScriptGlobalSegment::Create(program.Record(allocator, 0, true));
    ASSERT_NE(segment, nullptr);
    const uint64_t capacities[] = {2, 2, 6, 6, 6, 6, 14};
    for (uint64_t i = 0; i < std::size(capacities); ++i) {
        EXPECT_EQ(segment->AddNative(i % 2 == 0 ? &NativeA : &NativeB), 15 + i);
        EXPECT_EQ(segment->GetNativeCapacity(), capacities[i]) << i;
    }
    ScriptNativeFunction function = nullptr;
    ASSERT_TRUE(segment->GetNative(16, &function));
    EXPECT_EQ(function, &NativeB);
    ASSERT_TRUE(segment->GetNative(14, &function));
    EXPECT_EQ(function, &NativeC) << "the last built-in";
    ASSERT_TRUE(segment->GetNative(0, &function));
    EXPECT_EQ(function, nullptr) << "an empty built-in slot";
    EXPECT_FALSE(segment->GetNative(15 + 7, &function));
    CScriptGlobalSegment::Destroy(segment);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), allocator.GetUsedSize());
}

TEST(ScriptGlobalSegment, StaticCellsAreCopiedAndFixupsWriteNativeValues)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    CScriptGlobalSegment* segment = CScriptGlobalSegment::Create(program.Record(allocator, 0, false, 2));
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->GetCellCount(), 5);
    const S_SCRIPT_CELL* cells = segment->GetCellRange(0, 5);
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells[0].value, 15u << 16);
    EXPECT_EQ(cells[0].type, 6);
    EXPECT_EQ(cells[0].auxiliary, 0x77) << "the auxiliary field is kept";
    EXPECT_EQ(cells[1].value, 22u);
    EXPECT_EQ(cells[2].value, 3u << 16);
    EXPECT_EQ(segment->GetData()->scope.cellCount, 3);
    ScriptNativeFunction none = nullptr;
    EXPECT_FALSE(segment->GetNative(15, &none)) << "no registered native";
    CScriptGlobalSegment::Destroy(segment);

    // A fix-up at N stops the fix-ups; the ones before it are written.
    MuddWriter writer = ThreeCells();
    writer.Fixup(4, 3).Fixup(5, 1);
    ScriptGlobalSegmentProgram stopped(allocator, writer);
    segment = CScriptGlobalSegment::Create(stopped.Record(allocator, 0, false, 4));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetCellRange(2, 1)->type, 6);
    EXPECT_EQ(segment->GetCellRange(1, 1)->type, 3) << "after the failed one";
    CScriptGlobalSegment::Destroy(segment);
}

TEST(ScriptGlobalSegment, CellAccessesStayInsideTheCells)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    CScriptGlobalSegment* segment = CScriptGlobalSegment::Create(program.Record(allocator, 0, false));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetCellRange(2, 2), nullptr);
    EXPECT_NE(segment->GetCellRange(3, 0), nullptr);
    const S_SCRIPT_CELL* first = segment->GetCellRange(0, 3);
    EXPECT_EQ(segment->GetCellIndex(first + 2), 2);
    EXPECT_EQ(segment->GetCellIndex(first + 3), 0xFFFF);
    EXPECT_EQ(segment->GetCellIndex(first - 1), 0xFFFF);
    EXPECT_TRUE(segment->SetCell(S_SCRIPT_CELL{9, 1, 0}, 2));
    EXPECT_FALSE(segment->SetCell(S_SCRIPT_CELL{9, 1, 0}, 3));
    const S_SCRIPT_CELL two[2] = {{1, 2, 0}, {3, 4, 0}};
    EXPECT_TRUE(segment->WriteCells(1, 2, two));
    EXPECT_FALSE(segment->WriteCells(2, 2, two));
    EXPECT_EQ(segment->GetCellRange(2, 1)->value, 3u);
    CScriptGlobalSegment::Destroy(segment);
}

TEST(ScriptGlobalSegment, ACopyKeepsCellsAndNativeIndices)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    for (bool growable : {false, true}) {
        CScriptGlobalSegment* source = CScriptGlobalSegment::Create(program.Record(allocator, 3, growable));
        ASSERT_NE(source, nullptr);
        source->AddNative(&NativeA);
        source->AddNative(&NativeB);
        source->AddNative(&NativeC);
        CScriptGlobalSegment* copy =
            CScriptGlobalSegment::CreateCopy(source, qmgl::S_SCRIPT_SEGMENT_COPY_RECORD{&allocator, nullptr, 4});
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetCellCount(), 7);
        EXPECT_EQ(copy->GetCellRange(1, 1)->value, 22u);
        const ScriptNativeFunction expected[] = {&NativeA, &NativeB, &NativeC};
        for (uint32_t i = 0; i < 3; ++i) {
            ScriptNativeFunction function = nullptr;
            ASSERT_TRUE(copy->GetNative(15 + i, &function));
            EXPECT_EQ(function, expected[i]);
        }
        EXPECT_EQ(copy->AddNative(&NativeA), growable ? 18 : 0xFFFF) << growable;
        CScriptGlobalSegment::Destroy(copy);
        CScriptGlobalSegment::Destroy(source);
    }
    EXPECT_EQ(CScriptGlobalSegment::CreateCopy(nullptr, {&allocator, nullptr, 0}), nullptr);
}

TEST(ScriptGlobalSegment, ABorrowedHeaderSharesCellsAndNativesAndIsNotFreed)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    CScriptGlobalSegment* owner = CScriptGlobalSegment::Create(program.Record(allocator, 2, false));
    ASSERT_NE(owner, nullptr);
    owner->AddNative(&NativeB);
    qmgl::S_SCRIPT_SEGMENT_RECORD record = program.Record(allocator, 0, false);
    record.borrowed = const_cast<qmgl::S_SCRIPT_SEGMENT_DATA*>(owner->GetData());
    CScriptGlobalSegment* borrower = CScriptGlobalSegment::Create(record);
    ASSERT_NE(borrower, nullptr);
    EXPECT_TRUE(borrower->IsBorrowed());
    EXPECT_EQ(borrower->GetCellRange(0, 1), owner->GetCellRange(0, 1));
    ScriptNativeFunction function = nullptr;
    ASSERT_TRUE(borrower->GetNative(15, &function));
    EXPECT_EQ(function, &NativeB);
    CScriptGlobalSegment::Destroy(borrower);
    EXPECT_EQ(owner->GetCellRange(1, 1)->value, 22u);
    CScriptGlobalSegment::Destroy(owner);
}

TEST(ScriptGlobalSegment, CountsThatWouldWrapAreRefused)
{
    RecordingAllocator allocator;
    // The host's 8 extra cells on top of 65,528 static cells make 65,536.
    MuddWriter writer;
    for (int i = 0; i < 65528; ++i)
        writer.Cell(MuddCell{static_cast<uint32_t>(i), 1, 0});
    ScriptGlobalSegmentProgram program(allocator, writer);
    ASSERT_TRUE(program.loaded);
    EXPECT_EQ(CScriptGlobalSegment::Create(program.Record(allocator, 0, false, 8)), nullptr);
    CScriptGlobalSegment* segment = CScriptGlobalSegment::Create(program.Record(allocator, 0, true, 7));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetCellRange(65527, 1)->value, 65527u);
    EXPECT_EQ(CScriptGlobalSegment::CreateCopy(segment, {&allocator, nullptr, 1}), nullptr);

    // Native indices stop below 0xFFFF, which means none.
    for (uint32_t i = 0; i < 0xFFFF - 15; ++i)
        ASSERT_EQ(segment->AddNative(&NativeA), 15 + i);
    EXPECT_EQ(segment->AddNative(&NativeA), 0xFFFF);
    CScriptGlobalSegment::Destroy(segment);
}

TEST(ScriptGlobalSegment, CreationWithoutAProgramOrMemoryFailsCleanly)
{
    RecordingAllocator allocator;
    ScriptGlobalSegmentProgram program(allocator, ThreeCells());
    qmgl::S_SCRIPT_SEGMENT_RECORD none = program.Record(allocator, 0, false);
    none.program = nullptr;
    EXPECT_EQ(CScriptGlobalSegment::Create(none), nullptr);
    const int32_t before = allocator.LiveCount();
    for (bool growable : {false, true}) {
        for (int32_t passes = 0; passes < 4; ++passes) {
            allocator.FailAfter(passes, 1);
            CScriptGlobalSegment* segment = CScriptGlobalSegment::Create(program.Record(allocator, 3, growable));
            if (segment != nullptr) {
                EXPECT_EQ(passes, growable ? 4 : 3);
                CScriptGlobalSegment::Destroy(segment);
            }
            EXPECT_EQ(allocator.LiveCount(), before) << growable << passes;
        }
    }
}

}  // namespace
