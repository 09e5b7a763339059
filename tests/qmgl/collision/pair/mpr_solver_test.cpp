// The convex solver by portal refinement: the sphere cases that exercise
// each branch, a box resting in a box, agreement with the analytic answers
// over random sphere and capsule pairs, and termination on adaptors that
// answer with numbers that are not numbers.
#include "qmgl/collision/pair/mpr_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "support/collision/shape_oracles.h"

namespace {

using Math::Vector4;
using qmgl::CMprSolver;

qmgl::CCollisionSphere MprSolverSphere(float x, float y, float z, float r)
{
    qmgl::CCollisionSphere s;
    s.centre = Vector4{x, y, z, 0};
    s.radius = r;
    return s;
}

float MprSolverDepth(const CMprSolver& solver, const Vector4& n)
{
    return (solver.pointOnFirst.x - solver.pointOnSecond.x) * n.x +
           (solver.pointOnFirst.y - solver.pointOnSecond.y) * n.y +
           (solver.pointOnFirst.z - solver.pointOnSecond.z) * n.z;
}

void MprSolverExpectNear(const Vector4& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

TEST(MprSolver, SpherePairsTakeEachBranch)
{
    struct Case {
        const char* name;
        float secondX;
        bool intersect;
        bool apart;  // ComputeDistance's answer
    } cases[] = {
        {"same centre", 0.0f, true, false},
        {"centres 1 apart", 1.0f, true, false},
        {"touching", 2.0f, false, true},
        {"centres 3 apart", 3.0f, false, true},
    };
    const qmgl::CCollisionSphere a = MprSolverSphere(0, 0, 0, 1);
    for (const Case& c : cases) {
        const qmgl::CCollisionSphere b = MprSolverSphere(c.secondX, 0, 0, 1);
        const qmgl::CSphereSupport sa(&a);
        const qmgl::CSphereSupport sb(&b);
        CMprSolver solver;
        solver.Initialize(&sa, &sb);
        EXPECT_EQ(solver.Intersect(), c.intersect) << c.name;
        solver.Initialize(&sa, &sb);
        EXPECT_EQ(solver.ComputeDistance(), c.apart) << c.name;
        if (c.secondX == 3.0f) {
            MprSolverExpectNear(solver.pointOnFirst, 1, 0, 0, "the facing pole of the first");
            MprSolverExpectNear(solver.pointOnSecond, 2, 0, 0, "the facing pole of the second");
        }
    }

    // Same centre: the interior point moves to +x by 1e-5 and the contact is
    // taken on the centre line.
    const qmgl::CSphereSupport sa(&a);
    CMprSolver solver;
    solver.Initialize(&sa, &sa);
    EXPECT_EQ(solver.interiorPoint.x, 1e-5f);
    Vector4 normal{9, 9, 9, 9};
    ASSERT_TRUE(solver.ComputePenetration(&normal));
    MprSolverExpectNear(solver.pointOnFirst, 1, 0, 0, "same centre");
    MprSolverExpectNear(solver.pointOnSecond, -1, 0, 0, "same centre");
    MprSolverExpectNear(normal, 1, 0, 0, "same centre");
    EXPECT_NEAR(MprSolverDepth(solver, normal), 2.0f, 1e-4f);

    const qmgl::CCollisionSphere b1 = MprSolverSphere(1, 0, 0, 1);
    const qmgl::CSphereSupport sb1(&b1);
    solver.Initialize(&sa, &sb1);
    ASSERT_TRUE(solver.ComputePenetration(&normal));
    MprSolverExpectNear(solver.pointOnFirst, 1, 0, 0, "1 apart");
    MprSolverExpectNear(solver.pointOnSecond, 0, 0, 0, "1 apart");
    MprSolverExpectNear(normal, 1, 0, 0, "1 apart");

    // Overlapping by less than the tolerance on the centre line.
    const qmgl::CCollisionSphere grazing = MprSolverSphere(1.9995f, 0, 0, 1);
    const qmgl::CSphereSupport sg(&grazing);
    solver.Initialize(&sa, &sg);
    ASSERT_TRUE(solver.ComputePenetration(&normal));
    MprSolverExpectNear(normal, 0, 1, 0, "coincident centre-line points");

    // Apart: the normal output keeps what it held.
    const qmgl::CCollisionSphere far = MprSolverSphere(3, 0, 0, 1);
    const qmgl::CSphereSupport sf(&far);
    normal = Vector4{7, 7, 7, 7};
    solver.Initialize(&sa, &sf);
    EXPECT_FALSE(solver.ComputePenetration(&normal));
    EXPECT_EQ(normal.x, 7.0f);
}

TEST(MprSolver, ASmallBoxSunkIntoALargeOneGetsTheVerticalNormal)
{
    qmgl::CCollisionBox small;
    small.Set(Vector4{0, 1.4f, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0},
              Vector4{0.5f, 0.5f, 0.5f, 0});
    qmgl::CCollisionBox large;
    large.Set(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0},
              Vector4{1, 1, 1, 0});
    const qmgl::CBoxSupport first(&small);
    const qmgl::CBoxSupport second(&large);
    CMprSolver solver;
    solver.Initialize(&first, &second);
    Vector4 normal;
    ASSERT_TRUE(solver.ComputePenetration(&normal));
    MprSolverExpectNear(normal, 0, -1, 0, "down from the first box toward the second");
    EXPECT_NEAR(MprSolverDepth(solver, normal), 0.1f, 1e-4f);
    EXPECT_NEAR(solver.pointOnFirst.y, 0.9f, 1e-4f);
    EXPECT_NEAR(solver.pointOnSecond.y, 1.0f, 1e-4f);
}

TEST(MprSolver, RandomSphereAndCapsulePairsAgreeWithTheAnalyticAnswers)
{
    std::mt19937 random(120);
    std::uniform_real_distribution<float> position(-2.0f, 2.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.2f);
    int intersecting = 0;
    for (int i = 0; i < 10000; ++i) {
        CMprSolver solver;
        Vector4 normal;
        if (i % 2 == 0) {
            const qmgl::CCollisionSphere a = MprSolverSphere(position(random), position(random), position(random), size(random));
            const qmgl::CCollisionSphere b = MprSolverSphere(position(random), position(random), position(random), size(random));
            const double depth = shapeoracle::SpherePairDepth(a, b);
            if (std::fabs(depth) < 1e-4)
                continue;  // too close to touching to call
            const qmgl::CSphereSupport sa(&a);
            const qmgl::CSphereSupport sb(&b);
            solver.Initialize(&sa, &sb);
            ASSERT_EQ(solver.Intersect(), depth > 0) << "sphere pair " << i;
            solver.Initialize(&sa, &sb);
            ASSERT_EQ(solver.ComputePenetration(&normal), depth > 0) << "sphere pair " << i;
            if (depth > 0) {
                ++intersecting;
                EXPECT_NEAR(MprSolverDepth(solver, normal), depth, 1e-3) << "sphere pair " << i;
            }
            continue;
        }
        qmgl::CCollisionCapsule caps[2];
        for (auto& c : caps) {
            Vector4 axis{position(random), position(random), position(random), 0};
            const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
            if (length < 1e-3f)
                axis = Vector4{0, 1, 0, 0};
            else
                axis = Vector4{axis.x / length, axis.y / length, axis.z / length, 0};
            c.centre = Vector4{position(random), position(random), position(random), 0};
            c.axis = axis;
            c.halfLength = size(random);
            c.radius = size(random) * 0.5f;
        }
        const double depth = shapeoracle::CapsulePairDepth(caps[0], caps[1]);
        if (std::fabs(depth) < 1e-4)
            continue;
        const qmgl::collision::CCapsuleSupportAdaptor sa(&caps[0]);
        const qmgl::collision::CCapsuleSupportAdaptor sb(&caps[1]);
        solver.Initialize(&sa, &sb);
        ASSERT_EQ(solver.Intersect(), depth > 0) << "capsule pair " << i;
        solver.Initialize(&sa, &sb);
        ASSERT_EQ(solver.ComputePenetration(&normal), depth > 0) << "capsule pair " << i;
        if (depth > 0) {
            ++intersecting;
            // The depth along the crossed portal's normal, not the least one.
            EXPECT_GE(MprSolverDepth(solver, normal), depth - 1e-3) << "capsule pair " << i;
        }
    }
    EXPECT_GT(intersecting, 800);
}

// Support points that are not numbers, and closest points that never settle.
class BrokenSupport final : public qmgl::collision::CSupportAdaptor {
public:
    void GetCentre(Vector4* out) const override { *out = Vector4{0, 0, 0, 0}; }
    void GetSupportPoint(Vector4* out, const Vector4&) const override
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        *out = Vector4{nan, nan, nan, 0};
    }
    void GetClosestPoint(Vector4* out, const Vector4& p) const override
    {
        ++calls;
        *out = Vector4{p.x + 0.5f, p.y, p.z, 0};
    }
    mutable int calls = 0;
};

TEST(MprSolver, NotANumberEndsAsApartAndWitnessRefinementStopsAfterThreePasses)
{
    const qmgl::CCollisionSphere a = MprSolverSphere(2, 0, 0, 1);
    const qmgl::CSphereSupport sa(&a);
    const BrokenSupport broken;
    CMprSolver solver;
    solver.Initialize(&sa, &broken);
    EXPECT_FALSE(solver.Intersect());
    solver.Initialize(&sa, &broken);
    Vector4 normal{5, 5, 5, 5};
    EXPECT_FALSE(solver.ComputePenetration(&normal));
    EXPECT_EQ(normal.x, 5.0f);
    solver.Initialize(&broken, &broken);
    EXPECT_TRUE(solver.ComputeDistance()) << "apart, with witness points";
    // One closest point to start, then two per pass for three passes.
    EXPECT_EQ(broken.calls, 7);
}

}  // namespace
