#include "character/collision/wall_hit_handler.h"

#include <gtest/gtest.h>

#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "../character_world_fixture.h"

namespace {

using Character::ActCommandQueue;
using Character::CharacterManager;
using Character::CharacterObject;
using Character::WallHitHandler;
using Character::WallHitHandlerSetup;
using Character::WallHitHandlerSlot;

// A collision system and one world over a counting arena, the character
// manager and a live act command queue.
class WallHitHandlerTest : public charactertest::CharacterWorldTest {
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        ActCommandQueue::AddUser();
    }
    void TearDown() override
    {
        while (ActCommandQueue::GetUserCount() > 0)
            ActCommandQueue::RemoveUser();
        CharacterWorldTest::TearDown();
    }

    WallHitHandlerSetup Request(WallHitHandlerSlot* slot, float x) const
    {
        WallHitHandlerSetup request;
        request.slot = slot;
        request.world = m_world;
        request.bodyMatrix.r[3] = Math::Vector4{x, 0.0f, 0.0f, 1.0f};
        return request;
    }
};

TEST_F(WallHitHandlerTest, SetupBuildsACapsuleAboveTheBodyInTheWorld)
{
    WallHitHandlerSlot slot;
    ASSERT_TRUE(ActCommandQueue::PushWallHitHandlerSetup(Request(&slot, 10.0f)));
    EXPECT_EQ(slot.handler, nullptr) << "built before the queue ran";
    ActCommandQueue::ExecuteAll();
    ASSERT_NE(slot.handler, nullptr);
    EXPECT_NE(slot.allocator, nullptr);
    qmgl::CCollisionObject* probe = slot.handler->GetCollisionObject();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetShapeType(), qmgl::kCollisionShapeCapsule);
    EXPECT_TRUE(m_world->ContainsObject(probe));
    Math::Vector4 position;
    probe->GetPosition(&position);
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(position.y, WallHitHandler::kProbeHeight);
    EXPECT_FALSE(slot.handler->GetDisplacement(nullptr, nullptr)) << "nothing resolved yet";

    ASSERT_TRUE(ActCommandQueue::PushWallHitHandlerReset(&slot));
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(slot.handler, nullptr);
    EXPECT_EQ(slot.allocator, nullptr);
    EXPECT_EQ(m_world->GetObjectCount(), 0u);
}

TEST_F(WallHitHandlerTest, TwoSetupsInOneStepLeaveOneHandler)
{
    WallHitHandlerSlot slot;
    ActCommandQueue::PushWallHitHandlerSetup(Request(&slot, 1.0f));
    ActCommandQueue::PushWallHitHandlerSetup(Request(&slot, 2.0f));
    ActCommandQueue::ExecuteAll();
    ASSERT_NE(slot.handler, nullptr);
    EXPECT_EQ(m_world->GetObjectCount(), 1u);
    EXPECT_FLOAT_EQ(slot.handler->GetBodyMatrix().r[3].x, 2.0f);
    Character::ReleaseWallHitHandler(slot.handler, slot.allocator);
    EXPECT_EQ(m_world->GetObjectCount(), 0u);
}

TEST_F(WallHitHandlerTest, AResetOfAnEmptySlotDoesNothing)
{
    WallHitHandlerSlot slot;
    ASSERT_TRUE(ActCommandQueue::PushWallHitHandlerReset(&slot));
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(slot.handler, nullptr);
    Character::ReleaseWallHitHandler(nullptr, nullptr);
}

TEST_F(WallHitHandlerTest, TheWorldOutlivesAQueuedCommand)
{
    WallHitHandlerSlot slot;
    // The collision system lists the world with a reference of its own.
    const int32_t base = m_world->GetReferenceCount();
    ActCommandQueue::PushWallHitHandlerSetup(Request(&slot, 0.0f));
    EXPECT_EQ(m_world->GetReferenceCount(), base + 1);
    // The scene lets go of its world before the queue runs.
    qmgl::CCollisionWorld* world = m_world;
    m_world = nullptr;
    world->ReleaseReference();
    ActCommandQueue::ExecuteAll();
    ASSERT_NE(slot.handler, nullptr);
    EXPECT_EQ(slot.handler->GetWorld(), world);
    EXPECT_EQ(world->GetReferenceCount(), base) << "the command's reference went, the handler's came";
    Character::ReleaseWallHitHandler(slot.handler, slot.allocator);
    // A command dropped unrun also gives its reference back (checked by
    // the arena count at teardown).
    m_world = m_system->CreateWorld(0, nullptr);
    ActCommandQueue::PushWallHitHandlerSetup(Request(&slot, 0.0f));
    ActCommandQueue::RemoveUser();
}

