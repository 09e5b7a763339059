#include "qmgl/core/file/stream/parallel_inflate_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "support/file/chunked_stream_writer.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CByteArrayInputStream;
using qmgl::CParallelInflateStream;
using testsupport::ChunkedStreamWriter;
using testsupport::MakeCompressibleData;

// A stream over chunked bytes, with its workers and source.
class InflateRig {
public:
    InflateRig(uint32_t workers, uint32_t maximumChunkSize)
    {
        initialized = stream.Initialize(maximumChunkSize, workers, &allocator, nullptr);
    }
    bool Open(const std::vector<uint8_t>& chunked, uint32_t chunkSize)
    {
        bytes = chunked;
        source.Open(bytes.data(), 0, bytes.size());
        return stream.Open(&source, chunkSize);
    }
    std::vector<uint8_t> ReadAll(uint64_t count)
    {
        std::vector<uint8_t> out(count + 16);
        out.resize(stream.Read(out.data(), 0, count));
        return out;
    }

    // The stream goes first: it closes its source on the way.
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator allocator;
    std::vector<uint8_t> bytes;
    CByteArrayInputStream source;
    CParallelInflateStream stream;
    bool initialized = false;
};

TEST(ParallelInflateStream, RequiredSizeCoversBuffersRecordsAndSpare)
{
    struct Case {
        uint32_t maximumChunkSize;
        uint32_t workers;
        uint64_t inputCapacity;
        uint64_t required;
    };
    const Case cases[] = {
        // out 16,384, in floor(19,660.8) -> 19,664, stride 36,048.
        {16384, 4, 19664, 144576},
        // out 16, in floor(19.2) -> 32.
        {1, 1, 32, 64 + 48 + 128},
        // out 112, in floor(134.4) -> 144.
        {100, 2, 144, 2 * (64 + 256) + 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CParallelInflateStream::GetInputCapacity(c.maximumChunkSize), c.inputCapacity)
            << c.maximumChunkSize;
        EXPECT_EQ(CParallelInflateStream::GetRequiredSize(c.maximumChunkSize, c.workers),
                  c.required)
            << c.maximumChunkSize;
    }
    EXPECT_EQ(CParallelInflateStream::GetRequiredSize(UINT32_MAX, UINT32_MAX), UINT64_MAX);

    InflateRig rig(4, 16384);
    ASSERT_TRUE(rig.initialized);
    EXPECT_EQ(rig.allocator.LiveCount(), 1);
    EXPECT_EQ(rig.allocator.GetUsedSizeOfCategory(qmgl::kTagCategoryInflater), 144576);
}

TEST(ParallelInflateStream, ReadsAWholeStreamInOneCall)
{
    struct Case {
        uint32_t workers;
        uint32_t chunkSize;
        size_t size;
    };
    const Case cases[] = {
        {1, 100, 2 * 100 + 10},  // two full chunks and a short one
        {2, 100, 2 * 100 + 10},
        {4, 100, 2 * 100 + 10},
        {3, 4096, 37 * 4096 + 1},  // many more chunks than workers
        {8, 4096, 16 * 4096},      // the last chunk full
        {2, 1000, 999},            // a single short chunk
    };
    for (const Case& c : cases) {
        InflateRig rig(c.workers, c.chunkSize);
        ASSERT_TRUE(rig.initialized);
        const std::vector<uint8_t> data = MakeCompressibleData(c.size, c.workers);
        ASSERT_TRUE(rig.Open(ChunkedStreamWriter::Build(data, c.chunkSize), c.chunkSize));
        EXPECT_EQ(rig.ReadAll(c.size + 100), data) << c.workers << " workers, " << c.size;
        EXPECT_EQ(rig.ReadAll(10).size(), 0u);
        EXPECT_FALSE(rig.stream.HasFailed());
    }
}

