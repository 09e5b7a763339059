// The collision system: creation and adoption, the object pool, the index
// counter, clones, queuing through the setters, and the object lock.
#include "qmgl/collision/collision_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "collision_rig.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/engine_context.h"
#include "support/collision/collision_writer.h"
#include "support/engine_context_scope.h"
#include "support/expect_debug_checks.h"
#include "support/recording_allocator.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionSystem;
using testsupport::EngineContextScope;
using testsupport::RecordingAllocator;

TEST(CollisionSystemTest, OneSystemPerProcessAdoptedOnlyWhenHandedIn)
{
    EngineContextScope context;
    RecordingAllocator arena;
    const int32_t contextCount = context->GetReferenceCount();
    CCollisionSystem* first = CCollisionSystem::Create(&arena, 4, nullptr, 3000, 0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CCollisionSystem::GetInstance(), first);
    EXPECT_EQ(context->GetReferenceCount(), contextCount + 1) << "the system holds the engine context";

    EXPECT_EQ(CCollisionSystem::Create(&arena, 4, nullptr, 3000, 0, nullptr), nullptr);
    EXPECT_EQ(context->GetReferenceCount(), contextCount + 1) << "a refused create keeps no context reference";

    qmgl::S_COLLISION_ENGINE_PARAM params;
    params.system = first;
    EXPECT_EQ(CCollisionSystem::Create(&arena, 4, &params, 3000, 0, nullptr), first);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    first->ReleaseReference();
    EXPECT_EQ(CCollisionSystem::GetInstance(), first);
    first->ReleaseReference();
    EXPECT_EQ(CCollisionSystem::GetInstance(), nullptr);
    EXPECT_EQ(context->GetReferenceCount(), contextCount);
    EXPECT_EQ(arena.LiveCount(), 0);
}

TEST(CollisionSystemTest, FailedCreatesLeaveNothingAndKeepNoContextReference)
{
    EngineContextScope context;
    const int32_t contextCount = context->GetReferenceCount();
    for (int32_t passes = 0; passes < 3; ++passes) {
        RecordingAllocator arena;
        arena.FailAfter(passes, 1);
        CCollisionSystem* system = CCollisionSystem::Create(&arena, 4, nullptr, 16, 0, nullptr);
        if (system != nullptr) {
            system->ReleaseReference();
            continue;
        }
        EXPECT_EQ(CCollisionSystem::GetInstance(), nullptr) << passes;
        EXPECT_EQ(arena.LiveCount(), 0) << passes;
        EXPECT_EQ(context->GetReferenceCount(), contextCount) << passes;
    }
}

TEST(CollisionSystemTest, PoolHandsOutTheLastFreedSlotAndMovesAFreeBlockToTheFront)
{
    CollisionRig rig(2);
    CCollisionSystem* system = rig.system;
    std::vector<CCollisionObject*> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(system->CreateSphere(Vector4{}, 1.0f));
    const auto* head = system->GetPool().Head();
    ASSERT_NE(head->next, nullptr);
    EXPECT_EQ(head->next->next, nullptr) << "two blocks of two";
    EXPECT_EQ(head->freeCount, 0u);

    // Free one slot of the second block: the next take moves it to the front.
    const auto* second = head->next;
    CCollisionObject* inSecond = objects[0];
    Drop(inSecond);
    CCollisionObject* again = system->CreateSphere(Vector4{}, 2.0f);
    EXPECT_EQ(again, inSecond) << "the slot freed last is handed out next";
    EXPECT_EQ(system->GetPool().Head(), second);

    // Everything full: a new block goes in front.
    CCollisionObject* fifth = system->CreateSphere(Vector4{}, 1.0f);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(system->GetPool().Head()->next, second);
    EXPECT_EQ(system->GetPool().Head()->elementCount, 2u);

    Drop(again);
    Drop(fifth);
    for (int i = 1; i < 4; ++i)
        Drop(objects[i]);
    EXPECT_EQ(system->GetPool().CountUsed(), 0u);
}

