// One album page flip, from ChangePage to the 32 thumbnails of the new page
// bound: the thumbnails' page animations, the album reading the page's 32
// photos of 921,600 bytes one per request through the save-data manager
// (workers inline), the photograph manager building each grid texture on
// the render side's set-up queue, and the layout binding them. The
// reference reads the same 32 files with plain fread into preallocated
// buffers. The flip's floor is one update step per photo read; the
// "steps/flip" counter says how many it takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/path_roots.h"
#include "system/singleton_ptr.h"
#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/file/user_folder.h"
#include "layout/album/layout_inventory_photo.h"
#include "prg/game_arenas.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/graphics_device.h"
#include "support/layout/album_layout_builder.h"
#include "support/save/album_writer.h"
#include "support/layout/finder_part_panes.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"
#include "system/resource/resource_setup_queue.h"
#include "system/save/photo_save_data_manager.h"
#include "system/save/save_data_manager.h"

namespace {

constexpr size_t kFlipPhotoBytes = 921600;
constexpr int32_t kFlipPages = 2;
constexpr int32_t kFlipPagePhotos = 32;
constexpr int32_t kFlipStepLimit = 100000;

std::string FlipItemName(uint32_t number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "PHOTODATA%03u", number);
    return name;
}

// The album page with everything under it, one per benchmark.
class AlbumFlipScene {
public:
    AlbumFlipScene()
    {
        failure = "no arenas";
        if (!benchsupport::SetUpGameArenas())
            return;
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        Game::FillUserFolder();
        m_queue = System::ResourceSetupQueue::GetInstance();
        if (m_queue == nullptr) {
            qmgl::S_ENGINE_CONTEXT_PARAM params;
            params.fileSystem.flags = 0;
            m_engine = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
            m_queue = m_engine != nullptr ? System::ResourceSetupQueue::Create(m_engine) : nullptr;
        }
        failure = "no device";
        if (m_queue == nullptr || !MakeDevice())
            return;
        Game::Photograph::PhotographManager::Initialize();
        Game::Photograph::PhotographManager* photos = Game::Photograph::PhotographManager::GetInstance();
        if (photos == nullptr || photos->GetTextureResource() == nullptr)
            return;
        photos->GetTextureResource()->CreateTextures(m_device);
        WriteAlbum();
        m_save.SetRunWorkersInline(true);
        album = System::PhotoSaveDataManager::GetInstance();
        album->SetSaveDataManager(&m_save);
        failure = "no album";
        if (!album->Open())
            return;
        album->RequestLoadHeader();
        Pump([this] { return !album->IsRunning(); });
        if (album->GetPhotoCount() != kFlipPages * kFlipPagePhotos)
            return;
        BuildLayout();
        album->StartSequentialLoad(0);
        layout->Open(0, 0, Layout::LayoutInventoryPhoto::kTabAlbum);
        failure = "the first page did not show";
        if (!Pump([this] { return PageShown(); }))
            return;
        failure = "";
    }

    // The album's block and the photograph manager go with the scene, so
    // that the program's other benchmarks find the arena as they left it.
    ~AlbumFlipScene()
    {
        if (layout != nullptr)
            layout->Cleanup();
        layout.reset();
        m_rig.ReleaseAll();
        System::SingletonPtr<System::PhotoSaveDataManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Game::Photograph::PhotographManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
        for (int32_t i = 0; m_queue != nullptr && i < kFlipStepLimit &&
                            m_queue->CountGraphicsSetups() + m_queue->CountGraphicsDestroys() != 0;
             ++i)
            m_queue->ProcessGraphics(nullptr);
        if (m_device != nullptr)
            qmgl::CSafeResource::Release(m_device);
        host::os::SetDocumentsFolderOverride(nullptr);
        Game::FillUserFolder();
    }
    AlbumFlipScene(const AlbumFlipScene&) = delete;
    AlbumFlipScene& operator=(const AlbumFlipScene&) = delete;

    // Steps until `done`; false past the limit. Counts the steps.
    template <class Done>
    bool Pump(Done done)
    {
        for (int32_t i = 0; i < kFlipStepLimit; ++i) {
            if (done())
                return true;
            m_save.UpdateRequest();
            album->Update();
            for (int32_t pass = 0; pass < 4 && m_queue->CountGraphicsSetups() + m_queue->CountGraphicsDestroys() != 0;
                 ++pass)
                m_queue->ProcessGraphics(nullptr);
            if (layout != nullptr)
                layout->Update();
            ++steps;
        }
        return false;
    }
    bool PageShown() const
    {
        if (layout == nullptr || layout->GetState() != Layout::LayoutInventoryPhoto::kIdle)
            return false;
        for (int32_t i = 0; i < kFlipPagePhotos; ++i)
            if (!layout->AlbumThumbnail(i).IsBound())
                return false;
        return true;
    }
    std::string ItemPath(uint32_t number) const
    {
        return m_documents.At(std::string(host::os::kUserFolderName) + "/SAVEDATA/" + FlipItemName(number) +
                              ".pcsave");
    }

