#include "game/stage/stage_object_table.h"

#include <atomic>
#include <cstring>
#include <new>

#include "character/collision/collision_data.h"
#include "character/model/model_reference.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/math/murmur_hash.h"
#include "game/stage/stage_collision_set.h"
#include "game/stage/model/stage_model_entry.h"

namespace Stage {

namespace {

void LinkHead(StageListNode* head, StageListNode* node)
{
    node->next = head->next;
    node->prev = head;
    head->next->prev = node;
    head->next = node;
}

void Unlink(StageListNode* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = node;
}

// Key equality; the word counts are compared first, so a shorter key is
// never read past its end.
bool KeysEqual(const uint32_t* recordKey, const uint32_t* key, uint32_t words)
{
    if (recordKey == nullptr || StageObjectKeyWordCount(recordKey) != words)
        return false;
    return words == 0 || std::memcmp(recordKey, key, uint64_t{words} * 4) == 0;
}

bool JointOfObject(const void* user, int32_t joint, Math::Matrix44* out)
{
    return static_cast<const StageObject*>(user)->GetJointMatrix(joint, out);
}

std::atomic<uint64_t> g_recordArrayCounter{0};

}  // namespace

uint64_t TakeRecordArrayNumber()
{
    return g_recordArrayCounter.fetch_add(1, std::memory_order_relaxed);
}

StageObjectTable::StageObjectTable(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}

StageObjectTable::~StageObjectTable()
{
    Clear();
}

bool StageObjectTable::SetRecords(uint64_t tableNumber, const StageObjectRecord* records, uint64_t count)
{
    Clear();
    m_tableNumber = tableNumber;
    if (records == nullptr || count == 0)
        return true;
    if (m_allocator == nullptr || count > (uint64_t{1} << 32))
        return false;
    void* block = m_allocator->AllocateCleared(count * sizeof(StageObject*), nullptr);
    if (block == nullptr)
        return false;
    m_slots = static_cast<StageObject**>(block);
    m_records = records;
    m_recordCount = count;
    return true;
}

const StageObjectRecord* StageObjectTable::FindRecord(const uint32_t* key) const
{
    const uint64_t n = m_recordCount;
    if (n == 0 || key == nullptr)
        return nullptr;
    const uint32_t words = StageObjectKeyWordCount(key);
    const uint32_t hash = qmx::math::MurmurHash2Words(key, words, words ^ qmx::math::kMurmurHashSeed);
    const uint64_t home = hash % n;
    if ((m_records[home].chain & kRecordChainHead) == 0)
        return nullptr;
    uint64_t current = home;
    // A chain visits each record at most once; more steps mean a loop.
    for (uint64_t step = 0; step <= n; ++step) {
        if (KeysEqual(m_records[current].key, key, words))
            return &m_records[current];
        const uint64_t next = current == home ? (m_records[current].chain & kRecordChainNextMask) : m_records[current].chain;
        if (next >= n)
            return nullptr;
        current = next;
    }
    return nullptr;
}

StageObject* StageObjectTable::Find(const StageObjectRecord* record) const
{
    if (record == nullptr || m_records == nullptr || record < m_records || record >= m_records + m_recordCount)
        return nullptr;
    return m_slots[record - m_records];
}

StageObject* StageObjectTable::NewObject(uint64_t handle, StageModelEntry* entry)
{
    if (m_allocator == nullptr)
        return nullptr;
    void* block = m_allocator->AllocateAligned(sizeof(StageObject), alignof(StageObject), nullptr);
    if (block == nullptr)
        return nullptr;
    return new (block) StageObject(handle, entry);
}

StageObject* StageObjectTable::CreateStaticObject(const StageObjectRecord* record, StageModelEntry* entry)
{
    if (record == nullptr || m_records == nullptr || record < m_records || record >= m_records + m_recordCount)
        return nullptr;
    const uint64_t index = static_cast<uint64_t>(record - m_records);
    if (m_slots[index] != nullptr)
        return m_slots[index];
    StageObject* object = NewObject(MakeStageObjectHandle(index, m_tableNumber, 0), entry);
    m_slots[index] = object;
    return object;
}

StageObject* StageObjectTable::CreateDynamicObject(StageModelEntry* entry)
{
    StageObject* object = NewObject(MakeStageObjectHandle(kDynamicRecordIndex, m_tableNumber, m_dynamicCount + 1), entry);
    if (object == nullptr)
        return nullptr;
    LinkHead(&m_dynamic, &object->dynamicLink);
    ++m_dynamicCount;
    return object;
}

bool StageObjectTable::CreateMotionObject(StageObject* object, std::string_view name,
                                          const System::MotionPackageResource* package)
{
    if (object == nullptr)
        return false;
    if (object->motion != nullptr) {
        object->motion->~StageMotionObject();
        m_allocator->Free(object->motion);
        object->motion = nullptr;
    }
    if (m_allocator == nullptr)
        return false;
    void* block = m_allocator->AllocateAligned(sizeof(StageMotionObject), alignof(StageMotionObject), nullptr);
    if (block == nullptr)
        return false;
    object->motion = new (block) StageMotionObject(name, package);
    return true;
}

void StageObjectTable::SetCollisionSource(const Collision::CollisionData* data, qmgl::CCollisionWorld* world,
                                          qmgl::CCollisionSystem* owner)
{
    m_collisionData = data;
    if (world != nullptr)
        world->AddReference();
    if (m_world != nullptr)
        m_world->ReleaseReference();
    m_world = world;
    m_owner = owner != nullptr ? owner : qmgl::CCollisionSystem::GetInstance();
}

bool StageObjectTable::AttachCollisionRun(StageObject* object, const Collision::CollisionEntry* first,
                                          const Collision::CollisionEntry* end, const CollisionSet* shared)
{
    if (object == nullptr)
        return false;
    if (object->collision->IsEmpty()) {
        if (CollisionSet* set = CollisionSet::CreateList(m_allocator, m_collisionData, first, end, shared))
            object->collision = set;
    }
    return !object->collision->IsEmpty();
}

bool StageObjectTable::AttachMarkerCollision(StageObject* object, const StageMarkerRecord* marker)
{
    if (object == nullptr)
        return false;
    if (object->collision->IsEmpty()) {
        if (CollisionSet* set = CollisionSet::CreateMarker(m_allocator, marker))
            object->collision = set;
    }
    return !object->collision->IsEmpty();
}

void StageObjectTable::SetBodyTransforms(StageObject* object)
{
    BodyTransformSource source;
    source.world = object->GetWorldMatrix();
    source.jointMatrix = &JointOfObject;
    source.user = object;
    object->collision->SetTransforms(source);
}

void StageObjectTable::ActivateObject(StageObject* object)
{
    if (object == nullptr)
        return;
    if ((object->flags & StageObject::kActive) == 0) {
        LinkHead(&m_active, &object->activeLink);
        ++m_activeCount;
        object->flags |= StageObject::kActive;
    }
    object->flags |= StageObject::kMotionRunning;
    if (m_world != nullptr && (object->flags & StageObject::kCollisionInWorld) == 0 &&
        !object->collision->IsEmpty()) {
        // A list set without collision data makes no bodies; the object is
        // active all the same.
        if (object->collision->CreateBodies(m_world, m_owner, m_collisionData)) {
            SetBodyTransforms(object);
            object->flags |= StageObject::kCollisionInWorld;
        }
    }
}

void StageObjectTable::DeactivateObject(StageObject* object)
{
    if (object == nullptr)
        return;
    if ((object->flags & StageObject::kActive) != 0) {
        Unlink(&object->activeLink);
        --m_activeCount;
        object->flags &= ~StageObject::kActive;
    }
    if ((object->flags & StageObject::kMotionRunning) != 0) {
        if (object->motion != nullptr && !object->motion->IsPlaying())
            object->motion->Init();
        object->flags &= ~StageObject::kMotionRunning;
    }
    if ((object->flags & StageObject::kCollisionInWorld) != 0) {
        object->collision->RemoveBodies();
        object->flags &= ~StageObject::kCollisionInWorld;
    }
}

StageObject* StageObjectTable::NextDynamic(const StageObject* object) const
{
    const StageListNode* node = object == nullptr ? m_dynamic.next : object->dynamicLink.next;
    if (node == &m_dynamic)
        return nullptr;
    return ObjectOfDynamicLink(const_cast<StageListNode*>(node));
}

void StageObjectTable::ActivateAll()
{
    for (uint64_t i = 0; i < m_recordCount; ++i)
        ActivateObject(m_slots[i]);
    for (StageObject* object = NextDynamic(nullptr); object != nullptr; object = NextDynamic(object))
        ActivateObject(object);
}

void StageObjectTable::DeactivateAll()
{
    while (m_active.IsLinked()) {
        StageObject* object = ObjectOfActiveLink(m_active.next);
        Unlink(&object->activeLink);
        object->flags &= ~StageObject::kActive;
    }
    m_activeCount = 0;
    for (uint64_t i = 0; i < m_recordCount; ++i)
        DeactivateObject(m_slots[i]);
    for (StageObject* object = NextDynamic(nullptr); object != nullptr; object = NextDynamic(object))
        DeactivateObject(object);
}

void StageObjectTable::Update(float dt)
{
    for (StageListNode* node = m_active.next; node != &m_active; node = node->next) {
        StageObject* object = ObjectOfActiveLink(node);
        StageModelEntry* entry = object->entry;
        if (entry != nullptr && entry->HasModel()) {
            const StageModelOperations& ops = *entry->model.operations;
            if (ops.prepareFrame != nullptr)
                ops.prepareFrame(entry->model.model);
            if ((object->flags & StageObject::kMotionRunning) != 0 && object->motion != nullptr) {
                object->motion->Update(dt, dt);
                Graphics::ModelReference reference;
                reference.allocator = entry->model.allocator;
                reference.model = entry->model.model;
                reference.operations = ops.motion;
                object->motion->ApplyToModel(reference);
            }
            if (ops.setWorldMatrix != nullptr)
                ops.setWorldMatrix(entry->model.model, object->GetWorldMatrix());
        }
        if ((object->flags & StageObject::kCollisionInWorld) != 0)
            SetBodyTransforms(object);
    }
}

void StageObjectTable::DestroyObject(StageObject* object)
{
    if (object == nullptr)
        return;
    object->collision->RemoveBodies();
    CollisionSet::Destroy(object->collision);
    object->collision = CollisionSet::Empty();
    if (object->motion != nullptr) {
        object->motion->~StageMotionObject();
        m_allocator->Free(object->motion);
        object->motion = nullptr;
    }
    object->~StageObject();
    m_allocator->Free(object);
}

void StageObjectTable::Clear()
{
    while (m_active.IsLinked())
        Unlink(m_active.next);
    m_activeCount = 0;
    while (m_dynamic.IsLinked()) {
        StageObject* object = ObjectOfDynamicLink(m_dynamic.next);
        Unlink(&object->dynamicLink);
        DestroyObject(object);
    }
    m_dynamicCount = 0;
    if (m_slots != nullptr) {
        for (uint64_t i = 0; i < m_recordCount; ++i)
            DestroyObject(m_slots[i]);
        m_allocator->Free(m_slots);
        m_slots = nullptr;
    }
    m_records = nullptr;
    m_recordCount = 0;
    if (m_world != nullptr) {
        m_world->ReleaseReference();
        m_world = nullptr;
    }
    m_tableNumber = 0;
}

}  // namespace Stage