TEST(CollisionSystemTest, EveryCreatorAnswersNullWhenNoBlockCanBeAdded)
{
    CollisionRig rig(1);
    CCollisionSystem* system = rig.system;
    CCollisionObject* held = system->CreateSphere(Vector4{}, 1.0f);
    ASSERT_NE(held, nullptr);
    rig.arena.FailNext(100);
    qmgl::CCollisionBox box{};
    box.Set(Vector4{}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{1, 1, 1, 0});
    qmgl::CCollisionTriangle triangle{};
    triangle.v[0] = Vector4{0, 0, 0, 0};
    triangle.v[1] = Vector4{1, 0, 0, 0};
    triangle.v[2] = Vector4{0, 0, 1, 0};
    triangle.UpdatePlane();
    EXPECT_EQ(system->CreateBox(box), nullptr);
    EXPECT_EQ(system->CreateSphere(Vector4{}, 1.0f), nullptr);
    EXPECT_EQ(system->CreateCylinder(Vector4{}, Vector4{0, 1, 0, 0}, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(system->CreateCapsule(Vector4{}, Vector4{0, 1, 0, 0}, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(system->CreateTriangle(triangle), nullptr);
    EXPECT_EQ(system->CreatePolyhedron(qmgl::CCollisionPolyhedron{}), nullptr);
    EXPECT_EQ(system->CreateMesh(qmgl::CCollisionMesh{}), nullptr);
    EXPECT_EQ(system->CreateHeightMap(qmgl::CCollisionHeightMap{}), nullptr);
    EXPECT_EQ(system->CloneObject(held), nullptr);
    rig.arena.FailNext(0);
    Drop(held);
}

TEST(CollisionSystemTest, IndicesRunFromFourToFifteenUntilReset)
{
    CollisionRig rig;
    for (uint64_t expected = 4; expected <= 15; ++expected)
        EXPECT_EQ(rig.system->AllocateIndex(), expected);
    EXPECT_EQ(rig.system->AllocateIndex(), 0xFFFFu);
    EXPECT_EQ(rig.system->AllocateIndex(), 0xFFFFu);
    rig.system->ResetIndices();
    EXPECT_EQ(rig.system->AllocateIndex(), 4u);
}

TEST(CollisionSystemTest, CloneOfAMeshSharesItsResourceAndLiesInNoWorld)
{
    CollisionRig rig;
    testsupport::MeshSpec spec;
    spec.vertices = {Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{0, 0, 1, 0}};
    spec.triangles = {{0, 1, 2}};
    testsupport::BuildMeshTree(&spec, 4, 2);
    const std::vector<uint8_t> section = testsupport::MeshBlock(spec);
    qmgl::CMeshResource* resource = qmgl::CMeshResource::Create(section.data(), section.size(), &rig.arena, false);
    ASSERT_NE(resource, nullptr);
    qmgl::CCollisionMesh record{};
    record.matrix.r[0] = Vector4{1, 0, 0, 0};
    record.matrix.r[1] = Vector4{0, 1, 0, 0};
    record.matrix.r[2] = Vector4{0, 0, 1, 0};
    record.matrix.r[3] = Vector4{5, 0, 0, 1};
    record.data = resource;
    CCollisionObject* mesh = rig.system->CreateMesh(record);
    ASSERT_NE(mesh, nullptr);
    mesh->categoryBits = 6;
    mesh->ignoreMask = 8;
    int marker = 0;
    mesh->attributes = &marker;

    qmgl::CCollisionWorld* world = rig.system->CreateWorld(0, nullptr);
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->AddObject(mesh));
    CCollisionObject* clone = rig.system->CloneObject(mesh);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(resource->GetReferenceCount(), 2);
    EXPECT_EQ(clone->GetShapeType(), qmgl::kCollisionShapeMesh);
    EXPECT_EQ(clone->world, nullptr);
    EXPECT_EQ(clone->worldIndex, -1);
    EXPECT_EQ(clone->queued, 1);
    EXPECT_EQ(clone->categoryBits, 6u);
    EXPECT_EQ(clone->ignoreMask, 8u);
    EXPECT_EQ(clone->attributes, &marker);
    EXPECT_EQ(clone->ShapeAs<qmgl::CCollisionMesh>().matrix.r[3].x, 5.0f);

    Drop(clone);
    EXPECT_EQ(resource->GetReferenceCount(), 1);
    world->RemoveObject(mesh);
    Drop(mesh);  // the last reference frees the resource too
    world->ReleaseReference();
}

TEST(CollisionSystemTest, ChangesQueueAnObjectOnceAndOnlyInAWorld)
{
    CollisionRig rig;
    CCollisionObject* sphere = rig.system->CreateSphere(Vector4{}, 1.0f);
    ASSERT_NE(sphere, nullptr);
    sphere->SetPosition(Vector4{1, 0, 0, 0});
    sphere->Scale(2.0f);
    EXPECT_EQ(sphere->queued, 1) << "in no world an object counts as queued";

    qmgl::CCollisionWorld* world = rig.system->CreateWorld(0, nullptr);
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->AddObject(sphere));
    EXPECT_EQ(world->GetThreaded()->GetQueueCount(), 1u) << "an added object is queued";
    ASSERT_TRUE(world->Update(true, true, true, true, false, nullptr, nullptr, 0, false));
    EXPECT_EQ(sphere->queued, 0);
    EXPECT_EQ(world->GetThreaded()->GetQueueCount(), 0u);

    sphere->SetPosition(Vector4{2, 0, 0, 0});
    sphere->SetPosition(Vector4{3, 0, 0, 0});
    sphere->SetRotation(Math::Quaternion{0, 0, 0, 1});
    EXPECT_EQ(world->GetThreaded()->GetQueueCount(), 1u) << "changes before a step queue once";

    world->RemoveObject(sphere);
    Drop(sphere);
    world->ReleaseReference();
}

TEST(CollisionSystemTest, WorldListDropsRemovedWorldsAndTheSystemDestroysTheRest)
{
    CollisionRig rig;
    qmgl::CCollisionWorld* a = rig.system->CreateWorld(0, nullptr);
    qmgl::CCollisionWorld* b = rig.system->CreateWorld(0, nullptr);
    qmgl::CCollisionWorld* c = rig.system->CreateWorld(0, nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(rig.system->GetWorldCount(), 3u);
    EXPECT_EQ(a->GetReferenceCount(), 1) << "the caller's only: the list owns none";
    EXPECT_TRUE(rig.system->RemoveWorld(nullptr));
    EXPECT_EQ(rig.system->GetWorldCount(), 3u);
    // The owner's last release destroys the world, which leaves the list
    // and keeps the others' order.
    b->ReleaseReference();
    EXPECT_EQ(rig.system->GetWorldCount(), 2u);
    // The rig's release destroys the worlds still listed (a and c).
}

TEST(CollisionSystemTest, ObjectLockReleasesWithAStoreAndReportsADoubleRelease)
{
    qmgl::CCollisionSpinLock lock;
    lock.Lock();
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_FALSE(lock.TryLock());
    lock.Unlock();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
    testsupport::ExpectDebugChecks checks;
    lock.Unlock();
    EXPECT_EQ(checks.Count(), 1u) << "a double release is reported";
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.TryLock()) << "and leaves the lock usable";
    lock.Unlock();
}

}  // namespace

namespace {

TEST(CollisionSystemTest, ObjectsLeftInThePoolAtDestroyAreReported)
{
    EngineContextScope context;
    RecordingAllocator arena;
    CCollisionSystem* system = CCollisionSystem::Create(&arena, 1, nullptr, 4, 0, nullptr);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->CreateSphere(Vector4{}, 1.0f), nullptr);  // never released: a caller's fault
    testsupport::ExpectDebugChecks checks;
    system->ReleaseReference();
    EXPECT_EQ(checks.Count(), 1u);
    EXPECT_EQ(arena.LiveCount(), 0) << "the blocks still go back";
}

}  // namespace
