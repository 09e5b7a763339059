#include <gtest/gtest.h>

#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/movie/movie_byte_streams.h"
#include "support/temp_directory.h"

namespace {

using host::media::kOk;

// Records each completion; Wait blocks until `count` have come.
class RecordingCallback final : public host::media::AsyncCallback {
public:
    void Invoke(host::media::AsyncResult* result) override
    {
        std::lock_guard<std::mutex> hold(lock);
        ++calls;
        last = *result;
        thread = std::this_thread::get_id();
        done.notify_all();
    }
    void Wait(int32_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [&] { return calls >= count; });
    }
    std::mutex lock;
    std::condition_variable done;
    int32_t calls = 0;
    host::media::AsyncResult last;
    std::thread::id thread;
};

TEST(MovieMemoryByteStreamTest, SeeksStayInsideTheRangeAndEmptyReadsSucceed)
{
    uint8_t bytes[20];
    for (uint8_t i = 0; i < 20; ++i)
        bytes[i] = i;
    // The stream sees bytes 4..15 only.
    qmgl::CMovieMemoryByteStream stream(bytes + 4, 12);
    uint32_t caps = 0;
    ASSERT_EQ(stream.GetCapabilities(&caps), kOk);
    EXPECT_EQ(caps, 5u);
    uint64_t position = 99;

    struct Case {
        const char* name;
        host::media::SeekOrigin origin;
        int64_t start;
        int64_t offset;
        uint64_t expected;
    };
    const Case cases[] = {
        {"back 10 from 5 lands on the base", host::media::SeekOrigin::kCurrent, 5, -10, 0},
        {"back by the most negative offset", host::media::SeekOrigin::kCurrent, 5, INT64_MIN, 0},
        {"forward past the end", host::media::SeekOrigin::kCurrent, 5, INT64_MAX, 12},
        {"forward inside", host::media::SeekOrigin::kCurrent, 5, 3, 8},
        {"begin negative", host::media::SeekOrigin::kBegin, 5, -1, 0},
        {"begin past the end", host::media::SeekOrigin::kBegin, 5, 100, 12},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(stream.SetCurrentPosition(static_cast<uint64_t>(c.start)), kOk);
        ASSERT_EQ(stream.Seek(c.origin, c.offset, &position), kOk) << c.name;
        EXPECT_EQ(position, c.expected) << c.name;
    }
    EXPECT_EQ(stream.Seek(static_cast<host::media::SeekOrigin>(2), 0, &position),
              host::media::kInvalidArgument);

    stream.SetCurrentPosition(10);
    uint8_t out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    uint32_t read = 77;
    ASSERT_EQ(stream.Read(out, 0, &read), kOk);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(out[0], 0xAA);
    ASSERT_EQ(stream.Read(out, 8, &read), kOk);
    EXPECT_EQ(read, 2u);  // only two bytes are left
    EXPECT_EQ(out[0], 14);
    EXPECT_EQ(out[2], 0xAA);
    bool end = false;
    ASSERT_EQ(stream.IsEndOfStream(&end), kOk);
    EXPECT_TRUE(end);
    EXPECT_EQ(stream.Write(out, 1, &read), host::media::kNotImplemented);

    // The asynchronous read calls back before it returns.
    stream.SetCurrentPosition(0);
    RecordingCallback callback;
    ASSERT_EQ(stream.BeginRead(out, 3, &callback, &callback), kOk);
    ASSERT_EQ(callback.calls, 1);
    EXPECT_EQ(callback.last.state, &callback);
    ASSERT_EQ(stream.EndRead(&callback.last, &read), kOk);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(out[2], 6);
}

class MovieFileByteStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_block.resize(1u << 20);
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 8;
        params.fileSystem.mountCount = 2;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
        ASSERT_NE(m_context, nullptr);
        ASSERT_NE(m_context->GetFileSystem(), nullptr);
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(m_temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(m_context->GetFileSystem()->Mount(folder, "RES:"), 0);
        std::vector<uint8_t> bytes(1000);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i % 251);
        m_temp.Write("movie.wmv", bytes);
    }
    void TearDown() override
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
        host::os::ResetVirtualDrives();
    }

    testsupport::TempDirectory m_temp;
    std::vector<uint8_t> m_block;
    qmgl::CEngineContext* m_context = nullptr;
};

