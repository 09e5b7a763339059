#include "qmgl/collision/collision_system.h"

#include <gtest/gtest.h>

#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using testsupport::EngineContextScope;
using testsupport::RecordingAllocator;

TEST(CollisionSystemTest, ASecondCreateSharesTheLiveSystemUntilTheLastRelease)
{
    EngineContextScope context;
    RecordingAllocator arena;
    qmgl::CCollisionSystem* first = qmgl::CreateCollisionSystem(&arena, 4, nullptr, 3000, 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetObjectKinds(), 4);
    EXPECT_EQ(first->GetObjectCapacity(), 3000);
    EXPECT_EQ(qmgl::CCollisionSystem::GetInstance(), first);

    qmgl::CCollisionSystem* second = qmgl::CreateCollisionSystem(&arena, 4, nullptr, 3000, 0, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(arena.LiveCount(), 1) << "no second system is made";

    qmgl::CSafeResource::Release(second);
    EXPECT_EQ(qmgl::CCollisionSystem::GetInstance(), first);
    qmgl::CSafeResource::Release(first);
    EXPECT_EQ(qmgl::CCollisionSystem::GetInstance(), nullptr);
    EXPECT_EQ(arena.LiveCount(), 0) << "the system goes back to its arena";
}

TEST(CollisionSystemTest, WithoutMemoryThereIsNoSystem)
{
    EngineContextScope context;
    RecordingAllocator arena;
    arena.FailNext(1);
    EXPECT_EQ(qmgl::CreateCollisionSystem(&arena, 4, nullptr, 3000, 0, nullptr), nullptr);
    EXPECT_EQ(qmgl::CreateCollisionSystem(nullptr, 4, nullptr, 3000, 0, nullptr), nullptr);
    EXPECT_EQ(qmgl::CCollisionSystem::GetInstance(), nullptr);
}

}  // namespace
