#include "app/game_floor_hookup.h"

#include "character/option/option_game_services.h"
#include "game/cutscene/cutscene_services.h"

namespace Game {

void InstallGameFloorServices()
{
    InstallGameOptionServices();
    InstallGameCutsceneServices();
}

void RemoveGameFloorServices()
{
    Menu::SetOptionGameServices(Menu::OptionGameServices{});
    SetIngameMovieService(nullptr);
    SetIngameCutsceneService(nullptr);
}

}  // namespace Game
