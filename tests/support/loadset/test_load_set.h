// Test doubles of the load-set kinds: sets that log what the manager does to
// them, a factory per index, and a fixture that holds arenas, the resource
// setup queue and a fresh load-set manager for one test.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "system/singleton_ptr.h"
#include "support/arena_scope.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/resource_setup_queue.h"

namespace testsupport {

// What happened to the test sets, in order: "update 5/0", "cancel 5/0",
// "release 5/0" (ReleaseResources), "destroy 5/0" (destructor), "create 5/0".
inline std::vector<std::string> g_loadSetLog;
// Indices whose sets become ready (and publish `g_publishedSlot`) at Update.
inline std::set<int32_t> g_readyIndices;
inline int32_t g_publishedSlot = System::kSlotEffectData;
// Further resources a ready set of an index publishes, {slot, resource}
// (not owned); a test that fills it clears it.
inline std::map<int32_t, std::vector<std::pair<int32_t, qmgl::CSafeResource*>>> g_publishedResources;

class TestLoadSet final : public LoadSet {
public:
    TestLoadSet(int32_t index, int32_t instance) : LoadSet(index, instance) { Log("create"); }
    ~TestLoadSet() override { Log("destroy"); }

    void Update() override
    {
        Log("update");
        if (!IsReady() && g_readyIndices.count(GetIndex()) != 0) {
            Publish(g_publishedSlot, &m_product);
            const auto more = g_publishedResources.find(GetIndex());
            if (more != g_publishedResources.end())
                for (const auto& [slot, resource] : more->second)
                    Publish(slot, resource);
            SetReady();
        }
    }
    void CancelLoading() override { Log("cancel"); }
    void ReleaseResources() override { Log("release"); }

    // Stands for a published resource; never counted or destroyed.
    class Product final : public qmgl::CSafeResource {
    public:
        void Destroy() override {}
    };
    Product m_product;

private:
    void Log(const char* what)
    {
        g_loadSetLog.push_back(std::string(what) + " " + std::to_string(GetIndex()) + "/" +
                               std::to_string(GetInstance()));
    }
};

template <int32_t Index>
LoadSet* MakeTestLoadSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<TestLoadSet>(Index, static_cast<int32_t>(instance));
}

inline LoadSet* MakeNoLoadSet(qmgl::IMemoryAllocator*, uint32_t)
{
    return nullptr;
}

class LoadSetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_loadSetLog.clear();
        g_readyIndices.clear();
        g_publishedSlot = System::kSlotEffectData;
        m_queue = System::ResourceSetupQueue::Create(m_arenas.Context());
        ASSERT_NE(m_queue, nullptr);
        Fresh();
        m_factories[5] = &MakeTestLoadSet<5>;
        m_factories[6] = &MakeTestLoadSet<6>;
        m_factories[7] = &MakeTestLoadSet<7>;
        m_factories[592] = &MakeTestLoadSet<592>;
        m_factories[593] = &MakeTestLoadSet<593>;
        m_factories[594] = &MakeTestLoadSet<594>;
        m_factories[943] = &MakeTestLoadSet<943>;
        m_manager = System::LoadSetManager::GetInstance();
        m_manager->SetFactoryTable(m_factories);
        m_loadSetBaseline = System::get_loadset_allocator()->GetAllocationCount();
    }

    void TearDown() override
    {
        // Let everything go: release what is live, pass the finalisers and
        // destroy every set, then check that all the memory came back.
        m_manager->ReleaseAll();
        if (System::ResourceSetupQueue::GetInstance() != nullptr)
            m_queue->Flush();
        for (int i = 0; i < 64 && m_manager->GetFinalizingCount() > 0; ++i)
            m_manager->Update();
        EXPECT_EQ(m_manager->GetFinalizingCount(), 0);
        EXPECT_EQ(System::get_loadset_allocator()->GetAllocationCount(), m_loadSetBaseline);
        DropManagers();
    }

    // New manager and id helper (with the built-in tables and their maps).
    static void Fresh()
    {
        DropManagers();
        System::InitializeLoadSetIdHelper();
    }
    // Destroys both singletons. Their nodes live in the arenas, so this runs
    // before the arenas go.
    static void DropManagers()
    {
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    // Render passes of the setup queue, then one manager update.
    void RenderPasses(int count)
    {
        for (int i = 0; i < count; ++i)
            m_queue->ProcessGraphics(nullptr);
    }

    LoadSet* Load(int32_t index, uint32_t instance = 0)
    {
        return m_manager->Load(index, System::get_game_allocator(), instance);
    }

    ArenaScope m_arenas;
    System::ResourceSetupQueue* m_queue = nullptr;
    System::LoadSetManager* m_manager = nullptr;
    System::LoadSetFactory m_factories[System::kLoadSetCount] = {};
    int32_t m_loadSetBaseline = 0;
};

}  // namespace testsupport
