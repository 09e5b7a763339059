// Event collisions: the mask word each option sets, where the box object
// sits, and how the control's map puts objects into the stage world and the
// story event group and takes them out again.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "game/story/event_collision/event_collision.h"
#include "game/story/event_script/event_script_control.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "support/arena_scope.h"
#include "support/expect_debug_checks.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"

namespace {

using Game::Story::EventBox;
using Game::Story::EventCollision;
using Game::Story::EventScript::EventScriptControl;
using Math::Vector4;

EventBox MakeEventBox(const Vector4& position, const Vector4& size, const Vector4& rotation)
{
    EventBox box;
    box.id = 1;
    box.shape.InitBox(position, size, rotation, false);
    return box;
}

class EventCollisionMapTest : public ::testing::Test {
protected:
    EventCollisionMapTest()
    {
        system = qmgl::CCollisionSystem::Create(&collisionArena, 4, nullptr, 1, 0, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        world = system != nullptr ? system->CreateWorld(0, &desc) : nullptr;
        stages = Game::GameStage::GameStageManager::GetInstance();
        stages->SetCollisionWorld(world);
    }
    ~EventCollisionMapTest() override
    {
        control.ClearEventCollisions();
        stages->SetCollisionWorld(nullptr);
        if (world != nullptr) {
            world->Clear();
            world->ReleaseReference();
        }
        if (system != nullptr)
            system->ReleaseReference();
    }
    uint32_t GroupBit() const { return uint32_t{1} << stages->GetPushNormalHandler()->groupIndex; }
    qmgl::CCollisionObject* ObjectOf(int32_t id) const
    {
        return control.GetEventCollisions().at(id)->GetCollisionObject();
    }

    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator collisionArena;
    qmgl::CCollisionSystem* system = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    Game::GameStage::GameStageManager* stages = nullptr;
    EventScriptControl control;
    const EventBox box = MakeEventBox(Vector4{10, 0, 0, 1}, Vector4{2, 4, 6, 0}, Vector4{0, 0, 0, 0});
};

TEST(EventCollisionMask, EachOptionAddsItsBit)
{
    struct Case {
        const char* name;
        bool first, second, third;
        uint64_t mask;
    } const cases[] = {
        {"none", false, false, false, 2},     {"first", true, false, false, 1026}, {"second", false, true, false, 514},
        {"third", false, false, true, 258},   {"all", true, true, true, 1794},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::Story::MakeEventCollisionMask(c.first, c.second, c.third), c.mask) << c.name;
}

TEST_F(EventCollisionMapTest, TheObjectSitsAtTheTurnedCentreWithHalfExtents)
{
    ASSERT_NE(world, nullptr);
    struct Case {
        const char* name;
        float ry;
        Vector4 centre;
    } const cases[] = {
        {"unturned", 0.0f, Vector4{11, 2, 3, 1}},
        {"quarter turn about y", 1.5707964f, Vector4{13, 2, -1, 1}},
    };
    for (const Case& c : cases) {
        EventCollision collision(MakeEventBox(Vector4{10, 0, 0, 1}, Vector4{2, 4, 6, 0}, Vector4{0, c.ry, 0, 0}),
                                 true, false, true);
        ASSERT_TRUE(collision.BuildCollisionObject()) << c.name;
        qmgl::CCollisionObject* object = collision.GetCollisionObject();
        Vector4 position;
        object->GetPosition(&position);
        EXPECT_NEAR(position.x, c.centre.x, 1e-5f) << c.name;
        EXPECT_NEAR(position.y, c.centre.y, 1e-5f) << c.name;
        EXPECT_NEAR(position.z, c.centre.z, 1e-5f) << c.name;
        Vector4 extents;
        object->GetExtents(&extents);
        EXPECT_FLOAT_EQ(extents.x, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(extents.y, 2.0f) << c.name;
        EXPECT_FLOAT_EQ(extents.z, 3.0f) << c.name;
        EXPECT_EQ(extents.w, 0.0f) << c.name;
        EXPECT_EQ(object->ignoreMask, 2u | 1024u | 256u) << c.name;
        Math::Matrix44 placed;
        object->GetWorldMatrix(&placed);
        const Math::Matrix44 r = Game::Story::MakeRotation(Vector4{0, c.ry, 0, 0});
        for (int row = 0; row < 3; ++row) {
            EXPECT_NEAR(placed.r[row].x, r.r[row].x, 1e-6f) << c.name << " row " << row;
            EXPECT_NEAR(placed.r[row].y, r.r[row].y, 1e-6f) << c.name << " row " << row;
            EXPECT_NEAR(placed.r[row].z, r.r[row].z, 1e-6f) << c.name << " row " << row;
        }
    }
}

TEST_F(EventCollisionMapTest, AddingJoinsWorldAndGroupAndRemovingGivesTheReferencesBack)
{
    ASSERT_NE(world, nullptr);
    // A body of a push category that arrived after the handler: the stage
    // manager's refresh, which every change runs, puts it into the group.
    qmgl::CCollisionObject* body = system->CreateSphere(Vector4{0, 0, 0, 1}, 1.0f);
    ASSERT_NE(body, nullptr);
    body->categoryBits = uint64_t{1} << 1;
    ASSERT_TRUE(world->AddObject(body));
    EXPECT_EQ(body->groupBits & GroupBit(), 0u);

    control.AddEventCollision(7, box, true, false, false);
    ASSERT_EQ(control.GetEventCollisions().size(), 1u);
    qmgl::CCollisionObject* object = ObjectOf(7);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(world->ContainsObject(object));
    EXPECT_NE(object->groupBits & GroupBit(), 0u);
    EXPECT_NE(body->groupBits & GroupBit(), 0u) << "the collision set change refreshed the push categories";

    // A second add of the id keeps the first and its options.
    control.AddEventCollision(7, MakeEventBox(Vector4{0, 0, 0, 1}, Vector4{1, 1, 1, 0}, Vector4{}), false, true, true);
    ASSERT_EQ(control.GetEventCollisions().size(), 1u);
    EXPECT_EQ(ObjectOf(7), object);
    EXPECT_TRUE(control.GetEventCollisions().at(7)->GetFirst());
    EXPECT_FALSE(control.GetEventCollisions().at(7)->GetSecond());
    EXPECT_EQ(object->ignoreMask, 1026u);

    object->AddReference();
    EXPECT_EQ(object->GetReferenceCount(), 4) << "ours, the map's, the world's, the group's";
    control.RemoveEventCollision(7);
    control.RemoveEventCollision(7);  // absent: nothing
    EXPECT_TRUE(control.GetEventCollisions().empty());
    EXPECT_EQ(object->GetReferenceCount(), 1) << "the map, the world and the group gave theirs back";
    EXPECT_EQ(object->groupBits & GroupBit(), 0u);
    EXPECT_FALSE(world->ContainsObject(object));
    object->ReleaseReference();
    body->ReleaseReference();
}

TEST_F(EventCollisionMapTest, AFailedCreateKeepsNoObjectAndRemovalSkipsTheWorld)
{
    ASSERT_NE(world, nullptr);
    // The pool's free slot taken first, so that the box needs a new block.
    qmgl::CCollisionObject* filler = system->CreateSphere(Vector4{0, 0, 0, 1}, 1.0f);
    ASSERT_NE(filler, nullptr);
    collisionArena.FailNext(1000);
    control.AddEventCollision(3, box, false, false, false);
    collisionArena.FailNext(0);
    filler->ReleaseReference();
    ASSERT_EQ(control.GetEventCollisions().size(), 1u);
    EXPECT_EQ(ObjectOf(3), nullptr);
    control.RemoveEventCollision(3);
    EXPECT_TRUE(control.GetEventCollisions().empty());
}

TEST_F(EventCollisionMapTest, ClearEmptiesAndAfterDestroyNothingChangesUntilReset)
{
    ASSERT_NE(world, nullptr);
    control.AddEventCollision(1, box, false, false, false);
    control.AddEventCollision(2, box, false, false, false);
    qmgl::CCollisionObject* first = ObjectOf(1);
    first->AddReference();
    control.ClearEventCollisions();
    EXPECT_TRUE(control.GetEventCollisions().empty());
    EXPECT_FALSE(world->ContainsObject(first));
    EXPECT_EQ(first->GetReferenceCount(), 1);
    first->ReleaseReference();

    control.AddEventCollision(1, box, false, false, false);
    control.DestroyEventCollisions();
    EXPECT_FALSE(control.HasEventCollisionMap());
    EXPECT_TRUE(control.GetEventCollisions().empty());
    control.AddEventCollision(4, box, false, false, false);
    EXPECT_TRUE(control.GetEventCollisions().empty()) << "no map until the next reset";
    control.Reset();
    EXPECT_TRUE(control.HasEventCollisionMap());
    control.AddEventCollision(4, box, false, false, false);
    EXPECT_EQ(control.GetEventCollisions().size(), 1u);
    control.Stop();
}

TEST_F(EventCollisionMapTest, RejoiningPutsAnObjectThatLeftBackIntoTheGroup)
{
    ASSERT_NE(world, nullptr);
    control.AddEventCollision(5, box, false, false, false);
    qmgl::CCollisionObject* object = ObjectOf(5);
    world->RemoveObjectFromEventGroup(stages->GetPushNormalHandler()->groupIndex, object);
    EXPECT_EQ(object->groupBits & GroupBit(), 0u);
    control.RejoinEventCollisions();
    EXPECT_NE(object->groupBits & GroupBit(), 0u);
    control.RejoinEventCollisions();
    EXPECT_EQ(object->GetReferenceCount(), 3) << "a member joins once";
}

// A control that outlives the collision system (the singletons end after
// the engine) frees its event collisions without touching their objects.
TEST(EventCollisionControl, AControlEndingAfterTheCollisionSystemLeavesTheObjectsAlone)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator collisionArena;
    auto control = std::make_unique<EventScriptControl>();
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&collisionArena, 4, nullptr, 16, 0, nullptr);
    ASSERT_NE(system, nullptr);
    control->AddEventCollision(1, MakeEventBox(Vector4{0, 0, 0, 1}, Vector4{1, 1, 1, 0}, Vector4{}), false, false,
                               false);
    ASSERT_NE(control->GetEventCollisions().at(1)->GetCollisionObject(), nullptr);
    {
        // The engine reports the live object when its system goes.
        testsupport::ExpectDebugChecks checks;
        system->ReleaseReference();
        EXPECT_EQ(checks.Count(), 1u);
    }
    ASSERT_EQ(qmgl::CCollisionSystem::GetInstance(), nullptr);
    control.reset();
}

// The world's parallel update reads the mask word under the object's lock
// while the update thread adds further event collisions.
TEST_F(EventCollisionMapTest, TheMaskWordIsReadUnderTheLockWhileCollisionsAreAdded)
{
    ASSERT_NE(world, nullptr);
    control.AddEventCollision(0, box, true, false, false);
    qmgl::CCollisionObject* watched = ObjectOf(0);
    std::atomic<bool> done{false};
    std::atomic<int32_t> wrong{0};
    std::thread reader([&] {
        while (!done.load(std::memory_order_acquire)) {
            qmgl::CCollisionSpinLockScope scope(&watched->lock);
            if (watched->ignoreMask != 1026u)
                wrong.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int32_t id = 1; id <= 64; ++id)
        control.AddEventCollision(id, box, id % 2 == 0, id % 3 == 0, id % 5 == 0);
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(control.GetEventCollisions().size(), 65u);
}

}  // namespace
