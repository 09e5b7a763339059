// Box pairs: the separating-axis cases as one table, axis selection with its
// tie rules, axis-aligned ties, the fixed two nearest-point passes, and
// random pairs checked against the convex solver.
#include "qmgl/collision/pair/box_pair_tests.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionAabb;
using qmgl::CCollisionBox;
using namespace qmgl::collision;

CCollisionBox AxisBox(const Vector4& c, const Vector4& h)
{
    CCollisionBox b;
    b.Set(c, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, h);
    return b;
}

// Turned by `angle` about y.
CCollisionBox TurnedBox(const Vector4& c, const Vector4& h, float angle)
{
    CCollisionBox b;
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    b.Set(c, Vector4{co, 0, -si, 0}, Vector4{0, 1, 0, 0}, Vector4{si, 0, co, 0}, h);
    return b;
}

// Turned by `angle` about x.
CCollisionBox TiltedBox(const Vector4& c, const Vector4& h, float angle)
{
    CCollisionBox b;
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    b.Set(c, Vector4{1, 0, 0, 0}, Vector4{0, co, si, 0}, Vector4{0, -si, co, 0}, h);
    return b;
}

CCollisionAabb Bounds(const Vector4& min, const Vector4& max)
{
    CCollisionAabb b;
    b.min = min;
    b.max = max;
    return b;
}

float Depth(const Vector4& a, const Vector4& b, const Vector4& n)
{
    return (a.x - b.x) * n.x + (a.y - b.y) * n.y + (a.z - b.z) * n.z;
}

TEST(BoxPairTests, SeparatingAxisCases)
{
    const Vector4 unit{0.5f, 0.5f, 0.5f, 0};
    // A cube on another, turned so that an edge meets a face edge-on.
    const float k = std::sqrt(0.5f);
    CCollisionBox edgeOn;
    edgeOn.Set(Vector4{0, 0.5f + k - 0.1f, 0, 0}, Vector4{k, k, 0, 0}, Vector4{-k, k, 0, 0}, Vector4{0, 0, 1, 0},
               unit);
    struct Case {
        const char* name;
        CCollisionBox a, b;
        bool overlap;
        uint64_t axis;   // when overlapping
        Vector4 normal;  // from A towards B
        float depth;
    } cases[] = {
        {"faces touching", AxisBox({0, 0, 0, 0}, unit), AxisBox({1, 0, 0, 0}, unit), true, 0, {1, 0, 0, 0}, 0.0f},
        {"apart on x", AxisBox({0, 0, 0, 0}, unit), AxisBox({1.01f, 0, 0, 0}, unit), false, 0, {}, 0},
        {"sunk on y", AxisBox({0, 0, 0, 0}, unit), AxisBox({0.2f, -0.9f, 0.1f, 0}, unit), true, 1, {0, -1, 0, 0}, 0.1f},
        {"coincident", AxisBox({0, 0, 0, 0}, unit), AxisBox({0, 0, 0, 0}, unit), true, 0, {-1, 0, 0, 0}, 1.0f},
        {"shared face direction", TurnedBox({0, 0, 0, 0}, unit, 0.3f), AxisBox({0, 0.95f, 0, 0}, unit), true, 1,
         {0, 1, 0, 0}, 0.05f},
        {"B's face", TiltedBox({0, 0.75f, 0, 0}, {0.25f, 0.25f, 0.25f, 0}, 0.5f),
         AxisBox({0, 0, 0, 0}, {2, 0.5f, 2, 0}), true, 4, {0, -1, 0, 0},
         0.5f - (0.75f - 0.25f * (std::cos(0.5f) + std::sin(0.5f)))},
        {"edge on a face", AxisBox({0, 0, 0, 0}, unit), edgeOn, true, 1, {0, 1, 0, 0}, 0.1f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxBoxOverlap(c.a, c.b), c.overlap) << c.name;
        Vector4 pa{9, 9, 9, 9};
        Vector4 pb = pa;
        Vector4 n;
        ASSERT_EQ(BoxBoxPenetration(&pa, &pb, c.a, c.b, &n), c.overlap) << c.name;
        if (!c.overlap) {
            ASSERT_TRUE(BoxBoxClosestPoints(&pa, &pb, c.a, c.b)) << c.name;
            EXPECT_NEAR(pb.x - pa.x, 0.01f, 1e-4f) << c.name;
            continue;
        }
        Vector4 ca{7, 7, 7, 7};
        EXPECT_FALSE(BoxBoxClosestPoints(&ca, &ca, c.a, c.b)) << c.name << ": touching or crossing has none";
        EXPECT_EQ(ca.x, 7.0f) << c.name << ": nothing written";
        qmgl::collision::CBoxPairTest test;
        test.boxA = &c.a;
        test.boxB = &c.b;
        ASSERT_TRUE(test.TestAxes(c.b.centre - c.a.centre)) << c.name;
        EXPECT_EQ(test.SelectAxis(), c.axis) << c.name;
        EXPECT_NEAR(n.x, c.normal.x, 1e-5f) << c.name;
        EXPECT_NEAR(n.y, c.normal.y, 1e-5f) << c.name;
        EXPECT_NEAR(n.z, c.normal.z, 1e-5f) << c.name;
        EXPECT_NEAR(Depth(pa, pb, n), c.depth, 1e-5f) << c.name;
        EXPECT_EQ(pa.w, 1.0f);
        EXPECT_EQ(pb.w, 1.0f);
    }
}