    const char* failure = "";
    int64_t steps = 0;
    System::PhotoSaveDataManager* album = nullptr;
    std::unique_ptr<Layout::LayoutInventoryPhoto> layout;

private:
    bool MakeDevice()
    {
        host::gpu::ResetSystemSetup();
        host::gpu::Device* made = nullptr;
        host::gpu::Context* immediate = nullptr;
        if (host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &made, nullptr,
                                    &immediate) != host::gpu::kOk)
            return false;
        m_hostDevice = host::gpu::Ref<host::gpu::Device>::Adopt(made);
        m_hostContext = host::gpu::Ref<host::gpu::Context>::Adopt(immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = made;
        params.hostImmediateContext = immediate;
        m_device = qmgl::CGraphicsDevice::GetOrCreate(&params, &m_deviceHeap);
        return m_device != nullptr && m_device->UseHostDevice();
    }
    void WriteAlbum()
    {
        std::vector<testsupport::AlbumRecordFields> records;
        const std::string folder = std::string(host::os::kUserFolderName) + "/SAVEDATA/";
        for (uint32_t i = 0; i < kFlipPages * kFlipPagePhotos; ++i) {
            records.push_back({.number = i, .shotTime = 1000u - i});
            m_documents.Write(folder + FlipItemName(i) + ".pcsave", testsupport::PhotoPixels(i));
        }
        m_documents.Write(folder + "HEADERDATA.pcsave", testsupport::AlbumHeaderBytes(records));
    }
    void BuildLayout()
    {
        m_rig.Build(0, testsupport::AlbumPanes(), testsupport::AlbumAnimations());
        layout = std::make_unique<Layout::LayoutInventoryPhoto>(m_rig.Instance(0));
        qmgl::scl::CLayout* scl = m_rig.Instance(0)->GetLayout();
        static void* const kNoTexture = nullptr;
        scl->GrowResources(2);
        scl->BindPointer("thumb_img", &kNoTexture, false);
        scl->BindPointer("capture_img", &kNoTexture, false);
        for (uint32_t i = 0; i < scl->GetPaneCount(); ++i)
            if (qmgl::scl::CPane* pane = scl->FindPaneByIndex(static_cast<int32_t>(i));
                pane != nullptr && pane->GetKindCode() == testsupport::kFinderPanePicture)
                pane->SetTextureMapCount(1);
        layout->Setup();
    }

    std::vector<uint8_t> m_block = std::vector<uint8_t>(1u << 20);
    qmgl::CEngineContext* m_engine = nullptr;
    testsupport::TempDirectory m_documents;
    System::ResourceSetupQueue* m_queue = nullptr;
    testsupport::RecordingAllocator m_deviceHeap;
    host::gpu::Ref<host::gpu::Device> m_hostDevice;
    host::gpu::Ref<host::gpu::Context> m_hostContext;
    qmgl::CGraphicsDevice* m_device = nullptr;
    System::SaveDataManager m_save;
    layouttest::ScreenLayoutRig m_rig;
};

void BM_AlbumPageFlip(benchmark::State& state)
{
    AlbumFlipScene scene;
    if (scene.failure[0] != '\0') {
        state.SkipWithError(scene.failure);
        return;
    }
    int32_t page = 0;
    scene.steps = 0;
    for (auto _ : state) {
        page = 1 - page;
        scene.layout->ChangePage(page * kFlipPagePhotos, false);
        if (!scene.Pump([&scene] { return scene.PageShown(); }) ||
            scene.layout->GetPageNumber() != page + 1 ||
            scene.layout->AlbumThumbnail(0).GetPhotoIndex() != page * kFlipPagePhotos) {
            state.SkipWithError("the page did not flip");
            break;
        }
    }
    state.counters["steps/flip"] = static_cast<double>(scene.steps) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFlipPagePhotos * kFlipPhotoBytes));
}
BENCHMARK(BM_AlbumPageFlip)->Unit(benchmark::kMillisecond);

void BM_AlbumPageFlipFread(benchmark::State& state)
{
    AlbumFlipScene scene;
    if (scene.failure[0] != '\0') {
        state.SkipWithError(scene.failure);
        return;
    }
    std::vector<std::vector<uint8_t>> slots(kFlipPagePhotos, std::vector<uint8_t>(kFlipPhotoBytes));
    int32_t page = 0;
    for (auto _ : state) {
        page = 1 - page;
        for (int32_t i = 0; i < kFlipPagePhotos; ++i) {
            FILE* file = std::fopen(scene.ItemPath(static_cast<uint32_t>(page * kFlipPagePhotos + i)).c_str(), "rb");
            const bool ok = file != nullptr && std::fread(slots[i].data(), 1, kFlipPhotoBytes, file) == kFlipPhotoBytes;
            if (file != nullptr)
                std::fclose(file);
            if (!ok) {
                state.SkipWithError("fread failed");
                return;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFlipPagePhotos * kFlipPhotoBytes));
}
BENCHMARK(BM_AlbumPageFlipFread)->Unit(benchmark::kMillisecond);

}  // namespace
