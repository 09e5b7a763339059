// The stage registry: the live stages by stage identifier, and the
// operations that create, activate, deactivate and destroy them. Stages are
// made by the factory the stage code installs (SetStageFactory); without one
// no stage can be created.
//
// Thread rules: initialised and released on the render thread while the
// application is built and torn down; the stage operations run on the update
// thread.
#pragma once
#include <cstdint>
#include <vector>

namespace qmgl {
class CCollisionWorld;
class CSafeResource;
class IMemoryAllocator;
}  // namespace qmgl
namespace System {
class MotionPackageResource;
}

namespace Game {

void InitializeStageRegistry();
// Also destroys every stage still registered.
void ReleaseStageRegistry();
// True between InitializeStageRegistry and ReleaseStageRegistry.
bool IsStageRegistryReady();

}  // namespace Game

namespace Stage {

// The hash of the stage name.
using StageID = uint32_t;

// What a stage is built from, in this order.
struct StageCreateRecord {
    qmgl::CSafeResource* objectData = nullptr;
    System::MotionPackageResource* motionPackage = nullptr;
    qmgl::CSafeResource* terrainData = nullptr;
    qmgl::CSafeResource* collisionData = nullptr;
    qmgl::CCollisionWorld* world = nullptr;  // not counted: the stage manager keeps it alive
    qmgl::IMemoryAllocator* allocator = nullptr;
};

class StageBase {
public:
    static constexpr uint32_t kFlagUpdate = 1;  // active: updated every step
    static constexpr uint32_t kFlagSubmit = 2;  // drawn every frame

    explicit StageBase(StageID id) : m_id(id) {}
    virtual ~StageBase() = default;
    StageBase(const StageBase&) = delete;
    StageBase& operator=(const StageBase&) = delete;

    // Puts the stage's collision objects into its world.
    virtual bool Activate() = 0;
    // Takes them out again.
    virtual void Deactivate() = 0;

    // The keys of the objects of the stage's object table that exist and
    // are inactive, in table order (appended).
    virtual void CollectInactiveObjects(std::vector<uint32_t>& keys) const { (void)keys; }
    // Puts an object back as it was before an event: hides its model, takes
    // its collision shapes out of event group `group` of `world` and
    // deactivates it. False when the stage has no object of the key.
    virtual bool PutAwayObject(uint32_t key, qmgl::CCollisionWorld* world, uint32_t group)
    {
        (void)key;
        (void)world;
        (void)group;
        return false;
    }

    StageID GetId() const { return m_id; }
    bool IsActive() const { return (flags & kFlagUpdate) != 0; }

    uint32_t flags = 0;

private:
    StageID m_id;
};

// Makes the stage of an identifier (allocated with new), or null when the
// identifier has no stage.
using StageFactory = StageBase* (*)(StageID id, const StageCreateRecord& record);
// Null removes the factory.
void SetStageFactory(StageFactory factory);

// The registered stage of the identifier, or null.
StageBase* GetStage(StageID id);
// Null when there is no factory, the factory makes none, or the stage exists.
StageBase* CreateStage(StageID id, const StageCreateRecord& record);
// False for null or an already active stage; else Activate and flags 0, 1.
bool ActivateStage(StageBase* stage);
// False for null or an inactive stage; else clears flags 0, 1, Deactivate.
bool DeactivateStage(StageBase* stage);
// Unregisters, deactivates when active and destroys; nothing for null.
void DestroyStage(StageBase* stage);
// Registered stages.
uint32_t GetStageCount();
// Every registered stage, in stage id order (appended).
void GetAllStages(std::vector<StageBase*>& out);
void DestroyAllStages();

}  // namespace Stage