TEST(BoxPairTests, ParallelEdgesNeverChooseACrossAxis)
{
    // Turned about y only: every cross axis with y is skipped.
    const CCollisionBox a = AxisBox({0, 0, 0, 0}, {1, 0.5f, 1, 0});
    const CCollisionBox b = TurnedBox({1.2f, 0.3f, 0.4f, 0}, {0.5f, 0.5f, 0.5f, 0}, 0.4f);
    CBoxPairTest test;
    test.boxA = &a;
    test.boxB = &b;
    ASSERT_TRUE(test.TestAxes(b.centre - a.centre));
    int skipped = 0;
    for (int k = 6; k < 15; ++k)
        skipped += test.separation[k] == FLT_MAX ? 1 : 0;
    EXPECT_GE(skipped, 5) << "every cross axis that involves a shared direction";
    EXPECT_LT(test.SelectAxis(), 6u);
    // The same two with an axis-aligned pair: all nine skipped.
    const CCollisionBox c = AxisBox({0.5f, 0.6f, 0.7f, 0}, {0.5f, 0.5f, 0.5f, 0});
    test.boxB = &c;
    ASSERT_TRUE(test.TestAxes(c.centre - a.centre));
    for (int k = 6; k < 15; ++k)
        EXPECT_EQ(test.separation[k], FLT_MAX) << k;
}

TEST(BoxPairTests, ACrossAxisLosesATieToAFaceAxis)
{
    CBoxPairTest test;
    for (float& s : test.separation)
        s = FLT_MAX;
    test.separation[2] = 1.0f;
    // Cross axis A0 x B0 of length 1 (R[1][0] = 0.6, R[2][0] = 0.8).
    test.R[1][0] = 0.6f;
    test.R[2][0] = 0.8f;
    test.separation[6] = 1.0f;
    EXPECT_EQ(test.SelectAxis(), 2u) << "1 x 1.0005 > 1";
    for (float& s : test.separation)
        s = FLT_MAX;
    test.separation[2] = 1.0f;
    test.separation[6] = 0.999f;
    EXPECT_EQ(test.SelectAxis(), 6u) << "0.999 x 1.0005 < 1";
    EXPECT_EQ(test.axis, 6u);
    // Equal face separations: the lowest index.
    for (float& s : test.separation)
        s = FLT_MAX;
    test.separation[4] = 0.5f;
    test.separation[1] = 0.5f;
    EXPECT_EQ(test.SelectAxis(), 1u);
}

