#include "app/game_floor_hookup.h"

#include "character/option/option_game_services.h"

namespace Game {

void InstallGameFloorServices() { InstallGameOptionServices(); }

void RemoveGameFloorServices() { Menu::SetOptionGameServices(Menu::OptionGameServices{}); }

}  // namespace Game
