// Reading script debug information and its lookups, over streams assembled
// in the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "qmgl/script/script_debug.h"
#include "qmgl/script/script_debug_info.h"
#include "qmgl/script/module/script_input_stream.h"
#include "support/script/debug_stream_writer.h"
#include "support/recording_allocator.h"
#include "support/script/script_rig.h"

namespace {

using qmgl::CScriptDebugInfo;
using qmgl::CScriptTextView;
using qmgl::S_SCRIPT_LINE_ENTRY;
using testsupport::DebugStreamWriter;
using testsupport::RecordingAllocator;

CScriptTextView ScriptDebugInfoView(const char* text)
{
    return CScriptTextView(text, std::strlen(text));
}

std::string Text(CScriptTextView view)
{
    return view.GetText() != nullptr ? std::string(view.GetText(), view.GetLength()) : std::string();
}

// A debug-information object over bytes that outlive it.
struct ScriptDebugInfoLoaded {
    explicit ScriptDebugInfoLoaded(const DebugStreamWriter& writer) : ScriptDebugInfoLoaded(writer.Build()) {}
    explicit ScriptDebugInfoLoaded(std::vector<uint8_t> stream) : bytes(std::move(stream))
    {
        qmgl::CScriptMemoryInputStream* input = qmgl::CScriptMemoryInputStream::Create(
            qmgl::S_SCRIPT_STREAM_RECORD{&allocator, bytes.data(), bytes.size()});
        baseline = allocator.LiveCount();
        info = input != nullptr ? CScriptDebugInfo::Create(qmgl::S_SCRIPT_DEBUG_RECORD{&allocator, input}) : nullptr;
        afterCreate = allocator.LiveCount();
        qmgl::CScriptInputStream::Destroy(input);
    }
    ~ScriptDebugInfoLoaded()
    {
        if (info != nullptr)
            info->Destroy();
    }
    RecordingAllocator allocator;
    std::vector<uint8_t> bytes;
    CScriptDebugInfo* info = nullptr;
    int32_t baseline = 0;
    int32_t afterCreate = 0;
};

DebugStreamWriter ScriptDebugInfoLines(std::initializer_list<uint32_t> positions)
{
    DebugStreamWriter writer;
    writer.File("a.scr");
    uint16_t line = 1;
    for (uint32_t position : positions)
        writer.Line(position, 0, line++);
    return writer;
}

TEST(ScriptDebugInfo, ThreeZeroCountsGiveEmptyTablesAndEveryLookupFails)
{
    ScriptDebugInfoLoaded loaded{DebugStreamWriter()};
    ASSERT_NE(loaded.info, nullptr);
    const CScriptDebugInfo& info = *loaded.info;
    EXPECT_EQ(info.GetFileCount() + info.GetLineCount() + info.GetNameCount(), 0u);
    S_SCRIPT_LINE_ENTRY entry{};
    EXPECT_FALSE(info.FindPosition(&entry, 0));
    EXPECT_FALSE(info.FindPositionOrdered(&entry, 0));
    EXPECT_FALSE(info.FindLine(&entry, ScriptDebugInfoView("a"), 1));
    EXPECT_EQ(info.FindFile(ScriptDebugInfoView("a")), qmgl::kScriptNoFile);
    EXPECT_TRUE(info.GetFileName(0).IsEmpty());
    CScriptTextView name;
    EXPECT_FALSE(info.GetName(0, &name));
    EXPECT_TRUE(info.GetName(0).IsEmpty());
}

TEST(ScriptDebugInfo, BucketMaskFollowsTheEntryCount)
{
    const struct {
        uint32_t count;
        uint32_t mask;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 3}, {5, 7}, {8, 7}, {9, 15}};
    for (const auto& c : cases) {
        DebugStreamWriter writer;
        writer.File("a");
        for (uint32_t i = 0; i < c.count; ++i)
            writer.Line(4 * i, 0, static_cast<uint16_t>(i)).Name("n" + std::to_string(i));
        ScriptDebugInfoLoaded loaded(writer);
        ASSERT_NE(loaded.info, nullptr) << c.count;
        EXPECT_EQ(loaded.info->GetLineMask(), c.mask) << c.count;
        EXPECT_EQ(loaded.info->GetNameMask(), c.mask) << c.count;
        EXPECT_EQ(loaded.info->GetLineBuckets().Size(), c.mask + 2u) << c.count;
    }
}

