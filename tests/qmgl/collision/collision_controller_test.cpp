// The kinematic controller: creation, attaching to a world, the accessors
// that change its capsule, and collide-and-slide moves over floors and
// walls made of boxes and of triangle meshes.
#include "qmgl/collision/collision_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision_rig.h"
#include "collision_test_util.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "support/collision/collision_writer.h"

namespace {

using Math::Vector4;

qmgl::CCollisionCapsule CollisionControllerCapsule()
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
    qmgl::CCollisionController* controller = rig.system->CreateController(CollisionControllerCapsule());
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
    qmgl::CCollisionController* controller = rig.system->CreateController(CollisionControllerCapsule());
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

// --- Moves ---

// A world with a controller (upright capsule, half length 0.5, radius 0.5:
// its lowest point 1 below its centre) and the obstacles a test adds.
class ControllerMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = rig.system->CreateWorld(0, nullptr);
        ASSERT_NE(world, nullptr);
        qmgl::CCollisionCapsule capsule;
        capsule.centre = Vector4{0, 5, 0, 0};
        capsule.axis = Vector4{0, 1, 0, 0};
        capsule.halfLength = 0.5f;
        capsule.radius = 0.5f;
        controller = rig.system->CreateController(capsule);
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(world->AttachController(controller));
    }
    void TearDown() override
    {
        world->DetachController(controller);
        controller->ReleaseReference();
        for (qmgl::CCollisionObject* object : obstacles) {
            world->RemoveObject(object);
            object->ReleaseReference();
        }
        world->ReleaseReference();
    }

    qmgl::CCollisionObject* AddBox(const Vector4& centre, const Vector4& half)
    {
        qmgl::CCollisionBox box = collisiontest::UnitAxesBox(half);
        box.centre = Math::WithW(centre, 0.0f);
        return Add(rig.system->CreateBox(box));
    }
    // A grid mesh of 40 x 40 in y = 0, turned and moved by q and position.
    qmgl::CCollisionObject* AddMeshFloor(const Math::Quaternion& q, const Vector4& position)
    {
        const std::vector<uint8_t> block = testsupport::MeshBlock(testsupport::GridMesh(4, 10.0f));
        qmgl::CMeshResource* resource = rig.system->LoadMesh(block.data(), block.size());
        EXPECT_NE(resource, nullptr);
        qmgl::CCollisionMesh mesh;
        mesh.data = resource;
        mesh.matrix = Math::IdentityMatrix();
        mesh.localBounds = qmgl::CCollisionAabb{Vector4{20, 0, 20, 0}, Vector4{-20, 0, -20, 0}};
        mesh.SetRotation(q);
        mesh.matrix.r[3] = Math::WithW(position, 1.0f);
        return Add(rig.system->CreateMesh(mesh));
    }
    // A flat height map over [-20, 20] in x and z at y = 0 (its far corner
    // raised to 1, so the height range is not empty).
    qmgl::CCollisionObject* AddHeightMapFloor()
    {
        std::vector<float> heights(41 * 41, 0.0f);
        heights.back() = 1.0f;
        const std::vector<uint8_t> image =
            testsupport::HeightMapImage(testsupport::HeightMapFromHeights(40, 40, 1.0f, heights, {}));
        qmgl::CCollisionHeightMap map;
        map.resource = rig.system->LoadHeightMap(image.data(), image.size());
        EXPECT_NE(map.resource, nullptr);
        map.RefreshCache();
        map.SetPosition(Vector4{0, 0.5f, 0, 1});
        EXPECT_FLOAT_EQ(map.resource->GetGroundHeight(-3.0f, 2.0f), 0.0f);
        return Add(rig.system->CreateHeightMap(map));
    }
    // A floor whose top is y = 0: a box, or a mesh.
    void AddFloor(bool mesh)
    {
        if (mesh)
            AddMeshFloor(Math::Quaternion{0, 0, 0, 1}, Vector4{});
        else
            AddBox(Vector4{0, -1, 0, 0}, Vector4{20, 1, 20, 0});
    }
    qmgl::CCollisionObject* Add(qmgl::CCollisionObject* object)
    {
        EXPECT_NE(object, nullptr);
        EXPECT_TRUE(world->AddObject(object));
        obstacles.push_back(object);
        return object;
    }
    void MoveBy(const Vector4& d)
    {
        controller->SetDisplacement(d);
        controller->Move(0);
    }

    collisiontest::CollisionRig rig;
    qmgl::CCollisionWorld* world = nullptr;
    qmgl::CCollisionController* controller = nullptr;
    std::vector<qmgl::CCollisionObject*> obstacles;
};

