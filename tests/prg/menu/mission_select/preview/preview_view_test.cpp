// The preview's view: a zoom runs eight frames from where the view is, a
// character change while zoomed in jumps, and the camera circles the
// character at the view angle.
#include "menu/mission_select/preview/preview_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/model/camera.h"

namespace {

constexpr float kPreviewFrame = 1.0f / 60.0f;

TEST(PreviewView, AZoomInRunsEightFramesFromTheFullBodyView)
{
    Menu::PreviewView view;
    view.Reset();
    view.zoom = 1;
    view.zoomChanged = true;
    const float expected[] = {245.0f, 221.875f, 198.75f, 175.625f, 152.5f, 129.375f, 106.25f, 83.125f};
    for (int32_t i = 0; i < 8; ++i) {
        view.Step(kPreviewFrame, 0);
        EXPECT_NEAR(view.distance.current, expected[i], 1e-3f) << "update " << i + 1;
    }
    for (int32_t i = 8; i < 20; ++i) {
        view.Step(kPreviewFrame, 0);
        EXPECT_NEAR(view.distance.current, 60.0f, 1e-3f) << "update " << i + 1;
        EXPECT_NEAR(view.eyeHeight.current, 150.0f, 1e-3f);
        EXPECT_NEAR(view.targetHeight.current, 150.0f, 1e-3f);
    }
    EXPECT_FALSE(view.zoomChanged);
    EXPECT_EQ(view.lastZoom, 1);
}

TEST(PreviewView, ACharacterChangeWhileZoomedInJumpsToTheNewCloseView)
{
    Menu::PreviewView view;
    view.Reset();
    view.zoom = 1;
    view.zoomChanged = true;
    for (int32_t i = 0; i < 12; ++i)
        view.Step(kPreviewFrame, 0);
    struct Case {
        int32_t character;
        float height;
    };
    for (const Case& c : {Case{1, 157.0f}, Case{2, 145.0f}, Case{0, 150.0f}}) {
        view.characterChanged = true;
        view.Step(kPreviewFrame, c.character);
        EXPECT_FLOAT_EQ(view.distance.current, 60.0f) << c.character;
        EXPECT_FLOAT_EQ(view.eyeHeight.current, c.height) << c.character;
        EXPECT_FLOAT_EQ(view.targetHeight.current, c.height) << c.character;
        EXPECT_FLOAT_EQ(view.remaining, 0.0f) << c.character;
    }
}

TEST(PreviewView, ACharacterChangeZoomedOutAndAZoomOutRunTheTransition)
{
    Menu::PreviewView view;
    view.Reset();
    view.characterChanged = true;
    view.Step(kPreviewFrame, 2);
    EXPECT_FLOAT_EQ(view.distance.current, 245.0f);
    EXPECT_FLOAT_EQ(view.eyeHeight.current, 88.0f);

    view.zoom = 1;
    view.zoomChanged = true;
    for (int32_t i = 0; i < 10; ++i)
        view.Step(kPreviewFrame, 2);
    view.zoom = 0;
    view.zoomChanged = true;
    view.Step(kPreviewFrame, 2);
    EXPECT_NEAR(view.distance.current, 60.0f, 1e-3f) << "starts where it was";
    view.Step(kPreviewFrame, 2);
    EXPECT_NEAR(view.distance.current, 60.0f + 185.0f * 0.125f, 1e-3f);
    EXPECT_NEAR(view.eyeHeight.current, 145.0f - 57.0f * 0.125f, 1e-3f);
}

TEST(PreviewView, TheCameraCirclesTheCharacterAtTheViewAngle)
{
    Menu::PreviewView view;
    view.Reset();
    view.angle = 90.0f;
    qmgl::CCamera camera;
    view.MakeCamera(&camera);
    EXPECT_NEAR(camera.eye.x, 245.0f, 1e-3f);
    EXPECT_NEAR(camera.eye.y, 88.0f, 1e-4f);
    EXPECT_NEAR(camera.eye.z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera.target.y, 88.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 0.7853982f);
    EXPECT_FLOAT_EQ(camera.aspect, 0.6808510f);
}

}  // namespace
