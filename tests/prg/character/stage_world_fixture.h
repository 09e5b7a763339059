// A character world that is also the stage's collision world (the ground
// probes, lines of sight and the guide read it through the stage manager),
// with box obstacles of a kind and an optional attribute record. The stage
// manager and the story manager (whose route graph tests fill) go with the
// test.
#pragma once
#include "system/singleton_ptr.h"
#include "character/collision/collision_probe.h"
#include "character_world_fixture.h"
#include "game/story/story_manager.h"
#include "qmgl/collision/shape/collision_box.h"
#include "system/game_stage_manager.h"

namespace charactertest {

class StageWorldTest : public CharacterWorldTest {
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(m_world);
    }
    void TearDown() override
    {
        Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(nullptr);
        Drop<Game::GameStage::GameStageManager>();
        Game::Story::ReleaseStory();
        Drop<Game::Story::StoryManager>();
        CharacterWorldTest::TearDown();
    }
    // An axis-aligned box of the kind, in the world from the next probe on.
    void AddBox(const Math::Vector4& centre, const Math::Vector4& halfExtents, uint64_t kind,
                const Collision::SurfaceAttributes* attributes = nullptr)
    {
        qmgl::CCollisionBox box;
        box.centre = centre;
        box.axes[0] = Math::Vector4{1, 0, 0, 0};
        box.axes[1] = Math::Vector4{0, 1, 0, 0};
        box.axes[2] = Math::Vector4{0, 0, 1, 0};
        box.halfExtents = halfExtents;
        qmgl::CCollisionObject* object = Keep(m_system->CreateBox(box));
        if (object == nullptr)
            return;
        object->categoryBits = kind;
        object->attributes = attributes;
        EXPECT_TRUE(m_world->AddObject(object));
        EXPECT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
    }
    // A wall of kind 2 (a stage wall's word) from just below the floor's top
    // (0) to 300, across x at z.
    void AddWall(float x, float z, float halfX)
    {
        AddBox(Math::Vector4{x, 147.5f, z, 1}, Math::Vector4{halfX, 152.5f, 10, 0}, 0x2);
    }

    template <typename T>
    static void Drop()
    {
        System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
};

}  // namespace charactertest
