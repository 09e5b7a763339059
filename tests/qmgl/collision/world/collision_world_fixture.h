// A test fixture holding one collision world of a rig and the objects a
// test adds to it; the teardown clears the world and drops the objects.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "../collision_rig.h"
#include "qmgl/collision/world/collision_world.h"

namespace collisiontest {

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.useTree = useTree;
        world = rig.system->CreateWorld(0, &desc);
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override
    {
        world->Clear();
        world->ReleaseReference();
        for (qmgl::CCollisionObject* object : objects)
            Drop(object);
    }
    // Keeps the object and puts it in the world; answers it.
    qmgl::CCollisionObject* Add(qmgl::CCollisionObject* object)
    {
        EXPECT_NE(object, nullptr);
        objects.push_back(object);
        EXPECT_TRUE(object != nullptr && world->AddObject(object));
        return object;
    }
    void Step() { ASSERT_TRUE(world->UpdateBroadPhase(false, nullptr, nullptr, 0, false)); }

    uint8_t useTree = 0;  // set by a derived fixture's constructor
    CollisionRig rig{512};
    qmgl::CCollisionWorld* world = nullptr;
    std::vector<qmgl::CCollisionObject*> objects;
};

}  // namespace collisiontest
