// BeginRun: every manager the run uses starts afresh, on a new collision
// world.
#include "app/ingame/ingame_run_sequence.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/ingame/ingame_stage_area_surroundings.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "effect/effect_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/monitoring_camera_manager.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/environment/environment_scene.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_scene.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/photo_mode/photo_mode_limit_data.h"
#include "game/representation/representation_manager.h"
#include "game/story/load_waiter.h"
#include "item/put/put_scene_context.h"
#include "game/story/story_manager.h"
#include "layout/layout_manager.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/bank/bank_set.h"
#include "system/game_stage_manager.h"
#include "system/input/input_actions.h"
#include "system/input/stick_shake_detector.h"
#include "system/stage_area_manager.h"

namespace Game::IngameRun {
namespace {

// The camera mode the run falls back to: the player's Finder-less view.
constexpr int32_t kDefaultCameraMode = 7;
// The layout manager's mission when none is set.
constexpr int32_t kNoMission = -1;

// The run's world: small pools that grow one object at a time.
qmgl::S_COLLISION_WORLD_DESC RunWorldDescription()
{
    qmgl::S_COLLISION_WORLD_DESC desc;
    desc.capacity = 10;
    desc.growth = 1;
    desc.jobCapacity = 10;
    desc.jobGrowth = 1;
    desc.implementationAllocator = nullptr;
    desc.jobAllocator = nullptr;
    desc.stripCount = 8;
    desc.stripCount2 = 4;
    desc.reserved1 = 3;
    desc.reserved2 = 3;
    desc.reserved3 = 0;
    desc.reserved4 = 0;
    desc.useTree = 0;
    return desc;
}

void NewWorld(Impl& scene)
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    const qmgl::S_COLLISION_WORLD_DESC desc = RunWorldDescription();
    qmgl::CCollisionWorld* world = system != nullptr ? system->CreateWorld(0, &desc) : nullptr;
    if (scene.m_world != nullptr)
        scene.m_world->ReleaseReference();
    scene.m_world = world;
}

// The probe follows the run's player (or its camera) from the first step.
void StageAreas(Impl&)
{
    StageAreaManager* areas = StageAreaManager::GetInstance();
    areas->SetSurroundings(GetIngameStageAreaSurroundings());
    areas->Initialize();
    Story::LoadWaiter::GetInstance()->Init();
}

// The light, wind and rain managers on the run's world, with the
// accentuate lights' owner and the stage manager's area switch.
void AreaManagers(Impl& scene)
{
    Environment::SetUpSceneAreas(scene.m_world);
    if (GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance())
        stages->SetCollisionWorld(scene.m_world);
}

void BattleCharacters(Impl&)
{
    Battle::FragmentManager::GetInstance()->Start();
    Battle::HitParticleManager::GetInstance()->Start();
}

// The zone manager reset, on the run's world, with the game's surroundings.
void Zone(Impl& scene) { SetUpSceneZones(scene.m_world); }

void MissionLayouts(Impl&)
{
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->SetMission(kNoMission);
}

void Weather(Impl&)
{
    if (Environment::WeatherState* weather = Environment::GetWeatherState())
        weather->Reset();
}

}  // namespace

const Call kBeginRunCalls[] = {
    {"ghost manager", [](Impl&) { Ghost::GhostManager::GetInstance()->BeginRun(); }},
    {"story manager",
     [](Impl& scene) {
         scene.m_story = Story::StoryManager::GetInstance();
         if (scene.m_story != nullptr)
             scene.m_story->BeginScene();
     }},
    {"camera manager",
     [](Impl&) {
         Camera::CameraManager::Reset();
         Camera::CameraManager::SetDefaultMode(kDefaultCameraMode);
     }},
    {"collision world", &NewWorld},
    {"stage areas", &StageAreas},
    {"area managers", &AreaManagers},
    {"input locks",
     [](Impl&) {
         ResetCharacterBankSet();
         System::Input::ResetInputLocks();
         // A shake half made in the last run must not count towards this one.
         System::Input::GetStickShakeDetector().Reset();
     }},
    {"battle characters", &BattleCharacters},
    {"photo phase", [](Impl&) { Direction::PhotoPhaseManager::GetInstance(); }},
    {"photo event data", [](Impl&) { Direction::PhotoEventDataManager::GetInstance()->Build(); }},
    {"cutscene manager", [](Impl&) { IngameRtmManager::GetInstance()->CreatePlayer(); }},
    {"prerender manager", [](Impl&) { IngamePrerenderManager::GetInstance()->Clear(); }},
    {"monitoring cameras", [](Impl&) { Direction::MonitoringCameraManager::GetInstance()->Reset(); }},
    {"zone manager", &Zone},
    {"representations", [](Impl&) { Representation::RepresentationManager::GetInstance()->ResetAll(); }},
    {"mission layouts", &MissionLayouts},
    {"effect manager", [](Impl&) { Effect::Manager::GetInstance()->ResetFlags(); }},
    {"weather", &Weather},
    // The story's events place their characters and objects under the run
    // (items filed under the event-script control's holder).
    {"spawn context", [](Impl& scene) { Item::SetPutSceneContext(&scene, nullptr); }},
    {"finder customisation", [](Impl&) { Player::FinderCustomizeManager::GetInstance()->ClearPartSuppression(); }},
    {"photo-mode limits", [](Impl&) { PhotoMode::PhotoModeLimitData::GetInstance()->Build(); }},
    {nullptr, nullptr},
};

}  // namespace Game::IngameRun
