#include "game/camera/camera_viewer.h"

#include <cmath>

#include <gtest/gtest.h>

#include "qmx/io/virtual_pad.h"
#include "support/input/game_input_rig.h"
#include "system/input/input.h"

namespace {

using Game::Camera::ViewerCamera;

constexpr uint8_t kPanTrigger = 255;                                  // action 5
constexpr uint16_t kDollyButton = host::pad::kGamepadLeftShoulder;    // action 7
constexpr uint16_t kFastButton = host::pad::kGamepadRightShoulder;    // action 8
constexpr uint16_t kFasterButton = host::pad::kGamepadY;              // action 13
constexpr uint16_t kResetButton = host::pad::kGamepadLeftThumb;       // action 3

class ViewerPadTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        Game::Camera::SetViewerFovDegrees(42.0f);
        Game::Camera::SetViewerRollDegrees(0.0f);
        GameInputRig::TearDown();
    }
    void Left(float x, float y, uint16_t buttons = 0, uint8_t trigger = 0)
    {
        host::pad::GamepadState state;
        state.thumbLeftX = static_cast<int16_t>(std::lround(x * 32767.0f));
        state.thumbLeftY = static_cast<int16_t>(std::lround(y * 32767.0f));
        state.buttons = buttons;
        state.leftTrigger = trigger;
        env.backend.SetGamepadInput(0, state);
        Frame();
    }
    float StickY() { return Entry()->pad->GetCurrentState().leftStickY; }
    static float Distance(const ViewerCamera& v)
    {
        const float dx = v.eye.x - v.target.x, dy = v.eye.y - v.target.y, dz = v.eye.z - v.target.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

TEST_F(ViewerPadTest, ASmallDeflectionIsCutAfterCubing)
{
    ViewerCamera viewer(false);
    Left(0.4f, 0.4f);
    viewer.UpdateFromPad(Entry());
    EXPECT_FLOAT_EQ(viewer.eye.x, 0.0f);
    EXPECT_FLOAT_EQ(viewer.eye.y, 100.0f);
    EXPECT_FLOAT_EQ(viewer.eye.z, 500.0f);
}

TEST_F(ViewerPadTest, TheSpeedIsCappedAndDoubledByTheSpeedButtons)
{
    struct Case {
        uint16_t buttons;
        float speed;
    } cases[] = {{0, 2000}, {kFastButton, 4000}, {static_cast<uint16_t>(kFastButton | kFasterButton), 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ViewerCamera viewer(false);
        viewer.SetEye(Math::Vector4{0, 0, 100000, 1});
        Left(0.0f, 1.0f, c.buttons, kPanTrigger);
        const float sy = StickY() * StickY() * StickY();
        viewer.UpdateFromPad(Entry());
        EXPECT_EQ(viewer.controlMode, 2);
        EXPECT_NEAR(viewer.target.y, c.speed * sy, 1e-2f) << "the pan with height lifts the target";
        EXPECT_NEAR(Distance(viewer), 100000.0f, 1.0f) << "the distance stays";
    }
}

TEST_F(ViewerPadTest, TheHorizontalPanMovesTheTargetNotTheDistance)
{
    ViewerCamera viewer(false);
    const float before = Distance(viewer);
    Left(0.0f, 1.0f, kDollyButton, kPanTrigger);
    viewer.UpdateFromPad(Entry());
    EXPECT_EQ(viewer.controlMode, 1);
    EXPECT_LT(viewer.target.z, 0.0f) << "stick up pans away from the eye";
    EXPECT_EQ(viewer.target.y, 0.0f);
    EXPECT_NEAR(Distance(viewer), before, 1e-2f);
}

TEST_F(ViewerPadTest, OrbitingUpStopsAt89DegreesAndTheDollyChangesTheDistance)
{
    ViewerCamera viewer(false);
    Left(0.0f, 1.0f);
    for (int frame = 0; frame < 40; ++frame)
        viewer.UpdateFromPad(Entry());
    EXPECT_EQ(viewer.controlMode, 0);
    const float horizontal = std::sqrt(viewer.eye.x * viewer.eye.x + viewer.eye.z * viewer.eye.z);
    EXPECT_NEAR(std::atan2(viewer.eye.y, horizontal), 1.55334306f, 1e-4f);
    const float before = Distance(viewer);
    Left(0.0f, 1.0f, kDollyButton);
    viewer.UpdateFromPad(Entry());
    EXPECT_NEAR(Distance(viewer), before - before / 50.0f * StickY() * StickY() * StickY(), 1e-2f)
        << "speed: a fiftieth of the distance";
}

TEST_F(ViewerPadTest, ActionThreeResetsOnlyAResettableViewer)
{
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        ViewerCamera viewer(allow);
        viewer.SetEye(Math::Vector4{300, 300, 300, 1});
        Game::Camera::SetViewerFovDegrees(60.0f);
        Left(0.0f, 0.0f, kResetButton);
        viewer.UpdateFromPad(Entry());
        EXPECT_EQ(viewer.eye.x == 0.0f, allow);
        EXPECT_EQ(Game::Camera::GetViewerFovDegrees() == 42.0f, allow);
    }
}

}  // namespace