TEST(ScriptDebugInfo, LineBucketsStartWhereTheirEntriesDoEmptyOnesAtTheNext)
{
    // Keys (position >> 2) & 7: 36 -> 1, 4 -> 1, 20 -> 5, 8 -> 2, 60 -> 7.
    ScriptDebugInfoLoaded loaded(ScriptDebugInfoLines({36, 4, 20, 8, 60}));
    ASSERT_NE(loaded.info, nullptr);
    const std::vector<uint64_t> starts(loaded.info->GetLineBuckets().begin(), loaded.info->GetLineBuckets().end());
    EXPECT_EQ(starts, (std::vector<uint64_t>{0, 0, 2, 3, 3, 3, 4, 4, 5}));
    const std::vector<uint32_t> index(loaded.info->GetLineIndex().begin(), loaded.info->GetLineIndex().end());
    EXPECT_EQ(index, (std::vector<uint32_t>{1, 0, 3, 2, 4})) << "ascending position within bucket 1";
    S_SCRIPT_LINE_ENTRY entry{};
    for (uint32_t position : {36u, 4u, 20u, 8u, 60u}) {
        ASSERT_TRUE(loaded.info->FindPosition(&entry, position)) << position;
        EXPECT_EQ(entry.position, position);
    }
}

TEST(ScriptDebugInfo, FindPositionIsExact)
{
    ScriptDebugInfoLoaded loaded(ScriptDebugInfoLines({100, 104}));
    ASSERT_NE(loaded.info, nullptr);
    S_SCRIPT_LINE_ENTRY entry{};
    ASSERT_TRUE(loaded.info->FindPosition(&entry, 104));
    EXPECT_EQ(entry.line, 2);
    EXPECT_FALSE(loaded.info->FindPosition(&entry, 102));
    EXPECT_FALSE(loaded.info->FindPosition(&entry, 96));
    EXPECT_FALSE(loaded.info->FindPosition(&entry, 108));
}

TEST(ScriptDebugInfo, FindPositionOrderedAnswersTheNextOrTheLastEntry)
{
    ScriptDebugInfoLoaded loaded(ScriptDebugInfoLines({10, 20, 30}));
    ASSERT_NE(loaded.info, nullptr);
    const struct {
        uint32_t position;
        uint32_t found;
    } cases[] = {{20, 20}, {10, 10}, {15, 20}, {5, 10}, {25, 30}, {35, 30}};
    for (const auto& c : cases) {
        S_SCRIPT_LINE_ENTRY entry{};
        ASSERT_TRUE(loaded.info->FindPositionOrdered(&entry, c.position)) << c.position;
        EXPECT_EQ(entry.position, c.found) << c.position;
    }
}

TEST(ScriptDebugInfo, FindLineAnswersTheEntryOrTheFirstAfterAMissingLine)
{
    DebugStreamWriter writer;
    writer.File("src/a.scr").File("b.scr");
    writer.Line(0, 0, 1).Line(4, 1, 5).Line(8, 0, 3).Line(12, 0, 7);
    ScriptDebugInfoLoaded loaded(writer);
    ASSERT_NE(loaded.info, nullptr);
    const struct {
        const char* file;
        uint16_t line;
        bool found;
        uint32_t position;
    } cases[] = {
        {"a.scr", 1, true, 0},
        {"a.scr", 3, true, 8},
        {"a.scr", 5, true, 12},  // between 3 and 7: the later entry
        {"a.scr", 9, false, 0},
        {"b.scr", 5, true, 4},
        {"c.scr", 1, false, 0},
    };
    for (const auto& c : cases) {
        S_SCRIPT_LINE_ENTRY entry{};
        EXPECT_EQ(loaded.info->FindLine(&entry, ScriptDebugInfoView(c.file), c.line), c.found) << c.file << ":" << c.line;
        if (c.found) {
            EXPECT_EQ(entry.position, c.position) << c.file << ":" << c.line;
        }
    }
}

