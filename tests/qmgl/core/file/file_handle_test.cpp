// Handles and requests on real files of a temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_system_fixture.h"
#include "host/os/file/file.h"
#include "host/os/thread.h"

namespace {

using namespace qmgl;
using qmtest::FileSystemFixture;

class FileHandleTest : public FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        ASSERT_EQ(CreateFileSystem(), kFileOk);
        hundred = Pattern(100);
        temp.Write("data/hundred.bin", hundred);
        ASSERT_EQ(fs->Mount(DriveFolder().c_str(), "ROOT:"), kFileOk);
    }

    uint64_t OpenOrFail(const char* path, uint32_t mode)
    {
        uint64_t handle = 0;
        EXPECT_EQ(fs->Open(path, mode, 2, &handle, nullptr, false), kFileOk) << path;
        return handle;
    }

    std::vector<uint8_t> hundred;
};

TEST_F(FileHandleTest, ReadsAreCutToTheBytesLeft)
{
    uint64_t handle = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead);
    EXPECT_EQ(fs->GetFileSize(handle), 100u);
    uint64_t position = 0;
    ASSERT_EQ(fs->Seek(handle, 90, kSeekBegin, &position, false), kFileOk);
    std::vector<uint8_t> buffer(100, 0xEE);
    uint64_t count = 0;
    ASSERT_EQ(fs->Read(handle, buffer.data(), 100, &count, false), kFileOk);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(fs->GetPosition(handle), 100u);
    EXPECT_EQ(std::memcmp(buffer.data(), hundred.data() + 90, 10), 0);
    EXPECT_EQ(buffer[10], 0xEE);
    ASSERT_EQ(fs->Read(handle, buffer.data(), 100, &count, false), kFileOk);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(fs->ReadAt(handle, 500, buffer.data(), 10, &count, false), kFileOk);
    EXPECT_EQ(count, 0u);

    // ReadAt reads where it is told but moves the position on from where it stood.
    ASSERT_EQ(fs->Seek(handle, 0, kSeekBegin, nullptr, false), kFileOk);
    ASSERT_EQ(fs->ReadAt(handle, 50, buffer.data(), 10, &count, false), kFileOk);
    EXPECT_EQ(std::memcmp(buffer.data(), hundred.data() + 50, 10), 0);
    EXPECT_EQ(fs->GetPosition(handle), 10u);
    EXPECT_EQ(fs->Close(&handle, false), kFileOk);
}

TEST_F(FileHandleTest, SeekClampsUnlessPastTheEndIsAllowed)
{
    const uint64_t handle = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead);
    struct Case {
        int64_t offset;
        int32_t origin;
        bool pastEnd;
        int32_t result;
        uint64_t position;
    };
    const Case cases[] = {
        {-5, kSeekBegin, false, kFileOk, 0},      {110, kSeekBegin, false, kFileOk, 100},
        {110, kSeekBegin, true, kFileOk, 110},    {-10, kSeekEnd, false, kFileOk, 90},
        {5, kSeekCurrent, false, kFileOk, 95},    {INT64_MAX, kSeekCurrent, true, kFileOk, INT64_MAX},
        {1, 3, false, kFileInvalidArgument, INT64_MAX},
    };
    for (const Case& c : cases) {
        uint64_t position = 12345;
        EXPECT_EQ(fs->Seek(handle, c.offset, c.origin, &position, c.pastEnd), c.result)
            << c.offset << "/" << c.origin;
        EXPECT_EQ(fs->GetPosition(handle), c.position) << c.offset << "/" << c.origin;
    }
    fs->CloseAndWait(handle);
}

