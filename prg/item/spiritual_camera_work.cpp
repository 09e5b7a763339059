#include "item/spiritual_camera_work.h"

#include "item/player_items.h"

namespace Item {

void MakeSpiritualCameraWork(WorkHolder* holder, qmgl::IMemoryAllocator* allocator, int32_t)
{
    MakeWork<SpiritualCamera>(holder, allocator);
}

}  // namespace Item
