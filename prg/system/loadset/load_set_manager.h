// System::LoadSetManager: where load sets come into being, are shared, are
// advanced each update step, are released and are finally destroyed.
//
// A live set is filed under key = index | instance << 16. Load loads the
// parent first (one more reference on every ancestor), then answers the
// live set of the key with one more reference, or makes it through the
// factory of the index. Release drops one reference of the set and of each
// ancestor; at zero the set drops its resources, leaves the map and waits in
// the finalisation queue until a finaliser, queued on the render side of the
// resource setup queue behind every graphics set-up before it, has passed
// its set-up and destruction passes there. Update destroys at most one such
// set per call.
//
// Thread rules: every operation runs on the update thread; the map, the
// queue and the sets' counts are not locked. Only the sets' may-go flags
// are written from the render thread (atomic).
#pragma once
#include <cstdint>
#include <map>

#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"
#include "system/loadset/load_set_factory.h"

class LoadSet;

namespace qmgl {
class IMemoryAllocator;
}

namespace System {

class LoadSetManager {
public:
    // Built on first use (update thread); destroyed at shutdown.
    static LoadSetManager* GetInstance();

    LoadSetManager() = default;
    // Frees the manager's own storage; destroys no load set.
    ~LoadSetManager() = default;
    LoadSetManager(const LoadSetManager&) = delete;
    LoadSetManager& operator=(const LoadSetManager&) = delete;

    // The creation functions, kLoadSetCount entries indexed by load-set
    // index (null: none installed, and Load makes nothing). The table must
    // outlive its use.
    void SetFactoryTable(const LoadSetFactory* table) { m_factories = table; }

    // The live set of (index, instance), made when absent; null for an index
    // outside 0 to 943, when the set cannot be made or filed, or when the
    // factory makes a set of another index (such a set is unwound and
    // finalised like a released one). The parent keeps the
    // reference this call gave it even then: the caller's Release of the
    // same index drops it again.
    LoadSet* Load(int32_t index, qmgl::IMemoryAllocator* allocator, uint32_t instance);
    // Drops one reference of the set and of each of its ancestors.
    void Release(int32_t index, uint32_t instance);
    // The live set of the key, or null; takes no reference.
    LoadSet* FindLoadSet(uint32_t index, uint32_t instance) const;
    // True when neither a live set nor a set waiting to be finalised has
    // that index and instance.
    bool IsReleased(uint32_t index, uint32_t instance) const;
    // Once per update step.
    void Update();
    // From LoadSet::Destroy, when a set's count reached zero.
    void OnLoadSetDestroyed(LoadSet* set);
    // Quit path: cancels every set that is not ready and drops one
    // reference of each. Ready sets are left alone.
    void AbortPendingLoads();
    // Teardown: empties the id helper's maps and destroys every live set at
    // once. Sets waiting to be finalised stay where they are.
    void ReleaseAll();

    // Diagnostics and tests.
    int32_t GetLiveCount() const { return static_cast<int32_t>(m_live.size()); }
    int32_t GetFinalizingCount() const;

private:
    using LiveMap = std::map<uint32_t, LoadSet*, std::less<uint32_t>,
                             arena_allocator<std::pair<const uint32_t, LoadSet*>, get_game_allocator>>;

    LoadSet* LoadAtDepth(int32_t index, qmgl::IMemoryAllocator* allocator, uint32_t instance,
                         int32_t depth);
    // Drops one reference of a live set; at zero it is destroyed.
    void DropReference(LoadSet* set);
    // Queues a set whose resources are gone for finalisation.
    void QueueForFinalization(LoadSet* set);
    // Gives every queued set that still lacks one its finaliser.
    void CreateMissingFinalizers();
    bool CreateFinalizer(LoadSet* set);
    static void DestroySet(LoadSet* set);

    LiveMap m_live;
    // Sets waiting for their may-go flag, oldest first, linked through the
    // sets themselves so that queueing never allocates.
    LoadSet* m_finalizeHead = nullptr;
    LoadSet* m_finalizeTail = nullptr;
    const LoadSetFactory* m_factories = nullptr;
};

// The live set of `index` under instance 0, or null (also without a
// manager or for an index outside the table).
LoadSet* FindLiveLoadSet(int32_t index);

}  // namespace System
