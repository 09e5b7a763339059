// The read cache's hit path against a read from the file system: 64 KiB or
// 1 MiB reads across a 4 MiB file, posted and waited for one at a time, through a
// handle that reads from the cache (mode bit 0x40, every block already
// cached) and through one that reads from the file (page cache warm).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_file_system.h"
#include "qmgl/core/file/read_cache.h"

namespace {

constexpr uint64_t kFileSize = 4ull * 1024 * 1024;
constexpr uint64_t kLookupSize = 64 * 1024;
constexpr int32_t kCacheBytes = 8 * 1024 * 1024;
constexpr const char* kName = "qm_read_cache_bench";

void ReadAcross(benchmark::State& state, bool cached)
{
    const uint64_t readSize = static_cast<uint64_t>(state.range(0));
    const bench::ScopedBenchFile source(kName, kFileSize);
    bench::ScopedFileSystem bench(qmgl::kFileSystemHddThread | qmgl::kFileSystemReadCache,
                                  kCacheBytes, 32u << 20);
    const uint64_t handle =
        source.IsValid()
            ? bench.Open(source, qmgl::kFileModeRead | (cached ? qmgl::kFileModeReadCache : 0))
            : 0;
    if (handle == 0) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<uint8_t> buffer(kFileSize);
    uint64_t count = 0;
    // Fills the cache (or, for the plain reader, warms the same path).
    if (bench.fs->ReadAt(handle, 0, buffer.data(), kFileSize, &count, false) != qmgl::kFileOk ||
        (cached && bench.fs->GetReadCache()->GetUsedCount() == 0)) {
        bench.fs->CloseAndWait(handle);
        state.SkipWithError("nothing cached");
        return;
    }
    for (auto _ : state) {
        for (uint64_t offset = 0; offset < kFileSize; offset += readSize) {
            if (bench.fs->ReadAt(handle, offset, buffer.data() + offset, readSize, &count, false) !=
                    qmgl::kFileOk ||
                count != readSize) {
                state.SkipWithError("read failed");
                break;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    bench.fs->CloseAndWait(handle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_ReadCacheHit(benchmark::State& state)
{
    ReadAcross(state, true);
}

void BM_ReadFromFileSystem(benchmark::State& state)
{
    ReadAcross(state, false);
}

// The cache's own lookup, without the request around it.
void BM_ReadCacheLookup(benchmark::State& state)
{
    std::vector<uint8_t> memory(static_cast<size_t>(kCacheBytes));
    qmgl::CFileSystem::CReadCache cache;
    if (!cache.Setup(memory.data(), memory.size(), 32 * 1024)) {
        state.SkipWithError("setup failed");
        return;
    }
    std::vector<uint8_t> data(kFileSize, 7);
    const char16_t* key = u"C:\\tmp\\/qm_read_cache_bench.bin";
    cache.Store(key, 0, data.data(), data.size(), false);
    for (auto _ : state) {
        for (uint64_t offset = 0; offset < kFileSize; offset += kLookupSize) {
            benchmark::DoNotOptimize(cache.Lookup(key, offset, data.data() + offset, kLookupSize));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

}  // namespace

BENCHMARK(BM_ReadCacheHit)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFromFileSystem)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadCacheLookup)->UseRealTime()->Unit(benchmark::kMicrosecond);
