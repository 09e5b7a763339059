// The engine camera: projections under each projection mode, lazy updates,
// roll, the orthographic framing, movement, the attachment matrices and a
// camera track from an animation file built byte by byte.
#include "qmgl/model/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/animation/frame_animation.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "support/model/g1a_writer.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using Math::Matrix44;
using Math::Vector4;

constexpr float kFov = 0.7330383f;
constexpr float kCameraNear = 5.0f;
constexpr float kCameraFar = 1000.0f;

CCamera CameraMakeCamera(float roll = 0.0f)
{
    CCamera camera;
    camera.Setup({10, 20, 30, 1}, {13, 16, 30, 1}, {0, 1, 0, 0}, roll, kFov, kCameraNear, kCameraFar, 16.0f / 9.0f, 1.0f);
    return camera;
}

// Clip-space depth (z / w) of a view-space point at distance d in front.
float DepthAt(const CCamera& camera, float d)
{
    const Vector4 clip = Math::Vector4Transform(Vector4{0.0f, 0.0f, -d, 1.0f}, camera.projection);
    return clip.z / clip.w;
}

bool SameBits(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

TEST(Camera, ProjectionModesAndDepthRanges)
{
    CCameraSettingsScope settings;
    struct Case {
        int32_t mode;
        bool reversed;
        float nearDepth, farDepth;  // where the planes land
        float rangeNear, rangeFar;  // what GetDepthRange answers
    };
    const Case cases[] = {
        {0, false, -1, 1, -1, 1}, {0, true, 1, -1, 1, -1}, {2, false, 0, 1, 0, 1},
        {2, true, 1, 0, 1, 0},    {4, false, -1, 1, -1, 0}, {4, true, 1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.reversed ? " reversed" : ""));
        SetProjectionMode(c.mode);
        CCamera camera;
        camera.flags = c.reversed ? kCameraReversedDepth : 0;
        camera.Setup({0, 0, 0, 1}, {0, 0, -1, 1}, {0, 1, 0, 0}, 0.0f, kFov, kCameraNear, kCameraFar, 1.5f, 1.0f);
        EXPECT_NEAR(DepthAt(camera, kCameraNear), c.nearDepth, 1e-5f);
        EXPECT_NEAR(DepthAt(camera, kCameraFar), c.farDepth, 1e-4f);
        EXPECT_EQ(camera.projection.r[2].w, -1.0f);
        EXPECT_EQ(camera.projection.r[3].w, 0.0f);
        float n = 9.0f;
        float f = 9.0f;
        EXPECT_EQ(camera.GetDepthRange(&n, &f), c.reversed);
        EXPECT_EQ(n, c.rangeNear);
        EXPECT_EQ(f, c.rangeFar);
    }
    // Any other mode answers 0 and 1 whatever the flag.
    SetProjectionMode(1);
    CCamera other;
    other.flags = kCameraReversedDepth;
    float n = 9.0f;
    float f = 9.0f;
    EXPECT_TRUE(other.GetDepthRange(&n, &f));
    EXPECT_EQ(n, 0.0f);
    EXPECT_EQ(f, 1.0f);
}

TEST(Camera, UpdatesAreLazyAndPartial)
{
    CCamera camera = CameraMakeCamera();
    const S_CAMERA afterSetup = camera.Parameters();
    camera.Update(false, false);
    EXPECT_TRUE(SameBits(&afterSetup, &camera.Parameters(), sizeof(S_CAMERA))) << "setup already updated";

    // The eye moves behind the camera's back: a projection-only change must
    // not pick it up, a forced view must.
    camera.eye.x = 500.0f;
    camera.SetFieldOfView(1.2f);
    EXPECT_TRUE(camera.IsProjectionDirty());
    EXPECT_FALSE(camera.IsViewDirty());
    camera.Update(false, false);
    EXPECT_TRUE(SameBits(&afterSetup.view, &camera.view, sizeof(Matrix44)));
    EXPECT_FALSE(SameBits(&afterSetup.projection, &camera.projection, sizeof(Matrix44)));
    EXPECT_NEAR(camera.projection.r[1].y, 1.0f / std::tan(0.6f), 1e-6f);
    const Matrix44 expected = Math::MatrixMultiply(camera.rolledView, camera.projection);
    EXPECT_TRUE(SameBits(&expected, &camera.viewProjection, sizeof(Matrix44)));
    camera.Update(true, false);
    EXPECT_NEAR(camera.view.r[3].x, -Math::Vector3Dot({camera.view.r[0].x, camera.view.r[1].x, camera.view.r[2].x, 0},
                                                      camera.eye),
                1e-3f);

    // The setters only mark.
    const S_CAMERA before = camera.Parameters();
    camera.SetEye({0, 0, 50, 1});
    camera.SetClipPlanes(1.0f, 10.0f);
    EXPECT_TRUE(SameBits(&before.view, &camera.view, sizeof(Matrix44)));
    EXPECT_TRUE(camera.IsViewDirty() && camera.IsProjectionDirty());
}

