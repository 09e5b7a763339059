// Frustum planes from clip matrices, corners, edges, support points and
// bounds, with hand-set planes for the degenerate cases.
#include "qmgl/collision/shape/collision_frustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/matrix_ops.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionFrustum;

constexpr float kNear = 1.0f;
constexpr float kFar = 10.0f;

// Perspective (left-handed, view along +z) with depth 0 at near, 1 at far;
// `reversed` swaps near and far in the projection (depth 1 at near).
Math::Matrix44 Perspective(bool reversed, float xs = 1.0f, float ys = 1.5f)
{
    const float n = reversed ? kFar : kNear;
    const float f = reversed ? kNear : kFar;
    Math::Matrix44 m{};
    m.r[0] = Vector4{xs, 0, 0, 0};
    m.r[1] = Vector4{0, ys, 0, 0};
    m.r[2] = Vector4{0, 0, f / (f - n), 1};
    m.r[3] = Vector4{0, 0, -n * f / (f - n), 0};
    return m;
}

// The box [-2, 2] x [-1, 1] x [near, far], depth 0 to 1.
Math::Matrix44 Orthographic()
{
    Math::Matrix44 m{};
    m.r[0] = Vector4{0.5f, 0, 0, 0};
    m.r[1] = Vector4{0, 1, 0, 0};
    m.r[2] = Vector4{0, 0, 1.0f / (kFar - kNear), 0};
    m.r[3] = Vector4{0, 0, -kNear / (kFar - kNear), 1};
    return m;
}