TEST_F(FileHandleTest, OpenFailuresLeaveNoRecordBehind)
{
    TempDrive('D', host::os::DriveKind::Optical);
    ASSERT_EQ(fs->Mount("D:\\", "DISC:"), kFileOk);
    uint64_t handle = 0;
    struct Case {
        const char* path;
        uint32_t mode;
        int32_t result;
    };
    const Case cases[] = {
        {"ROOT:data/missing.bin", kFileModeRead, kFileNotFound},
        {"ROOT:nowhere/missing.bin", kFileModeRead, kFileNativeClosed},
        {"ROOT:data", kFileModeRead, kFileNativeClosed},  // a directory
        {"ROOT:data/hundred.bin", 0, kFileInvalidArgument},
        {"DISC:data/hundred.bin", kFileModeRead | kFileModeWrite, kFileNoWriteAccess},
        {"NONE:a.bin", kFileModeRead, kFileBadPath},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs->Open(c.path, c.mode, 2, &handle, nullptr, false), c.result) << c.path;
    EXPECT_EQ(handle, 0u);
    // Every record is still free: all eight opens succeed, the ninth finds none.
    std::vector<uint64_t> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(OpenOrFail("DISC:data/hundred.bin", kFileModeRead));
    EXPECT_EQ(fs->Open("ROOT:data/hundred.bin", kFileModeRead, 2, &handle, nullptr, false),
              kFileNoFreeRecord);
    for (uint64_t& open : handles)
        EXPECT_EQ(fs->Close(&open, false), kFileOk);  // optical closes run here, at once
}

TEST_F(FileHandleTest, WrittenBytesReadBack)
{
    const std::vector<uint8_t> data = Pattern(3 * 512 * 1024 + 17, 5);  // four chunks
    uint64_t handle = OpenOrFail("ROOT:data/out.bin", kFileModeWrite | kFileModeCreate);
    uint64_t count = 0;
    ASSERT_EQ(fs->Write(handle, data.data(), data.size(), &count, false), kFileOk);
    EXPECT_EQ(count, data.size());
    EXPECT_EQ(fs->GetFileSize(handle), data.size());
    ASSERT_EQ(fs->WriteAt(handle, data.size() + 4, "xy", 2, nullptr, true, false), kFileOk);
    // The size covers bytes written beyond the handle's position.
    EXPECT_EQ(fs->GetFileSize(handle), data.size() + 6);
    EXPECT_EQ(fs->GetPosition(handle), data.size() + 2);
    // Without past-end writes the start is cut to the end of the file.
    ASSERT_EQ(fs->WriteAt(handle, 1u << 30, "z", 1, nullptr, false, false), kFileOk);
    EXPECT_EQ(fs->Flush(handle, false), kFileOk);
    ASSERT_EQ(fs->Close(&handle, false), kFileOk);
    std::vector<uint8_t> expected = data;
    expected.insert(expected.end(), {0, 0, 0, 0, 'x', 'y', 'z'});
    EXPECT_EQ(temp.Read("data/out.bin"), expected);

    // Create empties an existing file; create with keep does not.
    handle = OpenOrFail("ROOT:data/hundred.bin", kFileModeWrite | kFileModeCreate | kFileModeKeep);
    EXPECT_EQ(fs->GetFileSize(handle), 100u);
    EXPECT_EQ(fs->Read(handle, &count, 1, nullptr, false), kFileNoReadAccess);
    ASSERT_EQ(fs->Close(&handle, false), kFileOk);
    handle = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead | kFileModeWrite | kFileModeCreate);
    EXPECT_EQ(fs->GetFileSize(handle), 0u);
    ASSERT_EQ(fs->Close(&handle, false), kFileOk);
    EXPECT_TRUE(temp.Read("data/hundred.bin").empty());

    handle = OpenOrFail("ROOT:data/out.bin", kFileModeRead);
    EXPECT_EQ(fs->Write(handle, "a", 1, nullptr, false), kFileNoWriteAccess);
    EXPECT_EQ(fs->Flush(handle, false), kFileNoWriteAccess);
    fs->CloseAndWait(handle);
}

