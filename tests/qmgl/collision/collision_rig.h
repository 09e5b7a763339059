// A collision system for one test: an engine context, a recording arena and
// the system made from it. The destructor releases the system and checks
// that every block went back.
#pragma once
#include <gtest/gtest.h>

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace collisiontest {

class CollisionRig {
public:
    explicit CollisionRig(uint64_t objectsPerBlock = 64, uint8_t parallel = 0)
    {
        system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, objectsPerBlock, parallel, nullptr);
        EXPECT_NE(system, nullptr);
    }
    ~CollisionRig()
    {
        if (system != nullptr)
            system->ReleaseReference();
        EXPECT_EQ(qmgl::CCollisionSystem::GetInstance(), nullptr);
        EXPECT_EQ(arena.LiveCount(), 0) << "collision memory left behind";
    }
    CollisionRig(const CollisionRig&) = delete;
    CollisionRig& operator=(const CollisionRig&) = delete;

    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = nullptr;
};

// Drops one reference of an object.
inline void Drop(qmgl::CCollisionObject* object)
{
    if (object != nullptr)
        object->ReleaseReference();
}

}  // namespace collisiontest
