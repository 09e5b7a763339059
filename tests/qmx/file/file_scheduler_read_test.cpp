// Reads and writes through the file scheduler on real files: plain and
// block-compressed reads across chunk boundaries, the data stages, and
// failures that end a request without touching what lies past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/core/file/file_types.h"
#include "qmx/file/block_stream.h"
#include "scheduler_fixture.h"
#include "support/file/block_file_writer.h"

namespace {

using namespace qmx::file;
using qmtest::SchedulerFixture;
using testsupport::BlockFileWriter;

constexpr uint8_t kFileSchedulerReadGuard = 0xEE;
constexpr size_t kFileSchedulerReadGuardBytes = 32;

// The handle's state and fault as a callback after the requests saw them.
struct Outcome {
    CFileHandle* handle = nullptr;
    int32_t state = -2;
    int32_t fault = -1;
    static void Run(void* argument)
    {
        auto* outcome = static_cast<Outcome*>(argument);
        outcome->state = outcome->handle->GetState();
        outcome->fault = outcome->handle->GetReadFault();
    }
};

class SchedulerReadTest : public SchedulerFixture {
protected:
    // Opens `name` in `mode`, reads `asked` bytes into a guarded buffer,
    // closes, and reports what a callback after the close saw.
    std::vector<uint8_t> ReadThrough(const std::string& name, int32_t mode, uint64_t asked,
                                     Outcome* outcome, void (*setUp)(CFileHandle*) = nullptr)
    {
        CFileHandle* handle = MakeHandle();
        if (setUp != nullptr)
            setUp(handle);
        outcome->handle = handle;
        std::vector<uint8_t> destination(asked + kFileSchedulerReadGuardBytes, kFileSchedulerReadGuard);
        const std::string path = "ROOT:" + name;
        EXPECT_TRUE(scheduler->PostOpen(handle, path.c_str(), mode, 2, 0, nullptr));
        EXPECT_TRUE(scheduler->PostRead(handle, destination.data(), asked, nullptr));
        EXPECT_TRUE(scheduler->PostClose(handle, nullptr));
        EXPECT_TRUE(scheduler->PostCallback(&Outcome::Run, outcome, nullptr));
        EXPECT_TRUE(scheduler->Flush());
        EXPECT_FALSE(scheduler->IsHandleBusy(handle));
        qmgl::CSafeResource::Release(handle);
        outcome->handle = nullptr;
        for (size_t i = asked; i < destination.size(); ++i)
            EXPECT_EQ(destination[i], kFileSchedulerReadGuard) << name << ": written past the request at " << i;
        destination.resize(asked);
        return destination;
    }
};

TEST_F(SchedulerReadTest, BlockCompressedFilesDecodeByteExactAcrossChunks)
{
    std::vector<uint8_t> data = testsupport::CompressibleBytes(260000, 5);
    const std::vector<uint8_t> noise = testsupport::NoiseBytes(90000, 11);
    data.insert(data.begin() + 100000, noise.begin(), noise.end());
    struct Case {
        const char* name;
        int32_t bufferSize;
        size_t blockSize;
        uint8_t deflatedMask;
    };
    // With 128 KiB buffers a chunk is 114,688 bytes: none of these block
    // sizes divides it, so blocks straddle every chunk boundary; a buffer
    // just above the carry area reads chunks smaller than one block.
    const Case cases[] = {
        {"loader buffers, mixed", 128 * 1024, 7777, 0x5A},
        {"loader buffers, all zlib", 128 * 1024, 16000, 0xFF},
        {"loader buffers, all stored", 128 * 1024, 16380, 0x00},
        {"tiny chunks", 16384 + 1000, 3000, 0x33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.Write("packed.bin", BlockFileWriter().Blocks(data, c.blockSize, c.deflatedMask).Take());
        MakeScheduler(16, c.bufferSize);
        Outcome outcome;
        const std::vector<uint8_t> read =
            ReadThrough("packed.bin", kOpenModeBlockCompressed, data.size(), &outcome);
        EXPECT_TRUE(read == data);
        EXPECT_EQ(outcome.fault, kReadFaultNone);
        EXPECT_EQ(outcome.state, 0);  // closed
        qmgl::CSafeResource::Release(scheduler);
        scheduler = nullptr;
    }
}

TEST_F(SchedulerReadTest, BadBlocksFailTheHandleAndSkipItsClose)
{
    const std::vector<uint8_t> data = testsupport::CompressibleBytes(40000, 2);
    std::vector<uint8_t> broken = BlockFileWriter::Deflate(data.data() + 30000, 10000);
    broken[10] ^= 0xFF;
    broken[11] ^= 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint64_t asked;
        int32_t bufferSize;
        int32_t fault;
    };
    const std::vector<uint8_t> firstBlocks =
        BlockFileWriter().Blocks(std::vector<uint8_t>(data.begin(), data.begin() + 30000), 10000, 0x02).Take();
    auto then = [&](const BlockFileWriter& tail) {
        std::vector<uint8_t> file = firstBlocks;
        file.insert(file.end(), tail.Bytes().begin(), tail.Bytes().end());
        return file;
    };
    const Case cases[] = {
        {"broken zlib block", then(BlockFileWriter().Header(0x8000u | static_cast<uint32_t>(broken.size()), broken)),
         40000, 128 * 1024, kReadFaultInflate},
        {"stored block above the block size",
         then(BlockFileWriter().Header(16385, std::vector<uint8_t>(16385, 3))), 60000, 128 * 1024,
         kReadFaultBlockTooLong},
        {"block decoding past the request", then(BlockFileWriter().Stored(data.data() + 30000, 10000)),
         35000, 128 * 1024, kReadFaultPastRequest},
        {"file cut inside a block", then(BlockFileWriter().Raw({0x10, 0x27, 0, 0, 1, 2, 3})), 40000,
         128 * 1024, kReadFaultTruncated},
        {"buffers too small for the carry area", firstBlocks, 30000, 16384, kReadFaultBufferTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.Write("bad.bin", c.file);
        MakeScheduler(16, c.bufferSize);
        Outcome outcome;
        const std::vector<uint8_t> read =
            ReadThrough("bad.bin", kOpenModeBlockCompressed, c.asked, &outcome);
        EXPECT_EQ(outcome.fault, c.fault);
        // Failed, and still open: the close was skipped so that the failure
        // shows after it; releasing the handle closed the file.
        EXPECT_EQ(outcome.state, kHandleStateFailed);
        if (c.fault != kReadFaultBufferTooSmall) {
            EXPECT_TRUE(std::equal(data.begin(), data.begin() + 30000, read.begin()));
        }
        qmgl::CSafeResource::Release(scheduler);
        scheduler = nullptr;
    }
}

// Scrambles (the stage is its own inverse) as the reader will descramble.
void ScrambleKeyed(std::vector<uint8_t>* bytes)
{
    static const uint8_t key[] = {0x5A, 0x00, 0xC3, 0x17, 0x99};
    S_DESCRAMBLE_STAGE stage;
    ASSERT_TRUE(SetUpDescramble(&stage, key, 5, 3, 0x11002200));
    RunDescramble(&stage, bytes->data(), bytes->data(), bytes->size(), 0);
}

void SetUpStages(CFileHandle* handle)
{
    static const uint8_t key[] = {0x5A, 0x00, 0xC3, 0x17, 0x99};
    ASSERT_TRUE(handle->SetUpDescramble(key, 5, 3, 0x11002200));
    ASSERT_TRUE(handle->SetUpChecksum(0x04C11DB7, 0xFFFFFFFF, false, 1));
}

struct ChecksumOutcome : Outcome {
    uint32_t checksum = 0;
    static void Run(void* argument)
    {
        auto* outcome = static_cast<ChecksumOutcome*>(argument);
        Outcome::Run(argument);
        outcome->checksum = outcome->handle->GetChecksum();
    }
};

TEST_F(SchedulerReadTest, StagesDescrambleTheFileAndChecksumTheData)
{
    const std::vector<uint8_t> data = testsupport::CompressibleBytes(300000, 8);
    S_CHECKSUM_STAGE whole;
    ASSERT_TRUE(SetUpChecksum(&whole, 0x04C11DB7, 0xFFFFFFFF, false, 1));
    RunChecksum(&whole, data.data(), data.size(), 0);

    std::vector<uint8_t> plain = data;
    ScrambleKeyed(&plain);
    ASSERT_NE(plain, data);
    std::vector<uint8_t> packed = BlockFileWriter().Blocks(data, 9000, 0x6C).Take();
    ScrambleKeyed(&packed);
    temp.Write("plain.bin", plain);
    temp.Write("packed.bin", packed);
    MakeScheduler(16, 128 * 1024);

    struct Case {
        const char* name;
        int32_t mode;
    };
    const Case cases[] = {{"plain.bin", kOpenModeRead}, {"packed.bin", kOpenModeBlockCompressed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileHandle* handle = MakeHandle();
        SetUpStages(handle);
        std::vector<uint8_t> destination(data.size() + kFileSchedulerReadGuardBytes, kFileSchedulerReadGuard);
        ChecksumOutcome outcome;
        outcome.handle = handle;
        const std::string path = std::string("ROOT:") + c.name;
        ASSERT_TRUE(scheduler->PostOpen(handle, path.c_str(), c.mode, 2, 0, nullptr));
        ASSERT_TRUE(scheduler->PostRead(handle, destination.data(), data.size(), nullptr));
        ASSERT_TRUE(scheduler->PostCallback(&ChecksumOutcome::Run, &outcome, nullptr));
        ASSERT_TRUE(scheduler->PostClose(handle, nullptr));
        ASSERT_TRUE(scheduler->Flush());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), destination.begin()));
        EXPECT_EQ(destination[data.size()], kFileSchedulerReadGuard);
        EXPECT_EQ(outcome.checksum, whole.value);
        EXPECT_EQ(outcome.fault, kReadFaultNone);
        qmgl::CSafeResource::Release(handle);
    }
}