TEST_F(FileHandleTest, AsynchronousRequestsArePolledOrWaitedFor)
{
    uint64_t handle = 0;
    ASSERT_EQ(fs->Open("ROOT:data/copy.bin", kFileModeRead | kFileModeWrite | kFileModeCreate, 2,
                       &handle, nullptr, true),
              kFileOk);
    int32_t state = 0;
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));

    uint64_t count = 0;
    ASSERT_EQ(fs->Write(handle, hundred.data(), hundred.size(), &count, true), kFileOk);
    EXPECT_EQ(count, 100u);  // known when posted
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));
    ASSERT_EQ(fs->Flush(handle, true), kFileOk);
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    std::vector<uint8_t> back(200);
    ASSERT_EQ(fs->ReadAt(handle, 0, back.data(), back.size(), &count, true), kFileOk);
    EXPECT_EQ(count, 100u);
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));
    back.resize(100);
    EXPECT_EQ(back, hundred);

    // A close without waiting keeps the value until the drive thread frees it.
    uint64_t variable = handle;
    ASSERT_EQ(fs->Close(&variable, true), kFileOk);
    EXPECT_EQ(variable, handle);
    // 0 while the close is pending (the call then waits for it), -16 once the
    // record is free; which one depends on how far the drive thread got.
    const int32_t first = fs->Wait(handle, &state);
    EXPECT_TRUE(first == kFileOk || first == kFileInvalidHandle) << first;
    EXPECT_EQ(fs->Wait(handle, &state), kFileInvalidHandle);
    EXPECT_EQ(temp.Read("data/copy.bin"), hundred);

    // An asynchronous open that fails keeps its handle, failed, until closed.
    ASSERT_EQ(fs->Open("ROOT:data/none.bin", kFileModeRead, 2, &handle, nullptr, true), kFileOk);
    ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
    int32_t error = 0;
    EXPECT_EQ(fs->GetState(handle, &error), static_cast<int32_t>(kHandleFailed));
    EXPECT_EQ(error, kFileNotFound);
    EXPECT_EQ(fs->Read(handle, back.data(), 1, nullptr, false), kFileNotFound);
    EXPECT_EQ(fs->CloseAndWait(handle), kFileOk);
    EXPECT_EQ(fs->GetState(handle, nullptr), 0);

    // So does a waited one (its caller serves it); one that finds its file is ready.
    ASSERT_EQ(fs->OpenAndWait("ROOT:data/none.bin", kFileModeRead, 2, &handle), kFileOk);
    EXPECT_EQ(fs->GetState(handle, &error), static_cast<int32_t>(kHandleFailed));
    EXPECT_EQ(error, kFileNotFound);
    EXPECT_EQ(fs->CloseAndWait(handle), kFileOk);
    ASSERT_EQ(fs->OpenAndWait("ROOT:data/hundred.bin", kFileModeRead, 2, &handle), kFileOk);
    EXPECT_EQ(fs->GetState(handle, nullptr), static_cast<int32_t>(kHandleReady));
    EXPECT_EQ(fs->Read(handle, back.data(), 100, nullptr, false), kFileOk);
    EXPECT_EQ(back, hundred);
    EXPECT_EQ(fs->Close(&handle, false), kFileOk);
    EXPECT_EQ(handle, 0u);
}

// A caller waiting for its own request may serve it on its own thread while
// the drive thread serves everyone else's: turns must never overlap, and every
// read must land its own bytes. Readers of several chunks (the fixed drive
// moves 512 KiB a turn) wait at once; one of them posts two reads before
// waiting, so the second is not next and is left to the drive thread.
TEST_F(FileHandleTest, WaitingCallersAndTheDriveThreadServeReadsWithoutOverlap)
{
    constexpr int kReaders = 4;
    constexpr size_t kSize = 1536 * 1024 + 100;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < kReaders; ++i) {
        contents.push_back(Pattern(kSize, static_cast<uint8_t>(i * 31 + 1)));
        temp.Write("data/big" + std::to_string(i) + ".bin", contents.back());
    }
    std::vector<int> failures(kReaders, 0);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] {
            const std::string path = "ROOT:data/big" + std::to_string(i) + ".bin";
            uint64_t first = 0;
            uint64_t second = 0;
            if (fs->Open(path.c_str(), kFileModeRead, 2, &first, nullptr, false) != kFileOk ||
                (i == 0 && fs->Open(path.c_str(), kFileModeRead, 2, &second, nullptr, false) != kFileOk)) {
                ++failures[i];
                return;
            }
            std::vector<uint8_t> one(kSize);
            std::vector<uint8_t> two(kSize);
            for (int round = 0; round < 12; ++round) {
                std::fill(one.begin(), one.end(), 0);
                std::fill(two.begin(), two.end(), 0);
                uint64_t count = 0;
                int32_t state = 0;
                if (fs->ReadAt(first, 0, one.data(), kSize, &count, true) != kFileOk ||
                    (second != 0 && fs->ReadAt(second, 0, two.data(), kSize, &count, true) != kFileOk) ||
                    fs->Wait(first, &state) != kFileOk || state != static_cast<int32_t>(kHandleReady) ||
                    (second != 0 && fs->Wait(second, &state) != kFileOk) || one != contents[i] ||
                    (second != 0 && two != contents[i]))
                    ++failures[i];
            }
            fs->CloseAndWait(first);
            if (second != 0)
                fs->CloseAndWait(second);
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    for (int i = 0; i < kReaders; ++i)
        EXPECT_EQ(failures[i], 0) << "reader " << i;
}

