#include "game/hint_subject/hint_point_manager.h"

#include "app/singleton_ptr.h"

namespace Game::HintSubject {

HintPointManager* HintPointManager::GetInstance()
{
    return System::SingletonPtr<HintPointManager>::GetInstance();
}

}  // namespace Game::HintSubject
