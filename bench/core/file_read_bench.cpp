// Sequential read of a 64 MiB file: the engine file system's asynchronous
// Read (posted, then waited for) against a plain positioned-read loop, both
// with the same buffer size, on a page cache warmed before timing. Each benchmark
// writes its own file under /tmp and deletes it when it ends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/os/file/file.h"
#include "bench_file_system.h"

namespace {

constexpr uint64_t kFileSize = 64ull * 1024 * 1024;
constexpr const char* kName = "qm_file_read_bench";

void BM_ReadPread(benchmark::State& state)
{
    const bench::ScopedBenchFile source(kName, kFileSize);
    if (!source.IsValid()) {
        state.SkipWithError("no bench file");
        return;
    }
    const uint64_t bufferSize = static_cast<uint64_t>(state.range(0));
    std::vector<uint8_t> buffer(bufferSize);
    int64_t file = host::os::kNoFile;
    if (host::os::OpenFile(source.Path().c_str(), host::os::kFileAccessRead,
                           host::os::FileDisposition::OpenExisting, &file) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        for (uint64_t offset = 0; offset < kFileSize; offset += bufferSize) {
            uint64_t done = 0;
            if (host::os::ReadFileAt(file, offset, buffer.data(), bufferSize, &done) != 0 ||
                done != bufferSize) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    host::os::CloseFile(file);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

// One request at a time: post a read, wait for it, post the next.
void BM_ReadAsync(benchmark::State& state)
{
    const bench::ScopedBenchFile source(kName, kFileSize);
    bench::ScopedFileSystem bench(qmgl::kFileSystemHddThread, 0, 1u << 20);
    const uint64_t handle = source.IsValid() ? bench.Open(source, qmgl::kFileModeRead) : 0;
    if (handle == 0) {
        state.SkipWithError("open failed");
        return;
    }
    const uint64_t bufferSize = static_cast<uint64_t>(state.range(0));
    std::vector<uint8_t> buffer(bufferSize);
    for (auto _ : state) {
        bench.fs->Seek(handle, 0, qmgl::kSeekBegin, nullptr, false);
        for (uint64_t offset = 0; offset < kFileSize; offset += bufferSize) {
            uint64_t count = 0;
            int32_t done = 0;
            if (bench.fs->Read(handle, buffer.data(), bufferSize, &count, true) != qmgl::kFileOk ||
                count != bufferSize || bench.fs->Wait(handle, &done) != qmgl::kFileOk) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    bench.fs->CloseAndWait(handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

}  // namespace

// The asynchronous readers spend their time waiting: compare wall-clock time.
BENCHMARK(BM_ReadPread)->Arg(1 << 20)->Arg(4 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAsync)->Arg(1 << 20)->Arg(4 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