TEST_F(WallHitHandlerTest, AspectralCharacterAsksForAProbeAndDropsItWhenSlow)
{
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    ASSERT_NE(c, nullptr);
    c->flags |= Character::kCharacterFlagWallHit;
    int modelStandIn = 0;
    c->model = &modelStandIn;  // the step runs only with a model; it is not read
    Character::CharacterUpdateContext context;
    context.dt = context.realDt = 1.0f;
    context.collisionWorld = m_world;
    const int32_t base = m_world->GetReferenceCount();

    // Not pushed: no probe.
    CharacterObject::Update(c, context);
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 0);
    // Pushed (flag 0x40) or gliding: one request, then the probe.
    c->flags |= 0x40;
    c->wallHitState = 5.0f;
    CharacterObject::Update(c, context);
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 1);
    EXPECT_EQ(c->wallHitState, 0.0f);
    ActCommandQueue::ExecuteAll();
    ASSERT_NE(c->wallHitHandler.handler, nullptr);
    EXPECT_EQ(m_world->GetReferenceCount(), base + 1) << "only the handler's reference stays";

    // The probe follows the character and counts its time.
    c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 0, 0, 1}}});
    // The move state's own step speeds it up to its limit (50 a second);
    // past 2 s that keeps the probe.
    for (int i = 0; i < 4; ++i)
        CharacterObject::Update(c, context);
    EXPECT_FLOAT_EQ(c->moveState.speed, 50.0f);
    EXPECT_FLOAT_EQ(c->wallHitState, 4.0f);
    EXPECT_FLOAT_EQ(c->wallHitHandler.handler->GetBodyMatrix().r[3].x, 7.0f);
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 0) << "moving fast keeps the probe";
    // Slow after 2 s (a behaviour caps the speed below 20): a reset is queued.
    c->moveState.maximumSpeed = 10.0f;
    CharacterObject::Update(c, context);
    EXPECT_FLOAT_EQ(c->moveState.speed, 10.0f);
    EXPECT_EQ(c->wallHitState, 0.0f);
    ActCommandQueue::ExecuteAll();
    EXPECT_EQ(c->wallHitHandler.handler, nullptr);

    // Without a world nothing is asked for.
    context.collisionWorld = nullptr;
    CharacterObject::Update(c, context);
    EXPECT_EQ(ActCommandQueue::Get()->GetPendingCount(), 0);
    c->model = nullptr;
}

TEST_F(WallHitHandlerTest, ReleasingTheCharacterReleasesItsProbe)
{
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    ASSERT_NE(c, nullptr);
    const int32_t base = m_world->GetReferenceCount();
    ActCommandQueue::PushWallHitHandlerSetup(Request(&c->wallHitHandler, 0.0f));
    ActCommandQueue::ExecuteAll();
    ASSERT_NE(c->wallHitHandler.handler, nullptr);
    EXPECT_EQ(m_world->GetObjectCount(), 1u);
    CharacterManager::ReleaseCharacter(c);
    EXPECT_EQ(m_world->GetObjectCount(), 0u);
    EXPECT_EQ(m_world->GetReferenceCount(), base);
}


TEST_F(WallHitHandlerTest, InstallingAProbeReplacesTheHeldOneAndEndsTheRequests)
{
    CharacterObject* c = CharacterManager::CreateCharacter(4, 1, 0);
    ASSERT_NE(c, nullptr);
    const int32_t base = m_world->GetReferenceCount();
    ActCommandQueue::PushWallHitHandlerSetup(Request(&c->wallHitHandler, 0.0f));
    WallHitHandlerSlot holder;
    ActCommandQueue::PushWallHitHandlerSetup(Request(&holder, 5.0f));
    ActCommandQueue::ExecuteAll();
    ASSERT_NE(c->wallHitHandler.handler, nullptr);
    ASSERT_NE(holder.handler, nullptr);
    EXPECT_EQ(m_world->GetObjectCount(), 2u);
    WallHitHandler* installed = holder.handler;
    c->flags |= Character::kCharacterFlagWallHit;
    c->wallHitState = 3.0f;

    CharacterObject::InstallWallHitHandler(c, &holder);
    EXPECT_EQ(c->wallHitHandler.handler, installed);
    EXPECT_EQ(holder.handler, nullptr);
    EXPECT_EQ(holder.allocator, nullptr);
    EXPECT_EQ(m_world->GetObjectCount(), 1u) << "the held probe is released";
    EXPECT_EQ(c->wallHitState, 0.0f);
    EXPECT_EQ(c->flags & Character::kCharacterFlagWallHit, 0u);
    CharacterManager::ReleaseCharacter(c);
    EXPECT_EQ(m_world->GetReferenceCount(), base);
}

}  // namespace
