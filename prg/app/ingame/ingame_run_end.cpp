// EndRun: every manager the run used lets its run go, in the reverse of
// what depends on what (the world last but one).
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_run_sequence.h"
#include "app/ingame/ingame_run_services.h"
#include "app/scene/scene_flow.h"
#include "system/singleton_ptr.h"
#include "app/ingame/ingame_scene_impl.h"
#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/battle/hit_particle_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/environment/environment_scene.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/filament_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/photo_mode/photo_mode_limit_data.h"
#include "game/representation/representation_manager.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/load_waiter.h"
#include "item/put/put_scene_context.h"
#include "game/story/resource_deliverer.h"
#include "game/story/search/search_object.h"
#include "game/story/story_manager.h"
#include "game/touch/touchmode_manager.h"
#include "item/item_manager.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/sub_screen_map_manager.h"
#include "layout/common/layout_common_fade.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "movie/movie_manager.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"
#include "sound/voice/voice_control.h"
#include "system/bank/bank_kinds.h"
#include "system/game_stage_manager.h"
#include "system/input/input_actions.h"
#include "system/input/vibrate_manager.h"
#include "system/stage_area_manager.h"

namespace Game::IngameRun {
namespace {

// The music's gain factor outside runs.
constexpr float kMusicGainFactor = 1.0f;
// The fade back in after a run: no delay, over this many steps.
constexpr int32_t kEndFadeFrames = 0;
constexpr int32_t kEndFadePriority = 12;

void StopMovie(Impl&)
{
    if (MovieManager* movies = MovieManager::GetInstance())
        movies->RequestStop();
}

void ReleaseCommonEffectData(Impl&)
{
    ReleaseCommonEffects();
}

void StopSound(Impl&)
{
    Sound::GameSoundManager::GetSeManager().StopAllSe(0);
    Sound::BgmControl& music = Sound::GameSoundManager::GetBgmControl();
    StopSceneMusic();
    music.SetGainFactor(music.GainFactor(), kMusicGainFactor);
    Sound::VoiceControl& voices = Sound::GameSoundManager::GetVoiceControl();
    voices.StopAll(0.0f);
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Unload();
    voices.SetForcePause(false);
}

void Characters(Impl&)
{
    Battle::FragmentManager::GetInstance()->Stop();
    Battle::HitParticleManager::GetInstance()->Stop();
    Item::ReleaseAllItems();
    Character::CharacterManager::ReleaseAll();
}

void Fade(Impl&)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeIn(kEndFadeFrames, kEndFadePriority);
}

// What the scene leaves the layout manager in: the plain screen state and
// the default draw context.
constexpr int32_t kPlainScreenState = 1;
constexpr int32_t kDefaultDrawContext = 0;
// Layout sets: the guide map and the mission's screens.
constexpr int32_t kGuideMapLayoutSet = 3;
constexpr int32_t kMissionLayoutSet = 4;
// Layout kinds the run may have left loaded: game over, the mission result
// and the filament overlay.
constexpr int32_t kGameOverLayout = 30;
constexpr int32_t kMissionResultLayout = 34;
constexpr int32_t kFilamentLayout = 1;

void TearDownLayouts(Impl&)
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr)
        return;
    layouts->SetScreenState(kPlainScreenState);
    layouts->SetDrawContextKind(kDefaultDrawContext);
    layouts->RequestUnloadSet(kGuideMapLayoutSet);
}

void UnloadRunLayouts(Impl&)
{
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr)
        return;
    layouts->RequestUnload(kGameOverLayout);
    layouts->RequestUnload(kMissionResultLayout);
    const Layout::MissionRecord& mission = MissionOfStartPoint(SceneFlow::GetCurrentStartPoint());
    layouts->RequestUnload(kMissionTitleLayout);
    layouts->RequestUnload(mission.picture);
    layouts->RequestUnload(kFilamentLayout);
    layouts->RequestUnloadSet(kMissionLayoutSet);
}

}  // namespace

