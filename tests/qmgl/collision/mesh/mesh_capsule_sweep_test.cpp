// A capsule swept against triangle meshes: the floor cases, the
// time-of-impact routine alone, and sampled sweeps over a placed mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "../collision_test_util.h"
#include "../mesh_test_holder.h"
#include "qmgl/collision/mesh/mesh_capsule_sweep.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using collisiontest::PlacedMesh;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionCapsule;

CCollisionCapsule Upright(const Vector4& centre, float halfLength, float radius)
{
    CCollisionCapsule capsule;
    capsule.centre = centre;
    capsule.axis = Vector4{0, 1, 0, 0};
    capsule.halfLength = halfLength;
    capsule.radius = radius;
    return capsule;
}

TEST(MeshCapsuleSweep, FloorCases)
{
    PlacedMesh floor(testsupport::GridMesh(8, 1.0f));
    struct Case {
        const char* name;
        Vector4 centre;  // of a capsule of half length 1 and radius 0.5
        Vector4 displacement;
        bool hit;
        float fraction;
    } cases[] = {
        // Lowest point 1 above the floor, moving 2 down: half way.
        {"falling", Vector4{0.3f, 2.5f, 0.2f, 0}, Vector4{0, -2, 0, 0}, true, 0.5f},
        // Sliding along just above the floor: parallel motion is no hit.
        {"parallel", Vector4{0.3f, 1.51f, 0.2f, 0}, Vector4{2, 0, 0, 0}, false, 1.0f},
        // Touching before it moves: a hit at 0 whatever the motion.
        {"touching, moving away", Vector4{0.3f, 1.5f, 0.2f, 0}, Vector4{0, 1, 0, 0}, true, 0.0f},
        {"touching, moving along", Vector4{0.3f, 1.5f, 0.2f, 0}, Vector4{1, 0, 0, 0}, true, 0.0f},
        // Too far to arrive.
        {"short", Vector4{0.3f, 3.5f, 0.2f, 0}, Vector4{0, -1, 0, 0}, false, 1.0f},
        // Nothing near at all: the buffer stays empty.
        {"far away", Vector4{50, 50, 50, 0}, Vector4{0, -2, 0, 0}, false, 1.0f},
    };
    for (const Case& c : cases) {
        float fraction = -1.0f;
        Vector4 normal{0, 0, 0, 0};
        const bool hit = floor.mesh.SweepCapsule(&fraction, &normal, Upright(c.centre, 1.0f, 0.5f), c.displacement);
        EXPECT_EQ(hit, c.hit) << c.name;
        EXPECT_NEAR(fraction, c.fraction, 1e-3f) << c.name;
        if (c.hit) {
            EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-4f)) << c.name;
        }
    }
}

TEST(MeshCapsuleSweep, AHitBehindMoreThanABuffersWorthOfCandidatesIsFound)
{
    // One leaf: 70 slivers in a corner of the motion's box that the capsule
    // never reaches, the floor as the 66th triangle, and 4 more slivers.
    testsupport::MeshSpec spec;
    const auto sliver = [&](float y) {
        const uint16_t base = static_cast<uint16_t>(spec.vertices.size());
        spec.vertices.push_back(Vector4{-1.52f, y, -1.52f, 0});
        spec.vertices.push_back(Vector4{-1.51f, y, -1.52f, 0});
        spec.vertices.push_back(Vector4{-1.52f, y + 0.01f, -1.51f, 0});
        spec.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    };
    for (int i = 0; i < 65; ++i)
        sliver(0.5f + 0.04f * i);
    const uint16_t base = static_cast<uint16_t>(spec.vertices.size());
    spec.vertices.push_back(Vector4{-10, 0, -10, 0});
    spec.vertices.push_back(Vector4{-10, 0, 10, 0});
    spec.vertices.push_back(Vector4{10, 0, -10, 0});
    spec.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    for (int i = 0; i < 4; ++i)
        sliver(1.0f + 0.1f * i);
    testsupport::BvhNodeSpec leaf;
    leaf.max = Vector4{10, 3.2f, 10, 0};
    leaf.min = Vector4{-10, 0, -10, 0};
    leaf.triangleCount = static_cast<uint32_t>(spec.triangles.size());
    spec.nodes.push_back(leaf);
    PlacedMesh mesh(spec);
    float fraction = -1.0f;
    Vector4 normal{};
    ASSERT_TRUE(mesh.mesh.SweepCapsule(&fraction, &normal, Upright(Vector4{-2, 2.5f, -2, 0}, 1.0f, 0.5f),
                                       Vector4{0, -2, 0, 0}));
    EXPECT_NEAR(fraction, 0.5f, 1e-3f);
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-4f));
}

