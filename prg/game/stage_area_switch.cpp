#include "game/stage_area_switch.h"

#include "character/character_manager.h"
#include "game/environment_scene.h"
#include "game/light_area_data.h"
#include "game/light_area_manager.h"
#include "game/light_area_submit.h"
#include "game/wind_area_data.h"
#include "game/wind_area_manager.h"
#include "system/load_set.h"
#include "system/load_set_slots.h"

namespace Game {

namespace {

// Each slot of a load set holds resources of one class.
LightArea::LightAreaDataResource* StageLightAreas(const LoadSet& set)
{
    return static_cast<LightArea::LightAreaDataResource*>(set.FindPublishedInChain(System::kSlotLightAreaData));
}

WindArea::WindAreaDataResource* StageWindAreas(const LoadSet& set)
{
    return static_cast<WindArea::WindAreaDataResource*>(set.FindPublishedInChain(System::kSlotWindAreaData));
}

EnvironmentAreaSwitch g_environmentAreaSwitch;

}  // namespace

void SwitchStageAreasOn(LightArea::LightAreaDataResource* light, WindArea::WindAreaDataResource* wind)
{
    if (light != nullptr && LightArea::HasLightAreaManager())
        LightArea::AddLightAreas(light);
    if (wind != nullptr && WindArea::HasWindAreaManager())
        WindArea::AddWindAreas(wind);
}

void SwitchStageAreasOff(LightArea::LightAreaDataResource* light, WindArea::WindAreaDataResource* wind)
{
    if (light != nullptr && LightArea::HasLightAreaManager())
        LightArea::RemoveLightAreas(light);
    if (wind != nullptr && WindArea::HasWindAreaManager())
        WindArea::RemoveWindAreas(wind);
}

void EnvironmentAreaSwitch::SwitchOn(LoadSet& set, Stage::StageBase&)
{
    SwitchStageAreasOn(StageLightAreas(set), StageWindAreas(set));
}

void EnvironmentAreaSwitch::SwitchOff(LoadSet& set)
{
    SwitchStageAreasOff(StageLightAreas(set), StageWindAreas(set));
}

EnvironmentAreaSwitch* GetEnvironmentAreaSwitch() { return &g_environmentAreaSwitch; }

}  // namespace Game

// The scene side of the same areas (declared in game/environment_scene.h).
namespace Game::Environment {

void SetUpSceneAreas(qmgl::CCollisionWorld* world)
{
    LightArea::CreateLightAreaManager(world);
    WindArea::CreateWindAreaManager(world);
    GameStage::GameStageManager::GetInstance()->SetAreaSwitch(GetEnvironmentAreaSwitch());
}

void TearDownSceneAreas()
{
    GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance();
    if (stages != nullptr && stages->GetAreaSwitch() == GetEnvironmentAreaSwitch())
        stages->SetAreaSwitch(nullptr);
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
    if (WindArea::HasWindAreaManager())
        WindArea::UpdateWindAreas(dt);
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
