// Whole-file loads through the first resource loader (image allocation,
// open, read, close, set-up push, completion and the data side's set-up
// pass) against a plain open, positioned read and close of the same files
// into preallocated buffers. The files live in a folder under /tmp, written
// and read through once before timing so that both readers find them in
// the page cache, and deleted at exit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmx/file/file_scheduler.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace {

constexpr const char* kFolder = "/tmp/qm_resource_loader_bench";
// Files of each set: about 48 MiB in all, within the 85 MiB file-buffer arena.
constexpr uint64_t kSetBytes = 48ull << 20;

// Files per folder, as in a content tree of one folder per character or
// stage: a size query lists the file's folder, so one flat folder of
// hundreds of files would measure the listing instead of the load.
constexpr int kFilesPerFolder = 16;

std::string FolderName(uint64_t fileSize, int index)
{
    char name[64];
    std::snprintf(name, sizeof(name), "d%llu_%d", static_cast<unsigned long long>(fileSize),
                  index / kFilesPerFolder);
    return name;
}

std::string FileName(uint64_t fileSize, int index)
{
    char name[64];
    std::snprintf(name, sizeof(name), "/f%d.bin", index);
    return FolderName(fileSize, index) + name;
}

int FileCount(uint64_t fileSize)
{
    return static_cast<int>(kSetBytes / fileSize);
}

void RemoveFiles()
{
    for (uint64_t size : {64ull << 10, 2ull << 20}) {
        for (int i = 0; i < FileCount(size); ++i) {
            host::os::DeleteFileAt((std::string(kFolder) + "/" + FileName(size, i)).c_str());
            if (i % kFilesPerFolder == kFilesPerFolder - 1 || i + 1 == FileCount(size))
                host::os::RemoveDirectoryAt((std::string(kFolder) + "/" + FolderName(size, i)).c_str());
        }
    }
    host::os::RemoveDirectoryAt(kFolder);
}

// Writes one set of files of `fileSize` bytes once per process.
bool PrepareFiles(uint64_t fileSize)
{
    static bool registered = false;
    if (!registered) {
        host::os::CreateDirectoryAt(kFolder);
        std::atexit(RemoveFiles);
        registered = true;
    }
    std::vector<uint8_t> bytes(fileSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    for (int i = 0; i < FileCount(fileSize); ++i) {
        if (i % kFilesPerFolder == 0)
            host::os::CreateDirectoryAt((std::string(kFolder) + "/" + FolderName(fileSize, i)).c_str());
        const std::string path = std::string(kFolder) + "/" + FileName(fileSize, i);
        int64_t file = host::os::kNoFile;
        if (host::os::OpenFile(path.c_str(), host::os::kFileAccessRead | host::os::kFileAccessWrite,
                               host::os::FileDisposition::CreateAlways, &file) != 0)
            return false;
        uint64_t done = 0;
        host::os::WriteFileAt(file, 0, bytes.data(), fileSize, &done);
        host::os::ReadFileAt(file, 0, bytes.data(), fileSize, &done);
        host::os::CloseFile(file);
    }
    return true;
}

void BM_LoadPread(benchmark::State& state)
{
    const auto fileSize = static_cast<uint64_t>(state.range(0));
    if (!PrepareFiles(fileSize)) {
        state.SkipWithError("files could not be written");
        return;
    }
    const int count = FileCount(fileSize);
    std::vector<std::vector<uint8_t>> images(count, std::vector<uint8_t>(fileSize));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const std::string path = std::string(kFolder) + "/" + FileName(fileSize, i);
            int64_t file = host::os::kNoFile;
            host::os::OpenFile(path.c_str(), host::os::kFileAccessRead,
                               host::os::FileDisposition::OpenExisting, &file);
            uint64_t done = 0;
            host::os::ReadFileAt(file, 0, images[i].data(), fileSize, &done);
            host::os::CloseFile(file);
            benchmark::DoNotOptimize(images[i].data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * fileSize));
}

// The game's loading machinery over a context whose "RES:" is the folder.
class LoaderRig {
public:
    LoaderRig()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 8;
        params.fileSystem.mountCount = 1;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
        char folder[1024] = {};
        ready = m_context != nullptr && host::os::HostToVirtualPath(kFolder, folder, sizeof(folder)) &&
                m_context->GetFileSystem()->Mount(folder, "RES:") == 0 &&
                System::InitializeArenas(m_context) &&
                (queue = System::ResourceSetupQueue::Create(m_context)) != nullptr &&
                System::ResourceLoader::CreateLoaders(m_context);
    }
    ~LoaderRig()
    {
        System::ResourceLoader::DestroyLoaders();
        if (queue != nullptr)
            queue->Flush();
        System::DestroyArenas();
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
        host::os::ResetVirtualDrives();
    }

    bool ready = false;
    System::ResourceSetupQueue* queue = nullptr;

private:
    std::vector<uint8_t> m_block = std::vector<uint8_t>(1u << 20);
    qmgl::CEngineContext* m_context = nullptr;
};

void BM_LoadThroughLoader(benchmark::State& state)
{
    using Raw = System::FileDataResource<void>;
    const auto fileSize = static_cast<uint64_t>(state.range(0));
    LoaderRig rig;
    if (!PrepareFiles(fileSize) || !rig.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    const int count = FileCount(fileSize);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("RES:/" + FileName(fileSize, i));
    std::vector<Raw*> resources(count);
    bool failed = false;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            resources[i] = System::NewResource<Raw>(paths[i].c_str(), System::get_game_allocator());
            loader->Queue(resources[i]);
        }
        while (loader->GetPendingCount() != 0)
            loader->Step();
        loader->GetScheduler()->Flush();
        while (rig.queue->CountDataSetups() != 0)
            rig.queue->ProcessData();
        for (Raw* resource : resources) {
            failed |= resource->GetData() == nullptr;
            benchmark::DoNotOptimize(resource->GetData());
            qmgl::CSafeResource::Release(resource);
        }
        while (rig.queue->CountDataDestroys() != 0)
            rig.queue->ProcessData();
    }
    if (failed)
        state.SkipWithError("a load failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * fileSize));
}

}  // namespace

// The loader's reads run on its scheduler thread: compare wall-clock time.
BENCHMARK(BM_LoadPread)->Arg(64 << 10)->Arg(2 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThroughLoader)
    ->Arg(64 << 10)
    ->Arg(2 << 20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
