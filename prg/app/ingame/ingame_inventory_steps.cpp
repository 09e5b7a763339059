// The inventory, the map of the map button and the two map views the story
// asks for: manager B runs the inventory's states.
#include <cstddef>

#include "app/ingame/ingame_map_views.h"
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/story_manager.h"
#include "layout/map/inventory_map_manager.h"
#include "sound/game_sound_manager.h"

namespace Game {
namespace {

// Zones whose map is the zone's own stage, shown from its first floor.
constexpr int32_t kOwnMapZones[] = {19, 24, 26, 27};
// The movie step runs with no time while the inventory checks for a movie.
constexpr float kInventoryMovieStep = 0.0f;

bool IsOwnMapZone(int32_t zone)
{
    for (int32_t own : kOwnMapZones)
        if (zone == own)
            return true;
    return false;
}

int32_t CurrentZone() { return ZoneManager::GetInstance()->GetCurrentZone(); }

void PlaceInventoryMap(int32_t area)
{
    Map::InventoryMapManager::GetInstance()->SetLocationCode(area);
}

// The map states of `view` set up, manager B emptied and given `states`
// (null entries skipped) and started on `first`.
template <size_t N>
void StartInventoryMachine(IngameScene::IngameSceneImpl& scene, IngameMenu::MapView view,
                           Menu::MenuStateBase* const (&states)[N], int32_t first)
{
    // The second detail page takes its id before it is registered.
    IngameMenu::ApplyMapViewSettings(view, scene.m_mapAll, scene.m_mapDetail, scene.m_mapDetailAll);
    scene.m_inventoryManager.Clear();
    for (Menu::MenuStateBase* state : states)
        scene.m_inventoryManager.RegisterState(state);
    scene.m_inventoryManager.Start(first);
}

// One update of manager B; when it is done, the pause lowered and the
// states detached. False while the machine still runs.
bool FinishInventoryMachine(IngameScene::IngameSceneImpl& scene)
{
    if (!scene.m_inventoryManager.Update())
        return false;
    IngameMenu::LowerMenuPause();
    scene.m_inventoryManager.UnregisterAll();
    return true;
}

// As FinishInventoryMachine, run only at the menus' pause level.
bool CloseInventoryMachine(IngameScene::IngameSceneImpl& scene)
{
    return IngameMenu::GetPauseLevel() == IngameMenu::kMenuPauseLevel && FinishInventoryMachine(scene);
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepOpenInventory(Graphics::RenderFrame* /*frame*/)
{
    if (!m_inventoryTop.IsReady())
        return {};
    IngameMenu::SetDrawContextKind(IngameMenu::kDrawContextMenu);
    m_itemList.SetSurveyMode(false);
    Menu::MenuStateBase* const states[] = {&m_inventoryTop, &m_mapAll,     &m_mapDetail,  &m_mapDetailAll,
                                           &m_itemList,     &m_cameraList, &m_photoList, &m_ghostList};
    StartInventoryMachine(*this, IngameMenu::MapView::kInventory, states, Menu::kStateInventoryTop);
    PlayMenuOpenSound();
    m_step = &IngameSceneImpl::StepInventory;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepInventory(Graphics::RenderFrame* /*frame*/)
{
    if (IngameMenu::GetPauseLevel() != IngameMenu::kMenuPauseLevel)
        return {};
    if (FinishInventoryMachine(*this)) {
        IngameMenu::ReturnToPlay(*this, true);
        IngameMenu::ShowIngameTextWindow();
        PlayMenuCloseSound();
        return {};
    }
    IngamePrerenderManager* movies = IngamePrerenderManager::GetInstance();
    movies->Update(kInventoryMovieStep, true);
    if (!movies->IsActive())
        return {};
    // A movie chosen in the inventory plays over it; the movie step brings
    // the inventory back when it ends.
    IngameMenu::LowerMenuPause();
    IngameMenu::SetDrawContextKind(IngameMenu::kDrawContextMovieFromMenu);
    Sound::GameSoundManager::GetVoiceControl().SetForcePause(true);
    m_step = &IngameSceneImpl::StepPrerenderMovie;
    m_submit = &IngameSceneImpl::SubmitMovieFrame;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepOpenMap(Graphics::RenderFrame* /*frame*/)
{
    // The detail page readies itself for a map opened from play and is
    // asked before the menu is built (both are immediate today).
    m_mapDetail.Prepare();
    if (!m_mapDetail.IsReady())
        return {};
    IngameMenu::SetDrawContextKind(IngameMenu::kDrawContextMenu);
    const int32_t zone = CurrentZone();
    const bool ownMap = IsOwnMapZone(zone);
    PlaceInventoryMap(ownMap ? IngameMenu::kDefaultMapArea : IngameMenu::GetPlayerAreaId());
    if (ownMap) {
        Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance();
        map->SetMapStageId(zone);
        map->SetMapArea(0);
    }
    Menu::MenuStateBase* const states[] = {&m_mapAll, &m_mapDetail, &m_mapDetailAll};
    StartInventoryMachine(*this, IngameMenu::MapView::kMap, states, Menu::kStateInventoryMapDetail);
    PlayMenuOpenSound();
    m_step = &IngameSceneImpl::StepMap;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepMap(Graphics::RenderFrame* /*frame*/)
{
    if (!CloseInventoryMachine(*this))
        return {};
    IngameMenu::ReturnToPlay(*this, true);
    IngameMenu::ShowIngameTextWindow();
    PlayMenuCloseSound();
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepOpenStoryMap(Graphics::RenderFrame* /*frame*/)
{
    IngameMenu::SetDrawContextKind(IngameMenu::kDrawContextMenu);
    PlaceInventoryMap(IngameMenu::GetPlayerAreaId());
    Menu::MenuStateBase* const states[] = {&m_mapAll, &m_mapDetail, &m_mapDetailAll};
    StartInventoryMachine(*this, IngameMenu::MapView::kStoryMap, states, Menu::kStateInventoryMapDetail);
    m_step = &IngameSceneImpl::StepStoryMap;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepStoryMap(Graphics::RenderFrame* /*frame*/)
{
    if (!CloseInventoryMachine(*this))
        return {};
    // Script mark A is the story's request for this view.
    Story::StoryManager::GetInstance()->SetScriptMarkA(false);
    IngameMenu::ReturnToPlay(*this, true);
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepOpenStoryMapAll(Graphics::RenderFrame* /*frame*/)
{
    PlaceInventoryMap(IngameMenu::kDefaultMapArea);
    Menu::MenuStateBase* const states[] = {&m_mapAll};
    StartInventoryMachine(*this, IngameMenu::MapView::kStoryMapAll, states, Menu::kStateInventoryMapAll);
    m_step = &IngameSceneImpl::StepStoryMapAll;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepStoryMapAll(Graphics::RenderFrame* /*frame*/)
{
    if (!CloseInventoryMachine(*this))
        return {};
    // Script mark B is the story's request for the map-all view.
    Story::StoryManager::GetInstance()->SetScriptMarkB(false);
    IngameMenu::ReturnToPlay(*this, false);
    return {};
}

}  // namespace Game
