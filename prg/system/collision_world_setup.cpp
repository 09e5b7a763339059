#include "system/collision_world_setup.h"

#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"

namespace System {

qmgl::CCollisionWorld* CreateCollisionWorld(int32_t /*kind*/, const CollisionWorldDescription& description)
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr)
        return nullptr;
    qmgl::S_COLLISION_WORLD_DESC settings;
    settings.capacity = description.capacity;
    settings.growth = description.growth;
    settings.jobCapacity = description.jobCapacity;
    settings.jobGrowth = description.jobGrowth;
    settings.stripCount = description.stripCount;
    settings.stripCount2 = description.stripCount2;
    settings.reserved1 = description.reserved1;
    settings.reserved2 = description.reserved2;
    settings.reserved3 = description.reserved3;
    settings.useTree = description.useTree;
    return system->CreateWorld(0, &settings);
}

}  // namespace System
