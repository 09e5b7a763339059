#include "game/stage/stage_registry.h"

#include <functional>
#include <map>

#include "system/singleton_ptr.h"
#include "qmgl/core/memory_allocator.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_collision_set.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/stage_object_table.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/memory/byte_allocator.h"

namespace Stage {
namespace {

// Nodes come from the stage arena, like the stages themselves.
using StageMap = std::map<StageID, StageBase*, std::less<StageID>,
                          System::arena_allocator<std::pair<const StageID, StageBase*>, &System::get_stage_allocator>>;

// The registry lives in its holder's static storage. Invalidating the holder
// (at shutdown) frees the map's nodes without touching the stages.
struct StageRegistryMap {
    StageMap stages;
};
using RegistryHolder = System::SingletonPtr<StageRegistryMap>;

// The installed map, or null.
StageMap* Installed()
{
    StageRegistryMap* registry = RegistryHolder::Holder().Peek();
    return registry != nullptr ? &registry->stages : nullptr;
}

void FreeStage(StageBase* stage)
{
    qmgl::IMemoryAllocator* arena = stage->GetArena();
    if (arena == nullptr) {
        delete stage;
        return;
    }
    stage->~StageBase();
    arena->Free(stage);
}

}  // namespace

void ResetStageRegistry()
{
    // The stages an earlier map named are left alone: whoever still holds
    // them owns them now.
    RegistryHolder::Holder().Handle(System::SingletonInvalidateEvent{});
    RegistryHolder::GetInstance();
}

void DestroyAllStages()
{
    StageMap* stages = Installed();
    if (stages == nullptr)
        return;
    for (auto& [id, stage] : *stages) {
        if (stage == nullptr)
            continue;
        if (stage->IsActive()) {
            stage->ClearFlags(StageBase::kFlagActive);
            stage->Deactivate();
        }
        FreeStage(stage);
        stage = nullptr;
    }
    RegistryHolder::Holder().Handle(System::SingletonInvalidateEvent{});
}

bool IsStageRegistryInstalled()
{
    return Installed() != nullptr;
}

StageBase* CreateStage(StageID id, StageCreateParams& params)
{
    const StageFactoryEntry* row = FindStageFactoryEntry(id);
    StageMap* stages = Installed();
    if (row == nullptr || stages == nullptr)
        return nullptr;
    // A key with a null value marks the stage under construction, so a walk
    // that runs inside the factory skips it.
    const auto [slot, inserted] = stages->emplace(id, nullptr);
    if (!inserted)
        return nullptr;
    StageBase* stage = row->factory(params);
    // Map iterators survive insertions, so `slot` still names the new entry
    // whatever stages the factory made.
    if (stage == nullptr) {
        stages->erase(slot);
        return nullptr;
    }
    slot->second = stage;
    return stage;
}

void DestroyStage(StageBase* stage)
{
    if (stage == nullptr)
        return;
    if (StageMap* stages = Installed()) {
        auto found = stages->find(stage->GetId());
        if (found != stages->end())
            stages->erase(found);
    }
    DeactivateStage(stage);
    FreeStage(stage);
}

bool ActivateStage(StageBase* stage)
{
    if (stage == nullptr || stage->IsActive())
        return false;
    stage->Activate();
    stage->SetFlags(StageBase::kFlagActive | StageBase::kFlagEnabled);
    return true;
}

bool ActivateStageById(StageID id)
{
    return ActivateStage(GetStage(id));
}

bool DeactivateStage(StageBase* stage)
{
    if (stage == nullptr || !stage->IsActive())
        return false;
    stage->ClearFlags(StageBase::kFlagActive | StageBase::kFlagEnabled);
    stage->Deactivate();
    return true;
}

bool DeactivateStageById(StageID id)
{
    return DeactivateStage(GetStage(id));
}

bool SetStageEnabled(StageBase* stage, bool enable)
{
    if (stage == nullptr || stage->IsEnabled() == enable)
        return false;
    if (enable)
        stage->SetFlags(StageBase::kFlagEnabled);
    else
        stage->ClearFlags(StageBase::kFlagEnabled);
    return true;
}

bool SetStageEnabledById(StageID id, bool enable)
{
    return SetStageEnabled(GetStage(id), enable);
}

void SubmitDrawAllStages(Graphics::RenderFrame& frame)
{
    const StageMap* stages = Installed();
    if (stages == nullptr)
        return;
    for (const auto& [id, stage] : *stages)
        if (stage != nullptr && stage->IsEnabled())
            stage->SubmitDraw(frame);
}

void UpdateAllStages(float dt)
{
    const StageMap* stages = Installed();
    if (stages == nullptr)
        return;
    for (const auto& [id, stage] : *stages)
        if (stage != nullptr && stage->IsActive())
            stage->Update(dt);
}

StageBase* GetStage(StageID id)
{
    const StageMap* stages = Installed();
    if (stages == nullptr)
        return nullptr;
    auto found = stages->find(id);
    return found != stages->end() ? found->second : nullptr;
}

void GetAllStages(std::vector<StageBase*>& out)
{
    const StageMap* stages = Installed();
    if (stages == nullptr)
        return;
    for (const auto& [id, stage] : *stages)
        if (stage != nullptr)
            out.push_back(stage);
}

uint32_t GetStageCount()
{
    const StageMap* stages = Installed();
    return stages != nullptr ? static_cast<uint32_t>(stages->size()) : 0;
}

bool IsStageActive(StageID id)
{
    const StageBase* stage = GetStage(id);
    return stage != nullptr && stage->IsActive();
}

bool IsStageEnabled(StageID id)
{
    const StageBase* stage = GetStage(id);
    return stage != nullptr && stage->IsEnabled();
}

namespace {

// The first non-null answer of `look` over the object tables of the
// registered stages in id order, with its stage stored in `stage` when given.
template <class T, class Look>
T* FirstInStages(StageBase** stage, Look look)
{
    const StageMap* stages = Installed();
    if (stages == nullptr)
        return nullptr;
    for (const auto& [id, live] : *stages) {
        const StageObjectTable* table = live != nullptr ? live->GetObjectTable() : nullptr;
        if (table == nullptr)
            continue;
        if (T* found = look(*table)) {
            if (stage != nullptr)
                *stage = live;
            return found;
        }
    }
    return nullptr;
}

}  // namespace

StageObject* FindStageObjectInAnyStage(const StageObjectRecord* record, StageBase** stage)
{
    if (record == nullptr)
        return nullptr;
    return FirstInStages<StageObject>(stage, [record](const StageObjectTable& table) { return table.Find(record); });
}

StageObject* FindStageObjectByKey(const uint32_t* key, StageBase** stage)
{
    if (key == nullptr)
        return nullptr;
    return FirstInStages<StageObject>(stage, [key](const StageObjectTable& table) -> StageObject* {
        const StageObjectRecord* record = table.FindRecord(key);
        return record != nullptr ? table.Find(record) : nullptr;
    });
}

const StageObjectRecord* FindStageObjectRecordByKey(const uint32_t* key, StageBase** stage)
{
    if (key == nullptr)
        return nullptr;
    return FirstInStages<const StageObjectRecord>(stage,
                                                  [key](const StageObjectTable& table) { return table.FindRecord(key); });
}

void StageBase::CollectInactiveObjects(std::vector<uint32_t>& keys) const
{
    const StageObjectTable* table = GetObjectTable();
    if (table == nullptr)
        return;
    const StageObjectRecord* records = table->GetRecords();
    for (uint64_t i = 0; i < table->GetRecordCount(); ++i) {
        const StageObject* object = table->Find(&records[i]);
        if (object != nullptr && (object->flags & StageObject::kActive) == 0)
            keys.push_back(static_cast<uint32_t>(i));
    }
}

bool StageBase::PutAwayObject(uint32_t key, qmgl::CCollisionWorld* world, uint32_t group)
{
    StageObjectTable* table = GetObjectTable();
    if (table == nullptr || key >= table->GetRecordCount())
        return false;
    StageObject* object = table->Find(&table->GetRecords()[key]);
    if (object == nullptr)
        return false;
    if (object->entry != nullptr)
        StageObjectModel::SetVisible(object->entry, false);
    if (world != nullptr && (object->flags & StageObject::kCollisionInWorld) != 0 && object->collision != nullptr) {
        StageBody* bodies = object->collision->Bodies();
        for (uint32_t i = 0; i < object->collision->BodyCount(); ++i) {
            qmgl::CCollisionObject* body = bodies[i].ref.object;
            if (body != nullptr && group < 32 && ((body->groupBits >> group) & 1u) != 0)
                world->RemoveObjectFromEventGroup(group, body);
        }
    }
    table->DeactivateObject(object);
    return true;
}

}  // namespace Stage