TEST_F(ControllerMoves, OnAFloorTheCapsuleIsGroundedAndAHorizontalMovePassesUnchanged)
{
    for (const bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh floor" : "box floor");
        if (mesh) {
            world->RemoveObject(obstacles.back());
            obstacles.back()->ReleaseReference();
            obstacles.pop_back();
        }
        AddFloor(mesh);
        // Resting 0.0015 above the floor: inside the skin, not penetrating.
        controller->SetPosition(Vector4{0, 1.0015f, 0, 0});
        for (int i = 0; i < 3; ++i) {
            const Vector4 before = controller->GetPosition();
            MoveBy(Vector4{0.3f, 0, -0.2f, 0});
            EXPECT_TRUE(controller->IsGrounded()) << i;
            EXPECT_EQ(controller->GetPlaneCount(), 1u) << i;
            EXPECT_TRUE(collisiontest::Near3(controller->GetPosition() - before, Vector4{0.3f, 0, -0.2f, 0}, 1e-5f))
                << i;
        }
        EXPECT_TRUE(collisiontest::Near3(controller->GetPlane(0).normal, Vector4{0, 1, 0, 0}, 1e-4f));
    }
}

TEST_F(ControllerMoves, PenetrationWithinTheSkinIsPushedOutByEightTenths)
{
    for (const bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh floor" : "box floor");
        if (mesh) {
            world->RemoveObject(obstacles.back());
            obstacles.back()->ReleaseReference();
            obstacles.pop_back();
        }
        AddFloor(mesh);
        // 0.0005 above the floor: 0.002 inside the radius grown by the skin.
        controller->SetPosition(Vector4{0, 1.0005f, 0, 0});
        MoveBy(Vector4{});
        EXPECT_NEAR(controller->GetPosition().y - 1.0005f, 0.0016f, 2e-6f);
        EXPECT_NEAR(controller->GetPosition().x, 0.0f, 1e-6f);
    }
}

TEST_F(ControllerMoves, AWallTakesAwayTheComponentIntoIt)
{
    for (const bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "mesh wall" : "box wall");
        for (qmgl::CCollisionObject* object : obstacles) {
            world->RemoveObject(object);
            object->ReleaseReference();
        }
        obstacles.clear();
        // A wall whose face is x = 1, facing -x.
        if (mesh)
            AddMeshFloor(Math::Quaternion{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, Vector4{1, 0, 0, 0});
        else
            AddBox(Vector4{2, 0, 0, 0}, Vector4{1, 10, 10, 0});
        controller->SetPosition(Vector4{0, 0, 0, 0});
        MoveBy(Vector4{1, 0, 1, 0});
        const Vector4 p = controller->GetPosition();
        EXPECT_LE(p.x, 0.5f + 1e-3f);
        EXPECT_NEAR(p.z, 1.0f, 1e-3f);
        EXPECT_FALSE(controller->IsGrounded()) << "a wall is no ground";
        ASSERT_GE(controller->GetPlaneCount(), 1u);
        EXPECT_TRUE(collisiontest::Near3(controller->GetPlane(0).normal, Vector4{-1, 0, 0, 0}, 1e-4f));
    }
}

