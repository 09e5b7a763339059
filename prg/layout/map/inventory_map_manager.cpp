#include "layout/map/inventory_map_manager.h"

#include "system/singleton_ptr.h"
#include "layout/map/map_state.h"

namespace Map {

InventoryMapManager* InventoryMapManager::GetInstance()
{
    return System::SingletonPtr<InventoryMapManager>::GetInstance();
}

void InventoryMapManager::Release()
{
    System::SingletonPtr<InventoryMapManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

void InventoryMapManager::ClearTables()
{
    ResetMapState();
}

InventoryMapManager::~InventoryMapManager()
{
    ClearPins();
}

}  // namespace Map