// The handle's own synchronous read gives what the scheduler's read gives:
// the same bytes through both stages, block files across chunk boundaries
// (also chunks smaller than a block), and the same failures.
TEST_F(SchedulerReadTest, TheHandlesSynchronousReadMatchesTheSchedulers)
{
    const std::vector<uint8_t> data = testsupport::CompressibleBytes(200000, 8);
    S_CHECKSUM_STAGE whole;
    ASSERT_TRUE(SetUpChecksum(&whole, 0x04C11DB7, 0xFFFFFFFF, false, 1));
    RunChecksum(&whole, data.data(), data.size(), 0);
    std::vector<uint8_t> plain = data;
    ScrambleKeyed(&plain);
    std::vector<uint8_t> packed = BlockFileWriter().Blocks(data, 9000, 0x6C).Take();
    ScrambleKeyed(&packed);
    temp.Write("plain.bin", plain);
    temp.Write("packed.bin", packed);
    temp.Write("clear.bin", BlockFileWriter().Blocks(data, 7777, 0x5A).Take());
    temp.Write("short.bin", std::vector<uint8_t>(data.begin(), data.begin() + 1000));
    std::vector<uint8_t> broken = BlockFileWriter::Deflate(data.data(), 10000);
    broken[10] ^= 0xFF;
    temp.Write("broken.bin", BlockFileWriter().Header(0x8000u | static_cast<uint32_t>(broken.size()), broken).Take());

    struct Case {
        const char* name;
        const char* file;
        int32_t mode;
        bool stages;
        uint64_t bufferSize;
        uint64_t asked;
        bool read;
        int32_t fault;
    };
    const Case cases[] = {
        {"plain, scrambled", "plain.bin", kOpenModeRead, true, 64 * 1024, data.size(), true, kReadFaultNone},
        {"blocks, scrambled", "packed.bin", kOpenModeBlockCompressed, true, 128 * 1024, data.size(), true,
         kReadFaultNone},
        {"blocks in chunks smaller than a block", "clear.bin", kOpenModeBlockCompressed, false, 16384 + 1000,
         data.size(), true, kReadFaultNone},
        {"a plain file shorter than asked", "short.bin", kOpenModeRead, false, 64 * 1024, 2000, false,
         kReadFaultNone},
        {"a broken zlib block", "broken.bin", kOpenModeBlockCompressed, false, 128 * 1024, 10000, false,
         kReadFaultInflate},
        {"buffers too small for the carry area", "clear.bin", kOpenModeBlockCompressed, false, 16384, 1000, false,
         kReadFaultBufferTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileHandle* handle = MakeHandle();
        if (c.stages)
            SetUpStages(handle);
        ASSERT_TRUE(handle->OpenAndWait((std::string("ROOT:") + c.file).c_str(), c.mode, 2));
        std::vector<uint8_t> a(c.bufferSize), b(c.bufferSize);
        std::vector<uint8_t> destination(c.asked + kFileSchedulerReadGuardBytes, kFileSchedulerReadGuard);
        EXPECT_EQ(handle->ReadSync(destination.data(), c.asked, a.data(), b.data(), c.bufferSize, nullptr, nullptr),
                  c.read);
        EXPECT_EQ(handle->GetReadFault(), c.fault);
        for (size_t i = c.asked; i < destination.size(); ++i)
            ASSERT_EQ(destination[i], kFileSchedulerReadGuard) << "written past the request at " << i;
        if (c.read) {
            EXPECT_TRUE(std::equal(data.begin(), data.end(), destination.begin()));
            if (c.stages) {
                EXPECT_EQ(handle->GetChecksum(), whole.value);
            }
        }
        qmgl::CSafeResource::Release(handle);
    }
}

TEST_F(SchedulerReadTest, FailedOpensAndShortFilesEndTheirRequests)
{
    temp.Write("short.bin", Pattern(1000));
    MakeScheduler(8, 128 * 1024);
    Outcome missing;
    const std::vector<uint8_t> none = ReadThrough("missing.bin", kOpenModeRead, 500, &missing);
    EXPECT_EQ(missing.state, kHandleStateFailed);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t b) { return b == kFileSchedulerReadGuard; }));

    Outcome shortFile;
    const std::vector<uint8_t> read = ReadThrough("short.bin", kOpenModeRead, 300000, &shortFile);
    EXPECT_EQ(shortFile.state, 0);
    const std::vector<uint8_t> expected = Pattern(1000);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), read.begin()));
    EXPECT_TRUE(std::all_of(read.begin() + 1000, read.end(), [](uint8_t b) { return b == kFileSchedulerReadGuard; }));
}

TEST_F(SchedulerReadTest, WritesGoOutInChunksAndReadBack)
{
    const std::vector<uint8_t> data = Pattern(300000, 3);
    MakeScheduler(8, 128 * 1024);
    CFileHandle* handle = MakeHandle();
    ASSERT_TRUE(scheduler->PostOpen(handle, "ROOT:out.bin", 1, 2, 0, nullptr));
    ASSERT_TRUE(scheduler->PostWrite(handle, data.data(), data.size(), nullptr));
    ASSERT_TRUE(scheduler->PostClose(handle, nullptr));
    ASSERT_TRUE(scheduler->Flush());
    qmgl::CSafeResource::Release(handle);
    EXPECT_TRUE(temp.Read("out.bin") == data);
}

}  // namespace