TEST_F(ControllerMoves, ACornerOfTwoWallsIsNeverEntered)
{
    AddBox(Vector4{2, 0, 0, 0}, Vector4{1, 10, 10, 0});  // face x = 1
    AddBox(Vector4{0, 0, 2, 0}, Vector4{10, 10, 1, 0});  // face z = 1
    controller->SetPosition(Vector4{0, 0, 0, 0});
    for (int i = 0; i < 6; ++i) {
        MoveBy(Vector4{0.4f, 0, 0.3f, 0});
        const Vector4 p = controller->GetPosition();
        ASSERT_LE(p.x, 0.5f + 2e-3f) << i;
        ASSERT_LE(p.z, 0.5f + 2e-3f) << i;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << i;
    }
}

TEST_F(ControllerMoves, ClipVelocitySlidesFollowsTheCreaseOrStops)
{
    qmgl::S_CONTROLLER_PLANE planes[2] = {};
    planes[0].normal = Vector4{-1, 0, 0, 0};
    planes[1].normal = Vector4{0, 0, -1, 0};
    const Vector4 up{0, 1, 0, 0};
    uint8_t grounded = 9;
    // One plane: the slide along it.
    Vector4 v = qmgl::CCollisionController::ClipVelocity(planes, 1, Vector4{1, 0.5f, 1, 0}, up, 90.0f, &grounded);
    EXPECT_TRUE(collisiontest::Near3(v, Vector4{0, 0.5f, 1, 0}, 1e-6f));
    EXPECT_EQ(grounded, 0);
    EXPECT_FLOAT_EQ(planes[0].key, -1.0f);
    // Facing away: unchanged.
    v = qmgl::CCollisionController::ClipVelocity(planes, 2, Vector4{-1, 0, -1, 0}, up, 90.0f, &grounded);
    EXPECT_TRUE(collisiontest::Near3(v, Vector4{-1, 0, -1, 0}, 0));
    // Into the corner: along the crease (y here).
    v = qmgl::CCollisionController::ClipVelocity(planes, 2, Vector4{1, 0.5f, 1, 0}, up, 90.0f, &grounded);
    EXPECT_TRUE(collisiontest::Near3(v, Vector4{0, 0.5f, 0, 0}, 1e-6f));
    // Straight into one plane: nothing left.
    v = qmgl::CCollisionController::ClipVelocity(planes, 2, Vector4{1, 0, 0, 0}, up, 90.0f, &grounded);
    EXPECT_TRUE(collisiontest::Near3(v, Vector4{}, 0));
    // A floor grounds.
    planes[1].normal = up;
    qmgl::CCollisionController::ClipVelocity(planes, 2, Vector4{1, 0, 0, 0}, up, 90.0f, &grounded);
    EXPECT_EQ(grounded, 1);
}

TEST_F(ControllerMoves, NearlyParallelBlockingPlanesStopInsteadOfFollowingACrease)
{
    // Two opposed walls 1e-5 rad apart: their crease has no direction
    // worth following (a cross product of length about 1e-5).
    qmgl::S_CONTROLLER_PLANE planes[2] = {};
    planes[0].normal = Vector4{1, 0, 0, 0};
    planes[1].normal = Vector4{-1, -1e-5f, 0, 0};
    uint8_t grounded = 0;
    const Vector4 v = qmgl::CCollisionController::ClipVelocity(planes, 2, Vector4{-1000, 200, 50, 0},
                                                               Vector4{0, 1, 0, 0}, 90.0f, &grounded);
    EXPECT_TRUE(collisiontest::Near3(v, Vector4{}, 0));
    // Exactly opposed: the same, and never NaN.
    planes[1].normal = Vector4{-1, 0, 0, 0};
    const Vector4 w = qmgl::CCollisionController::ClipVelocity(planes, 2, Vector4{-1000, 200, 50, 0},
                                                               Vector4{0, 1, 0, 0}, 90.0f, &grounded);
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
}

