// The drive threads' schedule, seen through an in-memory device that logs
// every (name, offset, size) it is asked for. The first read of one device
// is held at a gate until the test has queued what it wants to race, so
// every schedule below is deterministic.
#include "qmgl/core/file/drive_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "file_system_fixture.h"
#include "memory_device.h"

namespace {

using namespace qmgl;
using qmtest::DeviceCall;
using qmtest::FileSystemFixture;
using qmtest::MemoryDevice;

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr int32_t kSelectorHdd = 0;
constexpr int32_t kSelectorDisc = 4;

class DriveThreadTest : public FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        ASSERT_EQ(CreateFileSystem(qmtest::kAllDriveThreads, 8, 2), kFileOk);
    }

    uint64_t OpenDevice(const std::string& name, uint64_t size, int32_t selector,
                        uint32_t mode = kFileModeRead, int32_t priority = 2,
                        const S_FILE_DEVICE* record = nullptr)
    {
        device.AddFile(name, size);
        const S_FILE_DEVICE chosen = record != nullptr ? *record : device.Record(selector);
        uint64_t handle = 0;
        EXPECT_EQ(fs->OpenDevice(name.c_str(), mode, priority, &chosen, device.User(), &handle, false),
                  kFileOk);
        return handle;
    }

    // The log as runs of {name, chunk size, count}.
    struct Run {
        std::string name;
        uint64_t size;
        int count;
        bool operator==(const Run& other) const
        {
            return name == other.name && size == other.size && count == other.count;
        }
    };
    std::vector<Run> Runs()
    {
        std::vector<Run> runs;
        for (const DeviceCall& call : device.Log()) {
            if (!runs.empty() && runs.back().name == call.name && runs.back().size == call.size)
                ++runs.back().count;
            else
                runs.push_back({call.name, call.size, 1});
        }
        return runs;
    }

    void WaitReady(uint64_t handle)
    {
        int32_t state = 0;
        ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
        EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));
    }

    MemoryDevice device;
};

