// An engine context with a file system for one benchmark, the benchmark file
// folder mounted as "BENCH:"; released when the benchmark ends.
#pragma once
#include <cstdint>
#include <string>

#include "bench_context.h"
#include "bench_file.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/core/file/file_types.h"

namespace bench {

class ScopedFileSystem {
public:
    // `flags` are the file system's (threads, caches); `readCacheBytes` sizes
    // the read cache when the flags ask for one.
    ScopedFileSystem(uint32_t flags, int32_t readCacheBytes, uint64_t blockSize)
        : m_context(Params(flags, readCacheBytes), blockSize)
    {
        char folder[1024] = {};
        qmgl::CEngineContext* context = m_context.Get();
        if (context != nullptr && context->GetFileSystem() != nullptr &&
            host::os::HostToVirtualPath(kBenchFileFolder, folder, sizeof(folder)) &&
            context->GetFileSystem()->Mount(folder, "BENCH:") == qmgl::kFileOk)
            fs = context->GetFileSystem();
    }

    // A handle to the file, or 0.
    uint64_t Open(const ScopedBenchFile& file, uint32_t mode)
    {
        uint64_t handle = 0;
        if (fs == nullptr || fs->Open(("BENCH:" + file.Name()).c_str(), mode, 2, &handle, nullptr,
                                      false) != qmgl::kFileOk)
            return 0;
        return handle;
    }

    qmgl::CFileSystem* fs = nullptr;

private:
    static qmgl::S_ENGINE_CONTEXT_PARAM Params(uint32_t flags, int32_t readCacheBytes)
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = flags;
        params.fileSystem.fileCount = 4;
        params.fileSystem.mountCount = 1;
        params.fileSystem.readCacheBytes = readCacheBytes;
        return params;
    }

    ScopedContext m_context;
};

}  // namespace bench
