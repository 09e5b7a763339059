#include "game/camera/event/camera_basic_modes.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_rig.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"
#include "support/input/game_input_rig.h"
#include "system/input/input_actions.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::CameraOrbit;
using Game::Camera::CameraRequest;
using testsupport::EnterCamera;

class FixedSceneCameraTest : public cameratest::CameraTest {
protected:
    const qmgl::CCamera& View() { return *CameraManager::GetActiveView(); }
};

TEST_F(FixedSceneCameraTest, AFixedViewSnapsToTheRequestedOrbit)
{
    CameraRequest request = FixedAt({10, 20, 30, 1}, {1, 2, 3, 1});
    request.orbit.fov = 0.5f;
    request.orbit.roll = 0.25f;
    EnterCamera(request);
    EXPECT_EQ(View().eye.x, 10.0f);
    EXPECT_EQ(View().target.z, 3.0f);
    EXPECT_EQ(View().fieldOfView, 0.5f);
    EXPECT_EQ(View().roll, 0.25f);
    EXPECT_TRUE(CameraManager::IsRunningEventCamera());
}

TEST_F(FixedSceneCameraTest, AFixedViewCanGlideInFromThePreviousOne)
{
    EnterCamera(FixedAt({0, 0, 0, 1}, {0, 0, 100, 1}));
    CameraRequest request = FixedAt({200, 0, 0, 1}, {200, 0, 100, 1});
    request.blendFromPrevious = true;
    EnterCamera(request);
    // The entering frame already glides one step: 200 - 10 beyond the
    // dead zone, by 1/8 but at most 40.
    EXPECT_FLOAT_EQ(View().eye.x, 23.75f);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_FLOAT_EQ(View().eye.x, 23.75f + std::min((200.0f - 23.75f - 10.0f) / 8.0f, 40.0f));
}

TEST_F(FixedSceneCameraTest, AFixedViewFollowsItsCharacterUntilItIsReleased)
{
    testsupport::ArenaScope arenas;
    Character::CharacterManager::Initialize();
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(c, nullptr);
    c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 0, 1}}});
    CameraRequest request = FixedAt({0, 50, -100, 1}, {0, 50, 0, 1});
    request.attachCharacter = c;
    EnterCamera(request);
    EXPECT_FLOAT_EQ(View().eye.x, 100.0f) << "in the character's space";
    c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {300, 0, 0, 1}}});
    CameraManager::ApplyPendingRequest(false);
    const Game::Camera::GameCamera* fixed = CameraManager::GetRunningCamera();
    EXPECT_FLOAT_EQ(fixed->goal.eye.x, 300.0f);
    Character::CharacterManager::ReleaseCharacter(c);
    CameraManager::ApplyPendingRequest(false);
    EXPECT_FLOAT_EQ(fixed->goal.eye.x, 300.0f) << "the last goal stays";
    EXPECT_EQ(fixed->targetHandle.character, nullptr);
    CameraManager::Reset();
    Character::CharacterManager::Shutdown();
}

CameraRequest CameraSceneRequest(float duration, float ease)
{
    CameraOrbit start, end;
    start.eye = Math::Vector4{0, 0, 0, 1};
    start.target = Math::Vector4{0, 0, 100, 1};
    start.fov = 0.5f;
    end = start;
    end.eye.x = 100.0f;
    end.target.x = 100.0f;
    end.fov = 1.5f;
    end.roll = 1.0f;
    CameraRequest request;
    request.InitScene(start, end, duration);
    request.sceneEase = ease;
    return request;
}

TEST_F(FixedSceneCameraTest, ASceneMoveIsHalfwayAtHalfItsTime)
{
    for (const float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        EnterCamera(CameraSceneRequest(1.0f, 0.0f), true);  // entered without an update
        CameraManager::SetRunningPlaybackSpeed(speed);
        const int frames = speed == 1.0f ? 30 : 15;
        for (int frame = 0; frame < frames; ++frame)
            CameraManager::ApplyPendingRequest(false);
        EXPECT_NEAR(View().eye.x, 50.0f, 1e-3f);
        EXPECT_NEAR(View().fieldOfView, 1.0f, 1e-5f);
        EXPECT_NEAR(View().roll, 0.5f, 1e-5f);
        for (int frame = 0; frame < 100; ++frame)
            CameraManager::ApplyPendingRequest(false);
        EXPECT_FLOAT_EQ(View().eye.x, 100.0f) << "holds the end";
    }
    // An ease of 1: f = t squared.
    EnterCamera(CameraSceneRequest(1.0f, 1.0f));
    for (int frame = 1; frame < 30; ++frame)
        CameraManager::ApplyPendingRequest(false);
    EXPECT_NEAR(View().eye.x, 25.0f, 1e-3f);
}

