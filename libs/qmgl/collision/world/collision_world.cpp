#include "qmgl/collision/world/collision_world.h"

#include <atomic>
#include <cstring>
#include <new>

#include "qmgl/collision/collision_controller.h"
#include "qmgl/collision/collision_memory.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world_st.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/thread_object.h"

namespace qmgl {
namespace {

// Objects of a pair entry: the larger slot in the low 16 bits.
constexpr uint32_t kSlotMask = 0xFFFF;
constexpr uint32_t kSlotShift = 16;
// Listener lists grow by this many entries.
constexpr uint64_t kListenerGrowth = 4;
// World objects are aligned for the implementation's vector fields.
constexpr uint64_t kWorldAlignment = 128;

// The default pair tests: the shape-pair dispatch on the record's objects.
void OverlapJob(void* record)
{
    auto* job = static_cast<S_COLLISION_PAIR_JOB*>(record);
    job->result = collision::TestOverlap(*job->a, *job->b) ? 1 : 0;
}

void ContactJob(void* record)
{
    auto* job = static_cast<S_COLLISION_PAIR_JOB*>(record);
    Math::Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    job->result = collision::ComputeContact(&job->pointA, &job->pointB, *job->a, *job->b, &normal) ? 1 : 0;
    job->normal[0] = job->result != 0 ? normal.x : 0.0f;
    job->normal[1] = job->result != 0 ? normal.y : 0.0f;
    job->normal[2] = job->result != 0 ? normal.z : 0.0f;
}

std::atomic<CollisionJobFunction> g_overlapJob{&OverlapJob};
std::atomic<CollisionJobFunction> g_contactJob{&ContactJob};

class CRegistryScope {
public:
    explicit CRegistryScope(CCriticalSectionObject* lock) : m_lock(lock) { m_lock->Enter(); }
    ~CRegistryScope() { m_lock->Leave(); }

private:
    CCriticalSectionObject* m_lock;
};

// Invokes a listener on a private copy with the query bound to argument 0,
// so that listeners shared between worlds and threads are never written.
bool InvokeWithQuery(const CCollisionCallback* callback, void* query)
{
    alignas(16) uint8_t storage[CCollisionWorld::kCallableStorage];
    CCollisionCallback* copy = callback->CopyTo(storage);
    uint64_t size = 0;
    if (void* slot = copy->GetArgumentSlot(0, &size); slot != nullptr && size >= sizeof(void*))
        std::memcpy(slot, &query, sizeof(void*));
    const bool answer = copy->Invoke(nullptr, nullptr, nullptr) != 0;
    copy->~CCollisionCallback();
    return answer;
}

// Which pair listeners a pass runs.
constexpr int kAllListeners = 0;
constexpr int kListenersWithIdZero = 1;
constexpr int kListenersWithOtherIds = 2;
// The listener pre-pass splits its pairs over at most this many tasks.
constexpr uint64_t kMaxFilterTasks = 12;

// One pair of the listener pre-pass.
struct S_PAIR_FILTER_RECORD {
    CCollisionObject* a;
    CCollisionObject* b;
    int64_t kind;
    uint64_t accepted;
    uint64_t reserved;
};

// Runs the id-0 pair listeners over a range of records; each listener is
// invoked on a task-local copy, so tasks share nothing but the records'
// own fields.
class CPairFilterTask final : public CCollisionTask {
public:
    CPairFilterTask(const S_COLLISION_LISTENER* listeners, uint64_t listenerCount, S_PAIR_FILTER_RECORD* records,
                    uint64_t count)
        : m_listeners(listeners), m_listenerCount(listenerCount), m_records(records), m_count(count)
    {
    }
    void Run() override
    {
        for (uint64_t i = 0; i < m_count; ++i) {
            S_PAIR_FILTER_RECORD& r = m_records[i];
            for (uint64_t l = 0; l < m_listenerCount; ++l) {
                const S_COLLISION_LISTENER& listener = m_listeners[l];
                if (listener.id != 0 || !CCollisionWorld::ListenerApplies(listener, r.a, r.b))
                    continue;
                S_COLLISION_PAIR_QUERY query{r.a, r.b, 0, kPairKindUndecided};
                if (!InvokeWithQuery(listener.callback, &query)) {
                    r.accepted = 0;
                    if (query.kind != kPairKindUndecided)
                        r.kind = query.kind;
                }
            }
        }
    }

private:
    const S_COLLISION_LISTENER* m_listeners;
    uint64_t m_listenerCount;
    S_PAIR_FILTER_RECORD* m_records;
    uint64_t m_count;
};

}  // namespace

void SetCollisionPairJobFunctions(CollisionJobFunction overlap, CollisionJobFunction contact)
{
    g_overlapJob.store(overlap != nullptr ? overlap : &OverlapJob);
    g_contactJob.store(contact != nullptr ? contact : &ContactJob);
}

CCollisionWorld::CCollisionWorld(CCollisionSystem* system, const S_COLLISION_WORLD_DESC& settings)
    : m_system(system), m_settings(settings), m_events(system)
{
    m_pairJobs.Construct();
    m_extendedJobs.Construct();
}

CCollisionWorld* CCollisionWorld::Create(CCollisionSystem* system, uint64_t minimumCount,
                                         const S_COLLISION_WORLD_DESC* desc)
{
    S_COLLISION_WORLD_DESC settings = desc != nullptr ? *desc : S_COLLISION_WORLD_DESC{};
    if (settings.capacity < minimumCount)
        settings.capacity = minimumCount;
    if (settings.growth == 0)
        settings.growth = settings.capacity;
    if (settings.jobCapacity == 0)
        settings.jobCapacity = settings.capacity;
    if (settings.jobGrowth == 0)
        settings.jobGrowth = settings.jobCapacity;
    // Zero settings would leave arrays that can never grow.
    for (uint64_t* value : {&settings.capacity, &settings.growth, &settings.jobCapacity, &settings.jobGrowth}) {
        if (*value == 0)
            *value = 1;
    }
    if (settings.implementationAllocator == nullptr)
        settings.implementationAllocator = system->GetAllocator();
    if (settings.jobAllocator == nullptr)
        settings.jobAllocator = system->GetAllocator();
    void* memory = system->GetAllocator()->AllocateAligned(sizeof(CCollisionWorld), kWorldAlignment,
                                                           &kCollisionSystemTag);
    if (memory == nullptr)
        return nullptr;
    auto* world = ::new (memory) CCollisionWorld(system, settings);
    world->SetReferenceCount(1);
    if (!world->Initialize()) {
        world->ReleaseReference();
        return nullptr;
    }
    return world;
}

bool CCollisionWorld::Initialize()
{
    if (!m_system->GrowPointerArray(reinterpret_cast<void***>(&m_objects.objects), &m_objects.capacity,
                                    m_settings.capacity))
        return false;
    m_pairJobs.Initialize(m_settings.jobAllocator, m_system->GetSecondaryAllocator());
    m_extendedJobs.Initialize(m_settings.jobAllocator, m_system->GetSecondaryAllocator());
    m_pairJobs.SetStride(sizeof(S_COLLISION_PAIR_JOB));
    m_extendedJobs.SetStride(kCollisionExtendedJobStride);
    if (!AddListener(0, 0, 1, CCollisionFunctionCallable::AcceptAll()))
        return false;
    if (m_settings.useTree != 0) {
        void* memory = m_system->GetAllocator()->AllocateAligned(sizeof(CCollisionWorldST), kWorldAlignment,
                                                                 &kCollisionSystemTag);
        if (memory == nullptr)
            return false;
        m_tree = ::new (memory) CCollisionWorldST(m_settings.implementationAllocator, m_system->GetSecondaryAllocator(),
                                                  &m_objects, m_settings.growth);
        if (!m_tree->Reserve(m_settings.capacity)) {
            m_tree->~CCollisionWorldST();
            m_system->GetAllocator()->Free(memory);
            m_tree = nullptr;
            return false;
        }
    } else {
        void* memory = m_system->GetAllocator()->AllocateAligned(sizeof(CCollisionWorldMT), kWorldAlignment,
                                                                 &kCollisionSystemTag);
        if (memory == nullptr)
            return false;
        m_threaded = ::new (memory) CCollisionWorldMT(m_system, m_settings.implementationAllocator,
                                                      m_system->GetSecondaryAllocator(), &m_objects, m_settings.growth);
        m_threaded->SetStripCounts(m_settings.stripCount, m_settings.stripCount2);
        if (!m_threaded->Reserve(m_settings.capacity)) {
            m_threaded->~CCollisionWorldMT();
            m_system->GetAllocator()->Free(memory);
            m_threaded = nullptr;
            return false;
        }
    }
    CEngineContext* context = GetEngineContext();
    m_registryLock = context != nullptr ? context->CreateCriticalSection() : nullptr;
    if (m_registryLock == nullptr)
        return false;
    m_primary = m_system->GetAllocator();
    m_secondary = m_system->GetSecondaryAllocator();
    return true;
}

void CCollisionWorld::DetachAll()
{
    for (uint64_t i = 0; i < m_objects.count; ++i) {
        CCollisionObject* object = m_objects.objects[i];
        object->world = nullptr;
        object->worldIndex = -1;
        object->ReleaseReference();
    }
    m_objects.count = 0;
    if (m_threaded != nullptr)
        m_threaded->Reset();
    if (m_tree != nullptr)
        m_tree->Reset();
    m_dirty = 1;
    m_pairJobs.ResetCount();
    m_extendedJobs.ResetCount();
}

CCollisionWorld::~CCollisionWorld()
{
    if (m_registryLock != nullptr) {
        CRegistryScope scope(m_registryLock);
        DetachAll();
    } else {
        DetachAll();
    }
    if (m_threaded != nullptr) {
        m_threaded->~CCollisionWorldMT();
        m_system->GetAllocator()->Free(m_threaded);
    }
    if (m_tree != nullptr) {
        m_tree->~CCollisionWorldST();
        m_system->GetAllocator()->Free(m_tree);
    }
    m_system->Free(m_objects.objects);
    if (m_registryLock != nullptr)
        CSafeResource::Release(m_registryLock);
    m_system->RemoveWorld(this);
    m_system->Free(m_pairListeners.entries);
    m_system->Free(m_contactListeners.entries);
    m_extendedJobs.Release();
    m_pairJobs.Release();
}

void CCollisionWorld::Destroy()
{
    IMemoryAllocator* allocator = m_system->GetAllocator();
    this->~CCollisionWorld();
    allocator->Free(this);
}

bool CCollisionWorld::AddObject(CCollisionObject* object)
{
    if (object == nullptr)
        return false;
    CRegistryScope scope(m_registryLock);
    // Add and remove keep `world` in step with the array, so an object of
    // this world names it and no search is needed.
    if (object->world == this)
        return false;
    // Slot keys are 16 bits: one more object would alias another's slot.
    if (m_objects.count >= kMaxObjects)
        return false;
    if (m_objects.count == m_objects.capacity) {
        const uint64_t old = m_objects.capacity;
        if (!m_system->GrowPointerArray(reinterpret_cast<void***>(&m_objects.objects), &m_objects.capacity,
                                        old + m_settings.growth))
            return false;
        if (m_tree != nullptr ? !m_tree->Reserve(m_objects.capacity) : !m_threaded->Reserve(m_objects.capacity)) {
            m_objects.capacity = old;
            return false;
        }
    }
    CCollisionSpinLockScope objectScope(&m_objectLock);
    m_objects.objects[m_objects.count++] = object;
    object->AddReference();
    object->world = this;
    object->worldIndex = static_cast<int64_t>(m_objects.count - 1);
    uint64_t hole;
    if (m_tree != nullptr) {
        // The tree reads the queued flags themselves.
    } else if (m_threaded->TakeQueueHole(&hole)) {
        m_threaded->QueueObjectAt(object, hole);
    } else {
        m_threaded->QueueObject(object);
    }
    object->queued = 1;
    m_dirty = 1;
    return true;
}

void CCollisionWorld::RemoveObject(CCollisionObject* object)
{
    CRegistryScope scope(m_registryLock);
    uint64_t slot = m_objects.count;
    for (uint64_t i = 0; i < m_objects.count; ++i) {
        if (m_objects.objects[i] == object) {
            slot = i;
            break;
        }
    }
    if (slot == m_objects.count)
        return;
    {
        CCollisionSpinLockScope objectScope(&m_objectLock);
        const uint64_t last = m_objects.count - 1;
        if (m_tree != nullptr)
            m_tree->RemoveSlot(slot, last);
        else
            m_threaded->RemoveSlot(object, slot, last);
        m_objects.objects[slot] = m_objects.objects[last];
        m_objects.objects[slot]->worldIndex = static_cast<int64_t>(slot);
        --m_objects.count;
        object->world = nullptr;
        object->worldIndex = -1;
        object->queued = 1;
        m_dirty = 1;
    }
    object->ReleaseReference();
}

bool CCollisionWorld::ContainsObject(CCollisionObject* object)
{
    CRegistryScope scope(m_registryLock);
    for (uint64_t i = 0; i < m_objects.count; ++i) {
        if (m_objects.objects[i] == object)
            return true;
    }
    return false;
}

void CCollisionWorld::ForEachObject(CCollisionCallback* callback)
{
    CRegistryScope scope(m_registryLock);
    for (uint64_t i = 0; i < m_objects.count; ++i) {
        if (callback->Invoke(m_objects.objects[i], nullptr, nullptr) == 0)
            break;
    }
}

bool CCollisionWorld::AttachController(CCollisionController* controller)
{
    return controller != nullptr && controller->Attach(this);
}

float CCollisionWorld::RunControllerMotionTest(CCollisionController* controller, uint32_t flags)
{
    float nearest = 1.0f;
    CRegistryScope scope(m_registryLock);
    for (uint64_t i = 0; i < m_objects.count; ++i) {
        float fraction = 1.0f;
        controller->ComputeTimeOfImpact(&fraction, m_objects.objects[i], flags);
        if (fraction < nearest)
            nearest = fraction;
    }
    return nearest;
}

void CCollisionWorld::RunControllerContacts(CCollisionController* controller, uint32_t flags)
{
    CRegistryScope scope(m_registryLock);
    for (uint64_t i = 0; i < m_objects.count; ++i)
        controller->CollectContacts(m_objects.objects[i], flags);
}

bool CCollisionWorld::DetachController(CCollisionController* controller)
{
    if (controller == nullptr)
        return false;
    controller->Detach(this);
    return true;
}

void CCollisionWorld::QueueObject(CCollisionObject* object)
{
    if (m_threaded != nullptr)
        m_threaded->QueueObject(object);
}

void CCollisionWorld::QueueObjectAt(uint64_t slot)
{
    if (slot >= m_objects.count)
        return;
    if (m_threaded != nullptr)
        m_threaded->QueueObject(m_objects.objects[slot]);
    else
        m_objects.objects[slot]->queued = 1;
}

uint64_t CCollisionWorld::GetCandidatePairCount() const
{
    return m_tree != nullptr ? m_tree->GetPairCount() : m_threaded->CountPairs();
}

void CCollisionWorld::CandidatePair(uint64_t k, CCollisionObject** a, CCollisionObject** b) const
{
    if (m_tree != nullptr) {
        const uint32_t key = m_tree->GetPairs()[k];
        *a = m_objects.objects[key >> kSlotShift];
        *b = m_objects.objects[key & kSlotMask];
        return;
    }
    for (uint32_t f = 0; f < kZoneCombinations; ++f) {
        const S_COLLISION_LIST<uint32_t>& list = m_threaded->GetPairList(f);
        if (k < list.count) {
            const uint32_t entry = list.storage[k];
            *a = m_objects.objects[entry & kSlotMask];
            *b = m_objects.objects[entry >> kSlotShift];
            return;
        }
        k -= list.count;
    }
    *a = nullptr;
    *b = nullptr;
}

bool CCollisionWorld::StepBroadPhase(bool parallel, ICollisionExecutor* executor, const CCollisionAabb* regions,
                                     uint32_t regionCount, bool regionsOnly)
{
    if (m_tree != nullptr) {
        m_tree->SetParallel(parallel);
        const bool stepped = m_tree->Step(regions, regionCount, regionsOnly, executor);
        if (stepped)
            m_tree->ClearQueuedFlags();
        return stepped;
    }
    m_threaded->SetParallel(parallel);
    return m_threaded->Step(executor, regions, regionCount);
}

void CCollisionWorld::QueueAllObjects(uint8_t flag)
{
    for (uint64_t i = 0; i < m_objects.count; ++i)
        m_objects.objects[i]->SetQueued(flag);
}

void CCollisionWorld::Clear()
{
    m_events.RemoveAll();
    CRegistryScope scope(m_registryLock);
    DetachAll();
}

bool CCollisionWorld::SetListener(S_LISTENER_LIST* list, const S_COLLISION_LISTENER& entry)
{
    for (uint64_t i = 0; i < list->count; ++i) {
        if (list->entries[i].id == entry.id) {
            list->entries[i] = entry;
            return true;
        }
    }
    if (list->count == list->capacity) {
        const uint64_t capacity = list->capacity + kListenerGrowth;
        void* grown = m_system->Realloc(list->entries, capacity * sizeof(S_COLLISION_LISTENER));
        if (grown == nullptr)
            return false;
        list->entries = static_cast<S_COLLISION_LISTENER*>(grown);
        list->capacity = capacity;
    }
    list->entries[list->count++] = entry;
    return true;
}

bool CCollisionWorld::AddListener(uint16_t id, uint32_t list, uint32_t mode, CCollisionCallback* callback)
{
    S_COLLISION_LISTENER entry;
    entry.callback = callback;
    entry.mode = mode;
    entry.id = id;
    entry.mask = uint64_t{1} << (id % 32);
    if (RefusedInsideDispatch())
        return false;
    CCollisionSpinLockScope scope(&m_stepLock);
    return SetListener(list == 0 ? &m_pairListeners : &m_contactListeners, entry);
}

bool CCollisionWorld::MergePairQuery(const S_COLLISION_PAIR_QUERY& query)
{
    if (m_currentPair.kind == kPairKindUndecided || (m_currentPair.kind == 0 && query.kind == 1) ||
        query.kind == 3)
        m_currentPair = query;
    return true;
}

bool CCollisionWorld::ListenerApplies(const S_COLLISION_LISTENER& listener, const CCollisionObject* a,
                                      const CCollisionObject* b)
{
    const uint64_t ma = a->listenerMask & listener.mask;
    const uint64_t mb = b->listenerMask & listener.mask;
    switch (listener.mode) {
    case 0:
        return ma != 0 && mb != 0;
    case 1:
        return ma != 0 || mb != 0;
    case 2:
        return ma != mb;
    default:
        return false;
    }
}

bool CCollisionWorld::PostPairJob(const void* record, CollisionJobFunction function)
{
    const auto* job = static_cast<const S_COLLISION_PAIR_JOB*>(record);
    S_COLLISION_JOB_DESC desc;
    desc.record = record;
    desc.function = function;
    desc.typeA = job->a->shapeType;
    desc.typeB = job->b->shapeType;
    desc.initialCapacity = m_settings.jobCapacity;
    desc.growth = m_settings.jobGrowth;
    return m_pairJobs.Append(desc, 1.0f);
}

bool CCollisionWorld::PostExtendedJob(const void* record, CollisionJobFunction function)
{
    const auto* objects = static_cast<CCollisionObject* const*>(record);
    S_COLLISION_JOB_DESC desc;
    desc.record = record;
    desc.function = function;
    desc.typeA = objects[0] != nullptr ? objects[0]->shapeType : 0;
    desc.typeB = objects[1] != nullptr ? objects[1]->shapeType : 0;
    desc.initialCapacity = m_settings.jobCapacity;
    desc.growth = m_settings.jobGrowth;
    return m_extendedJobs.Append(desc, 1.0f);
}

bool CCollisionWorld::QueuePairTest(const S_COLLISION_PAIR_QUERY& pair)
{
    if (pair.kind != kPairKindOverlap && pair.kind != kPairKindContact)
        return false;
    S_COLLISION_PAIR_JOB job{};
    job.a = pair.a;
    job.b = pair.b;
    job.reserved = pair.reserved;
    job.kind = pair.kind;
    return PostPairJob(&job, pair.kind == kPairKindOverlap ? g_overlapJob.load() : g_contactJob.load());
}

bool CCollisionWorld::QueueExtendedTest(const void* record, CollisionJobFunction function)
{
    return PostExtendedJob(record, function);
}

bool CCollisionWorld::RunRunner(CCollisionJobRunner* runner, bool parallel, ICollisionExecutor* executor)
{
    bool result;
    if (!m_system->IsParallel() || !parallel) {
        runner->RunSerial();
        result = true;
    } else if (executor != nullptr) {
        result = runner->RunOnExecutor(executor);
    } else {
        result = runner->Run();
    }
    runner->ResetCursor();
    return result;
}

bool CCollisionWorld::RunPairJobs(ICollisionExecutor* executor)
{
    return RunRunner(&m_pairJobs, true, executor);
}

bool CCollisionWorld::RunExtendedJobs(ICollisionExecutor* executor)
{
    return RunRunner(&m_extendedJobs, true, executor);
}

bool CCollisionWorld::EvaluateListeners(int selection, bool accepted)
{
    CCollisionObject* a = m_currentPair.a;
    CCollisionObject* b = m_currentPair.b;
    for (uint64_t l = 0; l < m_pairListeners.count; ++l) {
        const S_COLLISION_LISTENER& listener = m_pairListeners.entries[l];
        if ((selection == kListenersWithIdZero && listener.id != 0) ||
            (selection == kListenersWithOtherIds && listener.id == 0) || !ListenerApplies(listener, a, b))
            continue;
        S_COLLISION_PAIR_QUERY query{a, b, 0, kPairKindUndecided};
        if (!InvokeWithQuery(listener.callback, &query)) {
            accepted = false;
            if (query.kind != kPairKindUndecided)
                m_currentPair.kind = query.kind;
        }
    }
    return accepted;
}

bool CCollisionWorld::QueueCurrentPair(bool accepted)
{
    if (!accepted && m_currentPair.kind == kPairKindUndecided)
        return true;
    if (m_currentPair.kind == kPairKindUndecided)
        m_currentPair.kind = kPairKindContact;
    return QueuePairTest(m_currentPair);
}

bool CCollisionWorld::QueuePairs(ICollisionExecutor* executor, bool filterWithTasks, bool* queuedAll)
{
    const uint64_t pairCount = GetCandidatePairCount();
    if (filterWithTasks && executor != nullptr && pairCount != 0)
        return FilterPairsWithTasks(executor, pairCount, queuedAll);
    for (uint64_t k = 0; k < pairCount; ++k) {
        CCollisionObject* a = nullptr;
        CCollisionObject* b = nullptr;
        CandidatePair(k, &a, &b);
        m_currentPair = S_COLLISION_PAIR_QUERY{a, b, m_currentPair.reserved, kPairKindUndecided};
        const bool accepted = EvaluateListeners(kAllListeners, true);
        *queuedAll = QueueCurrentPair(accepted) && *queuedAll;
    }
    return true;
}

bool CCollisionWorld::FilterPairsWithTasks(ICollisionExecutor* executor, uint64_t pairCount, bool* queuedAll)
{
    auto* records = static_cast<S_PAIR_FILTER_RECORD*>(
        m_primary->AllocateAligned(pairCount * sizeof(S_PAIR_FILTER_RECORD), 16, &kCollisionSystemTag));
    const uint64_t taskCount = pairCount < kMaxFilterTasks ? pairCount : kMaxFilterTasks;
    auto* tasks = static_cast<CPairFilterTask*>(
        m_primary->AllocateAligned(taskCount * sizeof(CPairFilterTask), 16, &kCollisionSystemTag));
    if (records == nullptr || tasks == nullptr) {
        m_primary->Free(records);
        m_primary->Free(tasks);
        return false;
    }
    for (uint64_t n = 0; n < pairCount; ++n) {
        CCollisionObject* a = nullptr;
        CCollisionObject* b = nullptr;
        CandidatePair(n, &a, &b);
        records[n] = S_PAIR_FILTER_RECORD{a, b, kPairKindUndecided, 1, 0};
    }
    // n / tasks records each, the first n % tasks taking one more.
    const uint64_t share = pairCount / taskCount;
    const uint64_t extra = pairCount % taskCount;
    executor->Begin(static_cast<uint32_t>(taskCount));
    uint64_t first = 0;
    for (uint64_t t = 0; t < taskCount; ++t) {
        const uint64_t size = share + (t < extra ? 1 : 0);
        ::new (&tasks[t]) CPairFilterTask(m_pairListeners.entries, m_pairListeners.count, records + first, size);
        executor->Submit(&tasks[t]);
        first += size;
    }
    executor->Wait();
    for (uint64_t t = 0; t < taskCount; ++t)
        tasks[t].~CPairFilterTask();
    for (uint64_t i = 0; i < pairCount; ++i) {
        const S_PAIR_FILTER_RECORD& r = records[i];
        m_currentPair = S_COLLISION_PAIR_QUERY{r.a, r.b, r.reserved, r.kind};
        const bool accepted = EvaluateListeners(kListenersWithOtherIds, r.accepted != 0);
        *queuedAll = QueueCurrentPair(accepted) && *queuedAll;
    }
    m_primary->Free(tasks);
    m_primary->Free(records);
    return true;
}

bool CCollisionWorld::Update(bool runPairJobsParallel, bool runExtendedJobsParallel, bool stepParallel,
                             bool resetJobs, bool filterPairsWithTasks, ICollisionExecutor* executor,
                             const CCollisionAabb* regions, uint32_t regionCount, bool regionsOnly)
{
    if (RefusedInsideDispatch())
        return false;
    if (!m_system->IsParallel()) {
        runPairJobsParallel = false;
        runExtendedJobsParallel = false;
        stepParallel = false;
    }
    CCollisionSpinLockScope scope(&m_stepLock);
    const bool stepped = StepBroadPhase(stepParallel, executor, regions, regionCount, regionsOnly);
    bool result = stepped;
    m_dirty = 0;
    if (resetJobs) {
        m_pairJobs.ResetCount();
        m_extendedJobs.ResetCount();
    }
    if (stepped) {
        // Lost pairs make the answer false, but the queue is still reset:
        // the same objects would lose the same pairs again.
        m_droppedPairs = m_threaded != nullptr ? m_threaded->GetDroppedPairs() : 0;
        if (m_droppedPairs != 0)
            result = false;
        if (m_threaded != nullptr)
            m_threaded->ResetQueue(true);
        bool queuedAll = true;
        if (!QueuePairs(executor, filterPairsWithTasks, &queuedAll))
            return false;
        result = queuedAll && result;
    }
    RunRunner(&m_extendedJobs, runExtendedJobsParallel, executor);
    RunRunner(&m_pairJobs, runPairJobsParallel, executor);
    return result;
}

bool CCollisionWorld::UpdateBroadPhase(bool parallel, ICollisionExecutor* executor, const CCollisionAabb* regions,
                                       uint32_t regionCount, bool regionsOnly)
{
    CRegistryScope scope(m_registryLock);
    const bool stepped = StepBroadPhase(parallel && m_system->IsParallel(), executor, regions, regionCount,
                                        regionsOnly);
    m_dirty = 0;
    return stepped;
}

bool CCollisionWorld::RunScratchStep(bool parallel, uint64_t option)
{
    CRegistryScope scope(m_registryLock);
    void* memory = m_primary->AllocateAligned(sizeof(CCollisionWorldMT), kWorldAlignment, &kCollisionSystemTag);
    if (memory == nullptr)
        return false;
    auto* scratch = ::new (memory) CCollisionWorldMT(m_system, m_settings.implementationAllocator, m_secondary,
                                                     &m_objects, m_settings.growth);
    scratch->SetStripCounts(m_settings.stripCount, m_settings.stripCount2);
    scratch->SetOption(option);
    scratch->SetParallel(parallel && m_system->IsParallel());
    const uint64_t capacity = m_objects.capacity > m_settings.capacity ? m_objects.capacity : m_settings.capacity;
    const bool stepped = scratch->Reserve(capacity) && scratch->Step(nullptr, nullptr, 0);
    if (stepped)
        scratch->ResetQueue(true);
    scratch->~CCollisionWorldMT();
    m_primary->Free(memory);
    return stepped;
}

bool CCollisionWorld::NextUnclaimedPairJob(void** contactData, void** record)
{
    void* next = m_pairJobs.Next();
    if (next == nullptr)
        return false;
    *record = next;
    *contactData = static_cast<uint8_t*>(next) + 4 * sizeof(uint64_t);
    return true;
}

bool CCollisionWorld::NextUnclaimedExtendedJob(void** contactData, void** record)
{
    void* next = m_extendedJobs.Next();
    if (next == nullptr)
        return false;
    *record = next;
    *contactData = static_cast<uint8_t*>(next) + 4 * sizeof(uint64_t);
    return true;
}

}  // namespace qmgl
