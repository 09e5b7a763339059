#include "game/stage_registry.h"

#include <functional>
#include <map>
#include <optional>

#include "stage/stage_factory_table.h"
#include "system/byte_allocator.h"

namespace Stage {
namespace {

// Nodes come from the stage arena, like the stages themselves.
using StageMap = std::map<StageID, StageBase*, std::less<StageID>,
                          System::arena_allocator<std::pair<const StageID, StageBase*>, &System::get_stage_allocator>>;

// The installed registry, in static storage; empty before ResetStageRegistry
// and after DestroyAllStages.
std::optional<StageMap> g_registry;
StageMap* g_stages = nullptr;

void FreeStage(StageBase* stage)
{
    delete stage;
}

}  // namespace

void ResetStageRegistry()
{
    // The stages an earlier map named are left alone: whoever still holds
    // them owns them now.
    g_registry.emplace();
    g_stages = &*g_registry;
}

void DestroyAllStages()
{
    if (g_stages == nullptr)
        return;
    for (auto& [id, stage] : *g_stages) {
        if (stage == nullptr)
            continue;
        if (stage->IsActive()) {
            stage->ClearFlags(StageBase::kFlagActive);
            stage->Deactivate();
        }
        FreeStage(stage);
        stage = nullptr;
    }
    g_stages = nullptr;
    g_registry.reset();
}

bool IsStageRegistryInstalled()
{
    return g_stages != nullptr;
}

StageBase* CreateStage(StageID id, StageCreateParams& params)
{
    const StageFactoryEntry* row = FindStageFactoryEntry(id);
    if (row == nullptr || g_stages == nullptr)
        return nullptr;
    // A key with a null value marks the stage under construction, so a walk
    // that runs inside the factory skips it.
    const auto [slot, inserted] = g_stages->emplace(id, nullptr);
    if (!inserted)
        return nullptr;
    StageBase* stage = row->factory(params);
    if (stage == nullptr) {
        g_stages->erase(id);
        return nullptr;
    }
    (*g_stages)[id] = stage;
    return stage;
}

void DestroyStage(StageBase* stage)
{
    if (stage == nullptr)
        return;
    if (g_stages != nullptr) {
        auto found = g_stages->find(stage->GetId());
        if (found != g_stages->end())
            g_stages->erase(found);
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
    if (g_stages == nullptr)
        return;
    for (const auto& [id, stage] : *g_stages)
        if (stage != nullptr && stage->IsEnabled())
            stage->SubmitDraw(frame);
}

StageBase* GetStage(StageID id)
{
    if (g_stages == nullptr)
        return nullptr;
    auto found = g_stages->find(id);
    return found != g_stages->end() ? found->second : nullptr;
}

void GetAllStages(std::vector<StageBase*>& out)
{
    if (g_stages == nullptr)
        return;
    for (const auto& [id, stage] : *g_stages)
        if (stage != nullptr)
            out.push_back(stage);
}

uint32_t GetStageCount()
{
    return g_stages != nullptr ? static_cast<uint32_t>(g_stages->size()) : 0;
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

}  // namespace Stage
