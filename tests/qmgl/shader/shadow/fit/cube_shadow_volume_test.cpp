// The six-face record of a point light: the receiver clip, the caster tests
// against a brute-force pyramid check on random boxes, the worked edge
// case, and the face and distance matrices.
#include "qmgl/shader/shadow/fit/cube_shadow_volume.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"
#include "support/shader/cube_face_oracle.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

// An axis-aligned box of half extents (hx, hy, hz) at c.
Matrix44 CubeShadowVolumeBox(Vector4 c, float hx, float hy, float hz)
{
    Matrix44 m{};
    m.r[0] = {hx, 0, 0, 0};
    m.r[1] = {0, hy, 0, 0};
    m.r[2] = {0, 0, hz, 0};
    m.r[3] = {c.x, c.y, c.z, 1};
    return m;
}

CCubeShadowVolume EverySide(const Vector4& light)
{
    CCubeShadowVolume volume;
    volume.Reset();
    volume.lightPosition = light;
    volume.AddReceiverPoint({light.x - 100, light.y - 100, light.z - 100, 1});
    volume.AddReceiverPoint({light.x + 100, light.y + 100, light.z + 100, 1});
    EXPECT_EQ(volume.ClipToRange(50.0f), kAllCubeFaces);
    return volume;
}

TEST(CubeShadowVolume, CasterFacesEqualTheBruteForcePyramidTest)
{
    const Vector4 light{3, -2, 7, 1};
    CCubeShadowVolume volume = EverySide(light);
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> centre(-20.0f, 20.0f);
    std::uniform_real_distribution<float> half(0.0f, 6.0f);
    uint32_t seen = 0;
    for (int i = 0; i < 10000; ++i) {
        const Vector4 c{light.x + centre(random), light.y + centre(random), light.z + centre(random), 1};
        const float h[3] = {half(random), half(random), half(random)};
        const float lo[3] = {c.x - h[0] - light.x, c.y - h[1] - light.y, c.z - h[2] - light.z};
        const float hi[3] = {c.x + h[0] - light.x, c.y + h[1] - light.y, c.z + h[2] - light.z};
        const uint32_t expected = testsupport::OracleCubeFaces(lo, hi);
        const Matrix44 box = CubeShadowVolumeBox(c, h[0], h[1], h[2]);
        ASSERT_EQ(volume.GetCasterFaces(box), expected) << "box " << i;
        uint32_t byFace = 0;
        const float ranges[6][6] = {
            {lo[2], hi[2], lo[1], hi[1], lo[0], hi[0]},   {lo[2], hi[2], lo[1], hi[1], -hi[0], -lo[0]},
            {lo[0], hi[0], lo[2], hi[2], lo[1], hi[1]},   {lo[0], hi[0], lo[2], hi[2], -hi[1], -lo[1]},
            {lo[0], hi[0], lo[1], hi[1], -hi[2], -lo[2]}, {lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]},
        };
        for (uint32_t f = 0; f < 6; ++f) {
            const float* r = ranges[f];
            byFace |= volume.TestFace(r[0], r[1], r[2], r[3], r[4], r[5], f);
        }
        ASSERT_EQ(byFace, expected) << "box " << i;
        float nearOut[6] = {};
        CCubeShadowVolume added = volume;
        ASSERT_EQ(added.AddCaster(box, nearOut), expected) << "box " << i;
        EXPECT_EQ(added.casterMask, expected) << "box " << i;
        seen |= expected;
    }
    EXPECT_EQ(seen, kAllCubeFaces) << "the boxes reach every face";
}