void ExpectPlane(const Vector4& plane, const Vector4& expected, const char* what)
{
    EXPECT_NEAR(plane.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(plane.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(plane.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(plane.w, expected.w, 1e-4f) << what;
}

TEST(CollisionFrustum, AnOrthographicMatrixGivesTheFacesOfItsBox)
{
    CCollisionFrustum frustum;
    frustum.SetFromMatrix(Orthographic(), false, qmgl::kFrustumDepthZeroToOne);
    const struct {
        int slot;
        Vector4 plane;
    } expected[] = {
        {qmgl::kFrustumLeft, {-1, 0, 0, -2}}, {qmgl::kFrustumRight, {1, 0, 0, -2}},
        {qmgl::kFrustumBottom, {0, -1, 0, -1}}, {qmgl::kFrustumTop, {0, 1, 0, -1}},
        {qmgl::kFrustumNear, {0, 0, -1, kNear}}, {qmgl::kFrustumFar, {0, 0, 1, -kFar}},
    };
    for (const auto& e : expected)
        ExpectPlane(frustum.planes[e.slot].plane, e.plane, std::to_string(e.slot).c_str());
    EXPECT_EQ(frustum.signs[qmgl::kFrustumLeft][0], 1);
    EXPECT_EQ(frustum.signs[qmgl::kFrustumRight][0], 0);
    EXPECT_EQ(frustum.signs[qmgl::kFrustumNear][2], 1);

    qmgl::CCollisionAabb bounds;
    Vector4 corners[8];
    ASSERT_TRUE(frustum.GetAabb(&bounds, corners));
    EXPECT_NEAR(bounds.max.x, 2, 1e-4f);
    EXPECT_NEAR(bounds.min.x, -2, 1e-4f);
    EXPECT_NEAR(bounds.max.y, 1, 1e-4f);
    EXPECT_NEAR(bounds.min.y, -1, 1e-4f);
    EXPECT_NEAR(bounds.max.z, kFar, 1e-4f);
    EXPECT_NEAR(bounds.min.z, kNear, 1e-4f);
    // Corner table: 0 near-left-top, 6 far-right-bottom.
    EXPECT_NEAR(corners[0].x, -2, 1e-4f);
    EXPECT_NEAR(corners[0].y, 1, 1e-4f);
    EXPECT_NEAR(corners[0].z, kNear, 1e-4f);
    EXPECT_NEAR(corners[6].x, 2, 1e-4f);
    EXPECT_NEAR(corners[6].y, -1, 1e-4f);
    EXPECT_NEAR(corners[6].z, kFar, 1e-4f);
    EXPECT_EQ(corners[3].w, 1.0f);

    EXPECT_TRUE(frustum.ContainsPoint(Vector4{0, 0, kNear, 1})) << "on the near plane is inside";
    EXPECT_FALSE(frustum.ContainsPoint(Vector4{0, 0, -1, 1})) << "behind the viewer";
    EXPECT_TRUE(frustum.ContainsPoint(Vector4{2, -1, kFar, 1}));
    EXPECT_FALSE(frustum.ContainsPoint(Vector4{2.001f, 0, 5, 1}));
}

TEST(CollisionFrustum, ReversedDepthAndItsGuessGiveTheSamePlanes)
{
    CCollisionFrustum ordinary;
    CCollisionFrustum reversed;
    ordinary.SetFromMatrix(Perspective(false), false, qmgl::kFrustumDepthZeroToOne);
    reversed.SetFromMatrix(Perspective(true), true, qmgl::kFrustumDepthZeroToOne);
    for (int i = 0; i < 6; ++i)
        ExpectPlane(reversed.planes[i].plane, ordinary.planes[i].plane, std::to_string(i).c_str());
    ExpectPlane(ordinary.planes[qmgl::kFrustumNear].plane, Vector4{0, 0, -1, kNear}, "near");
    ExpectPlane(ordinary.planes[qmgl::kFrustumFar].plane, Vector4{0, 0, 1, -kFar}, "far");

}

// A right-handed camera (looking down -z) turned about y and moved: the
// depth sense is read back from the clip matrix.
TEST(CollisionFrustum, TheDepthSenseIsGuessedFromATurnedCamera)
{
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    Math::Matrix44 view{};
    view.r[0] = Vector4{c, 0, s, 0};
    view.r[1] = Vector4{0, 1, 0, 0};
    view.r[2] = Vector4{-s, 0, c, 0};
    view.r[3] = Vector4{1, 2, 3, 1};
    for (const bool reversed : {false, true}) {
        const float n = reversed ? kFar : kNear;
        const float f = reversed ? kNear : kFar;
        Math::Matrix44 projection{};
        projection.r[0] = Vector4{1, 0, 0, 0};
        projection.r[1] = Vector4{0, 1.5f, 0, 0};
        projection.r[2] = Vector4{0, 0, f / (n - f), -1};
        projection.r[3] = Vector4{0, 0, n * f / (n - f), 0};
        const Math::Matrix44 clip = Math::MatrixMultiply(view, projection);
        CCollisionFrustum explicitSense;
        CCollisionFrustum guessed;
        explicitSense.SetFromMatrix(clip, reversed, qmgl::kFrustumDepthZeroToOne);
        guessed.SetFromMatrixAuto(clip, qmgl::kFrustumDepthZeroToOne);
        for (int i = 0; i < 6; ++i)
            ExpectPlane(guessed.planes[i].plane, explicitSense.planes[i].plane, reversed ? "reversed" : "ordinary");
        // The camera lies outside the near plane, kNear from it.
        const Vector4& nearPlane = guessed.planes[qmgl::kFrustumNear].plane;
        const Vector4 eye{-(c + 3 * s), -2, -(3 * c - s), 1};
        EXPECT_NEAR(nearPlane.x * eye.x + nearPlane.y * eye.y + nearPlane.z * eye.z + nearPlane.w, kNear, 1e-3f);
    }
}

TEST(CollisionFrustum, DepthRangeOptionMovesOnlyTheNearPlane)
{
    CCollisionFrustum zeroToOne;
    CCollisionFrustum minusOneToOne;
    zeroToOne.SetFromMatrix(Perspective(false), false, qmgl::kFrustumDepthZeroToOne);
    minusOneToOne.SetFromMatrix(Perspective(false), false, 0);
    for (int i = 0; i < 6; ++i) {
        if (i == qmgl::kFrustumNear)
            continue;
        ExpectPlane(minusOneToOne.planes[i].plane, zeroToOne.planes[i].plane, std::to_string(i).c_str());
    }
    // clip.z >= -clip.w: z (f/(f-n) + 1) >= n f/(f-n), z >= n f / (2f - n).
    const float moved = kNear * kFar / (2 * kFar - kNear);
    ExpectPlane(minusOneToOne.planes[qmgl::kFrustumNear].plane, Vector4{0, 0, -1, moved}, "near");
}

TEST(CollisionFrustum, EdgesAndSupportPointsFollowTheCornerTable)
{
    CCollisionFrustum frustum;
    frustum.SetFromMatrix(Perspective(false), false, qmgl::kFrustumDepthZeroToOne);
    Vector4 corners[8];
    ASSERT_TRUE(frustum.GetCorners(corners));
    qmgl::CCollisionSegment edge;
    ASSERT_TRUE(frustum.GetEdge(&edge, qmgl::kFrustumLeft, qmgl::kFrustumBottom));
    for (const auto& [got, want] : {std::pair{edge.p0, corners[4]}, std::pair{edge.p1, corners[7]}}) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
        EXPECT_EQ(got.w, 0.0f);
    }
    // Two planes of one pair share no edge: a zero segment, never NaN.
    edge.p0 = Vector4{9, 9, 9, 9};
    EXPECT_FALSE(frustum.GetEdge(&edge, qmgl::kFrustumLeft, qmgl::kFrustumRight));
    EXPECT_EQ(edge.p0.x, 0.0f);
    EXPECT_EQ(edge.p1.z, 0.0f);

    Vector4 s;
    frustum.GetSupportPoint(&s, Vector4{0, 0, 1, 0});
    EXPECT_NEAR(s.z, kFar, 1e-3f) << "along the view: a far corner";
    frustum.GetSupportPoint(&s, Vector4{0, 0, -1, 0});
    EXPECT_NEAR(s.z, kNear, 1e-4f) << "against it: a near corner";
    frustum.GetSupportPoint(&s, Vector4{1, -1, 0.01f, 0});
    EXPECT_NEAR(s.x, corners[6].x, 1e-3f) << "far right bottom";
    EXPECT_NEAR(s.y, corners[6].y, 1e-3f);
}

// Hand-set planes: the volume |x| <= 1, y = 0 (flat), |z| <= 1.
CCollisionFrustum FlatFrustum()
{
    CCollisionFrustum f;
    f.planes[qmgl::kFrustumLeft].plane = Vector4{-1, 0, 0, -1};
    f.planes[qmgl::kFrustumRight].plane = Vector4{1, 0, 0, -1};
    f.planes[qmgl::kFrustumBottom].plane = Vector4{0, -1, 0, 0};
    f.planes[qmgl::kFrustumTop].plane = Vector4{0, 1, 0, 0};
    f.planes[qmgl::kFrustumNear].plane = Vector4{0, 0, -1, -1};
    f.planes[qmgl::kFrustumFar].plane = Vector4{0, 0, 1, -1};
    f.UpdateSigns();
    return f;
}

TEST(CollisionFrustum, FlatAndSingularFrustumsStayFinite)
{
    CCollisionFrustum flat = FlatFrustum();
    qmgl::CCollisionAabb bounds;
    ASSERT_TRUE(flat.GetAabb(&bounds));
    EXPECT_EQ(bounds.max.y, 0.0f);
    EXPECT_FLOAT_EQ(bounds.min.y, -0.0011920929f) << "a flat axis is widened";

    // Left and right made parallel to the near plane: corners on them do not
    // exist. They come back as (0, 0, 0, 1) and the corners report failure.
    CCollisionFrustum broken = flat;
    broken.planes[qmgl::kFrustumLeft].plane = Vector4{0, 0, -1, -1};
    Vector4 p{7, 7, 7, 7};
    EXPECT_FALSE(broken.IntersectPlanes(&p, qmgl::kFrustumLeft, qmgl::kFrustumTop, qmgl::kFrustumNear));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.w, 1.0f);
    Vector4 corners[8];
    EXPECT_FALSE(broken.GetCorners(corners));
    for (const Vector4& c : corners)
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_FALSE(broken.GetAabb(&bounds));
    EXPECT_TRUE(std::isfinite(bounds.min.x));
}

}  // namespace
