// The kinematic controller's object: creation, attaching to a world and the
// accessors that change its capsule.
#include "qmgl/collision/collision_controller.h"

#include <gtest/gtest.h>

#include "collision_rig.h"
#include "qmgl/collision/collision_capsule.h"
#include "qmgl/collision/collision_world.h"

namespace {

using Math::Vector4;

qmgl::CCollisionCapsule Capsule()
{
    qmgl::CCollisionCapsule capsule;
    capsule.centre = Vector4{1, 2, 3, 0};
    capsule.axis = Vector4{0, 1, 0, 0};
    capsule.halfLength = 0.5f;
    capsule.radius = 0.25f;
    return capsule;
}

TEST(CollisionController, AttachesItsCapsuleToOneWorld)
{
    collisiontest::CollisionRig rig;
    qmgl::CCollisionController* controller = rig.system->CreateController(Capsule());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetObject()->GetShapeType(), qmgl::kCollisionShapeCapsule);
    const Vector4& p = controller->GetPosition();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);

    qmgl::CCollisionWorld* world = rig.system->CreateWorld(0, nullptr);
    qmgl::CCollisionWorld* other = rig.system->CreateWorld(0, nullptr);
    EXPECT_FALSE(world->AttachController(nullptr));
    EXPECT_FALSE(world->DetachController(nullptr));
    EXPECT_TRUE(world->AttachController(controller));
    EXPECT_EQ(world->GetObjectCount(), 1u);
    EXPECT_EQ(controller->GetWorld(), world);
    EXPECT_FALSE(world->AttachController(controller)) << "already there";
    EXPECT_TRUE(other->DetachController(controller));
    EXPECT_EQ(world->GetObjectCount(), 1u) << "only the controller's own world lets it go";
    EXPECT_TRUE(world->DetachController(controller));
    EXPECT_EQ(world->GetObjectCount(), 0u);
    EXPECT_EQ(controller->GetWorld(), nullptr);

    // Released while attached: the world keeps its capsule until it goes.
    EXPECT_TRUE(world->AttachController(controller));
    controller->ReleaseReference();
    EXPECT_EQ(world->GetObjectCount(), 1u);
    other->ReleaseReference();
    world->ReleaseReference();
}

TEST(CollisionController, AccessorsChangeTheCapsule)
{
    collisiontest::CollisionRig rig;
    qmgl::CCollisionController* controller = rig.system->CreateController(Capsule());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetCategoryIndex(), -1);
    controller->SetCategoryBit(70);
    EXPECT_EQ(controller->GetCategoryBits(), uint64_t{1} << 6) << "bits wrap at 64";
    EXPECT_EQ(controller->GetCategoryIndex(), 6);
    controller->SetCategoryBits(0xF0);
    EXPECT_EQ(controller->GetCategoryIndex(), 4);
    controller->SetIgnoreMask(1);
    controller->AddIgnoreBit(65);
    EXPECT_EQ(controller->GetIgnoreMask(), 3u);
    EXPECT_EQ(controller->GetObject()->ignoreMask, 3u);

    controller->SetPosition(Vector4{5, 6, 7, 0});
    controller->Translate(Vector4{1, 1, 1, 0});
    Vector4 object;
    controller->GetObject()->GetPosition(&object);
    EXPECT_FLOAT_EQ(object.x, 6.0f);
    EXPECT_FLOAT_EQ(object.z, 8.0f);
    EXPECT_FLOAT_EQ(controller->GetPosition().w, 1.0f);

    Vector4 extents;
    controller->GetExtents(&extents);
    controller->SetExtents(Vector4{extents.x * 2, extents.y * 2, extents.z * 2, 0});
    Vector4 doubled;
    controller->GetExtents(&doubled);
    EXPECT_FLOAT_EQ(doubled.x, extents.x * 2);
    EXPECT_FLOAT_EQ(doubled.y, extents.y * 2);
    controller->ReleaseReference();
}

}  // namespace
