#include "game/zone_manager.h"

#include "app/singleton_ptr.h"

namespace Game {

ZoneManager* ZoneManager::GetInstance()
{
    return System::SingletonPtr<ZoneManager>::GetInstance();
}

}  // namespace Game
