// Installs, for one scope, the height-map hook the program installs at
// start-up (terrain files hand their height-map sections to the collision
// system's loader), and puts the previous hook back at the end.
//
// Header-only.
#pragma once
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_resource.h"

namespace testsupport {

class HeightMapHookScope {
public:
    HeightMapHookScope() { qmgl::SetHeightMapHook(&Load); }
    ~HeightMapHookScope() { qmgl::SetHeightMapHook(m_previous); }
    HeightMapHookScope(const HeightMapHookScope&) = delete;
    HeightMapHookScope& operator=(const HeightMapHookScope&) = delete;

private:
    static qmgl::CResource* Load(qmgl::CInputStream* stream, qmgl::IMemoryAllocator* allocator)
    {
        return qmgl::CCollisionHeightMap::LoadFromStream(stream, allocator);
    }

    qmgl::HeightMapHook m_previous = qmgl::GetHeightMapHook();
};

}  // namespace testsupport
