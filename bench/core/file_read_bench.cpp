// Sequential read of a 256 MiB file: the engine file system's asynchronous
// Read (posted, then waited for) against a plain positioned-read loop, both
// with the same buffer size, on a page cache warmed before timing. The file
// lives under /tmp and is deleted at exit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/file.h"
#include "host/os/virtual_drive.h"
#include "bench_file.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"

namespace {

constexpr uint64_t kFileSize = 256ull * 1024 * 1024;
constexpr const char* kName = "qm_file_read_bench.bin";

std::string FilePath()
{
    return bench::BenchFilePath(kName);
}

void PrepareFile()
{
    static const bool prepared = bench::WriteBenchFile(kName, kFileSize);
    if (!prepared)
        std::abort();
}

void BM_ReadPread(benchmark::State& state)
{
    PrepareFile();
    const uint64_t bufferSize = static_cast<uint64_t>(state.range(0));
    std::vector<uint8_t> buffer(bufferSize);
    int64_t file = host::os::kNoFile;
    if (host::os::OpenFile(FilePath().c_str(), host::os::kFileAccessRead,
                           host::os::FileDisposition::OpenExisting, &file) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    // A failed or short read would time as a fast one: every read is checked.
    bool failed = false;
    for (auto _ : state) {
        for (uint64_t offset = 0; offset < kFileSize && !failed; offset += bufferSize) {
            uint64_t done = 0;
            failed = host::os::ReadFileAt(file, offset, buffer.data(), bufferSize, &done) != 0 ||
                     done != bufferSize;
            benchmark::DoNotOptimize(buffer.data());
        }
        if (failed)
            break;
    }
    host::os::CloseFile(file);
    if (failed) {
        state.SkipWithError("a read failed");
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

// The engine context and file system both asynchronous readers use.
class BenchFileSystem {
public:
    BenchFileSystem()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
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
    uint64_t Open()
    {
        uint64_t handle = 0;
        if (fs == nullptr || fs->Open((std::string("BENCH:") + kName).c_str(), qmgl::kFileModeRead,
                                      2, &handle, nullptr, false) != qmgl::kFileOk)
            return 0;
        return handle;
    }

    qmgl::CFileSystem* fs = nullptr;

private:
    std::vector<uint8_t> m_block = std::vector<uint8_t>(1u << 20);
    qmgl::CEngineContext* m_context = nullptr;
};

// One request at a time: post a read, wait for it, post the next.
void BM_ReadAsync(benchmark::State& state)
{
    PrepareFile();
    const uint64_t bufferSize = static_cast<uint64_t>(state.range(0));
    std::vector<uint8_t> buffer(bufferSize);
    BenchFileSystem bench;
    const uint64_t handle = bench.Open();
    if (handle == 0) {
        state.SkipWithError("open failed");
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        failed = bench.fs->Seek(handle, 0, qmgl::kSeekBegin, nullptr, false) != qmgl::kFileOk;
        for (uint64_t offset = 0; offset < kFileSize && !failed; offset += bufferSize) {
            uint64_t count = 0;
            int32_t done = 0;
            failed = bench.fs->Read(handle, buffer.data(), bufferSize, &count, true) != qmgl::kFileOk ||
                     bench.fs->Wait(handle, &done) != qmgl::kFileOk ||
                     done != static_cast<int32_t>(qmgl::kHandleReady) || count != bufferSize;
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

}  // namespace

// The asynchronous readers spend their time waiting: compare wall-clock time.
BENCHMARK(BM_ReadPread)->Arg(1 << 20)->Arg(4 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAsync)->Arg(1 << 20)->Arg(4 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
