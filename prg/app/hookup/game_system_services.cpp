#include "app/hookup/game_system_hookup.h"

#include "system/game_stage_manager.h"
#include "system/input/input_options.h"
#include "system/resource/particle_rain_render_resource.h"
#include "system/resource/post_effect_resources.h"
#include "system/resource/terrain_data_resource.h"
#include "system/save/save_owners.h"
#include "system/save/save_services.h"
#include "system/stage_area_manager.h"

namespace Game {

void InstallGameSystemServices()
{
    InstallGameSaveServices();
    InstallGameInputOptions();
    InstallGameStageServices();
    InstallGameResourceServices();
}

void RemoveGameSystemServices()
{
    System::SetSaveServices(System::SaveServices{});
    System::SetSaveOwners(nullptr, 0);
    System::Input::SetInputOptionSource(System::Input::InputOptionSource{});
    GameStage::SetStageRegistryServices(GameStage::StageRegistryServices{});
    SetStageAreaPauseHook(nullptr);
    System::SetTerrainShadowMapperMaker(nullptr);
    System::SetPostEffectParamLoader(nullptr);
    System::SetParticleRainHooks(System::ParticleRainHooks{});
}

}  // namespace Game
