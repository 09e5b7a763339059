#include "layout/map/sub_screen_map_manager.h"

#include "system/singleton_ptr.h"
#include "layout/map/map_state.h"

namespace Map {

SubScreenMapManager& SubScreenMapManager::GetInstance()
{
    return *System::SingletonPtr<SubScreenMapManager>::GetInstance();
}

void SubScreenMapManager::Release()
{
    System::SingletonPtr<SubScreenMapManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

SubScreenMapManager::~SubScreenMapManager()
{
    ClearPins();
}

}  // namespace Map
