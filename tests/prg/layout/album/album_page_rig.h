// The album page's surroundings for the layout and state tests: a
// temporary user folder with a save-data manager running its workers
// inline, the game's album manager over it, the photograph manager with its
// display textures made on the test's device (photos pushed straight into
// its ring), and the album layout built in memory on a screen layout rig.
// Pump runs the save-data manager, the album and the render side's set-ups
// until nothing is left to do.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "layout/album/layout_inventory_photo.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/resource/resource_value.h"
#include "support/layout/album_layout_builder.h"
#include "support/save/album_writer.h"
#include "support/layout/finder_part_panes.h"
#include "support/save/save_folder_scope.h"
#include "system/resource/resource_setup_queue.h"
#include "system/save/photo_save_data_manager.h"
#include "system/save/save_data_manager.h"

namespace albumtest {

inline std::string PhotoItem(uint32_t number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "PHOTODATA%03u", number);
    return name;
}

class AlbumPageParts {
public:
    // The managers; the layout is built by BuildLayout.
    void Start(qmgl::CGraphicsDevice* device, System::ResourceSetupQueue* setupQueue)
    {
        queue = setupQueue;
        save.SetRunWorkersInline(true);
        Game::Photograph::PhotographManager::Initialize();
        photos = Game::Photograph::PhotographManager::GetInstance();
        ASSERT_NE(photos, nullptr);
        ASSERT_NE(photos->GetTextureResource(), nullptr);
        photos->GetTextureResource()->CreateTextures(device);
        album = System::PhotoSaveDataManager::GetInstance();
        album->SetSaveDataManager(&save);
        ASSERT_TRUE(album->Open());
        SetUpTextures();
    }
    void BuildLayout(layouttest::ScreenLayoutRig& rig)
    {
        rig.Build(0, testsupport::AlbumPanes(), testsupport::AlbumAnimations());
        rig.Build(1, testsupport::AlbumCaptionPanes(), testsupport::AlbumCaptionAnimations());
        layout = std::make_unique<Layout::LayoutInventoryPhoto>(rig.Instance(0));
        layout->SetPartSlot(0, rig.Instance(1));
        // Placeholder entries of the image panes, and a texture slot on each.
        qmgl::scl::CLayout* scl = rig.Instance(0)->GetLayout();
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
    // Before the fixture's arenas go.
    void Stop()
    {
        if (layout != nullptr)
            layout->Cleanup();
        layout.reset();
        SetUpTextures();
        System::SingletonPtr<System::PhotoSaveDataManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Game::Photograph::PhotographManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
        SetUpTextures();
        album = nullptr;
        photos = nullptr;
    }
    // Render-side passes until no set-up or destruction waits.
    void SetUpTextures()
    {
        for (int32_t i = 0; queue != nullptr && i < kPassLimit; ++i) {
            if (queue->CountGraphicsSetups() == 0 && queue->CountGraphicsDestroys() == 0)
                return;
            queue->ProcessGraphics(nullptr);
        }
    }
    // The album's files: header and (unless left out) pixels of every record.
    void WriteAlbum(const std::vector<testsupport::AlbumRecordFields>& records, bool withPixels = true)
    {
        folder.WriteItem("HEADERDATA", testsupport::AlbumHeaderBytes(records));
        for (const testsupport::AlbumRecordFields& r : records)
            if (withPixels)
                folder.WriteItem(PhotoItem(r.number), testsupport::PhotoPixels(r.number));
    }
    // `count` photos numbered 0.. with scores 1000 + number.
    static std::vector<testsupport::AlbumRecordFields> Numbered(int32_t count)
    {
        std::vector<testsupport::AlbumRecordFields> records;
        for (int32_t i = 0; i < count; ++i)
            records.push_back({.number = static_cast<uint32_t>(i), .shotTime = 1000u * static_cast<uint64_t>(count - i),
                               .score = static_cast<uint32_t>(1000 + i)});
        return records;
    }
    // Reads the header into the album as the page would.
    void LoadAlbum()
    {
        album->FreeAll();
        album->RequestLoadHeader();
        PumpAlbum();
    }
    void PumpAlbum()
    {
        for (int32_t step = 0; step < kPassLimit; ++step) {
            save.UpdateRequest();
            album->Update();
            if (!album->IsRunning() && album->GetPending() == 0 && !save.IsBusy())
                return;
        }
        ADD_FAILURE() << "the album did not come to rest";
    }
    bool PushPhoto(const Game::Photograph::PhotoInfo& info)
    {
        const std::vector<uint8_t> pixels = testsupport::PhotoPixels(static_cast<uint32_t>(info.score));
        return photos->PushPhoto(info, pixels.data(), pixels.size());
    }
    // HEADERDATA's photo numbers and lock bytes, in file order.
    std::vector<uint32_t> HeaderNumbers() const { return HeaderField(0, 4); }
    std::vector<uint32_t> HeaderLocks() const { return HeaderField(60, 1); }
    std::vector<uint32_t> HeaderField(size_t offset, size_t bytes) const
    {
        const std::vector<uint8_t> header = folder.ReadItem("HEADERDATA");
        std::vector<uint32_t> values;
        for (size_t at = 4; at + 80 <= header.size(); at += 80) {
            uint32_t value = 0;
            for (size_t b = 0; b < bytes; ++b)
                value |= static_cast<uint32_t>(header[at + offset + b]) << (8 * b);
            values.push_back(value);
        }
        return values;
    }
    // The dictionary entries of the layout that hold a texture object.
    static std::vector<std::string> TextureEntries(layouttest::ScreenLayoutRig& rig)
    {
        std::vector<std::string> names;
        const qmgl::scl::CLayout* scl = rig.Instance(0)->GetLayout();
        for (uint32_t i = 0; i < scl->GetDictionaryCount(); ++i) {
            const qmgl::scl::S_RESOURCE_ENTRY* entry = scl->GetResourceEntry(i);
            if (entry != nullptr && entry->value != nullptr && entry->value->kind == qmgl::scl::kValueTexture)
                names.push_back(entry->name);
        }
        return names;
    }

    static constexpr int32_t kPassLimit = 2000;

    testsupport::SaveFolderScope folder;
    System::SaveDataManager save;
    System::ResourceSetupQueue* queue = nullptr;
    Game::Photograph::PhotographManager* photos = nullptr;
    System::PhotoSaveDataManager* album = nullptr;
    std::unique_ptr<Layout::LayoutInventoryPhoto> layout;
};

}  // namespace albumtest
