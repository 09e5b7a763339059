// qmgl::CCollisionWorld: the unit in which collision objects meet. Game code
// makes a world through CCollisionSystem::CreateWorld, adds and removes
// objects, and per update runs Update (broad phase, pair listeners, pair
// tests on the job runners) and then DispatchEvents.
//
// The broad phase is the threaded one (collision_world_mt.h), or with
// `useTree` the tree one (collision_world_st.h); the tree reports pairs whose
// boxes touch on a face, the threaded one does not.
// The overlap and contact tests are injectable job functions; by default
// they run the shape-pair dispatch (TestOverlap, ComputeContact) on the
// record's two objects.
//
// Thread rules: add, remove, lookup and UpdateBroadPhase are serialised by
// the registry lock; Update, DispatchEvents and the listener lists by the
// step lock. Objects may be changed (and so queued) from any thread between
// steps, never while Update runs; adding or removing objects while Update
// runs on another thread is not supported.
#pragma once
#include <cstdint>

#include "qmgl/collision/world/collision_event_table.h"
#include "qmgl/collision/world/collision_job_runner.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/world/collision_world_mt.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CCollisionCallback;
class CCollisionController;
struct CCollisionRay;
struct S_COLLISION_HEIGHT_QUERY;
struct S_COLLISION_OVERLAP_QUERY;
struct S_COLLISION_RAY_HITS_QUERY;
struct S_COLLISION_SPHERE_SWEEP_QUERY;
struct S_COLLISION_RAY_QUERY;
class CCollisionObject;
class CCollisionSystem;
class CCollisionWorldST;
class CCriticalSectionObject;
class ICollisionExecutor;
class IMemoryAllocator;

struct S_COLLISION_WORLD_DESC {
    uint64_t capacity = 32;      // raised to the minimum count
    uint64_t growth = 0;         // 0: capacity
    uint64_t jobCapacity = 0;    // 0: capacity
    uint64_t jobGrowth = 0;      // 0: jobCapacity
    IMemoryAllocator* implementationAllocator = nullptr;  // null: the system's
    IMemoryAllocator* jobAllocator = nullptr;             // null: the system's
    uint64_t stripCount = 8;
    uint64_t stripCount2 = 4;
    uint32_t reserved1 = 3;
    uint32_t reserved2 = 3;
    uint32_t reserved3 = 0;
    uint32_t reserved4 = 0;
    uint8_t useTree = 0;
};

struct S_COLLISION_LISTENER {
    CCollisionCallback* callback = nullptr;
    uint32_t mode = 0;  // 0: both match, 1: either, 2: they differ
    uint16_t id = 0;
    uint16_t zero = 0;
    uint64_t mask = 0;  // 1 << (id mod 32)
};

// What a pair listener receives (through the callable's argument 0).
struct S_COLLISION_PAIR_QUERY {
    CCollisionObject* a;
    CCollisionObject* b;
    uint64_t reserved;
    int64_t kind;  // -1 undecided, 0 overlap test, 1 contact test
};

// A record of job runner 0 (80 bytes).
struct S_COLLISION_PAIR_JOB {
    CCollisionObject* a;
    CCollisionObject* b;
    uint64_t reserved;
    int64_t kind;
    Math::Vector4 pointA;
    Math::Vector4 pointB;
    uint8_t result;
    float normal[3];
};
static_assert(sizeof(S_COLLISION_PAIR_JOB) == 80, "runner 0 stride");

// Runner 1 records are 320 bytes: the objects, two input words, then the
// contact result the job fills (its has-contacts byte is the result).
constexpr uint64_t kCollisionExtendedJobStride = 320;

// The test kinds of a pair.
constexpr int64_t kPairKindUndecided = -1;
constexpr int64_t kPairKindOverlap = 0;
constexpr int64_t kPairKindContact = 1;

// The job functions of the pair tests; null restores the default.
void SetCollisionPairJobFunctions(CollisionJobFunction overlap, CollisionJobFunction contact);

