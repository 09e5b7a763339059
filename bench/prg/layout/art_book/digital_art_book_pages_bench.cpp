// One art book page of nine 2 MiB texture lists, from LoadPageTextures to
// IsPageSlotReady (job starts, reads on the loader's scheduler thread, the
// render side's set-up), against plain open, read and close of the same
// files through the engine file system into preallocated buffers. The files
// live in a folder under /tmp, read once before timing, deleted at exit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "host/os/file/virtual_drive.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/resource/texture_data_resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmx/file/file_handle.h"
#include "qmx/file/file_scheduler.h"
#include "support/scl/qslt_writer.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace {

constexpr const char* kRoot = "/tmp/qm_art_book_bench";
constexpr const char* kListNames[] = {"p0", "z0", "h0", "p1", "z1", "h1", "p2", "z2", "h2"};
constexpr int kListCount = 9;
// 512 x 1024 pixels of 4 bytes: 2 MiB of texture data per list.
constexpr int16_t kListWidth = 512;
constexpr int16_t kListHeight = 1024;

std::string HostPath(const char* name)
{
    return std::string(kRoot) + "/layout/ex_texture/dab/" + name + ".qslt";
}

void RemoveFiles()
{
    for (const char* name : kListNames)
        host::os::DeleteFileAt(HostPath(name).c_str());
    for (const char* folder : {"/layout/ex_texture/dab", "/layout/ex_texture", "/layout", ""})
        host::os::RemoveDirectoryAt((std::string(kRoot) + folder).c_str());
}

bool WriteLists()
{
    static const bool written = [] {
        for (const char* folder : {"", "/layout", "/layout/ex_texture", "/layout/ex_texture/dab"})
            host::os::CreateDirectoryAt((std::string(kRoot) + folder).c_str());
        std::atexit(RemoveFiles);
        for (const char* name : kListNames) {
            testsupport::QsltSpec spec;
            testsupport::QsltEntry entry;
            entry.name = name;
            entry.texture.width = kListWidth;
            entry.texture.height = kListHeight;
            entry.texture.rowSize = 0;
            spec.entries = {entry};
            const std::vector<uint8_t> bytes = testsupport::WriteQslt(spec);
            int64_t file = host::os::kNoFile;
            if (host::os::OpenFile(HostPath(name).c_str(), host::os::kFileAccessRead | host::os::kFileAccessWrite,
                                   host::os::FileDisposition::CreateAlways, &file) != 0)
                return false;
            uint64_t done = 0;
            std::vector<uint8_t> back(bytes.size());
            host::os::WriteFileAt(file, 0, bytes.data(), bytes.size(), &done);
            host::os::ReadFileAt(file, 0, back.data(), back.size(), &done);
            host::os::CloseFile(file);
        }
        return true;
    }();
    return written;
}

// The game's loading machinery over a context whose "RES:" is the folder;
// kept to exit, since the loaders' threads outlive the benchmarks.
struct ArtBookRig {
    ArtBookRig()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemHddThread;
        params.fileSystem.fileCount = 16;
        params.fileSystem.mountCount = 1;
        context = qmgl::CEngineContext::Create(block.data(), block.size(), &params);
        char folder[1024] = {};
        ready = WriteLists() && context != nullptr && host::os::HostToVirtualPath(kRoot, folder, sizeof(folder)) &&
                context->GetFileSystem()->Mount(folder, "RES:") == 0 && System::InitializeArenas(context) &&
                (queue = System::ResourceSetupQueue::Create(context)) != nullptr &&
                System::ResourceLoader::CreateLoaders(context);
        if (!ready)
            return;
        std::vector<Layout::DigitalArtBookRecord> records;
        for (int e = 0; e < 3; ++e)
            records.push_back({0, 1, e, 0, 0, 0, 512.0f, 512.0f, kListNames[e * 3], kListNames[e * 3 + 1], 1, 1,
                               20000 + e, 1, kListNames[e * 3 + 2], -1, -1, 0, 0});
        // Made once the arenas exist: its containers live in the layout arena.
        manager = new Layout::DigitalArtBookManager();
        manager->BuildCatalogue(records.data(), static_cast<int32_t>(records.size()));
    }

    std::vector<uint8_t> block = std::vector<uint8_t>(1u << 20);
    qmgl::CEngineContext* context = nullptr;
    System::ResourceSetupQueue* queue = nullptr;
    Layout::DigitalArtBookManager* manager = nullptr;
    bool ready = false;
};

ArtBookRig& GetRig()
{
    static ArtBookRig* rig = new ArtBookRig();
    return *rig;
}

void BM_ArtBookPageLoad(benchmark::State& state)
{
    ArtBookRig& rig = GetRig();
    if (!rig.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    Layout::DigitalArtBookManager& manager = *rig.manager;
    uint64_t bytes = 0;
    bool failed = false;
    for (auto _ : state) {
        manager.LoadPageTextures(0, 1, Layout::kArtBookCurrentSlot, false);
        while (loader->GetPendingCount() != 0)
            loader->Step();
        while (!manager.IsCurrentPageReady()) {
            loader->GetScheduler()->Flush();
            rig.queue->ProcessGraphics(nullptr);
        }
        for (int position = 0; position < kListCount; ++position) {
            const Layout::ExternalTextureDataResource* list = manager.GetPageTexture(1, position);
            failed |= list == nullptr || !list->IsLoaded();
            if (list != nullptr)
                bytes += list->size;
        }
        manager.ReleaseAllTextures();
        while (rig.queue->CountGraphicsDestroys() != 0)
            rig.queue->ProcessGraphics(nullptr);
    }
    if (failed)
        state.SkipWithError("a list did not load");
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ArtBookRawRead(benchmark::State& state)
{
    ArtBookRig& rig = GetRig();
    if (!rig.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<std::string> paths;
    std::vector<std::vector<uint8_t>> buffers;
    for (const char* name : kListNames) {
        paths.push_back(std::string("RES:/layout/ex_texture/dab/") + name + ".qslt");
        buffers.emplace_back(4u << 20);
    }
    qmx::file::CFileHandle* handle = qmx::file::CFileHandle::Create(System::get_file_handle_allocator());
    if (handle == nullptr) {
        state.SkipWithError("no handle");
        return;
    }
    uint64_t bytes = 0;
    bool failed = false;
    for (auto _ : state) {
        for (int i = 0; i < kListCount; ++i) {
            uint64_t size = 0;
            failed |= !handle->OpenAndWait(paths[i].c_str(), qmx::file::kOpenModeRead, System::kFirstLoaderLevel) ||
                      !handle->GetFileSize(&size) || size > buffers[i].size();
            uint64_t length = size;
            failed |= !handle->ReadAndWait(buffers[i].data(), &length) || length != size;
            handle->CloseAndWait();
            benchmark::DoNotOptimize(buffers[i].data());
            bytes += length;
        }
    }
    qmgl::CSafeResource::Release(handle);
    if (failed)
        state.SkipWithError("a read failed");
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

// The loader reads on its scheduler thread: compare wall-clock time.
BENCHMARK(BM_ArtBookPageLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtBookRawRead)->UseRealTime()->Unit(benchmark::kMillisecond);
