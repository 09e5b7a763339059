// Load sets that publish resources a test hands them, under the real
// load-set manager: a set of a given index becomes ready at its first
// update with the test's resources in the test's slots, and releasing it
// drops one reference on each (the set's own). Item kinds can be mapped to
// item sets in synthetic id tables. The arenas must outlive the scope;
// everything the scope loaded goes, and both singletons are dropped, when
// it ends.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "system/singleton_ptr.h"
#include "qmgl/core/resource.h"
#include "support/loadset/bank_rig.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace testsupport {

// {slot, resource}: what a set publishes.
using PublishedSlots = std::vector<std::pair<int32_t, qmgl::CSafeResource*>>;
inline std::map<int32_t, PublishedSlots> g_publishedLoadSets;

class PublishingLoadSet final : public LoadSet {
public:
    PublishingLoadSet(int32_t index, int32_t instance) : LoadSet(index, instance) {}
    void Update() override
    {
        if (IsReady())
            return;
        for (const auto& [slot, resource] : g_publishedLoadSets[GetIndex()]) {
            Publish(slot, resource);
            m_held.push_back(resource);
        }
        SetReady();
    }
    void CancelLoading() override {}
    void ReleaseResources() override
    {
        for (qmgl::CSafeResource* resource : m_held)
            qmgl::CSafeResource::Release(resource);
        m_held.clear();
    }

private:
    std::vector<qmgl::CSafeResource*> m_held;
};

template <int32_t Index>
LoadSet* MakePublishingLoadSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<PublishingLoadSet>(Index, static_cast<int32_t>(instance));
}

class PublishedLoadSetScope {
public:
    PublishedLoadSetScope() { m_manager = System::LoadSetManager::GetInstance(); }
    ~PublishedLoadSetScope()
    {
        m_manager->ReleaseAll();
        for (int i = 0; i < 64 && m_manager->GetFinalizingCount() > 0; ++i)
            m_manager->Update();
        g_publishedLoadSets.clear();
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    PublishedLoadSetScope(const PublishedLoadSetScope&) = delete;
    PublishedLoadSetScope& operator=(const PublishedLoadSetScope&) = delete;

    // Item kind `kind` is the item of set `Index` (no other set holds it).
    template <int32_t Index>
    void MapItem(int32_t kind)
    {
        for (System::LoadSetItemRow& row : m_tables->item) {
            if (row.itemId == kind)
                row.itemId = System::kNoItemId;
        }
        m_tables->item[Index].itemId = kind;
        System::LoadSetIdHelper::GetInstance()->SetTables(&m_tables->view);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
    }
    // Loads set `Index` of `instance` and updates the manager once, so that
    // it is ready with `slots` published.
    template <int32_t Index>
    LoadSet* Load(const PublishedSlots& slots, int32_t instance = 0)
    {
        g_publishedLoadSets[Index] = slots;
        m_factories[Index] = &MakePublishingLoadSet<Index>;
        m_manager->SetFactoryTable(m_factories.data());
        LoadSet* set = m_manager->Load(Index, System::get_game_allocator(), instance);
        m_manager->Update();
        return set;
    }
    // Releases the set and lets the manager finish with it.
    void Release(int32_t index, int32_t instance = 0)
    {
        m_manager->Release(index, instance);
        for (int i = 0; i < 64 && m_manager->GetFinalizingCount() > 0; ++i)
            m_manager->Update();
    }

private:
    std::unique_ptr<RigTables> m_tables = std::make_unique<RigTables>();
    System::LoadSetManager* m_manager = nullptr;
    // On the heap: the table is too big for a test's stack.
    std::vector<System::LoadSetFactory> m_factories = std::vector<System::LoadSetFactory>(System::kLoadSetCount);
};

}  // namespace testsupport
