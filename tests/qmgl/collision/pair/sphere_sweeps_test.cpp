// Spheres swept against convex shapes by conservative advancement.
#include "qmgl/collision/pair/sphere_sweeps.h"

#include <gtest/gtest.h>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_sphere.h"

namespace {

using collisiontest::Near3;
using Math::Vector4;
using qmgl::CCollisionSphere;
namespace collision = qmgl::collision;

TEST(SphereSweeps, SphereTowardsSphereCases)
{
    const CCollisionSphere moving{Vector4{0, 0, 0, 0}, 1.0f};
    struct Case {
        const char* name;
        float targetX;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"ahead", 5.0f, true, 3.0f},
        {"behind", -5.0f, false, 0.0f},
        {"overlapping", 1.5f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 p{9, 9, 9, 9};
        Vector4 q, n;
        float t = -1.0f;
        const bool hit = collision::SweepSphereSphere(&p, &q, &t, moving, CCollisionSphere{Vector4{c.targetX, 0, 0, 0}, 1.0f},
                                                      Vector4{1, 0, 0, 0}, &n);
        ASSERT_EQ(hit, c.hit);
        if (!hit) {
            EXPECT_TRUE(Near3(p, Vector4{9, 9, 9, 9}, 0.0f)) << "a miss writes nothing";
            continue;
        }
        EXPECT_NEAR(t, c.t, 1e-5f);
        EXPECT_NEAR(n.x, -1.0f, 1e-5f);  // from the target back towards the sphere
    }
    EXPECT_EQ(moving.centre.x, 0.0f) << "the caller's sphere is not moved";
}

TEST(SphereSweeps, ObjectSweepHonoursTheLimitAndSkipsMeshes)
{
    collisiontest::CollisionRig rig;
    qmgl::CCollisionObject* box = rig.system->CreateBox(collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0}));
    Vector4 p, q, n;
    float t = 0.0f;
    // Radius 0.5 from x = -5 towards the box face at x = -1: t = 3.5.
    ASSERT_TRUE(collision::SweepSphereObject(Vector4{-5, 0, 0, 1}, 0.5f, 10.0f, &p, &q, &t, *box,
                                             Vector4{1, 0, 0, 0}, &n));
    EXPECT_NEAR(t, 3.5f, 1e-4f);
    EXPECT_TRUE(Near3(q, Vector4{-1, 0, 0, 1}, 1e-4f));
    EXPECT_TRUE(Near3(n, Vector4{-1, 0, 0, 0}, 1e-4f));
    EXPECT_FALSE(collision::SweepSphereObject(Vector4{-5, 0, 0, 1}, 0.5f, 3.0f, &p, &q, &t, *box,
                                              Vector4{1, 0, 0, 0}, &n));
    box->shapeType = qmgl::kCollisionShapeMesh;
    EXPECT_FALSE(collision::SweepSphereObject(Vector4{-5, 0, 0, 1}, 0.5f, 10.0f, &p, &q, &t, *box,
                                              Vector4{1, 0, 0, 0}, &n));
    box->shapeType = qmgl::kCollisionShapeBox;
    collisiontest::Drop(box);
}

}  // namespace