// A synchronous request is posted without waking the drive thread: its
// caller serves it, or wakes the thread when it leaves the request to it.
// Here one reader runs at idle priority (it never serves) and the others
// keep a second handle's read queued behind their own, so opens, reads and
// closes are left to the drive thread as well as served by their callers.
TEST_F(FileHandleTest, SynchronousRequestsLeftToTheDriveThreadStillComplete)
{
    constexpr int kReaders = 3;
    constexpr size_t kSize = 1024 * 1024 + 7;
    std::vector<std::vector<uint8_t>> contents;
    for (int i = 0; i < kReaders; ++i) {
        contents.push_back(Pattern(kSize, static_cast<uint8_t>(i * 17 + 3)));
        temp.Write("data/sync" + std::to_string(i) + ".bin", contents.back());
    }
    std::vector<int> failures(kReaders, 0);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] {
            if (i == 0)
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            const std::string path = "ROOT:data/sync" + std::to_string(i) + ".bin";
            std::vector<uint8_t> one(kSize);
            std::vector<uint8_t> two(kSize);
            for (int round = 0; round < 6; ++round) {
                uint64_t first = 0;
                uint64_t second = 0;
                if (fs->Open(path.c_str(), kFileModeRead, 2, &first, nullptr, false) != kFileOk ||
                    fs->Open(path.c_str(), kFileModeRead, 2, &second, nullptr, false) != kFileOk) {
                    ++failures[i];
                    return;
                }
                std::fill(one.begin(), one.end(), 0);
                std::fill(two.begin(), two.end(), 0);
                uint64_t count = 0;
                int32_t state = 0;
                // The asynchronous read sits in the queue while the
                // synchronous one is posted behind it.
                if (fs->ReadAt(second, 0, two.data(), kSize, &count, true) != kFileOk ||
                    fs->ReadAt(first, 0, one.data(), kSize, &count, false) != kFileOk ||
                    fs->Wait(second, &state) != kFileOk || state != static_cast<int32_t>(kHandleReady) ||
                    one != contents[i] || two != contents[i])
                    ++failures[i];
                if (fs->Close(&first, false) != kFileOk || fs->Close(&second, false) != kFileOk ||
                    first != 0 || second != 0)
                    ++failures[i];
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    for (int i = 0; i < kReaders; ++i)
        EXPECT_EQ(failures[i], 0) << "reader " << i;
}

// Watches the host's reads for one offset: the name of the thread that read
// there, once it has.
class ReadAtOffsetWatch {
public:
    explicit ReadAtOffsetWatch(uint64_t offset)
    {
        std::lock_guard<std::mutex> guard(Mutex());
        Offset() = offset;
        Reader().clear();
        host::os::SetFileReadHook(&Hook);
    }
    ~ReadAtOffsetWatch() { host::os::SetFileReadHook(nullptr); }

    // The reading thread's name, or "" when no read came within the bound.
    std::string WaitForReader()
    {
        std::unique_lock<std::mutex> guard(Mutex());
        Seen().wait_for(guard, std::chrono::seconds(60), [] { return !Reader().empty(); });
        return Reader();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::condition_variable& Seen()
    {
        static std::condition_variable seen;
        return seen;
    }
    static uint64_t& Offset()
    {
        static uint64_t offset = 0;
        return offset;
    }
    static std::string& Reader()
    {
        static std::string reader;
        return reader;
    }
    static void Hook(int64_t /*file*/, uint64_t offset, uint64_t /*size*/)
    {
        char name[64] = {};
        host::os::GetCurrentThreadName(name, sizeof(name));
        std::lock_guard<std::mutex> guard(Mutex());
        if (offset != Offset() || !Reader().empty())
            return;
        Reader() = name[0] != 0 ? name : "?";
        Seen().notify_all();
    }
};

// A caller that waited for its last posted request at once and served it
// posts the next one without waking a drive thread that has just worked: it
// likely waits at once again. When it does not, the drive thread still serves
// the request on its own, however long the caller stays away. Each round
// waits for the read through the host's read hook, never through the file
// system, so nothing but the drive thread can serve it.
TEST_F(FileHandleTest, AsynchronousReadsNobodyWaitsForAreStillServed)
{
    constexpr size_t kSize = 640 * 1024;
    const std::vector<uint8_t> contents = Pattern(kSize, 9);
    temp.Write("data/unwaited.bin", contents);
    const uint64_t handle = OpenOrFail("ROOT:data/unwaited.bin", kFileModeRead);
    std::vector<uint8_t> whole(kSize);
    std::vector<uint8_t> piece(100);
    for (uint64_t round = 1; round <= 12; ++round) {
        // Posted, then waited for at once: its caller most likely serves it.
        uint64_t count = 0;
        int32_t state = 0;
        ASSERT_EQ(fs->ReadAt(handle, 0, whole.data(), kSize, &count, true), kFileOk);
        ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
        ASSERT_EQ(whole, contents);
        const uint64_t offset = round * 1000;
        ReadAtOffsetWatch watch(offset);
        ASSERT_EQ(fs->ReadAt(handle, offset, piece.data(), piece.size(), &count, true), kFileOk);
        const std::string reader = watch.WaitForReader();
        EXPECT_EQ(reader.rfind("QmglFsThread", 0), 0u) << "round " << round << ": " << reader;
        ASSERT_EQ(fs->Wait(handle, &state), kFileOk);
        EXPECT_EQ(state, static_cast<int32_t>(kHandleReady));
        EXPECT_EQ(std::memcmp(piece.data(), contents.data() + offset, piece.size()), 0) << round;
    }
    EXPECT_EQ(fs->CloseAndWait(handle), kFileOk);
}

TEST_F(FileHandleTest, StaleAndForgedHandlesAreRefused)
{
    uint64_t handle = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead);
    const uint64_t old = handle;
    ASSERT_EQ(fs->Close(&handle, false), kFileOk);
    const uint64_t again = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead);
    // The same record, bound again with a new check value.
    EXPECT_EQ(again / 64, old / 64);
    EXPECT_NE(again, old);
    uint8_t byte = 0;
    for (uint64_t bad : {old, uint64_t{0}, uint64_t{63}, again + 1, again ^ (uint64_t{1} << 40),
                         again + 64 * 8 * 1000000})
        EXPECT_EQ(fs->Read(bad, &byte, 1, nullptr, false), kFileInvalidHandle) << bad;
    EXPECT_EQ(fs->GetState(old, nullptr), 0);
    EXPECT_EQ(fs->GetPriority(old), kFileDefaultPriority);
    EXPECT_EQ(fs->GetMode(old), 0u);
    EXPECT_EQ(fs->GetMode(again), kFileModeRead);
    EXPECT_EQ(fs->Read(again, &byte, 1, nullptr, false), kFileOk);
    fs->CloseAndWait(again);
}

