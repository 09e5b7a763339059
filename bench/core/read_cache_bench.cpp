// The read cache's hit path against a read from the file system: 64 KiB or
// 1 MiB reads across a 4 MiB file, posted and waited for one at a time, through a
// handle that reads from the cache (mode bit 0x40, every block already
// cached) and through one that reads from the file (page cache warm).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/virtual_drive.h"
#include "bench_file.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"
#include "qmgl/core/file/read_cache.h"

namespace {

constexpr uint64_t kFileSize = 4ull * 1024 * 1024;
constexpr uint64_t kLookupSize = 64 * 1024;
constexpr int32_t kCacheBytes = 8 * 1024 * 1024;
constexpr const char* kName = "qm_read_cache_bench.bin";

void PrepareFile()
{
    static const bool prepared = bench::WriteBenchFile(kName, kFileSize);
    if (!prepared)
        std::abort();
}

class BenchFileSystem {
public:
    BenchFileSystem()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread | qmgl::kFileSystemReadCache;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
        params.fileSystem.readCacheBytes = kCacheBytes;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
        char folder[1024] = {};
        if (m_context != nullptr && host::os::HostToVirtualPath(bench::kBenchFileFolder, folder, sizeof(folder)) &&
            m_context->GetFileSystem()->Mount(folder, "BENCH:") == qmgl::kFileOk)
            fs = m_context->GetFileSystem();
    }
    ~BenchFileSystem()
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
    }
    uint64_t Open(uint32_t mode)
    {
        uint64_t handle = 0;
        if (fs == nullptr ||
            fs->Open((std::string("BENCH:") + kName).c_str(), mode, 2, &handle, nullptr, false) != qmgl::kFileOk)
            return 0;
        return handle;
    }

    qmgl::CFileSystem* fs = nullptr;

private:
    std::vector<uint8_t> m_block = std::vector<uint8_t>(32u << 20);
    qmgl::CEngineContext* m_context = nullptr;
};

void ReadAcross(benchmark::State& state, bool cached)
{
    const uint64_t readSize = static_cast<uint64_t>(state.range(0));
    PrepareFile();
    BenchFileSystem bench;
    const uint64_t handle =
        bench.Open(qmgl::kFileModeRead | (cached ? qmgl::kFileModeReadCache : 0));
    if (handle == 0) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<uint8_t> buffer(kFileSize);
    uint64_t count = 0;
    // Fills the cache (or, for the plain reader, warms the same path).
    if (bench.fs->ReadAt(handle, 0, buffer.data(), kFileSize, &count, false) != qmgl::kFileOk ||
        count != kFileSize) {
        bench.fs->CloseAndWait(handle);
        state.SkipWithError("the first read failed");
        return;
    }
    if (cached && bench.fs->GetReadCache()->GetUsedCount() == 0) {
        bench.fs->CloseAndWait(handle);
        state.SkipWithError("nothing cached");
        return;
    }
    // A failed or short read would time as a fast one: every read is checked.
    bool failed = false;
    for (auto _ : state) {
        for (uint64_t offset = 0; offset < kFileSize && !failed; offset += readSize) {
            failed = bench.fs->ReadAt(handle, offset, buffer.data() + offset, readSize, &count,
                                      false) != qmgl::kFileOk ||
                     count != readSize;
            benchmark::DoNotOptimize(buffer.data());
        }
        if (failed)
            break;
    }
    bench.fs->CloseAndWait(handle);
    if (failed) {
        state.SkipWithError("a read failed");
        return;
    }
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