class CCollisionWorld final : public CResource {
public:
    // Objects a world can hold: pair keys carry slots in 16 bits.
    static constexpr uint64_t kMaxObjects = 65536;
    // Storage for a listener callable copied while it runs.
    static constexpr uint64_t kCallableStorage = 64;

    static CCollisionWorld* Create(CCollisionSystem* system, uint64_t minimumCount,
                                   const S_COLLISION_WORLD_DESC* desc);
    void Destroy() override;

    bool AddObject(CCollisionObject* object);
    void RemoveObject(CCollisionObject* object);
    bool ContainsObject(CCollisionObject* object);
    // Stops at the first 0 answer.
    void ForEachObject(CCollisionCallback* callback);
    // Forward to the controller's Attach and Detach; null answers false.
    bool AttachController(CCollisionController* controller);
    bool DetachController(CCollisionController* controller);
    // The controller's two loops, under the registry lock in slot order: the
    // motion test asks every object for its time of impact and returns the
    // smallest fraction (1: the way is free); the contact loop lets the
    // controller gather its contacts with every object. `flags` is handed on.
    float RunControllerMotionTest(CCollisionController* controller, uint32_t flags);
    void RunControllerContacts(CCollisionController* controller, uint32_t flags);
    void QueueObject(CCollisionObject* object);
    void QueueObjectAt(uint64_t slot);
    void QueueAllObjects(uint8_t flag);
    void Clear();
    bool IsDirty() const { return m_dirty != 0; }
    bool HasPendingChanges() const { return IsDirty(); }
    bool IsThreaded() const { return m_threaded != nullptr; }
    bool IsTree() const { return m_tree != nullptr; }
    uint64_t GetCandidatePairCount() const;
    uint64_t GetObjectCount() const { return m_objects.count; }
    CCollisionObject* GetObject(uint64_t slot) const { return m_objects.objects[slot]; }
    const S_COLLISION_WORLD_DESC& GetSettings() const { return m_settings; }
    CCollisionWorldMT* GetThreaded() const { return m_threaded; }
    CCollisionWorldST* GetTree() const { return m_tree; }
    // Pairs the last step could not record (full lists, no scratch memory).
    uint64_t GetDroppedPairs() const { return m_droppedPairs; }

    // list 0: pair listeners, 1: contact listeners. An entry with the same
    // id is replaced. False only when the list cannot grow.
    bool AddListener(uint16_t id, uint32_t list, uint32_t mode, CCollisionCallback* callback);
    bool MergePairQuery(const S_COLLISION_PAIR_QUERY& query);

    // The game passes (true, true, true, true, false, null, null, 0, false).
    bool Update(bool runPairJobsParallel, bool runExtendedJobsParallel, bool stepParallel, bool resetJobs,
                bool filterPairsWithTasks, ICollisionExecutor* executor, const CCollisionAabb* regions,
                uint32_t regionCount, bool regionsOnly);
    bool UpdateBroadPhase(bool parallel, ICollisionExecutor* executor, const CCollisionAabb* regions,
                          uint32_t regionCount, bool regionsOnly);
    bool ProcessQueue(bool parallel, ICollisionExecutor* executor, const CCollisionAabb* regions,
                      uint32_t regionCount, bool regionsOnly)
    {
        return UpdateBroadPhase(parallel, executor, regions, regionCount, regionsOnly);
    }
    bool StepOnce(bool parallel, ICollisionExecutor* executor, const CCollisionAabb* regions, uint32_t regionCount,
                  bool regionsOnly)
    {
        return UpdateBroadPhase(parallel, executor, regions, regionCount, regionsOnly);
    }

