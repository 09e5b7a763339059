// A test fixture for characters in a collision world: the game's arenas, a
// collision system over a counting arena with one world, and the character
// manager. Objects handed to Keep are released at the end, after the world
// is cleared, then ReleaseResources runs; the arena must then be empty.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace charactertest {

class CharacterWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        desc.capacity = 64;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        Character::CharacterManager::Initialize();
    }
    void TearDown() override
    {
        Character::CharacterManager::Shutdown();
        if (m_world != nullptr) {
            m_world->Clear();
            m_world->ReleaseReference();
        }
        for (qmgl::CCollisionObject* object : m_objects)
            object->ReleaseReference();
        ReleaseResources();
        if (m_system != nullptr)
            m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0) << "a collision reference was kept";
    }
    // Drops what a derived fixture holds that the objects were made from.
    virtual void ReleaseResources() {}
    // Keeps the object's reference until the end; answers it.
    qmgl::CCollisionObject* Keep(qmgl::CCollisionObject* object)
    {
        EXPECT_NE(object, nullptr);
        if (object != nullptr)
            m_objects.push_back(object);
        return object;
    }

    testsupport::RecordingAllocator m_collisionArena;
    testsupport::ArenaScope m_arenas;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::vector<qmgl::CCollisionObject*> m_objects;
};

}  // namespace charactertest