TEST(CubeShadowVolume, ACasterOverTheEdgeGetsTheNearestDepthOfEachFace)
{
    CCubeShadowVolume volume = EverySide({0, 0, 0, 1});
    // x 2..4, y 1..3, z -1..1
    const Matrix44 box = CubeShadowVolumeBox({3, 2, 0, 1}, 1, 1, 1);
    float nearOut[6] = {};
    EXPECT_EQ(volume.AddCaster(box, nearOut), 0x01u | 0x04u);
    EXPECT_FLOAT_EQ(nearOut[0], 2.0f) << "+X: max(2, min(1, 3))";
    EXPECT_FLOAT_EQ(nearOut[2], 2.0f) << "+Y: max(1, min(2, 4))";
    EXPECT_FLOAT_EQ(volume.faceRanges[0][1], 4.0f);
    EXPECT_FLOAT_EQ(volume.faceRanges[2][1], 3.0f);

    float single[6] = {};
    CCubeShadowVolume one = EverySide({0, 0, 0, 1});
    EXPECT_TRUE(one.AddCasterToFace(box, single, 2));
    EXPECT_FALSE(one.AddCasterToFace(box, single, 1)) << "-X is behind it";
    EXPECT_FALSE(one.AddCasterToFace(box, single, 6));
    EXPECT_EQ(one.casterMask, 0x04u);

    // The callers' names reach the same tests.
    CCubeShadowVolume aliased = EverySide({0, 0, 0, 1});
    float aliasNear[6] = {};
    EXPECT_EQ(aliased.TestReceiverFaces(box), 0x05u);
    EXPECT_EQ(aliased.casterMask, 0u);
    EXPECT_EQ(aliased.TestCasterFaces(box, aliasNear), 0x05u);
    EXPECT_EQ(aliased.casterMask, 0x05u);

    // Behind the light on every axis of face +X.
    EXPECT_EQ(volume.GetCasterFaces(CubeShadowVolumeBox({-5, 0, 0, 1}, 1, 1, 1)) & 0x01u, 0u);
}

TEST(CubeShadowVolume, TheReceiverBoxDecidesTheFacesAndRejectsCasters)
{
    CCubeShadowVolume volume;
    volume.Reset();
    volume.lightPosition = {10, 0, 0, 1};
    volume.AddReceiverPoint({12, -1, -1, 1});
    volume.AddReceiverPoint({30, 1, 1, 1});
    // Wholly on the +X side in x, reaching both sides in y and z.
    EXPECT_EQ(volume.ClipToRange(15.0f), 0x01u | 0x04u | 0x08u | 0x10u | 0x20u);
    EXPECT_FLOAT_EQ(volume.receiverMax.x, 15.0f) << "clipped to the range";
    EXPECT_FLOAT_EQ(volume.farDistance, 15.0f);
    EXPECT_FALSE(volume.IsBoxInReceivers({16, 0, 0, 1}, {18, 1, 1, 1})) << "beyond the receivers on +X";
    EXPECT_TRUE(volume.IsBoxInReceivers({1, 0, 0, 1}, {3, 1, 1, 1}));
    float nearOut[6] = {};
    EXPECT_EQ(volume.AddCaster(CubeShadowVolumeBox({-5, 0, 0, 1}, 1, 1, 1), nearOut), 0u) << "-X has no receivers";

    CCubeShadowVolume empty;
    empty.Reset();
    EXPECT_EQ(empty.ClipToRange(10.0f), 0u) << "an empty receiver box reaches no face";
    EXPECT_EQ(empty.GetCasterFaces(CubeShadowVolumeBox({3, 0, 0, 1}, 1, 1, 1)), 0u);
}

TEST(CubeShadowVolume, ReceiverBoundsAreWhatTheCameraSeesOfTheReceiversWithinRange)
{
    // A camera at the origin looking down +Z (90 degrees, near 1, far 100)
    // and a point light at the origin with range 20.
    S_SHADOW_VIEW view;
    view.eye = {0, 0, 0, 1};
    view.target = {0, 0, 1, 1};
    view.up = {0, 1, 0, 0};
    view.nearZ = 1.0f;
    view.farZ = 100.0f;
    view.fov = 1.5707964f;
    view.aspect = 1.0f;
    view.lightKind = kShadowLightPoint;
    view.lightVector = {0, 0, 0, 1};
    view.pointRangeSquared = 400.0f;
    // One receiver in view, one behind the camera (it adds nothing).
    const Matrix44 receivers[2] = {CubeShadowVolumeBox({0, 0, 10, 1}, 1, 1, 1), CubeShadowVolumeBox({0, 0, -10, 1}, 1, 1, 1)};
    CCubeShadowVolume volume;
    volume.Reset();
    volume.ComputeReceiverBounds(view, receivers, 2);
    EXPECT_NEAR(volume.receiverMin.z, 9.0f, 1e-4f);
    EXPECT_NEAR(volume.receiverMax.z, 11.0f, 1e-4f);
    EXPECT_NEAR(volume.receiverMin.x, -1.0f, 1e-4f);
    EXPECT_EQ(volume.faceMask, 0x2Fu) << "every face but -Z";
    EXPECT_NEAR(volume.farDistance, 11.0f, 1e-4f);

    // The spot kind reads its own range; a negative squared range is 0, not NaN.
    view.lightKind = kShadowLightSpot;
    view.spotRangeSquared = -4.0f;
    volume.Reset();
    volume.FitRange(view, receivers, 2);
    EXPECT_EQ(volume.faceMask, 0u);
    EXPECT_EQ(volume.farDistance, 0.0f);
    EXPECT_FALSE(std::isnan(volume.receiverMin.x));

    // A parallel light leaves the record alone.
    view.lightKind = kShadowLightParallel;
    volume.Reset();
    volume.ComputeReceiverBounds(view, receivers, 2);
    EXPECT_EQ(volume.faceMask, 0u);
    EXPECT_GT(volume.receiverMin.x, 1e30f) << "still empty";
}

