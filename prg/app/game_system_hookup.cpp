#include "app/game_system_hookup.h"

#include "system/game_stage_manager.h"
#include "system/input/input_options.h"
#include "system/save/save_owners.h"
#include "system/save/save_services.h"
#include "system/stage_area_manager.h"

namespace Game {

void InstallGameSystemServices()
{
    InstallGameSaveServices();
    InstallGameInputOptions();
    InstallGameStageServices();
}

void RemoveGameSystemServices()
{
    System::SetSaveServices(System::SaveServices{});
    System::SetSaveOwners(nullptr, 0);
    System::Input::SetInputOptionSource(System::Input::InputOptionSource{});
    GameStage::SetStageRegistryServices(GameStage::StageRegistryServices{});
    SetStageAreaPauseHook(nullptr);
}

}  // namespace Game