TEST(Camera, RollRotatesTheViewAboutItsAxis)
{
    CCamera flat = CameraMakeCamera(0.0f);
    EXPECT_TRUE(SameBits(&flat.view, &flat.rolledView, sizeof(Matrix44))) << "roll 0 copies bit for bit";
    CCamera rolled = CameraMakeCamera(0.5f);
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    for (int i = 0; i < 4; ++i) {
        const Vector4& v = rolled.view.r[i];
        const Vector4& r = rolled.rolledView.r[i];
        EXPECT_NEAR(r.x, v.x * c + v.y * s, 1e-5f);
        EXPECT_NEAR(r.y, v.y * c - v.x * s, 1e-5f);
        EXPECT_EQ(r.z, v.z);
        EXPECT_EQ(r.w, v.w);
    }
}

TEST(Camera, OrthographicKeepsTheTargetsFraming)
{
    CCameraSettingsScope settings;
    CCamera camera;
    camera.Setup({0, 0, 0, 1}, {0, 0, -40, 1}, {0, 1, 0, 0}, 0.0f, kFov, kCameraNear, kCameraFar, 2.0f, 1.0f);
    // The top edge of the frustum and the right edge, at the target's distance.
    const float top = 40.0f * std::tan(kFov / 2);
    const Vector4 edges[2] = {{0, top, -40, 1}, {top * 2.0f, 0, -40, 1}};
    const Vector4 p0 = Math::Vector4Transform(edges[0], camera.viewProjection);
    const Vector4 p1 = Math::Vector4Transform(edges[1], camera.viewProjection);
    camera.SetOrthographic(true);
    camera.Update(false, false);
    const Vector4 o0 = Math::Vector4Transform(edges[0], camera.viewProjection);
    const Vector4 o1 = Math::Vector4Transform(edges[1], camera.viewProjection);
    EXPECT_NEAR(p0.y / p0.w, 1.0f, 1e-5f);
    EXPECT_NEAR(o0.y / o0.w, 1.0f, 1e-5f);
    EXPECT_NEAR(p1.x / p1.w, 1.0f, 1e-5f);
    EXPECT_NEAR(o1.x / o1.w, 1.0f, 1e-5f);
    EXPECT_EQ(camera.projection.r[3].w, 1.0f);
    camera.SetOrthographicScale(4.0f);
    camera.Update(false, false);
    EXPECT_EQ(camera.projection.r[3].w, 0.25f);
    EXPECT_EQ(camera.projection.r[2].w, 0.0f);
}