    // Queries (collision_world_queries.h) on the state of the last step;
    // a world without the threaded broad phase finds nothing.
    CCollisionObject* CastRay(S_COLLISION_RAY_QUERY* query);
    // Mask 0, mode 1, no callback; the hit's point and normal copied out.
    CCollisionObject* CastRayTo(Math::Vector4* hitPoint, Math::Vector4* hitNormal, const CCollisionRay& ray,
                                float maxDistance);
    void CastRayHits(S_COLLISION_RAY_HITS_QUERY* query);
    void SweepSphere(S_COLLISION_SPHERE_SWEEP_QUERY* query);
    void GatherSweep(S_COLLISION_SPHERE_SWEEP_QUERY* query) { SweepSphere(query); }
    // The point of the object's shape nearest p (w taken as 0) into out,
    // w 1; returns out.
    Math::Vector4* ClosestPointOnObject(Math::Vector4* out, const CCollisionObject& object,
                                        const Math::Vector4& p) const;
    uint64_t OverlapObject(S_COLLISION_OVERLAP_QUERY* query);
    uint64_t OverlapObjectOf(CCollisionObject* object, uint64_t maxResults, CCollisionObject** results);
    // The y of the nearest hit straight down from top to bottom, or
    // kNoGroundHeight (also at once when top - bottom is not above 0).
    float GetGroundHeight(const S_COLLISION_HEIGHT_QUERY& query);
    float GetGroundHeightAt(float x, float z, uint64_t mask, float bottom, float top, uint64_t hint);
    // Bytes of caller memory a query hint points to (two bitsets).
    uint64_t GetQueryHintSize() const;

    // One step of a temporary broad phase over this world's objects (with
    // `option` stored in its option word), no executor and no regions; the
    // world's own broad phase is not touched. False when memory runs out.
    bool RunScratchStep(bool parallel, uint64_t option);
    // Reports the step's touching pairs: to the event-handler groups that
    // concern them, then those no group claims to the contact listeners.
    // With useTasks and an executor, contact listeners with id 0 run on
    // tasks, each on its own copy. False when the pair jobs have not
    // finished, or when called from an event handler of this world.
    bool DispatchEvents(bool useTasks, ICollisionExecutor* executor);
    // The groups only, for runner 1's records; no contact listeners.
    bool DispatchExtendedEvents();

    // --- Event-handler groups (collision_event_table.h). Refused (false,
    // -1) when called from an event handler of this world, except the
    // removal of a group, which is deferred to the end of the dispatch. ---
    int64_t AddEventHandler(const S_COLLISION_EVENT_DESC& desc, ICollisionEventHandler* handler)
    {
        return m_events.AddEventHandler(desc, handler);
    }
    bool RemoveEventHandler(uint64_t group) { return m_events.RemoveEventHandler(group); }
    bool IsEventGroupInstalled(uint64_t group) { return m_events.IsEventGroupInstalled(group); }
    bool AddPairEventMember(uint64_t group, CCollisionObject* object, uint32_t side)
    {
        return m_events.AddPairEventMember(group, object, side);
    }
    bool AddPartyEventMember(uint64_t group, CCollisionObject* object)
    {
        return m_events.AddPartyEventMember(group, object);
    }
    bool AddExclusiveEventMember(uint64_t group, CCollisionObject* object)
    {
        return m_events.AddExclusiveEventMember(group, object);
    }
    // Joins every object of the world whose category is `category`.
    bool AddPairEventCategory(uint64_t group, uint32_t category, uint32_t side);
    bool AddPartyEventCategory(uint64_t group, uint32_t category);
    bool AddExclusiveEventCategory(uint64_t group, uint32_t category);
    bool RemoveEventCategory(uint64_t group, uint32_t category) { return m_events.RemoveEventCategory(group, category); }
    bool RemovePartyEventCategory(uint64_t group, uint32_t category) { return RemoveEventCategory(group, category); }
    bool RemoveObjectFromEventGroup(uint64_t group, CCollisionObject* object)
    {
        return m_events.RemoveObjectFromEventGroup(group, object);
    }
    bool JoinEventGroups(CCollisionObject* object) { return m_events.JoinEventGroups(object); }
    bool LeaveEventGroups(CCollisionObject* object) { return m_events.LeaveEventGroups(object); }
    CCollisionEventTable& GetEventTable() { return m_events; }