TEST(CubeShadowVolume, FaceMatricesLookAlongEachFaceAndTheDistanceRuns0To1)
{
    const Vector4 light{1, 2, 3, 1};
    CCubeShadowVolume volume = EverySide(light);
    float nearOut[6] = {};
    ASSERT_EQ(volume.AddCaster(CubeShadowVolumeBox({light.x + 5, light.y, light.z, 1}, 1, 1, 1), nearOut), 0x01u);
    Matrix44 faces[6];
    const Matrix44 sentinel = CubeShadowVolumeBox({9, 9, 9, 1}, 9, 9, 9);
    for (Matrix44& m : faces)
        m = sentinel;
    Matrix44 distance;
    float parameters[5];
    volume.BuildFaceMatrices(faces, &distance, parameters);
    // A point on the +X axis projects to the centre of face 0, inside its depth range.
    const Vector4 p = Math::Vector4Transform({light.x + 4.5f, light.y, light.z, 1}, faces[0]);
    EXPECT_NEAR(p.x / p.w, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y / p.w, 0.0f, 1e-6f);
    EXPECT_GT(p.z / p.w, 0.0f);
    EXPECT_LT(p.z / p.w, 1.0f);
    EXPECT_EQ(std::memcmp(&faces[1], &sentinel, sizeof sentinel), 0) << "faces without casters keep their matrix";
    // nearMin 4, far 6: e = 1 / (sqrt(3) * 6 - 4).
    const float e = 1.0f / (std::sqrt(3.0f) * 6.0f - 4.0f);
    EXPECT_NEAR(parameters[3], e, 1e-6f);
    EXPECT_NEAR(parameters[4], -e * 4.0f, 1e-6f);
    EXPECT_FLOAT_EQ(parameters[0], -light.x);
    EXPECT_FLOAT_EQ(distance.r[3].w, parameters[4]);
}

TEST(CubeShadowVolume, DegenerateRangesGiveFiniteMatrices)
{
    // No caster: no face matrix is written, the transform stays finite.
    CCubeShadowVolume none = EverySide({0, 0, 0, 1});
    Matrix44 faces[6] = {};
    Matrix44 distance;
    float parameters[5];
    none.BuildFaceMatrices(faces, &distance, parameters);
    for (const Matrix44& m : faces)
        EXPECT_EQ(m.r[0].x, 0.0f);
    for (float v : parameters)
        EXPECT_TRUE(std::isfinite(v));

    // A caster whose far side equals its near depth: the far plane is moved
    // a hair beyond, so no infinity or NaN reaches the face matrix.
    CCubeShadowVolume flat = EverySide({0, 0, 0, 1});
    float nearOut[6] = {};
    ASSERT_EQ(flat.AddCaster(CubeShadowVolumeBox({3, 0, 0, 1}, 0, 1, 1), nearOut), 0x01u);
    flat.BuildFaceMatrices(faces, &distance, parameters);
    for (const Vector4& row : faces[0].r)
        for (float v : {row.x, row.y, row.z, row.w})
            EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace qmgl
