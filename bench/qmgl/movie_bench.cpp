// The movie clock against the steady clock it reads, and the movie file
// byte stream's sequential 64 KiB reads against plain positional reads of
// the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "../core/bench_file_system.h"
#include "host/media/byte_stream.h"
#include "host/os/file/file.h"
#include "qmgl/movie/movie_byte_streams.h"
#include "qmgl/movie/movie_clock.h"

namespace {

constexpr uint64_t kFileBytes = 256ull << 20;
constexpr uint32_t kChunk = 64u << 10;

void BM_MovieClockNow(benchmark::State& state)
{
    qmgl::CMovieClock clock;
    if (!clock.Acquire()) {
        state.SkipWithError("no tick thread");
        return;
    }
    int64_t last = 0;
    for (auto _ : state) {
        const int64_t now = clock.Now();
        if (now < last) {
            state.SkipWithError("the clock ran backwards");
            break;
        }
        last = now;
        benchmark::DoNotOptimize(now);
    }
    clock.Release();
}
BENCHMARK(BM_MovieClockNow);

void BM_SteadyClockNow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockNow);

// Completes on the media work queue; Wait blocks for the completion.
class ReadCallback final : public host::media::AsyncCallback {
public:
    void Invoke(host::media::AsyncResult* result) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        last = *result;
        m_done = true;
        m_wake.notify_one();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait(hold, [&] { return m_done; });
        m_done = false;
    }
    host::media::AsyncResult last;

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
};

void BM_MovieFileStreamRead(benchmark::State& state)
{
    const bool async = state.range(0) != 0;
    bench::ScopedBenchFile file("movie_stream", kFileBytes);
    bench::ScopedFileSystem files(static_cast<uint32_t>(state.range(1)), 0, 4u << 20);
    if (!file.IsValid() || files.fs == nullptr) {
        state.SkipWithError("no file");
        return;
    }
    std::u16string path;
    for (char c : "BENCH:" + file.Name())
        path.push_back(static_cast<char16_t>(c));
    qmgl::CMovieFileByteStream stream;
    if (!stream.Open(path.c_str(), 0, 0, 2)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<uint8_t> buffer(kChunk);
    ReadCallback callback;
    uint64_t offset = 0;
    for (auto _ : state) {
        if (offset + kChunk > kFileBytes) {
            stream.SetCurrentPosition(0);
            offset = 0;
        }
        uint32_t read = 0;
        if (async) {
            stream.BeginRead(buffer.data(), kChunk, &callback, nullptr);
            callback.Wait();
            stream.EndRead(&callback.last, &read);
        } else {
            stream.Read(buffer.data(), kChunk, &read);
        }
        if (read != kChunk || buffer[1] != static_cast<uint8_t>((offset + 1) * 31)) {
            state.SkipWithError("short or wrong read");
            break;
        }
        offset += kChunk;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunk);
}

// A file system exists only with a drive thread (flags 0 makes none), so both
// forms read through the HDD thread: synchronous (0) and asynchronous (1).
BENCHMARK(BM_MovieFileStreamRead)->Args({0, qmgl::kFileSystemHddThread})->Args({1, qmgl::kFileSystemHddThread});

void BM_PlainPositionalRead(benchmark::State& state)
{
    bench::ScopedBenchFile file("movie_pread", kFileBytes);
    int64_t handle = host::os::kNoFile;
    if (!file.IsValid() || host::os::OpenFile(file.Path().c_str(), host::os::kFileAccessRead,
                                              host::os::FileDisposition::OpenExisting,
                                              &handle) != 0) {
        state.SkipWithError("no file");
        return;
    }
    std::vector<uint8_t> buffer(kChunk);
    uint64_t offset = 0;
    for (auto _ : state) {
        if (offset + kChunk > kFileBytes)
            offset = 0;
        uint64_t read = 0;
        if (host::os::ReadFileAt(handle, offset, buffer.data(), kChunk, &read) != 0 ||
            read != kChunk || buffer[1] != static_cast<uint8_t>((offset + 1) * 31)) {
            state.SkipWithError("short or wrong read");
            break;
        }
        offset += kChunk;
    }
    host::os::CloseFile(handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunk);
}
BENCHMARK(BM_PlainPositionalRead);

}  // namespace
