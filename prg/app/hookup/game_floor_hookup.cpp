#include "app/hookup/game_floor_hookup.h"

#include "character/option/option_game_services.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "game/cutscene/cutscene_services.h"
#include "game/event2d/system_layout.h"
#include "layout/layout_menu_services.h"
#include "menu/menu_services.h"

namespace Game {

void InstallGameFloorServices()
{
    InstallGameOptionServices();
    InstallGameCutsceneServices();
    // The menus' layouts ask the menus' services in force (the movie
    // questions need the game's).
    Layout::SetLayoutMenuServices(Menu::GetMenuServices());
}

void RemoveGameFloorServices()
{
    Menu::SetOptionGameServices(Menu::OptionGameServices{});
    SetIngameMovieService(nullptr);
    SetIngameCutsceneService(nullptr);
    Effect::SetCutsceneJointFinder(nullptr);
    Effect::SetCutsceneOpacityFinder(nullptr);
    Event2D::SetCutsceneRunningQuery(nullptr);
    Layout::SetLayoutMenuServices(nullptr);
}

}  // namespace Game
