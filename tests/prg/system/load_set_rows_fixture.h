// Load sets made as the game makes them, from rows the test writes: the
// loader fixture's temporary "RES:" tree, a content file table of the
// test's rows, load-set rows naming those files (every other position
// empty), the load-set manager on the game's factory table, and the game
// renderer (and so its device) for the render side's set-ups. Frame runs
// one step of both threads. Teardown runs in the application's order: the
// load sets, the loaders and the setup queue's flush, and only then the
// renderer with its device (the sets' models, textures and effects give
// their memory back to it).
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "graphics/renderer.h"
#include "prg/system/loader_fixture.h"
#include "support/app/game_system_services_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/file/content_table_scope.h"
#include "support/loadset/game_services_scope.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory_table.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_stored_rows.h"
#include "system/singleton_ptr.h"

namespace qmtest {

class LoadSetRowsFixture : public LoaderFixture {
protected:
    static constexpr int32_t kNoFile = 0xFFFF;

    // One file of a set's row: position `position` of set `set` names
    // content row `row`.
    struct SetFile {
        int32_t set;
        int32_t position;
        int32_t row;
    };

    // Installs the content rows and the sets' rows, then the manager and
    // the renderer; for the test's SetUp, after LoaderFixture::SetUp.
    void InstallRows(const std::vector<testsupport::ContentRow>& content, const std::vector<SetFile>& files)
    {
        m_device.emplace();
        m_table.emplace(content);
        for (System::LoadSetRow& row : m_rows)
            for (int32_t& file : row.files)
                file = kNoFile;
        for (const SetFile& file : files)
            m_rows[file.set].files[file.position] = file.row;
        System::SetLoadSetRows(m_rows.data());
        StartManager();
    }

    // The game's own stored load-set rows over its own content file table:
    // the sets as the running game makes them from the files in "RES:".
    void InstallStoredRows()
    {
        m_device.emplace();
        System::SetLoadSetRows(System::GetStoredLoadSetRows());
        StartManager();
    }

    // The id tables, the manager on the game's factory table and the renderer.
    void StartManager()
    {
        DropManagers();
        System::InitializeLoadSetIdHelper();
        m_manager = System::LoadSetManager::GetInstance();
        m_manager->SetFactoryTable(System::GetLoadSetFactoryTable());
        m_renderer = std::make_unique<Graphics::Renderer>(nullptr, m_device->window, &m_device->allocator);
        ASSERT_NE(m_renderer->GetDevice(), nullptr);
    }

    // Game state that goes before the load sets; run at the start of TearDown.
    virtual void ReleaseGameState() {}

    void TearDown() override
    {
        ReleaseGameState();
        if (m_manager == nullptr || queue == nullptr || first == nullptr) {
            LoaderFixture::TearDown();
            return;
        }
        m_manager->ReleaseAll();
        for (int i = 0; i < 64 && (m_manager->GetFinalizingCount() > 0 ||
                                   queue->CountDataDestroys() + queue->CountGraphicsDestroys() > 0);
             ++i)
            Frame();
        EXPECT_EQ(m_manager->GetFinalizingCount(), 0);
        System::ResourceLoader::DestroyLoaders();
        queue->Flush();
        m_renderer.reset();
        m_device.reset();
        System::InvalidateAllSingletons();
        DropManagers();
        System::SetLoadSetRows(nullptr);
        m_table.reset();
        LoaderFixture::TearDown();
    }

    static void DropManagers()
    {
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(event);
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(event);
        System::SingletonPtr<CFileSearchBuffer>::Holder().Handle(event);
    }

    // One step of both threads: a loader step with its reads drained, the
    // update side's set-ups, the render side's with the game renderer, and
    // the load-set manager's update.
    void Frame()
    {
        first->Step(second);
        Drain();
        queue->ProcessData();
        queue->ProcessGraphics(m_renderer.get());
        m_manager->Update();
    }

    // Frames until every set is ready (at most `frames`); true when all are.
    bool RunUntilReady(const std::vector<const LoadSet*>& sets, int frames = 400)
    {
        const auto allReady = [&] {
            for (const LoadSet* set : sets)
                if (set == nullptr || !set->IsReady())
                    return false;
            return true;
        };
        for (int i = 0; i < frames && !allReady(); ++i)
            Frame();
        return allReady();
    }

    // The application installs these before it loads anything.
    testsupport::GameSystemServicesScope m_systemServices;
    testsupport::GameLoadSetServicesScope m_loadSetServices;
    // Made after the loaders' engine context, gone before it.
    std::optional<testsupport::DeviceCreationRig> m_device;
    std::unique_ptr<Graphics::Renderer> m_renderer;
    std::optional<testsupport::ContentTableScope> m_table;
    std::vector<System::LoadSetRow> m_rows = std::vector<System::LoadSetRow>(System::kLoadSetCount);
    System::LoadSetManager* m_manager = nullptr;
};

}  // namespace qmtest
