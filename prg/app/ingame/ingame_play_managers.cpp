// The play step's manager pass: one named row per manager, in the order the
// play step drives them. A missing object (no player, no world, no
// companion) skips what needs it.
#include "app/ingame/ingame_play_managers.h"

#include <cstring>
#include <vector>

#include "app/ingame/ingame_menu_flow.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/collision/contact_tally.h"
#include "character/collision/wall_hit_handler.h"
#include "effect/effect_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/camera/camera_manager.h"
#include "game/direction/monitoring_camera_manager.h"
#include "game/environment/light/accentuate_light_manager.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/rain_area_manager.h"
#include "game/environment/wind_area_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/ghost/ghost_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "game/story/load_waiter.h"
#include "game/story/search/search_object.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "item/item_manager.h"
#include "layout/map/guide_map_ctrl.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_manager.h"

namespace Game::IngamePlay {
namespace {

PlayStepObserver g_observer = nullptr;
void* g_observerContext = nullptr;
const char* g_leftOut = nullptr;

qmgl::CCollisionWorld* WorldOf(const PlayFrame& frame) { return frame.world != nullptr ? *frame.world : nullptr; }

// The event group of the game stage manager's push-normal handler, -1
// while it has none.
int64_t PushNormalGroup()
{
    const GameStage::GameStageManager::PushNormalHandler* handler =
        GameStage::GameStageManager::GetInstance()->GetPushNormalHandler();
    return handler != nullptr && handler->IsRegistered() ? static_cast<int64_t>(handler->groupIndex) : -1;
}

void RunStageAreas(const PlayFrame&)
{
    StageAreaManager* areas = StageAreaManager::GetInstance();
    areas->UpdateProbe();
    areas->Update();
}

void RunStageAreaLoadingPause(const PlayFrame&) { StageAreaManager::GetInstance()->UpdateLoadingPause(); }

void RunLoadWaiter(const PlayFrame& frame)
{
    Story::LoadWaiter::GetInstance()->Update();
    if (frame.loadWaiterUpdated != nullptr)
        *frame.loadWaiterUpdated = true;
}

void RunCutsceneManager(const PlayFrame& frame) { IngameRtmManager::GetInstance()->Update(frame.d, frame.paused); }

void RunMovieManager(const PlayFrame& frame) { IngamePrerenderManager::GetInstance()->Update(frame.d, frame.paused); }

void RunTouchMode(const PlayFrame& frame) { Touchmode::TouchmodeManager::GetInstance()->Update(frame.d); }

void RunGhostManager(const PlayFrame& frame) { Ghost::GhostManager::GetInstance()->Update(frame.d); }

void RunCharacters(const PlayFrame& frame)
{
    StepWorldChanges(WorldOf(frame));
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    Character::CharacterManager::UpdateBehaviors(walk, frame.d);
    walk.End();
    UpdateEveryCharacter(frame.d, WorldOf(frame));
    Character::ActCommandQueue::ExecuteAll();
}

void RunStages(const PlayFrame& frame) { Stage::UpdateAllStages(frame.d); }

void RunWorldChanges(const PlayFrame& frame) { StepWorldChanges(WorldOf(frame)); }

void RunCameraRequest(const PlayFrame& frame) { Camera::CameraManager::ApplyPendingRequest(frame.paused); }

// The characters' collision push is not kept by their bodies here, so the
// body-driven characters take nothing from them; the spectral characters'
// wall probes move theirs.
void RunCollision(const PlayFrame& frame)
{
    if (qmgl::CCollisionWorld* world = WorldOf(frame)) {
        world->Update(true, true, true, true, false, nullptr, nullptr, 0, false);
        Collision::TallyCharacterContacts(*world);
        world->DispatchEvents(false, nullptr);
    }
    Character::SyncCharactersFromWallHits();
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->UpdateCapsule();
    if (Buddy::BuddyWork* buddy = Buddy::GetBuddyWork())
        buddy->PostCollisionStep();
}

void RunCamera(const PlayFrame&) { Camera::CameraManager::PostCollision(); }

void RunSearchObject(const PlayFrame&)
{
    SearchObject::GetInstance();
    SearchObject::Update(Camera::CameraManager::GetActiveView());
}

void RunMonitoringAndTool(const PlayFrame& frame)
{
    Direction::MonitoringCameraManager::GetInstance()->Update(frame.d);
    if (Player::PlayerObject* player = Player::GetPlayerObject())
        player->UpdateTool(frame.world, Camera::CameraManager::GetActiveView());
}

void RunItemsAndBattleEffects(const PlayFrame& frame)
{
    if (Item::IsItemManagerCreated())
        Item::UpdateItems(frame.d);
    Battle::FragmentManager::GetInstance()->Update(frame.d);
    Battle::HitParticleManager::GetInstance()->Update(frame.d);
}

void RunAccentuateLight(const PlayFrame&) { AccentuateLight::AccentuateLightManager::GetInstance()->Update(); }

void RunPostEffectEvaluations(const PlayFrame&) { UpdatePostEffectEvaluations(); }

void RunEnvironmentAndEffects(const PlayFrame& frame)
{
    WindArea::UpdateWindAreas(frame.d);
    RainArea::UpdateRainAreas(frame.d);
    LightArea::UpdateLightAreas(frame.d);
    Effect::Manager::GetInstance()->PostUpdate(frame.d);
}

// Argument 0: play, not the photo phase.
void RunPlayerMode(const PlayFrame&) { IngameMenu::UpdatePlayerMode(0); }

void RunEventLayout(const PlayFrame& frame)
{
    Event2D::LayoutHandle::GetInstance()->SetFrameStep(Camera::CameraManager::GetActiveView(), frame.d);
}

void RunGuideMap(const PlayFrame&)
{
    Layout::GuideMapCtrl* guide = Layout::SubScreenGuideMapCtrl::GetInstance();
    if (guide->IsReady())
        guide->Update(Camera::CameraManager::GetActiveView());
}

}  // namespace

const ManagerStep kManagerSteps[] = {
    {"stage areas", true, RunStageAreas},
    {"stage-area loading pause", false, RunStageAreaLoadingPause},
    {"story load waiter", false, RunLoadWaiter},
    {"cutscene manager", false, RunCutsceneManager},
    {"movie manager", false, RunMovieManager},
    {"touch mode", false, RunTouchMode},
    {"ghost manager", false, RunGhostManager},
    {"characters", true, RunCharacters},
    {"stages", false, RunStages},
    {"world changes", false, RunWorldChanges},
    {"camera request", false, RunCameraRequest},
    {"collision", true, RunCollision},
    {"camera", false, RunCamera},
    {"world changes after the camera", true, RunWorldChanges},
    {"search object", false, RunSearchObject},
    {"monitoring cameras and tool", true, RunMonitoringAndTool},
    {"items and battle effects", false, RunItemsAndBattleEffects},
    {"accentuate light", true, RunAccentuateLight},
    {"post-effect evaluations", false, RunPostEffectEvaluations},
    {"environment areas and effects", false, RunEnvironmentAndEffects},
    {"player mode", true, RunPlayerMode},
    {"event layout", false, RunEventLayout},
    {"guide map", true, RunGuideMap},
    {nullptr, false, nullptr},
};

void RunManagerSteps(const PlayFrame& frame)
{
    for (const ManagerStep* step = kManagerSteps; step->name != nullptr; ++step) {
        if ((step->notPaused && frame.paused) || (g_leftOut != nullptr && std::strcmp(step->name, g_leftOut) == 0))
            continue;
        ObservePlayStep(step->name);
        step->run(frame);
    }
}

void SetLeftOutManagerStep(const char* name)
{
    g_leftOut = name;
}

void SetPlayStepObserver(PlayStepObserver observer, void* context)
{
    g_observer = observer;
    g_observerContext = context;
}

void ObservePlayStep(const char* name)
{
    if (g_observer != nullptr)
        g_observer(g_observerContext, name);
}

void UpdatePostEffectEvaluations()
{
    Graphics::PostEffect::UpdateNoiseState();
    Graphics::PostEffect::RequestDefaultDepthOfField();
    Graphics::PostEffect::UpdateFinderGhostHighlight();
}

void UpdateEveryCharacter(float dt, qmgl::CCollisionWorld* world)
{
    std::vector<Character::CharacterObject*> characters;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        characters.push_back(c);
    Character::CharacterUpdateContext context;
    context.dt = dt;
    context.realDt = dt;
    context.collisionWorld = world;
    context.collisionEvents = PushNormalGroup();
    for (Character::CharacterObject* c : characters)
        Character::CharacterObject::Update(c, context);
}

void StepWorldChanges(qmgl::CCollisionWorld* world)
{
    if (world != nullptr && world->HasPendingChanges())
        world->StepOnce(true, nullptr, nullptr, 0, false);
}

}  // namespace Game::IngamePlay