TEST_F(DriveThreadTest, TwoReadersOfOnePriorityTakeTurnsInBursts)
{
    const uint64_t a = OpenDevice("A", 10 * kMiB, kSelectorHdd);
    const uint64_t b = OpenDevice("B", 10 * kMiB, kSelectorHdd);
    std::vector<uint8_t> bufferA(10 * kMiB), bufferB(10 * kMiB);
    device.HoldFirstReadOf("A");
    ASSERT_EQ(fs->Read(a, bufferA.data(), bufferA.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();
    ASSERT_EQ(fs->Read(b, bufferB.data(), bufferB.size(), nullptr, true), kFileOk);
    device.OpenGate();
    WaitReady(a);
    WaitReady(b);
    const uint64_t chunk = 512 * kKiB;
    EXPECT_EQ(Runs(), (std::vector<Run>{{"A", chunk, 10}, {"B", chunk, 10}, {"A", chunk, 10},
                                        {"B", chunk, 10}}));
    const std::vector<DeviceCall> log = device.Log();
    EXPECT_EQ(log[10], (DeviceCall{"B", 0, chunk, false}));
    EXPECT_EQ(log[20], (DeviceCall{"A", 5 * kMiB, chunk, false}));
    EXPECT_EQ(bufferA, device.Contents("A"));
}

TEST_F(DriveThreadTest, OpticalReadsGrowTheirChunksAndRunThirtyInARow)
{
    const uint64_t a = OpenDevice("A", 10 * kMiB, kSelectorDisc);
    const uint64_t b = OpenDevice("B", 10 * kMiB, kSelectorDisc);
    std::vector<uint8_t> bufferA(10 * kMiB), bufferB(10 * kMiB);
    device.HoldFirstReadOf("A");
    ASSERT_EQ(fs->Read(a, bufferA.data(), bufferA.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();
    ASSERT_EQ(fs->Read(b, bufferB.data(), bufferB.size(), nullptr, true), kFileOk);
    device.OpenGate();
    WaitReady(a);
    WaitReady(b);
    // 128 KiB, then 256 KiB: 30 chunks, then the other reader does the same.
    const std::vector<Run> runs = Runs();
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], (Run{"A", 128 * kKiB, 1}));
    EXPECT_EQ(runs[1], (Run{"A", 256 * kKiB, 29}));
    EXPECT_EQ(runs[2], (Run{"B", 128 * kKiB, 1}));
    EXPECT_EQ(runs[3], (Run{"B", 256 * kKiB, 29}));
    EXPECT_EQ(bufferB, device.Contents("B"));
}

TEST_F(DriveThreadTest, AHigherPriorityTakesOverAtTheNextChunk)
{
    const uint64_t low = OpenDevice("low", 20 * 512 * kKiB, kSelectorHdd);
    const uint64_t high = OpenDevice("high", 512 * kKiB, kSelectorHdd, kFileModeRead, 7);
    std::vector<uint8_t> lowBuffer(20 * 512 * kKiB), highBuffer(512 * kKiB);
    device.HoldFirstReadOf("low");
    ASSERT_EQ(fs->Read(low, lowBuffer.data(), lowBuffer.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();
    ASSERT_EQ(fs->Read(high, highBuffer.data(), highBuffer.size(), nullptr, true), kFileOk);
    device.OpenGate();
    WaitReady(low);
    WaitReady(high);
    const uint64_t chunk = 512 * kKiB;
    EXPECT_EQ(Runs(), (std::vector<Run>{{"low", chunk, 1}, {"high", chunk, 1}, {"low", chunk, 19}}));
}

TEST_F(DriveThreadTest, AChangedPriorityMovesAQueuedRequest)
{
    const uint64_t first = OpenDevice("first", 20 * 512 * kKiB, kSelectorHdd);
    const uint64_t second = OpenDevice("second", 512 * kKiB, kSelectorHdd);
    std::vector<uint8_t> firstBuffer(20 * 512 * kKiB), secondBuffer(512 * kKiB);
    device.HoldFirstReadOf("first");
    ASSERT_EQ(fs->Read(first, firstBuffer.data(), firstBuffer.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();
    ASSERT_EQ(fs->Read(second, secondBuffer.data(), secondBuffer.size(), nullptr, true), kFileOk);
    // Queued behind a burst of ten at priority 2; at priority 5 it goes next.
    ASSERT_EQ(fs->SetPriority(second, 5), kFileOk);
    device.OpenGate();
    WaitReady(first);
    WaitReady(second);
    const uint64_t chunk = 512 * kKiB;
    EXPECT_EQ(Runs(), (std::vector<Run>{{"first", chunk, 1}, {"second", chunk, 1}, {"first", chunk, 19}}));
}

TEST_F(DriveThreadTest, SeekingBetweenReadsEndsTheContinuation)
{
    const uint64_t handle = OpenDevice("disc", 2 * kMiB, kSelectorDisc);
    std::vector<uint8_t> buffer(kMiB);
    // A read from the start right after the open continues it: large chunks.
    ASSERT_EQ(fs->Read(handle, buffer.data(), 512 * kKiB, nullptr, false), kFileOk);
    // Reading on from where it stopped continues too...
    ASSERT_EQ(fs->Read(handle, buffer.data(), 256 * kKiB, nullptr, false), kFileOk);
    // ...a seek starts afresh with the small chunk.
    ASSERT_EQ(fs->Seek(handle, 0, kSeekBegin, nullptr, false), kFileOk);
    ASSERT_EQ(fs->Read(handle, buffer.data(), 256 * kKiB, nullptr, false), kFileOk);
    const std::vector<DeviceCall> expected = {
        {"disc", 0, 256 * kKiB, false},          {"disc", 256 * kKiB, 256 * kKiB, false},
        {"disc", 512 * kKiB, 256 * kKiB, false}, {"disc", 0, 128 * kKiB, false},
        {"disc", 128 * kKiB, 128 * kKiB, false}};
    EXPECT_EQ(device.Log(), expected);
}

TEST_F(DriveThreadTest, StopRefusesWhileARequestIsQueued)
{
    const uint64_t handle = OpenDevice("held", kMiB, kSelectorHdd);
    std::vector<uint8_t> buffer(kMiB);
    device.HoldFirstReadOf("held");
    ASSERT_EQ(fs->Read(handle, buffer.data(), buffer.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();
    CFileSystem::CDriveThread* thread = fs->GetDriveThread(kDriveHdd);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->Stop(), kFileBusy);
    EXPECT_EQ(thread->Start(0, kDriveThreadStackSize), kFileAlreadyDone);
    EXPECT_TRUE(thread->IsRunning());
    device.OpenGate();
    WaitReady(handle);
    EXPECT_EQ(fs->GetDriveThread(kDriveKindCount), nullptr);
}

TEST_F(DriveThreadTest, QueuedRequestsShowTheirStates)
{
    const uint64_t busy = OpenDevice("busy", kMiB, kSelectorHdd);
    const uint64_t closing = OpenDevice("closing", 10, kSelectorHdd);
    const uint64_t writer = OpenDevice("writer", 0, kSelectorHdd, kFileModeRead | kFileModeWrite);
    const uint64_t flusher = OpenDevice("flusher", 0, kSelectorHdd, kFileModeRead | kFileModeWrite);
    device.AddFile("later", 10);
    std::vector<uint8_t> buffer(kMiB);
    device.HoldFirstReadOf("busy");
    ASSERT_EQ(fs->Read(busy, buffer.data(), buffer.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();

    // A close without waiting keeps the value until the drive thread frees it.
    uint64_t variable = closing;
    ASSERT_EQ(fs->Close(&variable, true), kFileOk);
    EXPECT_EQ(variable, closing);
    EXPECT_EQ(fs->Close(&variable, true), kFileBusy);
    ASSERT_EQ(fs->Write(writer, "abc", 3, nullptr, true), kFileOk);
    ASSERT_EQ(fs->Flush(flusher, true), kFileOk);
    EXPECT_EQ(fs->Flush(flusher, true), kFileOk);  // already pending: nothing new
    const S_FILE_DEVICE record = device.Record(kSelectorHdd);
    uint64_t later = 0;
    ASSERT_EQ(fs->OpenDevice("later", kFileModeRead, 2, &record, device.User(), &later, true), kFileOk);
    struct Case {
        uint64_t handle;
        uint32_t state;
    };
    const Case cases[] = {{busy, kHandleReading},  {closing, kHandleClosing}, {writer, kHandleWriting},
                          {flusher, kHandleFlushing}, {later, kHandleOpening}};
    for (const Case& c : cases)
        EXPECT_EQ(fs->GetState(c.handle, nullptr), static_cast<int32_t>(c.state)) << c.state;
    EXPECT_EQ(fs->GetFileSize(writer), 3u);      // as it will be
    EXPECT_EQ(fs->GetPosition(busy), kMiB);      // where the read will end

    device.OpenGate();
    for (uint64_t handle : {busy, writer, flusher, later})
        WaitReady(handle);
    int32_t state = 0;
    EXPECT_EQ(fs->Wait(closing, &state), kFileInvalidHandle);  // queued before the others: freed
    EXPECT_EQ(device.Contents("writer"), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(device.Flushes(), 1);
    EXPECT_EQ(device.OpenSessions(), 4);
}

TEST_F(DriveThreadTest, CancelEndsTheRequestAndClearErrorRecovers)
{
    const uint64_t handle = OpenDevice("slow", 4 * kMiB, kSelectorHdd);
    std::vector<uint8_t> buffer(4 * kMiB);
    device.HoldFirstReadOf("slow");
    ASSERT_EQ(fs->Read(handle, buffer.data(), buffer.size(), nullptr, true), kFileOk);
    device.WaitUntilHeld();
    EXPECT_EQ(fs->Read(handle, buffer.data(), 1, nullptr, true), kFileBusy);
    EXPECT_EQ(fs->Seek(handle, 0, kSeekBegin, nullptr, false), kFileBusy);
    uint64_t variable = handle;
    EXPECT_EQ(fs->Close(&variable, false), kFileBusy);
    EXPECT_EQ(fs->Cancel(handle, true), kFileOk);
    EXPECT_EQ(fs->GetState(handle, nullptr), static_cast<int32_t>(kHandleCancelling));
    device.OpenGate();
    int32_t state = 0;
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    EXPECT_EQ(state, static_cast<int32_t>(kHandleFailed));
    int32_t error = 0;
    fs->GetState(handle, &error);
    EXPECT_EQ(error, kFileCancelled);
    EXPECT_EQ(device.Log().size(), 1u);  // stopped after the chunk that was running
    EXPECT_EQ(fs->Cancel(handle, false), kFileNothingToCancel);
    EXPECT_EQ(fs->ClearError(handle), kFileOk);
    uint64_t count = 0;
    ASSERT_EQ(fs->Read(handle, buffer.data(), 100, &count, false), kFileOk);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(fs->GetPosition(handle), 512 * kKiB + 100);
}

TEST_F(DriveThreadTest, DeviceWritesFlushesAndFailures)
{
    uint64_t handle = OpenDevice("out", 0, kSelectorHdd, kFileModeRead | kFileModeWrite);
    const std::vector<uint8_t> data = Pattern(600 * kKiB);
    uint64_t count = 0;
    ASSERT_EQ(fs->Write(handle, data.data(), data.size(), &count, false), kFileOk);
    EXPECT_EQ(fs->GetFileSize(handle), data.size());
    EXPECT_EQ(device.Contents("out"), data);
    ASSERT_EQ(fs->Flush(handle, false), kFileOk);
    EXPECT_EQ(device.Flushes(), 1);
    S_FILE_INFO info;
    ASSERT_EQ(fs->GetHandleInfo(handle, &info), kFileOk);
    EXPECT_STREQ(info.name, "out");
    EXPECT_EQ(info.driveCode, kSelectorHdd);
    EXPECT_EQ(info.lastWriteTime.year, 2026);

    // A device that answers a positive code fails the request with -28,
    // rather than have it read as bytes still to move; the device is closed.
    device.FailNext("out", 5);
    uint8_t byte = 0;
    EXPECT_EQ(fs->ReadAt(handle, 0, &byte, 1, nullptr, false), kFileNativeClosed);
    EXPECT_EQ(device.OpenSessions(), 0);
    EXPECT_EQ(fs->ClearError(handle), kFileOk);
    EXPECT_EQ(fs->ReadAt(handle, 0, &byte, 1, nullptr, false), kFileNativeClosed);
    EXPECT_EQ(fs->CloseAndWait(handle), kFileOk);

    // A short device read ends with -21 and counts what it moved.
    handle = OpenDevice("short", 100, kSelectorHdd);
    device.FailNext("short", 0, 40);
    std::vector<uint8_t> buffer(100);
    EXPECT_EQ(fs->Read(handle, buffer.data(), 100, &count, false), kFileShortTransfer);
    EXPECT_EQ(fs->GetPosition(handle), 40u);
    EXPECT_EQ(fs->CloseAndWait(handle), kFileOk);

    // The optical thread takes no writes: a device there without its own
    // write chunks is refused instead of moving empty chunks for ever.
    handle = OpenDevice("disc", 10, kSelectorDisc, kFileModeRead | kFileModeWrite);
    EXPECT_EQ(fs->Write(handle, data.data(), 10, nullptr, false), kFileNoWriteAccess);
    EXPECT_EQ(fs->Close(&handle, false), kFileOk);
    EXPECT_EQ(handle, 0u);
    S_FILE_DEVICE writable = device.Record(kSelectorDisc);
    writable.writeChunk = 4;
    writable.writeChunkContinued = 4;
    handle = OpenDevice("disc", 10, kSelectorDisc, kFileModeRead | kFileModeWrite, 2, &writable);
    EXPECT_EQ(fs->Write(handle, data.data(), 10, nullptr, false), kFileOk);
    EXPECT_EQ(fs->Close(&handle, false), kFileOk);
    uint64_t missing = 0;
    const S_FILE_DEVICE record = device.Record(kSelectorHdd);
    EXPECT_EQ(fs->OpenDevice("none", kFileModeRead, 2, &record, device.User(), &missing, false),
              kFileNotFound);
    const S_FILE_DEVICE badSelector = device.Record(9);
    EXPECT_EQ(fs->OpenDevice("out", kFileModeRead, 2, &badSelector, device.User(), &missing, false),
              kFileInvalidArgument);
}

TEST_F(DriveThreadTest, ShutdownCancelsPendingRequestsAndWaitsForTheirWaiters)
{
    const uint64_t handle = OpenDevice("held", 4 * kMiB, kSelectorHdd);
    std::vector<uint8_t> buffer(4 * kMiB);
    device.HoldFirstReadOf("held");
    int32_t readResult = 1;
    std::thread reader([&] { readResult = fs->Read(handle, buffer.data(), buffer.size(), nullptr, false); });
    device.WaitUntilHeld();
    void* returned = nullptr;
    CFileSystem* dying = fs;
    std::thread destroyer([&] { returned = CFileSystem::Destroy(dying); });
    // Once shutdown has begun every operation answers "not ready"...
    while (dying->GetState(handle, nullptr) != -1)
        std::this_thread::yield();
    uint64_t other = 0;
    EXPECT_EQ(dying->Open("ROOT:x", kFileModeRead, 2, &other, nullptr, false), kFileNotReady);
    EXPECT_EQ(dying->GetMountCount(), 0);
    // ...and the records stay alive until the running chunk and its waiter are done.
    device.OpenGate();
    reader.join();
    destroyer.join();
    fs = nullptr;
    EXPECT_EQ(readResult, kFileCancelled);
    EXPECT_EQ(returned, block.data());
    EXPECT_EQ(device.OpenSessions(), 0);  // the device was closed on the way out
}

}  // namespace
