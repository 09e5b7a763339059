#include "layout/inventory_map_manager.h"

#include "app/singleton_ptr.h"

namespace Map {

InventoryMapManager* InventoryMapManager::GetInstance()
{
    return System::SingletonPtr<InventoryMapManager>::GetInstance();
}

}  // namespace Map