TEST_F(MovieFileByteStreamTest, AFileFromBase200ReadsItsLast800Bytes)
{
    qmgl::CMovieFileByteStream stream;
    ASSERT_TRUE(stream.Open(u"RES:/movie.wmv", 200, 0, 2));
    uint64_t length = 0;
    uint64_t position = 99;
    ASSERT_EQ(stream.GetLength(&length), kOk);
    EXPECT_EQ(length, 800u);
    ASSERT_EQ(stream.GetCurrentPosition(&position), kOk);
    EXPECT_EQ(position, 0u);
    std::vector<uint8_t> out(900, 0);
    uint32_t read = 0;
    ASSERT_EQ(stream.Read(out.data(), 500, &read), kOk);
    EXPECT_EQ(read, 500u);
    EXPECT_EQ(out[0], 200 % 251);
    bool end = true;
    stream.IsEndOfStream(&end);
    EXPECT_FALSE(end);
    ASSERT_EQ(stream.Read(out.data(), 400, &read), kOk);
    EXPECT_EQ(read, 300u);
    stream.IsEndOfStream(&end);
    EXPECT_TRUE(end);
    ASSERT_EQ(stream.Seek(host::media::SeekOrigin::kBegin, 10, &position), kOk);
    EXPECT_EQ(position, 10u);
    ASSERT_EQ(stream.Seek(host::media::SeekOrigin::kCurrent, 5, &position), kOk);
    EXPECT_EQ(position, 15u);
    ASSERT_EQ(stream.Close(), kOk);
    uint32_t caps = 0;
    stream.GetCapabilities(&caps);
    EXPECT_EQ(caps, 0u);  // nothing is written once closed
}

TEST_F(MovieFileByteStreamTest, AFailedAsynchronousReadCompletesWithNoBytes)
{
    qmgl::CMovieFileByteStream stream;
    EXPECT_FALSE(stream.Open(u"RES:/missing.wmv", 0, 0, 2));
    uint8_t out[16] = {};
    RecordingCallback callback;
    ASSERT_EQ(stream.BeginRead(out, 16, &callback, nullptr), kOk);
    callback.Wait(1);
    EXPECT_NE(callback.thread, std::this_thread::get_id()) << "completed on a worker";
    uint32_t read = 5;
    ASSERT_EQ(stream.EndRead(&callback.last, &read), kOk);
    EXPECT_EQ(read, 0u);
    uint64_t position = 0;
    EXPECT_EQ(stream.Seek(host::media::SeekOrigin::kBegin, 0, &position), host::media::kFail);
}

TEST_F(MovieFileByteStreamTest, AsynchronousReadsCompleteOnAWorkerAndMoveThePosition)
{
    qmgl::CMovieFileByteStream stream;
    ASSERT_TRUE(stream.Open(u"RES:/movie.wmv", 200, 0, 2));
    RecordingCallback callback;
    std::vector<uint8_t> out(300, 0);
    // Read after read, each waited for, as a source reader does: the last
    // one is cut at the end and the one after it reads nothing.
    const uint32_t expected[] = {300, 300, 200, 0};
    uint32_t total = 0;
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_EQ(stream.BeginRead(out.data(), 300, &callback, &out), kOk);
        callback.Wait(i + 1);
        EXPECT_EQ(callback.last.state, &out);
        uint32_t read = 99;
        ASSERT_EQ(stream.EndRead(&callback.last, &read), kOk);
        EXPECT_EQ(read, expected[i]) << i;
        if (read != 0) {
            EXPECT_EQ(out[0], (200 + total) % 251) << i;
        }
        total += read;
    }
    EXPECT_NE(callback.thread, std::this_thread::get_id());
    EXPECT_EQ(stream.BeginRead(out.data(), 1, nullptr, nullptr), host::media::kInvalidArgument);
}

// Many streams over one file, each with reads in flight while it is closed
// and destroyed: every read completes exactly once and nothing is touched
// after the stream is gone (ASan).
TEST_F(MovieFileByteStreamTest, StreamsClosedWithReadsInFlightCompleteEveryRead)
{
    constexpr int32_t kThreads = 4;
    constexpr int32_t kRounds = 200;
    std::vector<std::thread> threads;
    std::vector<int32_t> failures(kThreads, 0);
    for (int32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &failures] {
            for (int32_t round = 0; round < kRounds; ++round) {
                RecordingCallback callback;
                std::vector<uint8_t> out(64, 0);
                {
                    qmgl::CMovieFileByteStream stream;
                    if (!stream.Open(u"RES:/movie.wmv", static_cast<uint64_t>(round % 900), 0, 2)) {
                        ++failures[t];
                        continue;
                    }
                    stream.BeginRead(out.data(), 64, &callback, nullptr);
                    // The destructor closes while the read may be under way.
                }
                std::lock_guard<std::mutex> hold(callback.lock);
                if (callback.calls != 1)
                    ++failures[t];
                const uint32_t read = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(callback.last.object));
                if (read != 64 || out[0] != (round % 900) % 251)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    (void)m_context;
}

}  // namespace