TEST_F(FileHandleTest, ShortReadsReportTheirBytesThenTheFileStaysClosed)
{
    uint64_t handle = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead);
    // Another program cuts the file while it is open.
    ASSERT_EQ(host::os::TruncateFile(temp.At("data/hundred.bin").c_str(), 50), 0u);
    std::vector<uint8_t> buffer(100);
    uint64_t count = 0;
    EXPECT_EQ(fs->Read(handle, buffer.data(), 100, &count, false), kFileShortTransfer);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(fs->GetPosition(handle), 50u);  // what did arrive
    EXPECT_EQ(std::memcmp(buffer.data(), hundred.data(), 50), 0);
    int32_t error = 0;
    EXPECT_EQ(fs->GetState(handle, &error), static_cast<int32_t>(kHandleFailed));
    EXPECT_EQ(error, kFileShortTransfer);
    EXPECT_EQ(fs->Read(handle, buffer.data(), 1, nullptr, false), kFileShortTransfer);
    EXPECT_EQ(fs->ClearError(handle), kFileOk);
    EXPECT_EQ(fs->GetState(handle, nullptr), static_cast<int32_t>(kHandleReady));
    ASSERT_EQ(fs->Seek(handle, 0, kSeekBegin, nullptr, false), kFileOk);
    EXPECT_EQ(fs->Read(handle, buffer.data(), 1, nullptr, false), kFileNativeClosed);
    EXPECT_EQ(fs->Close(&handle, false), kFileOk);
}