TEST_F(ControllerMoves, OnAHeightMapFloorItIsGroundedSlidesAlongWallsAndIsPushedOut)
{
    AddHeightMapFloor();
    // Resting 0.0015 above the ground: a horizontal move passes unchanged.
    controller->SetPosition(Vector4{0, 1.0015f, 0, 0});
    for (int i = 0; i < 3; ++i) {
        const Vector4 before = controller->GetPosition();
        MoveBy(Vector4{0.3f, 0, -0.2f, 0});
        EXPECT_TRUE(controller->IsGrounded()) << i;
        EXPECT_TRUE(collisiontest::Near3(controller->GetPosition() - before, Vector4{0.3f, 0, -0.2f, 0}, 1e-5f))
            << i;
    }
    ASSERT_GE(controller->GetPlaneCount(), 1u);
    EXPECT_TRUE(collisiontest::Near3(controller->GetPlane(0).normal, Vector4{0, 1, 0, 0}, 1e-4f));

    // 0.002 inside the radius grown by the skin: pushed out by 0.0016.
    controller->SetPosition(Vector4{2, 1.0005f, 3, 0});
    MoveBy(Vector4{});
    EXPECT_NEAR(controller->GetPosition().y - 1.0005f, 0.0016f, 2e-6f);

    // A wall whose face is x = 6: the move keeps its z and loses its x.
    AddBox(Vector4{7, 5, 0, 0}, Vector4{1, 5, 10, 0});
    controller->SetPosition(Vector4{5, 1.0015f, 0, 0});
    MoveBy(Vector4{1, 0, 1, 0});
    const Vector4 p = controller->GetPosition();
    EXPECT_LE(p.x, 5.5f + 1e-3f);
    EXPECT_NEAR(p.z, 1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.0015f, 1e-3f) << "still on the ground";
}

