// The stage registry: the live stages by stage id, with the operations that
// create, activate, enable, deactivate and destroy them, and the walks over
// them (always in ascending id order). Stages are made by the rows of the
// stage factory table (stage/stage_factory_table.h): an id that is not in
// the table has no stage.
//
// The registry exists between ResetStageRegistry (the application's start-up)
// and DestroyAllStages (its teardown); while it does not, lookups find
// nothing and creation fails.
//
// Thread rules: update thread only (the application's start-up and teardown
// run before and after it); no lock guards the map.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "game/stage/stage_id.h"

namespace qmgl {
class CCollisionWorld;
class CSafeResource;
class IMemoryAllocator;
}  // namespace qmgl
namespace Graphics {
class RenderFrame;
}
namespace System {
class MotionPackageResource;
}

namespace Stage {

class StageObject;
class StageObjectTable;
struct StageObjectRecord;

// What a stage is built from, taken from its published load set, in this
// order.
struct StageCreateParams {
    qmgl::CSafeResource* objectData = nullptr;  // the stage object file and its model node chain
    System::MotionPackageResource* motionPackage = nullptr;  // may be null
    qmgl::CSafeResource* terrainData = nullptr;              // may be null; the stage's draw object
    qmgl::CSafeResource* collisionData = nullptr;            // may be null
    qmgl::CCollisionWorld* world = nullptr;  // not counted: the stage manager keeps it alive
    qmgl::IMemoryAllocator* allocator = nullptr;  // the stage arena
};

// The part of a live stage the registry drives.
class StageBase {
public:
    static constexpr uint32_t kFlagActive = 1;   // objects and collision are live
    static constexpr uint32_t kFlagEnabled = 2;  // drawn by SubmitDrawAllStages

    explicit StageBase(StageID id) : m_id(id) {}
    virtual ~StageBase() = default;
    StageBase(const StageBase&) = delete;
    StageBase& operator=(const StageBase&) = delete;

    // Puts the stage's objects and collision into its world.
    virtual void Activate() = 0;
    // Takes them out again.
    virtual void Deactivate() = 0;
    // One update step of an active stage: its objects, then its models.
    virtual void Update(float dt) { (void)dt; }
    // Queues the stage's models and terrain into the frame record.
    virtual void SubmitDraw(Graphics::RenderFrame& frame) { (void)frame; }

    // The keys of the objects of the stage's object table that exist and
    // are inactive, in table order (appended). A key is the position of
    // the object's static record in the table.
    virtual void CollectInactiveObjects(std::vector<uint32_t>& keys) const;
    // Puts an object back as it was before an event: hides its model, takes
    // its collision shapes out of event group `group` of `world` (null: none)
    // and deactivates it. False when the stage has no object of the key.
    virtual bool PutAwayObject(uint32_t key, qmgl::CCollisionWorld* world, uint32_t group);

    // The stage's object table; null for a stage without one.
    virtual const StageObjectTable* GetObjectTable() const { return nullptr; }
    // The same, for the story's scripts that switch single objects on and
    // off. Not virtual: a stage that gives only the const table is found
    // through both forms.
    StageObjectTable* GetObjectTable()
    {
        return const_cast<StageObjectTable*>(std::as_const(*this).GetObjectTable());
    }

    StageID GetId() const { return m_id; }
    void SetFlags(uint32_t mask) { m_flags |= mask; }
    void ClearFlags(uint32_t mask) { m_flags &= ~mask; }
    bool TestFlags(uint32_t mask) const { return (m_flags & mask) != 0; }
    bool IsActive() const { return TestFlags(kFlagActive); }
    bool IsEnabled() const { return TestFlags(kFlagEnabled); }

    // The arena the stage's own memory came from: the registry destroys it
    // in place and frees it there. Null: the stage was made with new.
    qmgl::IMemoryAllocator* GetArena() const { return m_arena; }
    void SetArena(qmgl::IMemoryAllocator* arena) { m_arena = arena; }

private:
    StageID m_id;
    uint32_t m_flags = 0;
    qmgl::IMemoryAllocator* m_arena = nullptr;
};

// Empties the registry without touching the stages it named and installs a
// fresh empty one. Run by the application's start-up.
void ResetStageRegistry();
// For every stage in id order: deactivates it when active (clears the active
// bit, then its Deactivate), destroys it; then removes the registry. Run by
// the application's teardown.
void DestroyAllStages();
// True while the registry is installed.
bool IsStageRegistryInstalled();

// Looks the id up in the factory table, registers it and runs the row's
// factory. Null when the id is not in the table, is already registered (the
// existing stage stays and no factory runs), the factory makes nothing (no
// entry stays behind) or the registry is not installed. Does not activate.
StageBase* CreateStage(StageID id, StageCreateParams& params);
// Unregisters, deactivates when active (clears bits 0 and 1, then its
// Deactivate) and destroys; nothing for null.
void DestroyStage(StageBase* stage);

// False for null or an active stage; else Activate, then bits 0 and 1.
bool ActivateStage(StageBase* stage);
bool ActivateStageById(StageID id);
// False for null or an inactive stage; else clears bits 0 and 1, then
// Deactivate.
bool DeactivateStage(StageBase* stage);
bool DeactivateStageById(StageID id);
// Sets or clears bit 1; true only when it changed; false for null.
bool SetStageEnabled(StageBase* stage, bool enable);
bool SetStageEnabledById(StageID id, bool enable);
// SubmitDraw of every enabled stage, in id order.
void SubmitDrawAllStages(Graphics::RenderFrame& frame);
// Update of every active stage, in id order.
void UpdateAllStages(float dt);

// The registered stage of the id, or null.
StageBase* GetStage(StageID id);
// Every registered stage, in id order (appended).
void GetAllStages(std::vector<StageBase*>& out);
uint32_t GetStageCount();
bool IsStageActive(StageID id);
bool IsStageEnabled(StageID id);

// Object searches over the registered stages in id order; each stores the
// stage it found in `stage` when that is given (and leaves it alone
// otherwise). Nothing is found while the registry is not installed.
//
// The first object any stage's object table has for the record.
StageObject* FindStageObjectInAnyStage(const StageObjectRecord* record, StageBase** stage = nullptr);
// The first stage whose static records hold the key and that has an object
// for its record: that object.
StageObject* FindStageObjectByKey(const uint32_t* key, StageBase** stage = nullptr);
// The first stage whose static records hold the key: its record.
const StageObjectRecord* FindStageObjectRecordByKey(const uint32_t* key, StageBase** stage = nullptr);

}  // namespace Stage