TEST_F(FileHandleTest, RangesReadInsideTheirBounds)
{
    uint64_t file = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead);
    uint64_t range = 0;
    ASSERT_EQ(fs->OpenRange(file, 90, 10, kFileModeRead, 3, &range), kFileOk);
    EXPECT_EQ(fs->GetState(range, nullptr), static_cast<int32_t>(kHandleReady));
    EXPECT_EQ(fs->GetFileSize(range), 10u);
    EXPECT_EQ(fs->GetPriority(range), 3);
    std::vector<uint8_t> buffer(20);
    uint64_t count = 0;
    ASSERT_EQ(fs->Read(range, buffer.data(), 20, &count, false), kFileOk);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::memcmp(buffer.data(), hundred.data() + 90, 10), 0);

    uint64_t inner = 0;
    ASSERT_EQ(fs->OpenRange(range, 5, 5, kFileModeRead, 2, &inner), kFileOk);
    ASSERT_EQ(fs->Read(inner, buffer.data(), 20, &count, false), kFileOk);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(buffer[0], hundred[95]);

    struct Case {
        uint64_t source;
        uint64_t offset;
        uint64_t length;
        uint32_t mode;
        int32_t result;
    };
    const Case cases[] = {
        {file, 100, 1, kFileModeRead, kFileInvalidArgument},          // starts at the end
        {file, 95, 10, kFileModeRead, kFileInvalidArgument},          // runs past the end
        {file, 50, UINT64_MAX - 10, kFileModeRead, kFileInvalidArgument},  // would wrap
        {range, 5, UINT64_MAX, kFileModeRead, kFileInvalidArgument},  // would wrap in a range
        {range, 8, 5, kFileModeRead, kFileInvalidArgument},           // past the range
        {file, 0, 10, kFileModeRead | kFileModeWrite, kFileNoWriteAccess},
        {file, 0, 10, 0, kFileInvalidArgument},
        {file + 1, 0, 10, kFileModeRead, kFileInvalidHandle},
    };
    for (const Case& c : cases) {
        uint64_t out = 0;
        EXPECT_EQ(fs->OpenRange(c.source, c.offset, c.length, c.mode, 2, &out), c.result)
            << c.offset << "+" << c.length;
    }
    S_FILE_INFO info;
    ASSERT_EQ(fs->GetHandleInfo(range, &info), kFileOk);
    EXPECT_STREQ(info.name, "");  // a range has no name of its own
    EXPECT_EQ(info.size, 10u);

    // The ranges keep the file open after its own handle goes.
    ASSERT_EQ(fs->Close(&file, false), kFileOk);
    ASSERT_EQ(fs->ReadAt(range, 0, buffer.data(), 3, &count, false), kFileOk);
    EXPECT_EQ(buffer[0], hundred[90]);
    EXPECT_EQ(fs->Close(&inner, false), kFileOk);
    EXPECT_EQ(fs->Close(&range, false), kFileOk);

    uint64_t both = OpenOrFail("ROOT:data/hundred.bin", kFileModeRead | kFileModeWrite);
    EXPECT_EQ(fs->OpenRange(both, 0, 10, kFileModeRead, 2, &range), kFileNoReadAccess);
    fs->CloseAndWait(both);
}

