// The game-stage manager's view of the live stages and of the zones
// (Game::GameStage::StageRegistryServices), answered by the stage registry
// and the zone manager, and the stage-area manager's pause counter.
#include "app/hookup/game_system_hookup.h"

#include "system/pause_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/stage/stage_registry.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/stage_area_manager.h"

namespace Game {
namespace {

bool RegistryStageExists(uint32_t stageId)
{
    return Stage::GetStage(stageId) != nullptr;
}

bool RegistryStageIsActive(uint32_t stageId)
{
    const Stage::StageBase* stage = Stage::GetStage(stageId);
    return stage != nullptr && stage->IsActive();
}

void ActivateRegistryStage(uint32_t stageId)
{
    Stage::ActivateStageById(stageId);
}

void DeactivateRegistryStage(uint32_t stageId)
{
    Stage::DeactivateStageById(stageId);
}

// A stage is made from its set's object data, motion package, terrain and
// collision data, in the stage arena.
bool CreateRegistryStage(uint32_t stageId, LoadSet& set, qmgl::CCollisionWorld* world)
{
    Stage::StageCreateParams record;
    record.objectData = set.FindPublishedInChain(System::kSlotStageObjectData);
    record.motionPackage = set.FindMotionPackage();
    record.terrainData = set.FindPublishedInChain(System::kSlotTerrainData);
    record.collisionData = set.FindPublishedInChain(System::kSlotCollisionData);
    record.world = world;
    record.allocator = System::get_stage_allocator();
    return Stage::CreateStage(stageId, record) != nullptr;
}

void DestroyRegistryStage(uint32_t stageId)
{
    Stage::DestroyStage(Stage::GetStage(stageId));
}

bool IsZoneGroupInPlace(int32_t group)
{
    return ZoneManager::GetInstance()->GetZoneGroup() == static_cast<uint32_t>(group);
}

void ChangeGamePauseCount(int32_t kind, bool raise)
{
    PauseManager::GetInstance()->ChangePauseCount(kind, raise);
}

}  // namespace

void InstallGameStageServices()
{
    GameStage::StageRegistryServices services;
    services.exists = &RegistryStageExists;
    services.isActive = &RegistryStageIsActive;
    services.activate = &ActivateRegistryStage;
    services.deactivate = &DeactivateRegistryStage;
    services.create = &CreateRegistryStage;
    services.destroy = &DestroyRegistryStage;
    services.isZoneGroup = &IsZoneGroupInPlace;
    GameStage::SetStageRegistryServices(services);
    SetStageAreaPauseHook(&ChangeGamePauseCount);
}

}  // namespace Game