TEST(ScriptDebugInfo, FindFileMatchesSuffixesFirstInStreamOrder)
{
    DebugStreamWriter writer;
    writer.File("ab").File("x/main").File("domain").File("main");
    ScriptDebugInfoLoaded loaded(writer);
    ASSERT_NE(loaded.info, nullptr);
    EXPECT_EQ(loaded.info->FindFile(ScriptDebugInfoView("main")), 1);
    EXPECT_EQ(loaded.info->FindFile(ScriptDebugInfoView("omain")), 2);
    EXPECT_EQ(loaded.info->FindFile(ScriptDebugInfoView("xx/main")), qmgl::kScriptNoFile) << "longer than every file name";
    EXPECT_EQ(Text(loaded.info->GetFileName(2)), "domain");
    // The texts point into the stream's bytes: nothing is copied.
    EXPECT_EQ(loaded.info->GetFileName(0).GetText(), reinterpret_cast<const char*>(loaded.bytes.data() + 8));

    DebugStreamWriter reversed;
    reversed.File("domain").File("x/main");
    ScriptDebugInfoLoaded other(reversed);
    ASSERT_NE(other.info, nullptr);
    EXPECT_EQ(other.info->FindFile(ScriptDebugInfoView("main")), 0);
    EXPECT_TRUE(CScriptDebugInfo::EndsWith(ScriptDebugInfoView("x/main"), ScriptDebugInfoView("main")));
    EXPECT_FALSE(CScriptDebugInfo::EndsWith(ScriptDebugInfoView("main"), ScriptDebugInfoView("x/main")));
}

TEST(ScriptDebugInfo, NamesWithinABucketSortGreaterFirstAndLongerPrefixFirst)
{
    DebugStreamWriter writer;
    // Four names, mask 3: hashes 0, 4 and 8 share bucket 0, 1 is alone.
    writer.Name("ab", 0).Name("abc", 4).Name("b", 8).Name("a", 1);
    ScriptDebugInfoLoaded loaded(writer);
    ASSERT_NE(loaded.info, nullptr);
    const std::vector<uint16_t> index(loaded.info->GetNameIndex().begin(), loaded.info->GetNameIndex().end());
    EXPECT_EQ(index, (std::vector<uint16_t>{2, 1, 0, 3}));
    const std::vector<uint64_t> starts(loaded.info->GetNameBuckets().begin(), loaded.info->GetNameBuckets().end());
    EXPECT_EQ(starts, (std::vector<uint64_t>{0, 3, 4, 4, 4}));
    EXPECT_EQ(Text(loaded.info->GetName(1)), "abc");
}

DebugStreamWriter Full()
{
    DebugStreamWriter writer;
    writer.File("src/a.scr").File("b.scr").Line(0, 0, 1).Line(4, 1, 5).Line(8, 0, 3).Name("x").Name("yy");
    return writer;
}

TEST(ScriptDebugInfo, ShortStreamsFailWithNothingLeftAllocated)
{
    const std::vector<uint8_t> full = Full().Build();
    for (size_t size = 0; size < full.size(); ++size) {
        ScriptDebugInfoLoaded loaded(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ(loaded.info, nullptr) << size;
        EXPECT_EQ(loaded.afterCreate, loaded.baseline) << size;
    }
    ScriptDebugInfoLoaded whole(full);
    ASSERT_NE(whole.info, nullptr);
    const qmgl::S_ALLOCATION_TAG* tag = whole.allocator.GetAllocationTag(whole.info);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->category, 30);
}