TEST_F(FileHandleTest, HandleInformationNamesTheMountedPath)
{
    const uint64_t handle = OpenOrFail("root:data/hundred.bin", kFileModeRead);
    S_FILE_INFO info;
    ASSERT_EQ(fs->GetHandleInfo(handle, &info), kFileOk);
    EXPECT_EQ(info.kind, kFileInfoKindFile);
    EXPECT_EQ(info.driveCode, 2);
    EXPECT_EQ(info.size, 100u);
    EXPECT_STREQ(info.name, "ROOT:/data/hundred.bin");
    EXPECT_GE(info.lastWriteTime.year, 2020);
    // The open's times are the file's, asked for again or not.
    S_FILE_INFO byPath;
    ASSERT_EQ(fs->GetFileInfo("ROOT:data/hundred.bin", &byPath), kFileOk);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(fs->GetHandleInfo(handle, &info), kFileOk);
        EXPECT_EQ(std::memcmp(&info.creationTime, &byPath.creationTime, sizeof(S_FILE_DATE_TIME)), 0);
        EXPECT_EQ(std::memcmp(&info.lastWriteTime, &byPath.lastWriteTime, sizeof(S_FILE_DATE_TIME)), 0);
        EXPECT_EQ(std::memcmp(&info.lastAccessTime, &byPath.lastAccessTime, sizeof(S_FILE_DATE_TIME)),
                  0);
    }
    EXPECT_EQ(fs->GetHandleInfo(handle, nullptr), kFileInvalidArgument);
    // A priority outside 0..7 makes the next request fail.
    EXPECT_EQ(fs->SetPriority(handle, 9), kFileOk);
    EXPECT_EQ(fs->GetPriority(handle), 9);
    uint8_t byte = 0;
    EXPECT_EQ(fs->Read(handle, &byte, 1, nullptr, false), kFileNotQueued);
    EXPECT_EQ(fs->ClearError(handle), kFileOk);
    EXPECT_EQ(fs->SetPriority(handle, 7), kFileOk);
    EXPECT_EQ(fs->Read(handle, &byte, 1, nullptr, false), kFileOk);
    EXPECT_EQ(byte, hundred[0]);
    fs->CloseAndWait(handle);
}

TEST_F(FileHandleTest, NativePathsNeedTheirSetUpBit)
{
    const std::string native = DriveFolder("data") + "hundred.bin";
    uint64_t handle = 0;
    EXPECT_EQ(fs->Open(native.c_str(), kFileModeRead, 2, &handle, nullptr, false), kFileBadPath);
    EXPECT_EQ(fs->Open(native.c_str(), kFileModeRead | kFileModeNativePath, 2, &handle, nullptr, false),
              kFileOk);
    S_FILE_INFO info;
    ASSERT_EQ(fs->GetHandleInfo(handle, &info), kFileOk);
    std::string stored = native;
    for (char& c : stored)
        c = c == '\\' ? '/' : c;
    EXPECT_EQ(std::string(info.name), stored);
    fs->CloseAndWait(handle);

    DestroyFileSystem();
    ASSERT_EQ(CreateFileSystem(qmtest::kAllDriveThreads | kFileSystemNativePaths), kFileOk);
    EXPECT_EQ(fs->Open(native.c_str(), kFileModeRead, 2, &handle, nullptr, false), kFileOk);
    fs->CloseAndWait(handle);
    EXPECT_EQ(fs->Open(native.c_str(), kFileModeRead | kFileModeNoFallback, 2, &handle, nullptr, false),
              kFileBadPath);
    EXPECT_EQ(fs->Open("Q:\\x.bin", kFileModeRead, 2, &handle, nullptr, false), kFileBadPath);
}

}  // namespace