TEST(ParallelInflateStream, PiecewiseReadsMatchTheData)
{
    InflateRig rig(3, 256);
    const std::vector<uint8_t> data = MakeCompressibleData(256 * 20 + 77, 5);
    ASSERT_TRUE(rig.Open(ChunkedStreamWriter::Build(data, 256), 256));
    std::vector<uint8_t> out;
    const uint64_t pieces[] = {1, 7, 255, 256, 257, 1000, 3};
    for (size_t i = 0; out.size() < data.size(); ++i) {
        const uint64_t want = pieces[i % 7];
        if (want == 1) {
            uint8_t byte = 0;
            ASSERT_TRUE(rig.stream.ReadByte(&byte));
            out.push_back(byte);
            continue;
        }
        std::vector<uint8_t> piece(want);
        piece.resize(rig.stream.Read(piece.data(), 0, want));
        ASSERT_FALSE(piece.empty());
        out.insert(out.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(out, data);
    uint8_t byte = 0;
    EXPECT_FALSE(rig.stream.ReadByte(&byte));
}

TEST(ParallelInflateStream, SkipLandsOnTheRightByte)
{
    struct Case {
        uint32_t workers;
        size_t size;
        uint64_t skip;
    };
    // Chunks of 100 bytes.
    const Case cases[] = {
        {2, 1000, 550},  // 5 whole chunks and 50 bytes: 3 passed in the source
        {2, 1000, 0},
        {2, 1000, 99},
        {2, 1000, 100},
        {2, 1000, 250},   // fewer whole chunks than workers
        {3, 1000, 999},
        {1, 1000, 437},
        {4, 5000, 3210},
        {2, 1010, 1005},  // into the short last chunk
        {2, 1010, 1010},  // exactly to the end
        {2, 1010, 5000},  // past the end: the last chunk is counted as it is
        {3, 1000, 5000},
    };
    for (const Case& c : cases) {
        InflateRig rig(c.workers, 100);
        const std::vector<uint8_t> data = MakeCompressibleData(c.size, 11);
        ASSERT_TRUE(rig.Open(ChunkedStreamWriter::Build(data, 100), 100));
        const uint64_t expected = std::min<uint64_t>(c.skip, c.size);
        EXPECT_EQ(rig.stream.Skip(c.skip), expected) << c.workers << "/" << c.skip;
        const std::vector<uint8_t> rest(data.begin() + static_cast<ptrdiff_t>(expected), data.end());
        EXPECT_EQ(rig.ReadAll(c.size), rest) << c.workers << "/" << c.skip;
        EXPECT_FALSE(rig.stream.HasFailed());
    }
}

TEST(ParallelInflateStream, SkipsAndReadsInterleave)
{
    InflateRig rig(2, 64);
    const std::vector<uint8_t> data = MakeCompressibleData(64 * 50, 3);
    ASSERT_TRUE(rig.Open(ChunkedStreamWriter::Build(data, 64), 64));
    uint64_t at = 0;
    const uint64_t steps[][2] = {{10, 5}, {300, 64}, {1, 1}, {640, 200}, {63, 2}, {129, 10}};
    for (const auto& step : steps) {
        ASSERT_EQ(rig.stream.Skip(step[0]), step[0]);
        at += step[0];
        const std::vector<uint8_t> piece = rig.ReadAll(step[1]);
        ASSERT_EQ(piece, std::vector<uint8_t>(data.begin() + static_cast<ptrdiff_t>(at),
                                              data.begin() + static_cast<ptrdiff_t>(at + step[1])))
            << "at " << at;
        at += step[1];
    }
}

TEST(ParallelInflateStream, OpenChecksTheChunkSizeAndTheFirstLengthWord)
{
    InflateRig rig(2, 100);
    const std::vector<uint8_t> chunked =
        ChunkedStreamWriter::Build(MakeCompressibleData(300, 1), 100);
    EXPECT_FALSE(rig.Open(chunked, 101));  // larger than the maximum
    EXPECT_FALSE(rig.Open(chunked, 0));
    EXPECT_FALSE(rig.Open({0x05, 0x00}, 100));  // a length word cut short
    EXPECT_FALSE(rig.stream.IsOpen());

    // An empty stream is its end marker alone.
    ASSERT_TRUE(rig.Open(ChunkedStreamWriter().End().Take(), 100));
    EXPECT_EQ(rig.ReadAll(10).size(), 0u);
    EXPECT_EQ(rig.stream.Skip(10), 0u);
    EXPECT_FALSE(rig.stream.HasFailed());

    CParallelInflateStream uninitialised;
    CByteArrayInputStream source;
    source.Open(chunked.data(), 0, chunked.size());
    EXPECT_FALSE(uninitialised.Open(&source, 100));
}

TEST(ParallelInflateStream, InitializeFailsCleanly)
{
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator allocator;
    CParallelInflateStream stream;
    EXPECT_FALSE(stream.Initialize(100, 0, &allocator, nullptr));
    EXPECT_FALSE(stream.Initialize(0, 2, &allocator, nullptr));
    EXPECT_FALSE(stream.Initialize(100, CParallelInflateStream::kMaximumWorkers + 1, &allocator,
                                   nullptr));
    allocator.FailNext(1);
    EXPECT_FALSE(stream.Initialize(100, 2, &allocator, nullptr));
    EXPECT_EQ(allocator.LiveCount(), 0);

    // A priority index the engine refuses: the first worker cannot start.
    qmgl::S_INFLATE_THREAD_PARAM param;
    param.priorityIndex = 9;
    EXPECT_FALSE(stream.Initialize(100, 2, &allocator, &param));
    EXPECT_EQ(allocator.LiveCount(), 0);

    // Initialising again replaces the workers and the block.
    EXPECT_TRUE(stream.Initialize(100, 2, &allocator, nullptr));
    EXPECT_TRUE(stream.Initialize(200, 3, &allocator, nullptr));
    EXPECT_EQ(allocator.LiveCount(), 1);
}

TEST(ParallelInflateStream, AFailureAtAnyAllocationOfInitializeLeavesNothingBehind)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context(&allocator);
    const int32_t baseline = allocator.LiveCount();
    int32_t made = 0;
    {
        CParallelInflateStream stream;
        ASSERT_TRUE(stream.Initialize(100, 3, &allocator, nullptr));
        made = allocator.LiveCount() - baseline;  // the block and the thread objects
    }
    ASSERT_EQ(allocator.LiveCount(), baseline);
    ASSERT_EQ(made, 4);
    for (int32_t k = 0; k < made; ++k) {
        CParallelInflateStream stream;
        allocator.FailAfter(k, 1);
        EXPECT_FALSE(stream.Initialize(100, 3, &allocator, nullptr)) << "allocation " << k;
        allocator.FailNext(0);
        EXPECT_EQ(allocator.LiveCount(), baseline) << "allocation " << k;
    }
}

// A broken chunk in third place, between good ones of 100 bytes.
struct BrokenCase {
    const char* name;
    std::vector<uint8_t> (*build)(const std::vector<uint8_t>& data);
    // Whether passing the chunk in the source, without inflating it, shows
    // the fault (its length or the source's end do; its contents do not).
    bool seenWhenPassed;
};

std::vector<uint8_t> FirstTwo(ChunkedStreamWriter* writer, const std::vector<uint8_t>& data)
{
    writer->Chunk(data.data(), 100).Chunk(data.data() + 100, 100);
    return {};
}

const BrokenCase kBrokenCases[] = {
    {"zlib header check fails",
     [](const std::vector<uint8_t>& data) {
         ChunkedStreamWriter writer;
         FirstTwo(&writer, data);
         // 0x78 0x9D: the header's check bits do not add up.
         writer.RawChunk({0x78, 0x9D, 0x4B, 0x04, 0x00, 0x00, 0x00});
         writer.Chunk(data.data() + 300, 100);
         return writer.End().Take();
     },
     false},
    {"chunk longer than the input buffer",
     [](const std::vector<uint8_t>& data) {
         ChunkedStreamWriter writer;
         FirstTwo(&writer, data);
         writer.RawChunk(std::vector<uint8_t>(200, 0x55));  // input capacity is 144
         return writer.End().Take();
     },
     true},
    {"short chunk with more behind it",
     [](const std::vector<uint8_t>& data) {
         ChunkedStreamWriter writer;
         FirstTwo(&writer, data);
         writer.Chunk(data.data() + 200, 60).Chunk(data.data() + 300, 100);
         return writer.End().Take();
     },
     false},
    {"chunk decoding past the chunk size",
     [](const std::vector<uint8_t>& data) {
         ChunkedStreamWriter writer;
         FirstTwo(&writer, data);
         const std::vector<uint8_t> zeros(101, 0);
         writer.Chunk(zeros.data(), zeros.size());
         return writer.End().Take();
     },
     false},
    {"source ends inside a chunk",
     [](const std::vector<uint8_t>& data) {
         ChunkedStreamWriter writer;
         FirstTwo(&writer, data);
         std::vector<uint8_t> bytes = writer.Take();
         const std::vector<uint8_t> third = ChunkedStreamWriter::Compress(data.data() + 200, 100);
         bytes.push_back(static_cast<uint8_t>(third.size()));
         bytes.insert(bytes.end(), {0, 0, 0});
         bytes.insert(bytes.end(), third.begin(), third.begin() + 5);
         return bytes;
     },
     true},
    {"no end marker",
     [](const std::vector<uint8_t>& data) {
         ChunkedStreamWriter writer;
         FirstTwo(&writer, data);
         writer.Chunk(data.data() + 200, 100);
         return writer.Take();
     },
     true},
};

TEST(ParallelInflateStream, ABrokenChunkFailsTheStreamInsteadOfLeavingAGap)
{
    const std::vector<uint8_t> data = MakeCompressibleData(400, 21);
    const std::vector<uint8_t> firstTwo(data.begin(), data.begin() + 200);
    for (const BrokenCase& c : kBrokenCases) {
        for (uint32_t workers : {1u, 2u, 4u}) {
            InflateRig rig(workers, 100);
            ASSERT_TRUE(rig.Open(c.build(data), 100)) << c.name;
            EXPECT_EQ(rig.ReadAll(400), firstTwo) << c.name << ", " << workers << " workers";
            EXPECT_TRUE(rig.stream.HasFailed()) << c.name;
            // Nothing after the broken chunk comes out later.
            EXPECT_EQ(rig.ReadAll(400).size(), 0u) << c.name;
            EXPECT_EQ(rig.stream.Skip(10), 0u) << c.name;

            // Skipping over it fails the same way.
            ASSERT_TRUE(rig.Open(c.build(data), 100)) << c.name;
            const uint64_t skipped = rig.stream.Skip(1000);
            if (c.seenWhenPassed || workers == 4) {
                // (Four workers hold the broken chunk and inflate it.)
                EXPECT_LE(skipped, 200u) << c.name << ", " << workers << " workers";
                EXPECT_TRUE(rig.stream.HasFailed()) << c.name << ", " << workers << " workers";
            } else {
                EXPECT_LE(skipped, 400u) << c.name;
            }
        }
    }
}

TEST(ParallelInflateStream, CloseAndOpenAgainStartsOver)
{
    InflateRig rig(2, 100);
    const std::vector<uint8_t> data = MakeCompressibleData(1000, 8);
    const std::vector<uint8_t> chunked = ChunkedStreamWriter::Build(data, 100);
    ASSERT_TRUE(rig.Open(chunked, 100));
    EXPECT_EQ(rig.ReadAll(150).size(), 150u);
    rig.stream.Close();
    EXPECT_FALSE(rig.stream.IsOpen());
    EXPECT_EQ(rig.ReadAll(10).size(), 0u);
    ASSERT_TRUE(rig.Open(chunked, 100));
    EXPECT_EQ(rig.ReadAll(1000), data);
}

TEST(ParallelInflateStream, InflateChunkDecodesOneChunkFromTheArena)
{
    const std::vector<uint8_t> data = MakeCompressibleData(5000, 2);
    const std::vector<uint8_t> chunk = ChunkedStreamWriter().Chunk(data.data(), data.size()).Take();
    const uint64_t arenaSize = CParallelInflateStream::GetArenaSize(chunk.size());
    struct Case {
        const char* name;
        std::vector<uint8_t> source;
        uint64_t room;
        uint64_t arena;
        bool ok;
        uint64_t decoded;
        uint64_t consumed;
    };
    const std::vector<uint8_t> endMarker = {0, 0, 0, 0};
    std::vector<uint8_t> cut = chunk;
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> spoiled = chunk;
    spoiled[20] ^= 0xFF;
    const Case cases[] = {
        {"whole chunk", chunk, 5000, arenaSize, true, 5000, chunk.size()},
        {"end marker", endMarker, 5000, arenaSize, true, 0, 4},
        {"room too small", chunk, 4999, arenaSize, false, 0, chunk.size()},
        {"arena too small for the chunk", chunk, 5000, 100, false, 0, 4},
        {"arena too small for zlib", chunk, 5000, chunk.size() + 64, false, 0, chunk.size()},
        {"source cut short", cut, 5000, arenaSize, false, 0, cut.size()},
        {"spoiled bytes", spoiled, 5000, arenaSize, false, 0, chunk.size()},
        {"no length word", {1, 2}, 5000, arenaSize, false, 0, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> arena(c.arena);
        std::vector<uint8_t> out(c.room);
        CByteArrayInputStream source;
        source.Open(c.source.data(), 0, c.source.size());
        uint64_t size = c.room;
        uint64_t consumed = 99;
        EXPECT_EQ(CParallelInflateStream::InflateChunk(out.data(), &size, &source, &consumed,
                                                       arena.data(), arena.size()),
                  c.ok)
            << c.name;
        EXPECT_EQ(size, c.decoded) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
        if (c.ok && c.decoded != 0) {
            EXPECT_EQ(out, data) << c.name;
        }
    }
}

TEST(ParallelInflateStream, ArenaSizeIsOnePointTwoTimesTheSourceAndTenKiB)
{
    const uint64_t cases[][2] = {{0, 10240}, {1000, 11440}, {65536, 88883}, {1u << 20, 1268531}};
    for (const auto& c : cases)
        EXPECT_EQ(CParallelInflateStream::GetArenaSize(c[0]), c[1]) << c[0];
}

TEST(ParallelInflateStream, SkipChunksPassesChunksByTheirLengthWords)
{
    const std::vector<uint8_t> data = MakeCompressibleData(300, 4);
    const std::vector<uint8_t> chunked = ChunkedStreamWriter::Build(data, 100);
    const uint32_t first = chunked[0] | chunked[1] << 8;
    std::vector<uint8_t> cut(chunked.begin(), chunked.begin() + 4 + first + 4 + 10);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        int32_t count;
        int32_t result;
    };
    const Case cases[] = {
        {"two of three", &chunked, 2, 2},
        {"all three", &chunked, 3, 3},
        {"into the end marker", &chunked, 4, -4},
        {"second chunk cut short", &cut, 3, -2},
        {"none", &chunked, 0, 0},
    };
    for (const Case& c : cases) {
        CByteArrayInputStream source;
        source.Open(c.bytes->data(), 0, c.bytes->size());
        uint64_t consumed = 0;
        EXPECT_EQ(CParallelInflateStream::SkipChunks(c.count, &source, &consumed), c.result)
            << c.name;
        EXPECT_EQ(consumed, source.GetPosition()) << c.name;
    }
    // After two chunks the source stands at the third one's length word.
    CByteArrayInputStream source;
    source.Open(chunked.data(), 0, chunked.size());
    uint64_t consumed = 0;
    ASSERT_EQ(CParallelInflateStream::SkipChunks(2, &source, &consumed), 2);
    std::vector<uint8_t> out(100);
    uint64_t size = out.size();
    std::vector<uint8_t> arena(CParallelInflateStream::GetArenaSize(chunked.size()));
    ASSERT_TRUE(CParallelInflateStream::InflateChunk(out.data(), &size, &source, &consumed,
                                                     arena.data(), arena.size()));
    EXPECT_EQ(out, std::vector<uint8_t>(data.begin() + 200, data.end()));
}

}  // namespace