TEST(CollisionControllerPlanes, SolveTwoPlanesSlidesOnTheMostOpposedPlaneOrItsCrease)
{
    using qmgl::CCollisionController;
    const Vector4 a{-1, 0, 0, 0};              // wall facing -x
    const Vector4 b{0, -1, 0, 0};              // ceiling
    const Vector4 c{0.6f, -0.8f, 0, 0};        // a slanted ceiling, less opposed
    struct Case {
        const char* name;
        std::vector<Vector4> normals;
        Vector4 v;
        bool solved;
        Vector4 out;
    };
    const Case cases[] = {
        {"no plane against v keeps v", {a}, Vector4{-1, 2, 0, 0}, true, Vector4{-1, 2, 0, 0}},
        {"one plane: the slide along it", {a}, Vector4{1, 0.5f, 1, 0}, true, Vector4{0, 0.5f, 1, 0}},
        {"straight into one plane: nothing", {a}, Vector4{1, 0, 0, 0}, false, Vector4{}},
        {"the slide crosses the third plane: the crease", {c, a, b}, Vector4{1, 1, 0.5f, 0}, true,
         Vector4{0, 0, 0.5f, 0}},
        {"slide and crease both cross the third: stop", {a, Vector4{0, 0, -1, 0}, b}, Vector4{1, 0.5f, 1, 0}, false,
         Vector4{}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<qmgl::S_CONTROLLER_PLANE> planes(test.normals.size());
        for (size_t i = 0; i < planes.size(); ++i)
            planes[i].normal = test.normals[i];
        Vector4 out{9, 9, 9, 9};
        EXPECT_EQ(CCollisionController::SolveTwoPlanes(&out, planes.data(), planes.size(), test.v), test.solved);
        EXPECT_TRUE(collisiontest::Near3(out, test.out, 1e-6f)) << out.x << " " << out.y << " " << out.z;
        for (size_t i = 1; i < planes.size() && i < 2; ++i)
            EXPECT_LE(planes[i - 1].key, planes[i].key) << "the two smallest keys come first";
    }
}

TEST(CollisionControllerPlanes, NormalComponentAndDirectionOnPlaneReportTheirSenseAlongTheDisplacement)
{
    using qmgl::CCollisionController;
    const Vector4 n{0, 1, 0, 0};
    Vector4 out;
    EXPECT_TRUE(CCollisionController::NormalComponent(&out, Vector4{1, 2, 3, 0}, n, Vector4{0, 1, 0, 0}));
    EXPECT_TRUE(collisiontest::Near3(out, Vector4{0, 2, 0, 0}, 0));
    EXPECT_FALSE(CCollisionController::NormalComponent(&out, Vector4{1, 2, 3, 0}, n, Vector4{0, -1, 0, 0}));
    EXPECT_TRUE(CCollisionController::DirectionOnPlane(&out, Vector4{1, 2, 3, 0}, n, Vector4{1, 0, 0, 0}));
    EXPECT_TRUE(collisiontest::Near3(out, Vector4{1, 0, 3, 0}, 0));
    EXPECT_FALSE(CCollisionController::DirectionOnPlane(&out, Vector4{1, 2, 3, 0}, n, Vector4{-1, 0, -1, 0}));
    EXPECT_FALSE(CCollisionController::DirectionOnPlane(&out, Vector4{0, 2, 0, 0}, n, Vector4{0, 2, 0, 0}))
        << "nothing left on the plane";
}

TEST_F(ControllerMoves, AnObstacleTheFilterExcludesIsNeverAContact)
{
    qmgl::CCollisionObject* box = AddBox(Vector4{0, -1, 0, 0}, Vector4{20, 1, 20, 0});
    controller->SetPosition(Vector4{0, 0.9f, 0, 0});  // 0.1 deep
    struct Case {
        const char* name;
        uint64_t capsuleCategory, capsuleIgnore, boxCategory, boxIgnore;
    } cases[] = {
        {"capsule ignores the box", 1, 8, 8, 0},
        {"box ignores the capsule", 2, 0, 1, 2},
    };
    for (const Case& c : cases) {
        controller->SetCategoryBits(c.capsuleCategory);
        controller->SetIgnoreMask(c.capsuleIgnore);
        box->categoryBits = c.boxCategory;
        box->ignoreMask = c.boxIgnore;
        const Vector4 before = controller->GetPosition();
        MoveBy(Vector4{0, -1, 0, 0});
        EXPECT_EQ(controller->GetPlaneCount(), 0u) << c.name;
        EXPECT_NEAR(controller->GetPosition().y, before.y - 1.0f, 1e-6f) << c.name;
        float fraction = 0.0f;
        controller->ComputeTimeOfImpact(&fraction, box, 0);
        EXPECT_EQ(fraction, 1.0f) << c.name;
        controller->SetPosition(before);
    }
    // Its own capsule is never an obstacle either.
    float fraction = 0.0f;
    controller->ComputeTimeOfImpact(&fraction, controller->GetObject(), 0);
    EXPECT_EQ(fraction, 1.0f);
}

TEST_F(ControllerMoves, AnObstacleClosedOnBelowFourPercentOrMovedAwayFromIsIgnored)
{
    qmgl::CCollisionObject* wall = AddBox(Vector4{2, 0, 0, 0}, Vector4{1, 10, 100, 0});  // face x = 1
    controller->SetPosition(Vector4{0, 0, 0, 0});                                        // 0.5 from it
    struct Case {
        const char* name;
        Vector4 displacement;
        float fraction;
    } cases[] = {
        {"five percent", Vector4{1, 0, 20, 0}, 0.5f},
        {"three percent", Vector4{0.6f, 0, 20, 0}, 1.0f},
        {"moving away", Vector4{-1, 0, 0, 0}, 1.0f},
        {"head on", Vector4{1, 0, 0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        controller->SetDisplacement(c.displacement);
        float fraction = -1.0f;
        controller->ComputeTimeOfImpact(&fraction, wall, 0);
        EXPECT_NEAR(fraction, c.fraction, 1e-3f) << c.name;
    }
}

TEST(CollisionControllerMove, WithoutAWorldTheCapsuleSimplyMoves)
{
    collisiontest::CollisionRig rig;
    qmgl::CCollisionController* controller = rig.system->CreateController(CollisionControllerCapsule());
    ASSERT_NE(controller, nullptr);
    controller->SetDisplacement(Vector4{1, -1, 2, 0});
    controller->Move(0);
    EXPECT_TRUE(collisiontest::Near3(controller->GetPosition(), Vector4{2, 1, 5, 1}, 0));
    EXPECT_FALSE(controller->IsGrounded());
    controller->ReleaseReference();
}

}  // namespace