// A forged count must not reserve more than the stream could hold.
TEST(ScriptDebugInfo, CountsBeyondTheBytesLeftFailBeforeReserving)
{
    struct Case {
        const char* name;
        DebugStreamWriter writer;
    };
    Case cases[] = {
        {"4 G lines", DebugStreamWriter().LineCount(0xFFFFFFFFu)},
        {"lines one short", DebugStreamWriter().Line(0, 0, 1).LineCount(2)},
        {"file names", DebugStreamWriter().FileCount(0xFFFF)},
        {"names", DebugStreamWriter().NameCount(0xFFFF)},
    };
    for (const Case& c : cases) {
        ScriptDebugInfoLoaded loaded(c.writer);
        EXPECT_EQ(loaded.info, nullptr) << c.name;
        EXPECT_EQ(loaded.afterCreate, loaded.baseline) << c.name;
    }
}

TEST(ScriptDebugInfo, EveryFailedAllocationFailsCreateWithoutALeak)
{
    const std::vector<uint8_t> bytes = Full().Build();
    for (int32_t passes = 0; passes < 16; ++passes) {
        RecordingAllocator allocator;
        qmgl::CScriptMemoryInputStream* input =
            qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{&allocator, bytes.data(), bytes.size()});
        ASSERT_NE(input, nullptr);
        const int32_t baseline = allocator.LiveCount();
        allocator.FailAfter(passes, 1);
        CScriptDebugInfo* info = CScriptDebugInfo::Create(qmgl::S_SCRIPT_DEBUG_RECORD{&allocator, input});
        allocator.FailNext(0);
        if (info != nullptr) {
            info->Destroy();
            qmgl::CScriptInputStream::Destroy(input);
            break;
        }
        EXPECT_EQ(allocator.LiveCount(), baseline) << passes;
        qmgl::CScriptInputStream::Destroy(input);
    }
}

TEST(ScriptDebugInfo, ContextReportsTheSourcePositionOfItsProgramCounter)
{
    testsupport::MuddWriter writer;
    writer.BeginFunction("main");
    writer.Op(testsupport::kOpPush1).Op(testsupport::kOpYield);
    testsupport::ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.Run("main"));
    const uint32_t position = rig.Body().GetState()->code.current;
    const std::vector<uint8_t> bytes =
        DebugStreamWriter().File("other.scr").File("dir/main.scr").Line(position, 1, 42).Build();
    qmgl::CScriptMemoryInputStream* input =
        qmgl::CScriptMemoryInputStream::Create(qmgl::S_SCRIPT_STREAM_RECORD{&rig.allocator, bytes.data(), bytes.size()});
    EXPECT_EQ(qmgl::CScriptDebug::Create(&rig.allocator, nullptr), nullptr);
    qmgl::CScriptDebug* debug = qmgl::CScriptDebug::Create(&rig.allocator, input);
    qmgl::CScriptInputStream::Destroy(input);
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(debug->Get(), nullptr);

    EXPECT_EQ(rig.context->GetSourceLine(), 0) << "no debug information attached yet";
    rig.context->SetDebugInfo(debug);
    EXPECT_EQ(rig.context->GetSourceLine(), 42);
    EXPECT_EQ(rig.Body().GetSourceFileIndex(), 1);
    EXPECT_EQ(Text(rig.context->GetSourceFile()), "dir/main.scr");
    rig.context->SetDebugInfo(nullptr);
    EXPECT_EQ(rig.Body().GetDebugInfo(), nullptr);
    qmgl::CScriptDebug::Destroy(debug);
}

// Writes the reader's fuzz seeds: QM_SEED_DIR=tests/corpus/script_debug_info.
TEST(ScriptDebugInfo, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("QM_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } seeds[] = {
        {"empty.dbg", DebugStreamWriter().Build()},
        {"full.dbg", Full().Build()},
        {"buckets.dbg", ScriptDebugInfoLines({36, 4, 20, 8, 60}).Name("ab", 0).Name("abc", 4).Name("b", 8).Name("a", 1).Build()},
        {"forged_lines.dbg", DebugStreamWriter().Line(0, 0, 1).LineCount(0x10000000).Build()},
    };
    for (const auto& seed : seeds) {
        std::FILE* file = std::fopen((std::string(folder) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << seed.name;
        std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), file);
        std::fclose(file);
    }
}

}  // namespace