TEST(Camera, MovementAlongTheCameraAxes)
{
    struct Case {
        float distance;
        float eyeZ, targetZ;
    };
    // Eye at z 0 looking down -z at a target 10 away.
    const Case cases[] = {{4, -4, -10}, {10, -10, -20}, {12, -12, -22}, {-12, 12, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CCamera camera;
        camera.Setup({0, 0, 0, 1}, {0, 0, -10, 1}, {0, 1, 0, 0}, 0.0f, kFov, kCameraNear, kCameraFar, 1.0f, 1.0f);
        camera.MoveForward(c.distance);
        EXPECT_TRUE(camera.IsViewDirty());
        EXPECT_NEAR(camera.eye.z, c.eyeZ, 1e-5f);
        EXPECT_NEAR(camera.target.z, c.targetZ, 1e-5f);
    }
    CCamera camera;
    camera.Setup({0, 0, 0, 1}, {0, 0, -10, 1}, {0, 1, 0, 0}, 0.0f, kFov, kCameraNear, kCameraFar, 1.0f, 1.0f);
    camera.Pan(2.0f, 3.0f);
    EXPECT_NEAR(camera.eye.x, 2.0f, 1e-6f);
    EXPECT_NEAR(camera.eye.y, 3.0f, 1e-6f);
    EXPECT_NEAR(camera.target.x, 2.0f, 1e-6f);
    EXPECT_NEAR(camera.target.y, 3.0f, 1e-6f);
    EXPECT_NEAR(camera.target.z, -10.0f, 1e-6f);

    // Turning by a right angle about the camera's Y axis looks left.
    camera.Setup({0, 0, 0, 1}, {0, 0, -10, 1}, {0, 1, 0, 0}, 0.0f, kFov, kCameraNear, kCameraFar, 1.0f, 1.0f);
    camera.LookAround(0.0f, 1.5707964f);
    EXPECT_NEAR(camera.target.x, -10.0f, 1e-4f);
    EXPECT_NEAR(camera.target.z, 0.0f, 1e-4f);
    EXPECT_EQ(camera.target.w, 1.0f);
    // Orbiting moves the eye about the target and keeps its distance.
    camera.Setup({0, 0, 0, 1}, {0, 0, -10, 1}, {0, 1, 0, 0}, 0.0f, kFov, kCameraNear, kCameraFar, 1.0f, 1.0f);
    camera.Orbit(0.0f, 1.5707964f, 0);
    EXPECT_NEAR(camera.eye.x, 10.0f, 1e-4f);
    EXPECT_NEAR(camera.eye.z, -10.0f, 1e-4f);
    EXPECT_EQ(camera.target.z, -10.0f);
}

TEST(Camera, AttachmentMatricesAreTheCamerasWorld)
{
    CCamera camera = CameraMakeCamera(0.3f);
    camera.eye.w = 0.5f;  // the stored fourth component lands in [3][3]
    Matrix44 world;
    camera.GetMatrix(7, &world);
    EXPECT_EQ(world.r[3].w, 0.5f);
    EXPECT_EQ(world.r[3].x, 10.0f);
    EXPECT_EQ(world.r[0].w, 0.0f);
    Matrix44 inverse;
    camera.GetInverseMatrix(0, &inverse);
    EXPECT_TRUE(SameBits(&inverse, &camera.rolledView, sizeof(Matrix44)));
    // The world's rotation undoes the view's.
    world.r[3] = {0, 0, 0, 1};
    const Matrix44 product = Math::MatrixMultiply(world, camera.rolledView);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(Math::Lane(product.r[i], j), i == j ? 1.0f : 0.0f, 1e-5f);
    Matrix44 in{};
    in.r[0] = {1, 0, 0, 0};
    in.r[3] = {0, 0, 0, 1};
    Matrix44 out;
    camera.MultiplyMatrix(0, &out, in);
    EXPECT_EQ(out.r[3].x, 10.0f) << "row 3 of the input picks the eye";
    EXPECT_EQ(out.r[3].w, 0.5f);
    EXPECT_EQ(camera.GetMatrixPointer(0), nullptr);
}

TEST(Camera, TrackFromAnAnimationClampsItsTime)
{
    using testsupport::ConstantCurve;
    testsupport::G1ASpec spec;
    spec.duration = 2.0f;
    testsupport::G1AEntrySpec entry;
    entry.track.type = 102;
    const float values[9] = {1, 2, 3, 4, 5, 6, 0.25f, 0.9f, 7.5f};
    for (float v : values)
        entry.track.curves.push_back(ConstantCurve(v, 2.0f));
    entry.track.curves[0] = {{{0.0f, 0.0f, 2.0f, 1.0f}}, {2.0f}};  // eye x = 1 + 2u
    spec.groups = {{entry}};
    const testsupport::G1AFile file = testsupport::BuildG1A(spec);
    testsupport::RecordingAllocator allocator;
    CByteArrayInputStream stream;
    stream.Open(file.bytes.data(), 0, file.bytes.size());
    CG1AAnimation* animation = LoadG1AAnimation(&stream, &allocator);
    ASSERT_NE(animation, nullptr);

    CCamera camera = CameraMakeCamera();
    camera.ApplyG1AAnimation(0, animation, 0, -3.0f);
    EXPECT_TRUE(camera.IsViewDirty() && camera.IsProjectionDirty());
    EXPECT_EQ(camera.eye.x, 1.0f) << "a negative time is 0";
    EXPECT_EQ(camera.eye.y, 2.0f);
    EXPECT_EQ(camera.target.z, 6.0f);
    EXPECT_EQ(camera.roll, 0.25f);
    EXPECT_EQ(camera.fieldOfView, 0.9f);
    EXPECT_EQ(camera.additionalValue, 7.5f);
    camera.ApplyG1AAnimation(0, animation, 0, 100.0f);
    EXPECT_GT(camera.eye.x, 1.0f) << "a late time is the end of the track";
    EXPECT_LE(camera.eye.x, 3.0f);
    camera.ApplyG1AAnimation(0, nullptr, 0, 0.0f);
    animation->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace

namespace {

// Records the frame position it is asked for and writes fixed channels.
class RecordingFrameAnimation final : public qmgl::CFrameAnimation {
public:
    RecordingFrameAnimation(float rate, uint16_t count)
    {
        m_frameRate = rate;
        m_frameCount = count;
    }
    int32_t EvaluateCamera(uint32_t, float* eye3, float*, float* roll, float*, float*, uint32_t,
                           uint32_t framePosition) const override
    {
        positions.push_back(framePosition);
        eye3[0] = 42.0f;
        *roll = 0.5f;
        return 3;
    }
    mutable std::vector<uint32_t> positions;
};

TEST(Camera, FrameAnimationPositionsAreClampedFixedPoint)
{
    RecordingFrameAnimation animation(30.0f, 10);
    qmgl::CCamera camera;
    camera.Setup({0, 0, 0, 1}, {0, 0, -1, 1}, {0, 1, 0, 0}, 0.0f, 0.8f, 1.0f, 100.0f, 1.0f, 1.0f);
    for (float time : {-1.0f, 0.1f, 5.0f})
        camera.ApplyFrameAnimation(0, &animation, 0, time);
    EXPECT_EQ(animation.positions, (std::vector<uint32_t>{0, 3u * 65536u, 10u * 65536u}));
    EXPECT_EQ(camera.eye.x, 42.0f);
    EXPECT_EQ(camera.roll, 0.5f);
    EXPECT_TRUE(camera.IsViewDirty() && camera.IsProjectionDirty());
}

}  // namespace
