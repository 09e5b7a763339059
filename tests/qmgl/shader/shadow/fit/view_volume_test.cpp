#include "qmgl/shader/shadow/fit/view_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/core/math/vector_ops.h"
#include "support/shader/volume_oracle.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

Vector4 Normalised(Vector4 v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l, 0.0f};
}

Vector4 ViewVolumeCross(const Vector4& a, const Vector4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

Vector4 Scaled(const Vector4& v, float s)
{
    return {v.x * s, v.y * s, v.z * s, 0.0f};
}

// A random rotation as three orthonormal rows.
void RandomBasis(std::mt19937& rng, Vector4* x, Vector4* y, Vector4* z)
{
    std::normal_distribution<float> n(0.0f, 1.0f);
    *x = Normalised({n(rng), n(rng), n(rng), 0.0f});
    Vector4 t{n(rng), n(rng), n(rng), 0.0f};
    *z = Normalised(ViewVolumeCross(*x, t));
    *y = ViewVolumeCross(*z, *x);
}

Matrix44 RandomBox(std::mt19937& rng)
{
    std::uniform_real_distribution<float> half(0.3f, 3.0f);
    std::uniform_real_distribution<float> pos(-2.0f, 2.0f);
    Vector4 x, y, z;
    RandomBasis(rng, &x, &y, &z);
    Matrix44 m;
    m.r[0] = Scaled(x, half(rng));
    m.r[1] = Scaled(y, half(rng));
    m.r[2] = Scaled(z, half(rng));
    m.r[3] = {pos(rng), pos(rng), pos(rng), 1.0f};
    return m;
}

void RandomFrustum(std::mt19937& rng, CConvexVolume* v)
{
    std::uniform_real_distribution<float> pos(-4.0f, 4.0f);
    std::uniform_real_distribution<float> tan(0.2f, 1.2f);
    std::uniform_real_distribution<float> nearD(0.1f, 1.0f);
    std::uniform_real_distribution<float> farD(2.0f, 8.0f);
    Vector4 right, up, forward;
    RandomBasis(rng, &right, &up, &forward);
    const Vector4 eye{pos(rng), pos(rng), pos(rng), 1.0f};
    BuildPerspectiveVolume(v, eye, forward, up, right, nearD(rng), farD(rng), tan(rng), tan(rng));
    v->Close();
}

float Dist(const Vector4& a, const Vector4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool HasNear(const Vector4* pts, size_t n, const Vector4& p, float tol)
{
    for (size_t i = 0; i < n; ++i) {
        if (Dist(pts[i], p) <= tol)
            return true;
    }
    return false;
}

TEST(ViewVolumeTest, ClosedIntersectionMatchesPlaneTripleOracle)
{
    std::mt19937 rng(41);
    int compared = 0;
    for (int iter = 0; iter < 1000; ++iter) {
        CConvexVolume a;
        CConvexVolume b;
        BuildFrustumPlanes(&a, RandomBox(rng));
        a.Close();
        if (iter % 2 == 0) {
            RandomFrustum(rng, &b);
        } else {
            BuildFrustumPlanes(&b, RandomBox(rng));
            b.Close();
        }
        CVolumePointList list;
        IntersectClosedVolumes(&list, a, b);
        ASSERT_LE(list.count, kVolumePointCapacity);
        const volumeoracle::Points want = volumeoracle::IntersectionVertices(a, b);
        if (list.count >= kVolumePointCapacity)
            continue;  // the list stops early; only unfilled lists are complete
        const float tol = 2e-3f;
        ASSERT_EQ(list.count == 0, want.empty()) << "case " << iter;
        if (want.empty())
            continue;
        const CBounds got = volumeoracle::BoundsOf(list.points, list.count);
        const CBounds ref = volumeoracle::BoundsOf(want.data(), want.size());
        EXPECT_NEAR(got.min.x, ref.min.x, tol) << "case " << iter;
        EXPECT_NEAR(got.min.y, ref.min.y, tol) << "case " << iter;
        EXPECT_NEAR(got.min.z, ref.min.z, tol) << "case " << iter;
        EXPECT_NEAR(got.max.x, ref.max.x, tol) << "case " << iter;
        EXPECT_NEAR(got.max.y, ref.max.y, tol) << "case " << iter;
        EXPECT_NEAR(got.max.z, ref.max.z, tol) << "case " << iter;
        for (uint32_t i = 0; i < list.count; ++i)
            EXPECT_TRUE(HasNear(want.data(), want.size(), list.points[i], tol)) << "case " << iter << " point " << i;
        for (const Vector4& p : want)
            EXPECT_TRUE(HasNear(list.points, list.count, p, tol)) << "case " << iter;
        ++compared;
    }
    EXPECT_GT(compared, 300);
}

TEST(ViewVolumeTest, ContainedVolumeGivesExactlyItsCorners)
{
    CConvexVolume frustum;
    BuildPerspectiveVolume(&frustum, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, 1.0f, 5.0f, 0.5f, 0.4f);
    frustum.Close();
    CConvexVolume box;
    BuildBoxVolume(&box, {-50, -50, -50, 1}, {50, 50, 50, 1});
    box.Close();
    for (bool closed : {true, false}) {
        CVolumePointList list;
        if (closed)
            IntersectClosedVolumes(&list, box, frustum);
        else
            IntersectVolumes(&list, box, frustum);
        ASSERT_EQ(list.count, 8u) << closed;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Dist(list.points[i], frustum.corners[i]), 0.0f) << i;
    }
    // And the other way round: a small box in the frustum.
    CConvexVolume small;
    BuildBoxVolume(&small, {-0.1f, -0.1f, 2.0f, 1}, {0.1f, 0.1f, 2.5f, 1});
    small.Close();
    CVolumePointList list;
    IntersectClosedVolumes(&list, frustum, small);
    ASSERT_EQ(list.count, 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Dist(list.points[i], small.corners[i]), 0.0f);
}

TEST(ViewVolumeTest, DisjointVolumesGiveNoPoints)
{
    CConvexVolume a;
    CConvexVolume b;
    BuildBoxVolume(&a, {0, 0, 0, 1}, {1, 1, 1, 1});
    BuildBoxVolume(&b, {2, 0, 0, 1}, {3, 1, 1, 1});
    a.Close();
    b.Close();
    CVolumePointList list;
    IntersectClosedVolumes(&list, a, b);
    EXPECT_EQ(list.count, 0u);
    IntersectVolumes(&list, a, b);
    EXPECT_EQ(list.count, 0u);
}

TEST(ViewVolumeTest, OpenFarPlaneTurnsEdgesIntoRays)
{
    CConvexVolume frustum;
    // A short frustum along +z: its fake far face at z = 2.
    BuildPerspectiveVolume(&frustum, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, 1.0f, 2.0f, 0.5f, 0.5f);
    frustum.SetPlaneMask(31);
    EXPECT_EQ(frustum.cornerMask, 255u & ~((1u << 1) | (1u << 3) | (1u << 5) | (1u << 7)));
    EXPECT_EQ(frustum.edgeMask, 4095u & ~((1u << 3) | (1u << 7) | (1u << 9) | (1u << 11)));

    // A box well beyond the fake far face that the rays still reach.
    CConvexVolume box;
    BuildBoxVolume(&box, {-20, -20, 10, 1}, {20, 20, 12, 1});
    box.Close();
    CVolumePointList list;
    IntersectVolumes(&list, frustum, box);
    ASSERT_GT(list.count, 0u);
    bool beyond = false;
    for (uint32_t i = 0; i < list.count; ++i) {
        EXPECT_GE(list.points[i].z, 10.0f - 1e-3f);
        beyond = beyond || list.points[i].z > 2.0f;
    }
    EXPECT_TRUE(beyond);
    // The closed frustum does not reach it.
    frustum.Close();
    list.count = 0;
    IntersectVolumes(&list, frustum, box);
    EXPECT_EQ(list.count, 0u);
}

TEST(ViewVolumeTest, PointListNeverPassesCapacity)
{
    std::mt19937 rng(7);
    for (int iter = 0; iter < 300; ++iter) {
        // Two nearly equal boxes about one centre make the richest overlaps.
        Matrix44 m = RandomBox(rng);
        m.r[3] = {0, 0, 0, 1};
        Matrix44 n = RandomBox(rng);
        n.r[3] = {0, 0, 0, 1};
        n.r[0] = Scaled(Normalised(n.r[0]), 1.0f);
        n.r[1] = Scaled(Normalised(n.r[1]), 1.0f);
        n.r[2] = Scaled(Normalised(n.r[2]), 1.0f);
        m.r[0] = Scaled(Normalised(m.r[0]), 1.0f);
        m.r[1] = Scaled(Normalised(m.r[1]), 1.0f);
        m.r[2] = Scaled(Normalised(m.r[2]), 1.0f);
        CConvexVolume a;
        CConvexVolume b;
        BuildFrustumPlanes(&a, m);
        BuildFrustumPlanes(&b, n);
        a.Close();
        b.Close();
        CVolumePointList list;
        IntersectVolumes(&list, a, b);
        ASSERT_LE(list.count, kVolumePointCapacity);
        list.count = 0;
        IntersectClosedVolumes(&list, a, b);
        ASSERT_LE(list.count, kVolumePointCapacity);
    }
    // A list that already holds points stops at capacity mid-intersection.
    CConvexVolume a;
    CConvexVolume b;
    BuildBoxVolume(&a, {0, 0, 0, 1}, {2, 2, 2, 1});
    BuildBoxVolume(&b, {1, 1, 1, 1}, {3, 3, 3, 1});
    a.Close();
    b.Close();
    for (bool closed : {true, false}) {
        CVolumePointList list;
        list.count = kVolumePointCapacity - 3;
        if (closed)
            IntersectClosedVolumes(&list, a, b);
        else
            IntersectVolumes(&list, a, b);
        EXPECT_EQ(list.count, kVolumePointCapacity) << closed;
    }
    CVolumePointList full;
    full.count = kVolumePointCapacity;
    EXPECT_FALSE(full.Append({1, 2, 3, 1}));
    EXPECT_EQ(full.count, kVolumePointCapacity);
}

TEST(ViewVolumeTest, ClassifyOrientedBoxCases)
{
    Matrix44 box{};
    box.r[0] = {1, 0, 0, 0};
    box.r[1] = {0, 1, 0, 0};
    box.r[2] = {0, 0, 1, 0};
    struct Case {
        const char* name;
        Vector4 plane;
        float centreX;
        int expected;
    } cases[] = {
        {"straddles", {1, 0, 0, 0}, 0.5f, 2},
        {"radius just above |d|", {1, 0, 0, 0}, 0.999f, 2},
        {"touching inside (r = |d|)", {1, 0, 0, 0}, 1.0f, 0},
        {"touching outside (r = |d|)", {1, 0, 0, 0}, -1.0f, 1},
        {"wholly inside", {1, 0, 0, 0}, 3.0f, 0},
        {"wholly outside", {1, 0, 0, 0}, -3.0f, 1},
    };
    for (const Case& c : cases) {
        box.r[3] = {c.centreX, 0, 0, 1};
        EXPECT_EQ(ClassifyOrientedBox(c.plane, box), c.expected) << c.name;
    }
}

TEST(ViewVolumeTest, SphereInConeCases)
{
    const float tan = 0.5f;
    const float range = 10.0f;
    struct Case {
        const char* name;
        Vector4 sphere;
        bool expected;
    } cases[] = {
        {"apex inside sphere", {0.5f, 0, -0.5f, 1.0f}, true},
        {"on the axis", {0, 0, 5, 0.1f}, true},
        {"touching the side", {3.4f, 0, 5, 1.0f}, true},
        {"beside the cone", {4.0f, 0, 5, 1.0f}, false},
        {"wholly behind the apex", {0, 0, -3, 1.0f}, false},
        {"past range, reaching back", {0, 0, 10.5f, 1.0f}, true},
        {"past range and radius", {0, 0, 11.5f, 1.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SphereInCone(c.sphere, tan, range), c.expected) << c.name;
}

TEST(ViewVolumeTest, ProjectedBoxDividesOnlyWhenWIsNotTiny)
{
    // m sends z into w: the corners at z = 0 keep w = 0 and stay undivided.
    Matrix44 m{};
    m.r[0] = {1, 0, 0, 0};
    m.r[1] = {0, 1, 0, 0};
    m.r[2] = {0, 0, 1, 1};
    Matrix44 n{};
    n.r[0] = {1, 0, 0, 0};
    n.r[1] = {0, 1, 0, 0};
    n.r[2] = {0, 0, 1, 0};
    n.r[3] = {0, 0, 0, 1};
    CConvexVolume v;
    BuildProjectedBoxVolume(&v, {-2, -2, 0, 1}, {2, 2, 2, 1}, m, n);
    // Corner 0 at z = 0: w = 0, undivided.
    EXPECT_EQ(v.corners[0].x, -2.0f);
    EXPECT_EQ(v.corners[0].w, 0.0f);
    // Corner 7 at z = 2: (2, 2, 2, 2) / 2.
    EXPECT_FLOAT_EQ(v.corners[7].x, 1.0f);
    EXPECT_FLOAT_EQ(v.corners[7].w, 1.0f);
    // Planes come out normalised in x, y, z.
    for (const Vector4& p : v.planes)
        EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-5f);
}

TEST(ViewVolumeTest, BoxBoundsAgreeWithTheirCorners)
{
    std::mt19937 rng(3);
    for (int iter = 0; iter < 50; ++iter) {
        const Matrix44 box = RandomBox(rng);
        Vector4 corners[8];
        GetOrientedBoxCorners(corners, box);
        CBounds fromCorners;
        fromCorners.AddPoints(corners, 8);
        CBounds b;
        GetOrientedBoxBounds(&b, box);
        EXPECT_NEAR(b.min.x, fromCorners.min.x, 1e-4f);
        EXPECT_NEAR(b.max.z, fromCorners.max.z, 1e-4f);
        // Through a rigid transform, with its inverse's rows.
        Vector4 x, y, z;
        RandomBasis(rng, &x, &y, &z);
        Matrix44 rot{};
        rot.r[0] = x;
        rot.r[1] = y;
        rot.r[2] = z;
        rot.r[3] = {1, 2, 3, 1};
        Matrix44 rows{};
        rows.r[0] = {x.x, y.x, z.x, 0};
        rows.r[1] = {x.y, y.y, z.y, 0};
        rows.r[2] = {x.z, y.z, z.z, 0};
        CBounds t;
        TransformBoxToAABB(&t, box, rot, rows);
        CBounds ref;
        ref.AddTransformedPoints(corners, 8, rot);
        EXPECT_NEAR(t.min.x, ref.min.x, 1e-4f);
        EXPECT_NEAR(t.min.y, ref.min.y, 1e-4f);
        EXPECT_NEAR(t.max.z, ref.max.z, 1e-4f);
        // The affine corner generator lines up with the volume corners.
        Vector4 tc[8];
        TransformBoxCorners(tc, {-1, -1, -1, 1}, {1, 1, 1, 1}, rot);
        Vector4 bc[8];
        GetBoxCorners(bc, {-1, -1, -1, 1}, {1, 1, 1, 1});
        for (int i = 0; i < 8; ++i) {
            const Vector4 want = Math::Vector4Transform(bc[i], rot);
            EXPECT_NEAR(tc[i].x, want.x, 1e-4f);
            EXPECT_NEAR(tc[i].z, want.z, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace qmgl
