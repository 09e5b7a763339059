// The in-game scene's side of the light and wind areas: their managers live
// for one scene, as does the accentuate lights' owner, and the player's
// blend lights each frame.
#include "game/environment/environment_scene.h"

#include "character/character_manager.h"
#include "game/environment/light/accentuate_light_manager.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_submit.h"
#include "game/environment/rain_area_manager.h"
#include "game/environment/stage_area_switch.h"
#include "game/environment/weather_state.h"
#include "game/environment/wind_area_manager.h"
#include "system/game_stage_manager.h"

namespace Game::Environment {

void SetUpSceneAreas(qmgl::CCollisionWorld* world)
{
    LightArea::CreateLightAreaManager(world);
    WindArea::CreateWindAreaManager(world);
    // The rain areas keep a collision world of their own.
    RainArea::CreateRainAreaManager();
    AccentuateLight::AccentuateLightManager::GetInstance()->Initialize();
    GameStage::GameStageManager::GetInstance()->SetAreaSwitch(GetEnvironmentAreaSwitch());
    if (WeatherState* weather = GetWeatherState())
        weather->Reset();
}

void TearDownSceneAreas()
{
    if (WeatherState* weather = GetWeatherState())
        weather->Reset();
    GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance();
    if (stages != nullptr && stages->GetAreaSwitch() == GetEnvironmentAreaSwitch())
        stages->SetAreaSwitch(nullptr);
    AccentuateLight::AccentuateLightManager::GetInstance()->Terminate();
    if (RainArea::HasRainAreaManager())
        RainArea::DestroyRainAreaManager();
    if (WindArea::HasWindAreaManager())
        WindArea::DestroyWindAreaManager();
    if (LightArea::HasLightAreaManager())
        LightArea::DestroyLightAreaManager();
}

void RestartSceneAreas(qmgl::CCollisionWorld* world)
{
    TearDownSceneAreas();
    SetUpSceneAreas(world);
    LightArea::ResetLightAreaEnables();
}

void StepSceneAreas(float dt)
{
    AccentuateLight::AccentuateLightManager::GetInstance()->Update();
    if (WindArea::HasWindAreaManager())
        WindArea::UpdateWindAreas(dt);
    if (RainArea::HasRainAreaManager())
        RainArea::UpdateRainAreas(dt);
    if (LightArea::HasLightAreaManager())
        LightArea::UpdateLightAreas(dt);
}

void SubmitPlayerLightArea(Graphics::RenderFrame* frame, bool playerWet)
{
    if (frame == nullptr)
        return;
    if (const Character::CharacterObject* player = Character::GetPlayerCharacter())
        LightArea::ApplyLightAreaBlend(player->lightAreaBlend, frame, playerWet, kPlayerShadowSwitch);
    else
        LightArea::ApplyDummyLightArea(frame);
    LightArea::AfterApply(frame);
}

}  // namespace Game::Environment
