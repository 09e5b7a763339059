#include "game/touch/touchmode_manager.h"

#include "app/singleton_ptr.h"

namespace Game::Touchmode {

TouchmodeManager* TouchmodeManager::GetInstance()
{
    return System::SingletonPtr<TouchmodeManager>::GetInstance();
}

}  // namespace Game::Touchmode