TEST(MeshCapsuleSweep, TheTimeOfImpactRunsOutOfStepsAtTheFractionReached)
{
    qmgl::CCollisionTriangle floor;
    floor.v[0] = Vector4{-50, 0, -50, 0};
    floor.v[1] = Vector4{-50, 0, 50, 0};
    floor.v[2] = Vector4{50, 0, -50, 0};
    floor.UpdatePlane();
    qmgl::CCapsuleSweep sweep;
    sweep.capsule = Upright(Vector4{-5, 2.5f, -5, 0}, 1.0f, 0.5f);
    // A slanted fall closes in at a steady speed: one step reaches it.
    sweep.displacement = Vector4{1, -2, 0, 0};
    float t = 9.0f;
    Vector4 normal{};
    ASSERT_TRUE(qmgl::collision::CapsuleTriangleTimeOfImpact(sweep, &t, &normal, floor));
    EXPECT_NEAR(t, 0.5f, 1e-4f);
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-4f));
    // Moving away: no closing speed, t 1 with the normal (a hit the mesh
    // sweep then rejects for its direction).
    sweep.displacement = Vector4{0, 2, 0, 0};
    ASSERT_TRUE(qmgl::collision::CapsuleTriangleTimeOfImpact(sweep, &t, &normal, floor));
    EXPECT_EQ(t, 1.0f);
    // Passing the whole displacement short of the triangle.
    sweep.displacement = Vector4{0, -0.5f, 0, 0};
    EXPECT_FALSE(qmgl::collision::CapsuleTriangleTimeOfImpact(sweep, &t, &normal, floor));
    // Without steps: where it starts.
    sweep.maxSteps = 0;
    sweep.displacement = Vector4{0, -2, 0, 0};
    ASSERT_TRUE(qmgl::collision::CapsuleTriangleTimeOfImpact(sweep, &t, &normal, floor));
    EXPECT_EQ(t, 0.0f);
}

TEST(MeshCapsuleSweep, APlacedMeshAgreesWithASampledSweep)
{
    PlacedMesh placed(testsupport::RandomVertexMesh(12, 300, 6.0f));
    placed.Place(Math::Quaternion{0.2f, 0.1f, -0.3f, 0.92f}, 1.0f, Vector4{2, 3, -1, 0});
    const auto triangles = placed.WorldTriangles();
    ShapeRandom random(5);
    int hits = 0;
    for (int i = 0; i < 20; ++i) {
        CCollisionCapsule capsule;
        capsule.centre = Vector4{2, 3, -1, 0} + random.Point(12.0f);
        capsule.axis = random.UnitVector();
        capsule.halfLength = random.Uniform(0.2f, 1.0f);
        capsule.radius = random.Uniform(0.2f, 0.6f);
        const Vector4 towards = collisiontest::Sub3(Vector4{2, 3, -1, 0}, capsule.centre);
        const Vector4 displacement = towards * random.Uniform(0.3f, 1.2f);
        if (shapeoracle::SampledCapsuleSweep(capsule, Vector4{}, triangles, 1) == 0.0f)
            continue;  // starts inside: the sweep reports its start
        float fraction = -1.0f;
        Vector4 normal{};
        const bool hit = placed.mesh.SweepCapsule(&fraction, &normal, capsule, displacement);
        const float sampled = shapeoracle::SampledCapsuleSweep(capsule, displacement, triangles, 80);
        // Grazing approaches may be given up (their closing speed is too
        // low); a hit is checked against the samples.
        if (!hit)
            continue;
        ++hits;
        // A hit lies at or before the first sampled touch, within a step.
        EXPECT_LE(fraction, sampled + 0.015f) << i;
        EXPECT_NEAR(collisiontest::Length3(normal), 1.0f, 1e-4f) << i;
        EXPECT_LT(Math::Dot3(normal, displacement), 0.0f) << i;
    }
    EXPECT_GT(hits, 5);
}

}  // namespace