TEST_F(FixedSceneCameraTest, ANonRestartingSceneRequestKeepsTheRunningMove)
{
    const int32_t id = EnterCamera(CameraSceneRequest(1.0f, 0.0f));
    for (int frame = 1; frame < 30; ++frame)
        CameraManager::ApplyPendingRequest(false);
    CameraRequest jump = CameraSceneRequest(5.0f, 0.0f);
    jump.restart = false;
    jump.orbit.eye.x = -500.0f;
    CameraManager::PostRequest(jump);
    CameraManager::ApplyPendingRequest(true);  // paused: the goal shows as entered
    EXPECT_EQ(CameraManager::GetRunningCamera()->goal.eye.x, -500.0f);
    EXPECT_EQ(CameraManager::GetRunningCamera()->requestId, id) << "the id stays the earlier request's";
    CameraManager::ApplyPendingRequest(false);
    EXPECT_NEAR(View().eye.x, 100.0f / 60.0f * 31.0f, 1e-2f) << "the timing went on";
}

TEST_F(FixedSceneCameraTest, ASceneWithoutLengthStaysAtItsStart)
{
    EnterCamera(CameraSceneRequest(0.0f, 0.0f));
    for (int frame = 0; frame < 10; ++frame)
        CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(View().eye.x, 0.0f);
}

class TestCameraTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        cameratestRestore();
        Character::CharacterManager::Initialize();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        cameratestRestore();
        Character::SetPlayerCharacter(nullptr);
        Character::CharacterManager::Shutdown();
        GameInputRig::TearDown();
    }
    static void cameratestRestore() { CameraManager::Reset(); }

    float Heading() const
    {
        const Game::Camera::GameCamera* camera = CameraManager::GetRunningCamera();
        return std::atan2(camera->goal.eye.z - camera->goal.target.z, camera->goal.eye.x - camera->goal.target.x);
    }

    testsupport::ArenaScope m_arenas;
};

TEST_F(TestCameraTest, TheRightStickTurnsTheOrbitFiveDegreesAFrame)
{
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(player, nullptr);
    Character::SetPlayerCharacter(player);
    CameraRequest request;
    request.InitTest(true);
    EnterCamera(request);
    const Game::Camera::GameCamera* camera = CameraManager::GetRunningCamera();
    EXPECT_FLOAT_EQ(camera->goal.target.y, 130.0f) << "above the player";
    host::pad::GamepadState right;
    right.thumbRightX = 32767;
    env.backend.SetGamepadInput(0, right);
    Frame();
    const float x = System::Input::GetStickVector(Entry(), 1).x;
    ASSERT_GT(x, 0.9f);
    float before = Heading();
    for (int frame = 0; frame < 3; ++frame) {
        CameraManager::ApplyPendingRequest(false);
        const float after = Heading();
        EXPECT_NEAR(after - before, x * 5.0f * 0.017453292f, 1e-4f) << frame;
        before = after;
    }
    const float distance = camera->goal.distance;
    EXPECT_NEAR(distance, std::sqrt(500.0f * 500.0f + 70.0f * 70.0f), 1e-2f) << "turning keeps the distance";
}

TEST_F(TestCameraTest, WithoutAPlayerTheTestCameraStays)
{
    CameraRequest request;
    request.InitTest(true);
    EnterCamera(request);
    host::pad::GamepadState right;
    right.thumbRightX = 32767;
    env.backend.SetGamepadInput(0, right);
    Frame();
    for (int frame = 0; frame < 5; ++frame)
        CameraManager::ApplyPendingRequest(false);
    EXPECT_EQ(CameraManager::GetActiveView()->eye.z, -500.0f);
    EXPECT_EQ(CameraManager::GetActiveView()->eye.y, 200.0f);
}

}  // namespace
