// Stage::StageObjectTable: a stage's objects. It holds the stage class's
// static records (one object slot each), the dynamic objects made for model
// entries without a record, the list of active objects and the collision
// source object bodies are built from. Objects, motion objects and
// collision sets come from the table's allocator (the stage arena) and are
// destroyed only all together, by Clear.
//
// Record lookup hashes the key's words with MurmurHash2 (seed: word count
// XOR 0x9E3779B9) and walks the chain the record array itself holds.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "game/stage/stage_object.h"

namespace qmgl {
class CCollisionSystem;
class CCollisionWorld;
class IMemoryAllocator;
}  // namespace qmgl
namespace Collision {
struct CollisionData;
struct CollisionEntry;
}  // namespace Collision
namespace System {
class MotionPackageResource;
}

namespace Stage {

class CollisionSet;
struct StageMarkerRecord;
struct StageModelEntry;

// The next number from the process-wide counter of record arrays (each
// array takes one at start-up; a table stores it plus 1).
uint64_t TakeRecordArrayNumber();

class StageObjectTable {
public:
    explicit StageObjectTable(qmgl::IMemoryAllocator* allocator);
    ~StageObjectTable();
    StageObjectTable(const StageObjectTable&) = delete;
    StageObjectTable& operator=(const StageObjectTable&) = delete;

    // The static records and the table number (0 = cleared); allocates one
    // empty slot per record. False when the slots cannot be allocated (the
    // table then has no records).
    bool SetRecords(uint64_t tableNumber, const StageObjectRecord* records, uint64_t count);

    // The record whose key equals `key`, or null.
    const StageObjectRecord* FindRecord(const uint32_t* key) const;
    // The object of a record of this table, or null.
    StageObject* Find(const StageObjectRecord* record) const;

    // Null (and a null slot) when the arena is exhausted.
    StageObject* CreateStaticObject(const StageObjectRecord* record, StageModelEntry* entry);
    // Linked at the head of the dynamic list; null when the arena is
    // exhausted.
    StageObject* CreateDynamicObject(StageModelEntry* entry);
    // Replaces the object's motion object; false only for a null object
    // (or when the new one cannot be allocated).
    bool CreateMotionObject(StageObject* object, std::string_view name, const System::MotionPackageResource* package);

    // Null system: the engine's collision system.
    void SetCollisionSource(const Collision::CollisionData* data, qmgl::CCollisionWorld* world,
                            qmgl::CCollisionSystem* owner);
    // The object's list set for [first, end), sharing the descriptions of
    // `shared` (an earlier object's set of the same run) when given.
    bool AttachCollisionRun(StageObject* object, const Collision::CollisionEntry* first,
                            const Collision::CollisionEntry* end, const CollisionSet* shared);
    bool AttachMarkerCollision(StageObject* object, const StageMarkerRecord* marker);

    void ActivateObject(StageObject* object);
    void DeactivateObject(StageObject* object);
    // Static objects in record order, then dynamic ones (most recent first).
    void ActivateAll();
    void DeactivateAll();
    // Steps the active objects (most recently activated first).
    void Update(float dt);
    // Destroys every object; the table is empty with table number 0.
    void Clear();

    uint64_t GetTableNumber() const { return m_tableNumber; }
    const StageObjectRecord* GetRecords() const { return m_records; }
    uint64_t GetRecordCount() const { return m_recordCount; }
    uint64_t GetDynamicCount() const { return m_dynamicCount; }
    uint64_t GetActiveCount() const { return m_activeCount; }
    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }
    const Collision::CollisionData* GetCollisionData() const { return m_collisionData; }
    qmgl::CCollisionWorld* GetCollisionWorld() const { return m_world; }
    // The dynamic objects, most recent first: call with null for the first.
    StageObject* NextDynamic(const StageObject* object) const;

private:
    StageObject* NewObject(uint64_t handle, StageModelEntry* entry);
    void DestroyObject(StageObject* object);
    void SetBodyTransforms(StageObject* object);

    uint64_t m_tableNumber = 0;
    const StageObjectRecord* m_records = nullptr;
    uint64_t m_recordCount = 0;
    StageObject** m_slots = nullptr;
    qmgl::IMemoryAllocator* m_allocator;
    StageListNode m_dynamic;
    uint64_t m_dynamicCount = 0;
    StageListNode m_active;
    uint64_t m_activeCount = 0;
    const Collision::CollisionData* m_collisionData = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;  // counted
    qmgl::CCollisionSystem* m_owner = nullptr;
};

}  // namespace Stage
