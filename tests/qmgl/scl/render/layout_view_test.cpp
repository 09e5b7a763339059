#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "qmgl/scl/render/camera_tracker.h"
#include "qmgl/scl/render/layout_view.h"

namespace {

using qmgl::CCamera;
using qmgl::scl::S_CAMERA_TRACKER;
using qmgl::scl::S_LAYOUT_VIEW;

CCamera PerspectiveAt(float distance)
{
    CCamera camera;
    camera.Setup(Math::Vector4{0.0f, 0.0f, distance, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                 Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, 0.8f, 0.1f, 1000.0f, 1.5f, 0.0f);
    return camera;
}

TEST(LayoutCameraTracker, ZoomIsTheRatioOfEyeTargetDistances)
{
    CCamera camera = PerspectiveAt(10.0f);
    S_CAMERA_TRACKER tracker;
    tracker.Init();
    EXPECT_EQ(tracker.width, 1280);
    EXPECT_EQ(tracker.height, 720);
    ASSERT_TRUE(tracker.Attach(&camera));
    camera.SetEye(Math::Vector4{0.0f, 0.0f, 5.0f, 1.0f});
    tracker.Update(false);
    EXPECT_FLOAT_EQ(tracker.zoom, 0.5f);
    camera.SetEye(Math::Vector4{0.0f, 0.0f, 10.0f, 1.0f});
    tracker.Update(false);
    EXPECT_FLOAT_EQ(tracker.zoom, 1.0f);
}

TEST(LayoutCameraTracker, OrthographicCamerasReportTheirSizeAndStartANewMeasurement)
{
    CCamera camera = PerspectiveAt(10.0f);
    camera.SetOrthographic(true);
    camera.SetOrthographicScale(3.0f);
    S_CAMERA_TRACKER tracker;
    tracker.Init();
    tracker.Attach(&camera);
    EXPECT_EQ(tracker.orthographic, 1);
    // Perspective since the attach: the first update resets to 1.
    camera.SetOrthographic(false);
    camera.SetEye(Math::Vector4{0.0f, 0.0f, 4.0f, 1.0f});
    tracker.Update(false);
    EXPECT_FLOAT_EQ(tracker.zoom, 1.0f);
    EXPECT_EQ(tracker.orthographic, 0);
    camera.SetOrthographic(true);
    tracker.Update(false);
    EXPECT_FLOAT_EQ(tracker.zoom, 3.0f);
    EXPECT_EQ(tracker.orthographic, 1);
}

TEST(LayoutCameraTracker, UpdateWithRestoreAndRestorePutTheAttachTimeStateBack)
{
    CCamera camera = PerspectiveAt(10.0f);
    S_CAMERA_TRACKER tracker;
    tracker.Init();
    tracker.Attach(&camera);
    const qmgl::S_CAMERA before = camera.Parameters();

    camera.SetEye(Math::Vector4{3.0f, 2.0f, 7.0f, 1.0f});
    camera.SetFieldOfView(0.3f);
    camera.Update(false, false);
    tracker.Update(true);
    EXPECT_EQ(std::memcmp(&camera.Parameters(), &before, sizeof(before)), 0);

    camera.SetEye(Math::Vector4{0.0f, 0.0f, 2.0f, 1.0f});
    camera.SetOrthographicScale(4.0f);
    tracker.Update(false);
    tracker.Restore();
    EXPECT_FLOAT_EQ(tracker.zoom, 1.0f);
    EXPECT_FLOAT_EQ(camera.orthographicScale, 1.0f);
    EXPECT_FLOAT_EQ(camera.eye.z, 10.0f);
    EXPECT_FLOAT_EQ(tracker.offset.z, 10.0f);
}

TEST(LayoutViewCamera, ScreenProjectionIsInPixels)
{
    qmgl::CCameraSettingsScope settings;
    for (int32_t convention : {0, qmgl::kProjectionModeZeroToOne}) {
        qmgl::SetProjectionMode(convention);
        CCamera camera;
        qmgl::scl::ResetLayoutCamera(&camera);
        qmgl::scl::SetupLayoutCamera(&camera, qmgl::scl::kLayoutProjectionScreen, 1920, 1080);
        EXPECT_FLOAT_EQ(camera.projection.r[0].x, 2.0f / 1920.0f);
        EXPECT_FLOAT_EQ(camera.projection.r[1].y, 2.0f / 1080.0f);
        EXPECT_FLOAT_EQ(camera.projection.r[3].w, 1.0f);
        EXPECT_NEAR(std::sqrt(Math::Vector3LengthSquared(camera.eye - camera.target)), 0.5f, 1e-4f);
        const float n = camera.nearPlane;
        const float f = camera.farPlane;
        EXPECT_FLOAT_EQ(camera.projection.r[2].z, (convention != 0 ? 1.0f : 2.0f) / (n - f));
        // A pixel offset from the centre lands at that offset in normalised units.
        const Math::Vector4 clip = Math::Vector4Transform(Math::Vector4{480.0f, -270.0f, 0.0f, 1.0f},
                                                          camera.viewProjection);
        EXPECT_NEAR(clip.x / clip.w, 0.5f, 1e-5f);
        EXPECT_NEAR(clip.y / clip.w, -0.5f, 1e-5f);
    }
    CCamera zoomed;
    qmgl::scl::ResetLayoutCamera(&zoomed);
    qmgl::scl::SetupLayoutCamera(&zoomed, qmgl::scl::kLayoutProjectionScreen, 1920, 1080, 2.0f);
    EXPECT_FLOAT_EQ(zoomed.projection.r[3].w, 0.5f);
}

TEST(LayoutViewCamera, PerspectiveShowsTheScreenSizeAtDepthZero)
{
    CCamera wide;
    qmgl::scl::ResetLayoutCamera(&wide);
    qmgl::scl::SetupLayoutCamera(&wide, qmgl::scl::kLayoutProjectionPerspective, 1920, 1080);
    EXPECT_EQ(wide.flags & qmgl::kCameraOrthographic, 0u);
    const float wideDistance = wide.eye.z;
    EXPECT_NEAR(wideDistance, 540.0f / std::tan(0.7853982f * 0.5f), 1e-2f);

    CCamera tall;
    qmgl::scl::ResetLayoutCamera(&tall);
    qmgl::scl::SetupLayoutCamera(&tall, qmgl::scl::kLayoutProjectionPerspective, 1080, 1920);
    const float aspect = 1080.0f / 1920.0f;
    EXPECT_NEAR(tall.eye.z, 960.0f / std::tan(aspect * 0.7853982f * 0.5f), 1e-1f);

    // Mode 2 changes nothing.
    CCamera other;
    qmgl::scl::ResetLayoutCamera(&other);
    const qmgl::S_CAMERA before = other.Parameters();
    qmgl::scl::SetupLayoutCamera(&other, 2, 1920, 1080);
    EXPECT_EQ(std::memcmp(&other.Parameters(), &before, sizeof(before)), 0);
}

TEST(LayoutViewCamera, ScreenToWorldInvertsTheProjectionInBothModes)
{
    for (int32_t mode : {qmgl::scl::kLayoutProjectionScreen, qmgl::scl::kLayoutProjectionPerspective}) {
        S_LAYOUT_VIEW view;
        qmgl::scl::SetLayoutView(&view, mode, 1920, 1080);
        EXPECT_EQ(view.mode, mode);
        EXPECT_EQ(view.tracker.camera, &view.camera);
        for (const Math::Vector4& point : {Math::Vector4{123.0f, -45.0f, 0.0f, 1.0f},
                                           Math::Vector4{-700.0f, 300.0f, 0.0f, 1.0f}}) {
            const Math::Vector4 clip = Math::Vector4Transform(point, view.camera.viewProjection);
            const float px = (clip.x / clip.w + 1.0f) * 960.0f;
            const float py = (1.0f - clip.y / clip.w) * 540.0f;
            const Math::Vector4 back = qmgl::scl::ScreenToWorld(px, py, view);
            EXPECT_NEAR(back.x / back.w, point.x, 1e-2f) << mode;
            EXPECT_NEAR(back.y / back.w, point.y, 1e-2f) << mode;
            EXPECT_NEAR(back.z / back.w, 0.0f, 1e-4f) << mode;
        }
    }
}

TEST(LayoutViewCamera, PaneQuadsProjectByAlignment)
{
    S_LAYOUT_VIEW view;
    qmgl::scl::SetLayoutView(&view, qmgl::scl::kLayoutProjectionScreen, 1920, 1080);
    Math::Matrix44 world{};
    for (int i = 0; i < 4; ++i)
        Math::Lane(world.r[i], i) = 1.0f;
    struct Case {
        uint8_t alignment;
        int32_t rect[4];
    };
    // 200 x 100 pane at the screen centre (pixel 960, 540).
    const Case cases[] = {
        {0x11, {860, 490, 1060, 590}},
        {0x00, {960, 540, 1160, 640}},
        {0x22, {760, 440, 960, 540}},
    };
    for (const Case& c : cases) {
        int32_t rect[4];
        float corners[8];
        EXPECT_FLOAT_EQ(qmgl::scl::ProjectPaneQuad(rect, corners, 200, 100, c.alignment, 1920.0f, 1080.0f, world,
                                                   view.camera.viewProjection),
                        1920.0f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rect[i], c.rect[i]) << std::hex << int{c.alignment} << " " << i;
        EXPECT_NEAR(corners[0], rect[0] / 1920.0f, 1e-4f);
        EXPECT_NEAR(corners[7], rect[3] / 1080.0f, 1e-4f);
    }
}

TEST(LayoutViewCamera, ViewCameraRecordsPlaceTheCamera)
{
    CCamera camera;
    qmgl::scl::ResetLayoutCamera(&camera);
    qmgl::scl::S_VIEW_CAMERA record{};
    record.position = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    // A half turn about Y: forward (0, 0, 1) becomes (0, 0, -1), up stays.
    record.orientation = Math::Quaternion{0.0f, 1.0f, 0.0f, 0.0f};
    record.fieldOfView = 0.5f;
    record.zoom = 2.0f;
    record.distance = 4.0f;
    qmgl::scl::SetViewCamera(&camera, record);
    EXPECT_FLOAT_EQ(camera.eye.x, 1.0f);
    EXPECT_NEAR(camera.target.z, -1.0f, 1e-5f);
    EXPECT_NEAR(camera.target.x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.up.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 0.5f);
    EXPECT_FLOAT_EQ(camera.orthographicScale, 2.0f);
    EXPECT_FALSE(camera.IsViewDirty());
}

TEST(LayoutViewCamera, PointDepthDividesAndMapsIntoTheViewport)
{
    Math::Matrix44 projection{};
    projection.r[2].z = 2.0f;
    projection.r[3].z = 1.0f;
    projection.r[2].w = 1.0f;
    Math::Matrix44 viewport{};
    viewport.r[2].z = 0.5f;
    viewport.r[3].z = 0.25f;
    // (2 * 4 + 1) / 4 = 2.25, then * 0.5 + 0.25.
    EXPECT_FLOAT_EQ(qmgl::scl::PointDepth(Math::Vector4{9.0f, 9.0f, 4.0f, 1.0f}, projection, viewport), 1.375f);
}

}  // namespace

TEST(LayoutViewCamera, NodeCameraDepthForBothProjections)
{
    qmgl::scl::S_NODE_CAMERA camera;
    camera.eyeOffset = 10.0f;
    camera.nearZ = 1.0f;
    camera.farZ = 101.0f;
    struct Case {
        const char* name;
        uint32_t flags;
        float z;
        float expected;
    };
    // Perspective: z on the near plane (e - z = n) gives 0, at the far plane 1.
    const Case cases[] = {
        {"near plane", 0, 9.0f, 0.0f},
        {"far plane", 0, -91.0f, 1.0f},
        {"at the eye", 0, 10.0f, 0.0f},
        {"orthographic", qmgl::scl::S_NODE_CAMERA::kOrthographic, 3.0f, 3.0f * 0.5f + 10.0f},
    };
    for (const Case& c : cases) {
        camera.flags = c.flags;
        camera.depthScale = 0.5f;
        EXPECT_FLOAT_EQ(qmgl::scl::NodeCameraDepth(c.z, camera), c.expected) << c.name;
    }
}
