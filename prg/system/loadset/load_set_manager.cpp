#include "system/loadset/load_set_manager.h"

#include <new>

#include "system/singleton_ptr.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_setup_queue.h"

namespace System {
namespace {

// Ancestors followed above a set. The game's sets have at most one; the
// bound keeps a parent cycle in a replaced id table from running away.
constexpr int32_t kMaximumParentDepth = 8;

uint32_t MakeKey(uint32_t index, uint32_t instance)
{
    return index | (instance << 16);
}

uint32_t KeyOf(const LoadSet* set)
{
    return MakeKey(static_cast<uint32_t>(set->GetIndex()), static_cast<uint32_t>(set->GetInstance()));
}

int32_t ParentOf(int32_t index)
{
    return LoadSetIdHelper::GetInstance()->GetParentIndex(index);
}

// Holds a released set back until the render side has passed it: its
// set-up waits behind every graphics set-up queued before it, and its
// destruction takes the graphics destroy passes. Its destructor, on the
// render thread, tells the set that it may go.
class LoadSetFinalizer final : public GraphicsResource {
public:
    explicit LoadSetFinalizer(std::atomic<uint8_t>* mayGo) : GraphicsResource(nullptr), m_mayGo(mayGo) {}
    ~LoadSetFinalizer() override
    {
        if (m_mayGo != nullptr)
            m_mayGo->store(1, std::memory_order_release);
    }
    void Parse(System::GraphicsSetupContext*) override {}

private:
    std::atomic<uint8_t>* m_mayGo;
};

}  // namespace

LoadSetManager* LoadSetManager::GetInstance()
{
    return SingletonPtr<LoadSetManager>::GetInstance();
}

LoadSet* LoadSetManager::Load(int32_t index, qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    return LoadAtDepth(index, allocator, instance, 0);
}

LoadSet* LoadSetManager::LoadAtDepth(int32_t index, qmgl::IMemoryAllocator* allocator,
                                     uint32_t instance, int32_t depth)
{
    if (index < 0 || index >= kLoadSetCount)
        return nullptr;
    const int32_t parent = ParentOf(index);
    if (parent != kNoLoadSet && depth < kMaximumParentDepth)
        LoadAtDepth(parent, allocator, instance, depth + 1);

    const uint32_t key = MakeKey(static_cast<uint32_t>(index), instance);
    const auto found = m_live.find(key);
    if (found != m_live.end()) {
        found->second->AddReference();
        return found->second;
    }
    const LoadSetFactory factory = m_factories != nullptr ? m_factories[index] : nullptr;
    LoadSet* set = factory != nullptr ? factory(allocator, instance) : nullptr;
    if (set == nullptr)
        return nullptr;  // no room for the set: nothing is filed under the key
    // A set filed under a key other than its own could never be found again
    // when it goes: a factory that made the wrong set is refused.
    bool filed = KeyOf(set) == key;
    if (filed) {
        try {
            m_live.emplace(key, set);
        } catch (const std::bad_alloc&) {
            filed = false;  // the map has no room for it
        }
    }
    if (!filed) {
        // Unwind the new set as its last release would, so that its jobs
        // stop and its memory comes back once the render side let go.
        set->CancelLoading();
        set->SetReferenceCount(0);
        set->ReleaseResources();
        QueueForFinalization(set);
        return nullptr;
    }
    return set;
}

void LoadSetManager::Release(int32_t index, uint32_t instance)
{
    int32_t current = index;
    for (int32_t depth = 0; depth <= kMaximumParentDepth; ++depth) {
        if (current < 0 || current >= kLoadSetCount)
            return;
        const auto found = m_live.find(MakeKey(static_cast<uint32_t>(current), instance));
        if (found != m_live.end()) {
            LoadSet* set = found->second;
            // Only the last holder stops the loading: others still wait for it.
            if (!set->IsReady() && set->GetReferenceCount() == 1)
                set->CancelLoading();
            DropReference(set);
        }
        current = ParentOf(current);
        if (current == kNoLoadSet)
            return;
    }
}

LoadSet* LoadSetManager::FindLoadSet(uint32_t index, uint32_t instance) const
{
    if (index >= static_cast<uint32_t>(kLoadSetCount))
        return nullptr;
    const auto found = m_live.find(MakeKey(index, instance));
    return found != m_live.end() ? found->second : nullptr;
}

bool LoadSetManager::IsReleased(uint32_t index, uint32_t instance) const
{
    if (FindLoadSet(index, instance) != nullptr)
        return false;
    for (const LoadSet* set = m_finalizeHead; set != nullptr; set = set->m_finalizeNext) {
        if (static_cast<uint32_t>(set->GetIndex()) == index &&
            static_cast<uint32_t>(set->GetInstance()) == instance)
            return false;
    }
    return true;
}

void LoadSetManager::Update()
{
    // By key rather than by iterator, so that a set's Update may load or
    // release sets without leaving this walk on a dead node.
    auto it = m_live.begin();
    while (it != m_live.end()) {
        const uint32_t key = it->first;
        it->second->Update();
        it = m_live.upper_bound(key);
    }
    CreateMissingFinalizers();

    // At most one set per step: the first whose render side let go.
    LoadSet* previous = nullptr;
    for (LoadSet* set = m_finalizeHead; set != nullptr; previous = set, set = set->m_finalizeNext) {
        if (!set->MayGo())
            continue;
        if (previous != nullptr)
            previous->m_finalizeNext = set->m_finalizeNext;
        else
            m_finalizeHead = set->m_finalizeNext;
        if (m_finalizeTail == set)
            m_finalizeTail = previous;
        DestroySet(set);
        return;
    }
}

void LoadSetManager::OnLoadSetDestroyed(LoadSet* set)
{
    if (set == nullptr)
        return;
    set->ReleaseResources();
    const auto found = m_live.find(KeyOf(set));
    if (found != m_live.end() && found->second == set)
        m_live.erase(found);
    QueueForFinalization(set);
}

void LoadSetManager::AbortPendingLoads()
{
    // Cancel everything first, then drop the references: a drop can destroy
    // sets and change the map. Neither step changes which sets are ready,
    // so the second walk meets exactly the sets the first one cancelled.
    for (auto it = m_live.begin(); it != m_live.end();) {
        const uint32_t key = it->first;
        if (!it->second->IsReady())
            it->second->CancelLoading();
        it = m_live.upper_bound(key);
    }
    for (auto it = m_live.begin(); it != m_live.end();) {
        const uint32_t key = it->first;
        if (!it->second->IsReady())
            DropReference(it->second);
        it = m_live.upper_bound(key);
    }
}

void LoadSetManager::ReleaseAll()
{
    LoadSetIdHelper::GetInstance()->ClearMaps();
    LiveMap live;
    live.swap(m_live);
    for (auto& entry : live) {
        // A set still loading has jobs that name its resources: stop them
        // before the resources go, or a later loader step starts a dead one.
        if (!entry.second->IsReady())
            entry.second->CancelLoading();
        entry.second->ReleaseResources();
        DestroySet(entry.second);
    }
}

int32_t LoadSetManager::GetFinalizingCount() const
{
    int32_t count = 0;
    for (const LoadSet* set = m_finalizeHead; set != nullptr; set = set->m_finalizeNext)
        ++count;
    return count;
}

void LoadSetManager::DropReference(LoadSet* set)
{
    set->ReleaseReference();  // at zero: Destroy, then OnLoadSetDestroyed
}

void LoadSetManager::QueueForFinalization(LoadSet* set)
{
    set->m_finalizeNext = nullptr;
    if (m_finalizeTail != nullptr)
        m_finalizeTail->m_finalizeNext = set;
    else
        m_finalizeHead = set;
    m_finalizeTail = set;
    set->m_hasFinalizer = false;
    // Without a finaliser now, the set gets one on a later Update: it is
    // never freed before the render side has let go, and never stays.
    CreateFinalizer(set);
}

void LoadSetManager::CreateMissingFinalizers()
{
    for (LoadSet* set = m_finalizeHead; set != nullptr; set = set->m_finalizeNext) {
        if (!set->m_hasFinalizer && !CreateFinalizer(set))
            return;  // still no room; try again next step
    }
}

bool LoadSetManager::CreateFinalizer(LoadSet* set)
{
    LoadSetFinalizer* finalizer = NewResource<LoadSetFinalizer>(&set->m_mayGo);
    if (finalizer == nullptr)
        return false;
    set->m_hasFinalizer = true;
    ResourceSetupQueue::PushGraphicsSetup(finalizer);
    // The creator's reference: with the queue holding its own, the
    // finaliser lives until its set-up pass; with no queue it goes now.
    qmgl::CSafeResource::Release(finalizer);
    return true;
}

void LoadSetManager::DestroySet(LoadSet* set)
{
    void* memory = dynamic_cast<void*>(set);
    set->~LoadSet();
    if (qmgl::IMemoryAllocator* arena = get_loadset_allocator())
        arena->Free(memory);
}

LoadSet* FindLiveLoadSet(int32_t index)
{
    if (index < 0 || index >= kLoadSetCount)
        return nullptr;
    LoadSetManager* manager = LoadSetManager::GetInstance();
    return manager != nullptr ? manager->FindLoadSet(static_cast<uint32_t>(index), 0) : nullptr;
}

}  // namespace System
