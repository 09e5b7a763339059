#include "app/game_system_hookup.h"

#include "system/save/save_owners.h"
#include "system/save/save_services.h"

namespace Game {

void InstallGameSystemServices()
{
    InstallGameSaveServices();
}

void RemoveGameSystemServices()
{
    System::SetSaveServices(System::SaveServices{});
    System::SetSaveOwners(nullptr, 0);
}

}  // namespace Game
