#include "game/stage_registry.h"

#include <atomic>
#include <map>

namespace Game {
namespace {

std::atomic<bool> g_stagesReady{false};

}  // namespace

void InitializeStageRegistry()
{
    g_stagesReady.store(true, std::memory_order_release);
}

bool IsStageRegistryReady()
{
    return g_stagesReady.load(std::memory_order_acquire);
}

}  // namespace Game

namespace Stage {
namespace {

std::map<StageID, StageBase*>& Registry()
{
    static std::map<StageID, StageBase*> stages;
    return stages;
}

StageFactory g_factory = nullptr;

}  // namespace

void SetStageFactory(StageFactory factory)
{
    g_factory = factory;
}

StageBase* GetStage(StageID id)
{
    auto found = Registry().find(id);
    return found != Registry().end() ? found->second : nullptr;
}

StageBase* CreateStage(StageID id, const StageCreateRecord& record)
{
    if (g_factory == nullptr || GetStage(id) != nullptr)
        return nullptr;
    StageBase* stage = g_factory(id, record);
    if (stage != nullptr)
        Registry()[id] = stage;
    return stage;
}

bool ActivateStage(StageBase* stage)
{
    if (stage == nullptr || stage->IsActive())
        return false;
    const bool result = stage->Activate();
    stage->flags |= StageBase::kFlagUpdate | StageBase::kFlagSubmit;
    return result;
}

bool DeactivateStage(StageBase* stage)
{
    if (stage == nullptr || !stage->IsActive())
        return false;
    stage->flags &= ~(StageBase::kFlagUpdate | StageBase::kFlagSubmit);
    stage->Deactivate();
    return true;
}

void DestroyStage(StageBase* stage)
{
    if (stage == nullptr)
        return;
    auto found = Registry().find(stage->GetId());
    if (found != Registry().end() && found->second == stage)
        Registry().erase(found);
    DeactivateStage(stage);
    delete stage;
}

uint32_t GetStageCount()
{
    return static_cast<uint32_t>(Registry().size());
}

void GetAllStages(std::vector<StageBase*>& out)
{
    for (const auto& entry : Registry())
        out.push_back(entry.second);
}

void DestroyAllStages()
{
    while (!Registry().empty())
        DestroyStage(Registry().begin()->second);
}

}  // namespace Stage

namespace Game {

void ReleaseStageRegistry()
{
    Stage::DestroyAllStages();
    g_stagesReady.store(false, std::memory_order_release);
}

}  // namespace Game