const Call kTeardownCalls[] = {
    {"event layouts",
     [](Impl&) {
         System::SingletonPtr<Event2D::Event2D_Test>::Holder().Handle(System::SingletonInvalidateEvent{});
     }},
    {"inventory map", [](Impl&) { Map::InventoryMapManager::GetInstance()->ClearSelections(); }},
    // Both map cursors go with their pins; the next scene builds them anew.
    {"maps",
     [](Impl&) {
         Map::SubScreenMapManager::Release();
         Map::InventoryMapManager::Release();
     }},
    {"voice information", [](Impl&) { ReleaseVoiceInformation(); }},
    {"sound layouts",
     [](Impl&) {
         if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
             layouts->Unload();
     }},
    {"layout screen", &TearDownLayouts},
    {"run banks", [](Impl&) { ReleaseRunBanks(); }},
    {"menus",
     [](Impl& scene) {
         scene.m_pauseManager.UnregisterAll();
         scene.m_inventoryManager.UnregisterAll();
     }},
    {"run layouts", &UnloadRunLayouts},
    // The story code would otherwise keep asking a destroyed scene.
    {"deliverer",
     [](Impl& scene) {
         if (Story::GetCurrentDeliverer() == static_cast<SceneUtility::ResourceDeliver*>(&scene))
             Story::SetCurrentDeliverer(nullptr);
     }},
    {nullptr, nullptr},
};

const Call kEndRunCalls[] = {
    {"photo-mode limits", [](Impl&) { PhotoMode::PhotoModeLimitData::GetInstance()->Clear(); }},
    {"representations", [](Impl&) { Representation::RepresentationManager::GetInstance()->EndAll(); }},
    {"cutscene manager", [](Impl&) { IngameRtmManager::GetInstance()->Abort(); }},
    {"prerender manager", [](Impl&) { IngamePrerenderManager::GetInstance()->Stop(); }},
    {"movie", &StopMovie},
    {"camera manager", [](Impl&) { Camera::CameraManager::Clear(); }},
    {"effect data", &ReleaseCommonEffectData},
    {"sound", &StopSound},
    {"effect manager", [](Impl&) { Effect::Manager::GetInstance()->Clear(); }},
    {"weather",
     [](Impl&) {
         if (Environment::WeatherState* weather = Environment::GetWeatherState())
             weather->Reset();
     }},
    {"zone world", [](Impl&) { ZoneManager::GetInstance()->Shutdown(); }},
    {"spawn context", [](Impl&) { Item::SetPutSceneContext(nullptr, nullptr); }},
    {"event scripts", [](Impl&) { Story::EventScript::EventScriptControl::GetInstance()->Stop(); }},
    // The event boxes leave the stage's world before the stages let it go;
    // the next scene's event reset makes their map anew.
    {"event collisions",
     [](Impl&) { Story::EventScript::EventScriptControl::GetInstance()->DestroyEventCollisions(); }},
    {"game stages",
     [](Impl&) {
         if (GameStage::GameStageManager* stages = GameStage::GameStageManager::GetInstance())
             stages->Finalize();
     }},
    {"ghost manager", [](Impl&) { Ghost::GhostManager::GetInstance()->EndRun(); }},
    {"story manager",
     [](Impl& scene) {
         if (scene.m_story != nullptr)
             scene.m_story->EndScene();
     }},
    {"characters", &Characters},
    {"touch mode", [](Impl&) { Touchmode::TouchmodeManager::GetInstance()->DestroyRunner(); }},
    {"input locks", [](Impl&) { System::Input::ResetInputLocks(); }},
    {"vibration", [](Impl&) { System::Vibrate::VibrateManager::GetInstance()->StopAll(); }},
    {"search object", [](Impl&) { SearchObject::Destroy(); }},
    {"photo phase", [](Impl&) { Direction::PhotoPhaseManager::GetInstance()->Clear(); }},
    {"area managers", [](Impl&) { Environment::TearDownSceneAreas(); }},
    {"load waiter", [](Impl&) { Story::LoadWaiter::GetInstance()->CancelAll(); }},
    {"stage areas",
     // The reset hides an indicator a loading pause showed; only then does
     // the manager let go of the run's surroundings.
     [](Impl&) {
         StageAreaManager* areas = StageAreaManager::GetInstance();
         areas->Reset();
         areas->SetSurroundings(nullptr);
     }},
    {"fade", &Fade},
    {"filaments", [](Impl&) { FilamentManager::GetInstance()->Clear(); }},
    {"pause",
     // The run's loading raised the menus' pause kind.
     [](Impl&) { IngameMenu::LowerMenuPause(); }},
    {"zone manager", [](Impl&) { ZoneManager::GetInstance()->Release(); }},
    {nullptr, nullptr},
};

}  // namespace Game::IngameRun