TEST(BoxPairTests, AxisAlignedTiesAndMixedOrders)
{
    Vector4 a;
    Vector4 b;
    Vector4 n;
    struct Case {
        const char* name;
        CCollisionAabb second;
        Vector4 normal;
        float depth;
    } cases[] = {
        {"x beats y on a tie", Bounds({0.8f, 0.8f, -0.5f, 0}, {2.8f, 2.8f, 0.5f, 0}), {1, 0, 0, 0}, 0.2f},
        {"z beats both", Bounds({0.8f, 0.8f, 0.8f, 0}, {2.8f, 2.8f, 2.8f, 0}), {0, 0, 1, 0}, 0.2f},
        {"y when smaller", Bounds({0.5f, -1.9f, -0.5f, 0}, {1.5f, -0.9f, 0.5f, 0}), {0, -1, 0, 0}, 0.1f},
        {"touching", Bounds({1, -0.5f, -0.5f, 0}, {2, 0.5f, 0.5f, 0}), {1, 0, 0, 0}, 0.0f},
    };
    const CCollisionAabb first = Bounds({-1, -1, -1, 0}, {1, 1, 1, 0});
    for (const Case& c : cases) {
        ASSERT_TRUE(AabbAabbPenetration(&a, &b, first, c.second, &n)) << c.name;
        EXPECT_EQ(n.x, c.normal.x) << c.name;
        EXPECT_EQ(n.y, c.normal.y) << c.name;
        EXPECT_EQ(n.z, c.normal.z) << c.name;
        EXPECT_NEAR(Depth(a, b, n), c.depth, 1e-5f) << c.name;
        EXPECT_FALSE(AabbAabbClosestPoints(&a, &b, first, c.second)) << c.name;
    }
    const CCollisionAabb apart = Bounds({1.5f, -0.5f, -0.5f, 0}, {2.5f, 0.5f, 0.5f, 0});
    ASSERT_TRUE(AabbAabbClosestPoints(&a, &b, first, apart));
    EXPECT_NEAR(b.x - a.x, 0.5f, 1e-6f);
    EXPECT_FALSE(AabbAabbPenetration(&a, &b, first, apart, &n));

    // Mixed forms: the first argument's point first, the normal from it.
    const CCollisionBox box = TurnedBox({1.4f, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, 0.2f);
    ASSERT_TRUE(AabbBoxPenetration(&a, &b, first, box, &n));
    EXPECT_GT(n.x, 0.9f) << "from the bounds towards the box";
    EXPECT_LT(a.x, 1.0f + 1e-4f) << "the bounds' point";
    Vector4 c;
    Vector4 d;
    Vector4 m;
    ASSERT_TRUE(BoxAabbPenetration(&c, &d, box, first, &m));
    EXPECT_NEAR(m.x, -n.x, 1e-5f);
    const CCollisionBox far = TurnedBox({3, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, 0.2f);
    EXPECT_FALSE(AabbBoxOverlap(first, far));
    EXPECT_FALSE(BoxAabbOverlap(far, first));
    ASSERT_TRUE(AabbBoxClosestPoints(&a, &b, first, far));
    EXPECT_NEAR(a.x, 1.0f, 1e-5f) << "the bounds' point first";
    ASSERT_TRUE(BoxAabbClosestPoints(&c, &d, far, first));
    EXPECT_NEAR(d.x, 1.0f, 1e-5f);
}

TEST(BoxPairTests, ClosestPointsRunExactlyTwoPasses)
{
    // Two long bars at a shallow angle: each pass creeps along them.
    const CCollisionBox a = AxisBox({0, 0, 0, 0}, {5, 0.1f, 0.1f, 0});
    CCollisionBox b;
    b.Set(Vector4{1, 1, 0.3f, 0}, Vector4{std::cos(0.1f), std::sin(0.1f), 0, 0},
          Vector4{-std::sin(0.1f), std::cos(0.1f), 0, 0}, Vector4{0, 0, 1, 0}, Vector4{5, 0.1f, 0.1f, 0});
    Vector4 x = a.SupportPoint(b.centre - a.centre);
    Vector4 y = b.ClosestPoint(x);
    x = a.ClosestPoint(y);
    y = b.ClosestPoint(x);
    x = a.ClosestPoint(y);
    const Vector4 third = a.ClosestPoint(b.ClosestPoint(x));
    ASSERT_GT(std::fabs(third.x - x.x) + std::fabs(third.y - x.y), 1e-4f) << "a third pass would move";
    Vector4 pa;
    Vector4 pb;
    ASSERT_TRUE(BoxBoxClosestPoints(&pa, &pb, a, b));
    EXPECT_EQ(pa.x, x.x);
    EXPECT_EQ(pa.y, x.y);
    EXPECT_EQ(pb.x, y.x);
    EXPECT_EQ(pb.z, y.z);
}

TEST(BoxPairTests, SeparatingAxesAgreeWithTheSolverOnRandomPairs)
{
    std::mt19937 random(4000);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto axes = [&](Vector4 out[3]) {
        Vector4 q{unit(random), unit(random), unit(random), unit(random)};
        const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (l < 1e-3f)
            q = Vector4{0, 0, 0, 1};
        else
            q = Vector4{q.x / l, q.y / l, q.z / l, q.w / l};
        CCollisionBox b;
        b.SetFromTransform(Vector4{}, q, Vector4{1, 1, 1, 0});
        for (int i = 0; i < 3; ++i)
            out[i] = b.axes[i];
    };
    int intersecting = 0;
    int judged = 0;
    for (int i = 0; i < 10000; ++i) {
        Vector4 ax[3];
        Vector4 bx[3];
        axes(ax);
        axes(bx);
        const Vector4 ha{0.1f + std::fabs(unit(random)), 0.1f + std::fabs(unit(random)), 0.1f + std::fabs(unit(random)), 0};
        const Vector4 hb{0.1f + std::fabs(unit(random)), 0.1f + std::fabs(unit(random)), 0.1f + std::fabs(unit(random)), 0};
        CCollisionBox a;
        CCollisionBox b;
        a.SetFromAxes(Vector4{}, ax, ha);
        b.SetFromAxes(Vector4{2 * unit(random), 2 * unit(random), 2 * unit(random), 0}, bx, hb);
        // Judged on B shrunk and grown by a margin; touching pairs are left out.
        const auto solver = [&](float margin) {
            CCollisionBox g = b;
            g.halfExtents = Vector4{hb.x + margin, hb.y + margin, hb.z + margin, 0};
            const qmgl::CBoxSupport sa(&a);
            const qmgl::CBoxSupport sb(&g);
            qmgl::CGjkSolver s;
            s.Initialize(&sa, &sb);
            return s.Intersect();
        };
        const bool inner = solver(-1e-3f);
        if (inner != solver(1e-3f))
            continue;
        ++judged;
        intersecting += inner ? 1 : 0;
        ASSERT_EQ(BoxBoxOverlap(a, b), inner) << "pair " << i;
        Vector4 pa;
        Vector4 pb;
        Vector4 n;
        ASSERT_EQ(BoxBoxPenetration(&pa, &pb, a, b, &n), inner) << "pair " << i;
        if (inner) {
            ASSERT_TRUE(std::isfinite(pa.x + pa.y + pa.z + pb.x + pb.y + pb.z + n.x + n.y + n.z)) << i;
            ASSERT_GE(Depth(pa, pb, n), -1e-4f) << "pair " << i;
        } else {
            ASSERT_TRUE(BoxBoxClosestPoints(&pa, &pb, a, b)) << "pair " << i;
        }
    }
    EXPECT_GT(judged, 9900);
    EXPECT_GT(intersecting, 1000);
    EXPECT_LT(intersecting, judged - 1000);
}

}  // namespace
