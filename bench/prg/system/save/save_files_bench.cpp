// The save files against plain stdio on the same bytes: a photo item write
// and the GAMEDATA write and read (the project's write goes to a temporary
// file, is flushed and renamed over the item), and a page of 32 photos
// loaded by the album against 32 plain reads. The manager's rows also
// report the update steps a request takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/path_roots.h"
#include "prg/game_arenas.h"
#include "host/os/file/user_folder.h"
#include "support/save/album_writer.h"
#include "support/temp_directory.h"
#include "system/save/photo_save_data_manager.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_load_worker.h"

namespace {

using namespace System::SaveLoadDX11;

constexpr size_t kPhotoBytes = 921600;
constexpr size_t kGameDataBytes = 65536;
constexpr int kPagePhotos = 32;

// A user folder of its own for one benchmark, removed afterwards.
class BenchFolder {
public:
    BenchFolder()
    {
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        Game::FillUserFolder();
    }
    ~BenchFolder()
    {
        host::os::SetDocumentsFolderOverride(nullptr);
        Game::FillUserFolder();
    }
    std::string Relative(const std::string& item) const
    {
        return std::string(host::os::kUserFolderName) + "/SAVEDATA/" + item + ".pcsave";
    }
    std::string ItemPath(const std::string& item) const { return m_documents.At(Relative(item)); }
    void Write(const std::string& item, const std::vector<uint8_t>& bytes) const
    {
        m_documents.Write(Relative(item), bytes);
    }

private:
    testsupport::TempDirectory m_documents;
};

bool RawWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool RawRead(const std::string& path, std::vector<uint8_t>* bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const bool ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    std::fclose(file);
    return ok;
}

uint8_t RunWorkerOn(WorkerKind kind, const char* item, std::vector<uint8_t>* bytes)
{
    SetWorkerFileName(item);
    SetWorkerArguments({bytes->data(), bytes->size()});
    RunWorker(kind);
    return GetWorkerResult();
}

void BM_PhotoWrite(benchmark::State& state)
{
    BenchFolder folder;
    std::vector<uint8_t> pixels = testsupport::PhotoPixels(1);
    for (auto _ : state)
        if (RunWorkerOn(WorkerKind::Save, "PHOTODATA000", &pixels) != kResultSaved)
            state.SkipWithError("photo write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPhotoBytes));
}
BENCHMARK(BM_PhotoWrite);

void BM_PhotoWriteFwrite(benchmark::State& state)
{
    BenchFolder folder;
    folder.Write("PHOTODATA000", {});
    const std::string path = folder.ItemPath("PHOTODATA000");
    const std::vector<uint8_t> pixels = testsupport::PhotoPixels(1);
    for (auto _ : state)
        if (!RawWrite(path, pixels))
            state.SkipWithError("fwrite failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPhotoBytes));
}
BENCHMARK(BM_PhotoWriteFwrite);

// Through the manager: the write and its update steps.
void BM_GameDataWrite(benchmark::State& state)
{
    BenchFolder folder;
    System::SaveDataManager manager;
    manager.SetRunWorkersInline(true);
    int64_t steps = 0;
    for (auto _ : state) {
        if (!manager.RequestSave()) {
            state.SkipWithError("save refused");
            break;
        }
        while (manager.IsBusy() && manager.GetRequestState() != System::SaveDataManager::kStateFailed) {
            manager.UpdateRequest();
            ++steps;
        }
        if (manager.GetRequestState() != System::SaveDataManager::kStateFinished)
            state.SkipWithError("save failed");
    }
    state.counters["steps/request"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGameDataBytes));
}
BENCHMARK(BM_GameDataWrite);

void BM_GameDataWriteFwrite(benchmark::State& state)
{
    BenchFolder folder;
    folder.Write("GAMEDATA", {});
    const std::string path = folder.ItemPath("GAMEDATA");
    const std::vector<uint8_t> bytes(kGameDataBytes, 7);
    for (auto _ : state)
        if (!RawWrite(path, bytes))
            state.SkipWithError("fwrite failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGameDataBytes));
}
BENCHMARK(BM_GameDataWriteFwrite);

void BM_GameDataRead(benchmark::State& state)
{
    BenchFolder folder;
    folder.Write("GAMEDATA", std::vector<uint8_t>(kGameDataBytes, 5));
    std::vector<uint8_t> buffer(kGameDataBytes);
    for (auto _ : state) {
        buffer[kGameDataBytes - 1] = 0;
        if (RunWorkerOn(WorkerKind::Load, "GAMEDATA", &buffer) != kResultLoaded || buffer[kGameDataBytes - 1] != 5)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGameDataBytes));
}
BENCHMARK(BM_GameDataRead);

void BM_GameDataReadFread(benchmark::State& state)
{
    BenchFolder folder;
    folder.Write("GAMEDATA", std::vector<uint8_t>(kGameDataBytes, 5));
    const std::string path = folder.ItemPath("GAMEDATA");
    std::vector<uint8_t> buffer(kGameDataBytes);
    for (auto _ : state) {
        buffer[kGameDataBytes - 1] = 0;
        if (!RawRead(path, &buffer) || buffer[kGameDataBytes - 1] != 5)
            state.SkipWithError("fread failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kGameDataBytes));
}
BENCHMARK(BM_GameDataReadFread);

void WritePage(const BenchFolder& folder)
{
    std::vector<testsupport::AlbumRecordFields> records;
    for (uint32_t i = 0; i < kPagePhotos; ++i) {
        records.push_back({.number = i, .shotTime = 100 - i});
        char name[16];
        std::snprintf(name, sizeof(name), "PHOTODATA%03u", i);
        folder.Write(name, testsupport::PhotoPixels(i));
    }
    folder.Write("HEADERDATA", testsupport::AlbumHeaderBytes(records));
}

void BM_AlbumPageLoad(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    BenchFolder folder;
    WritePage(folder);
    System::SaveDataManager manager;
    manager.SetRunWorkersInline(true);
    System::PhotoSaveDataManager album;
    album.SetSaveDataManager(&manager);
    if (!album.Open()) {
        state.SkipWithError("no album block");
        return;
    }
    album.RequestLoadHeader();
    int64_t steps = 0;
    auto pump = [&] {
        while (album.IsRunning() || album.IsSequentialLoadActive() || manager.IsBusy()) {
            manager.UpdateRequest();
            album.Update();
            ++steps;
        }
    };
    pump();
    if (album.GetPhotoCount() != kPagePhotos) {
        state.SkipWithError("header not loaded");
        return;
    }
    steps = 0;
    for (auto _ : state) {
        album.StartSequentialLoad(0);
        pump();
        if (album.GetSlotTexture(kPagePhotos - 1) == nullptr)
            state.SkipWithError("page not loaded");
    }
    state.counters["steps/photo"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations() * kPagePhotos);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPagePhotos * kPhotoBytes));
    album.Close();
}
BENCHMARK(BM_AlbumPageLoad)->Unit(benchmark::kMillisecond);

void BM_AlbumPageLoadFread(benchmark::State& state)
{
    BenchFolder folder;
    WritePage(folder);
    std::vector<std::vector<uint8_t>> slots(kPagePhotos, std::vector<uint8_t>(kPhotoBytes));
    for (auto _ : state) {
        for (uint32_t i = 0; i < kPagePhotos; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "PHOTODATA%03u", i);
            if (!RawRead(folder.ItemPath(name), &slots[i]))
                state.SkipWithError("fread failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPagePhotos * kPhotoBytes));
}
BENCHMARK(BM_AlbumPageLoadFread)->Unit(benchmark::kMillisecond);

}  // namespace
