// A collision system on a recording arena with one empty world, for tests
// that need a world to put bodies in. The world is cleared and both are let
// go when the scope ends; whatever holds a reference to the world must
// drop it first.
//
// Header-only, for the game's test program.
#pragma once
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/recording_allocator.h"

namespace testsupport {

class CollisionWorldScope {
public:
    CollisionWorldScope()
    {
        system = qmgl::CCollisionSystem::Create(&m_arena, 4, nullptr, 64, 0, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        world = system != nullptr ? system->CreateWorld(0, &desc) : nullptr;
    }
    ~CollisionWorldScope()
    {
        if (world != nullptr) {
            world->Clear();
            world->ReleaseReference();
        }
        if (system != nullptr)
            system->ReleaseReference();
    }
    CollisionWorldScope(const CollisionWorldScope&) = delete;
    CollisionWorldScope& operator=(const CollisionWorldScope&) = delete;

    qmgl::CCollisionSystem* system = nullptr;
    qmgl::CCollisionWorld* world = nullptr;

private:
    RecordingAllocator m_arena;
};

}  // namespace testsupport