    bool QueuePairTest(const S_COLLISION_PAIR_QUERY& pair);
    bool QueueExtendedTest(const void* record, CollisionJobFunction function);
    bool PostPairJob(const void* record, CollisionJobFunction function);
    bool PostExtendedJob(const void* record, CollisionJobFunction function);
    bool RunPairJobs(ICollisionExecutor* executor);
    bool RunExtendedJobs(ICollisionExecutor* executor);
    // The next finished record of runner 0 or 1 and its contact data.
    bool NextUnclaimedPairJob(void** contactData, void** record);
    bool NextUnclaimedExtendedJob(void** contactData, void** record);

    // Whether a listener's filter takes the pair (A, B).
    static bool ListenerApplies(const S_COLLISION_LISTENER& listener, const CCollisionObject* a,
                                const CCollisionObject* b);

    CCollisionJobRunner& GetRunner(uint32_t n) { return n == 0 ? m_pairJobs : m_extendedJobs; }
    void ResetJobs(uint32_t n) { GetRunner(n).ResetCount(); }
    uint64_t GetJobCount(uint32_t n) { return GetRunner(n).GetCount(); }
    bool AreJobsDone(uint32_t n) { return GetRunner(n).IsDone(); }
    void BeginJobIteration(uint32_t n) { GetRunner(n).ResetCursor(); }
    void RunJobsSerial(uint32_t n) { GetRunner(n).RunSerial(); }

private:
    struct S_LISTENER_LIST {
        uint64_t reserved = 0;
        uint64_t count = 0;
        uint64_t capacity = 0;
        S_COLLISION_LISTENER* entries = nullptr;
    };

    CCollisionWorld(CCollisionSystem* system, const S_COLLISION_WORLD_DESC& settings);
    ~CCollisionWorld() override;
    bool Initialize();
    bool SetListener(S_LISTENER_LIST* list, const S_COLLISION_LISTENER& entry);
    void DetachAll();
    bool RunRunner(CCollisionJobRunner* runner, bool parallel, ICollisionExecutor* executor);
    // False only when the listener pre-pass finds no memory.
    bool QueuePairs(ICollisionExecutor* executor, bool filterWithTasks, bool* queuedAll);
    bool FilterPairsWithTasks(ICollisionExecutor* executor, uint64_t pairCount, bool* queuedAll);
    // Runs the pair listeners (all, or those with or without id 0) on the
    // current pair; false when one refused it.
    bool EvaluateListeners(int selection, bool accepted);
    bool QueueCurrentPair(bool accepted);
    // An event handler of this world calling a step operation would wait
    // for ever on the step lock its own dispatch holds: refused instead.
    bool RefusedInsideDispatch() const;
    // One step of whichever broad phase the world has.
    bool StepBroadPhase(bool parallel, ICollisionExecutor* executor, const CCollisionAabb* regions,
                        uint32_t regionCount, bool regionsOnly);
    // The last step's candidate pairs, k < GetCandidatePairCount().
    void CandidatePair(uint64_t k, CCollisionObject** a, CCollisionObject** b) const;

    CCollisionSystem* m_system;
    IMemoryAllocator* m_primary = nullptr;
    IMemoryAllocator* m_secondary = nullptr;
    CCollisionWorldMT* m_threaded = nullptr;
    CCollisionWorldST* m_tree = nullptr;  // instead of m_threaded with useTree
    CCriticalSectionObject* m_registryLock = nullptr;
    S_COLLISION_OBJECT_VECTOR m_objects;
    CCollisionSpinLock m_stepLock;
    CCollisionJobRunner m_pairJobs;
    CCollisionJobRunner m_extendedJobs;
    S_LISTENER_LIST m_pairListeners;
    S_LISTENER_LIST m_contactListeners;
    S_COLLISION_WORLD_DESC m_settings;
    S_COLLISION_PAIR_QUERY m_currentPair{nullptr, nullptr, 0, kPairKindUndecided};
    CCollisionSpinLock m_objectLock;
    CCollisionEventTable m_events;  // its lock is taken after the step lock
    uint8_t m_dirty = 1;
    uint64_t m_droppedPairs = 0;
};

}  // namespace qmgl
