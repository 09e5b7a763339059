#include "game/camera/first_person/camera_fps.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/game/camera/camera_player_rig.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_aim.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::GameCameraFps;
using Game::Camera::kDegToRad;

constexpr float kFpsTestPi = 3.1415927f;
// Pad bits of the actions the first-person view reads.
constexpr uint16_t kHighSpeedButton = host::pad::kGamepadLeftThumb;  // action 23
constexpr uint16_t kRollPlusButton = host::pad::kGamepadLeftShoulder;  // action 56

class FpsCameraTest : public cameratest::CameraPlayerTest {
protected:
    GameCameraFps& Fps()
    {
        return *static_cast<GameCameraFps*>(CameraManager::GetCameraForMode(Game::Camera::kCameraModeFps));
    }
    GameCameraFps& Start()
    {
        Game::Camera::CameraRequest request;
        request.InitFps();
        testsupport::EnterCamera(request);
        return Fps();
    }
    static float Degrees(float radians) { return radians / kDegToRad; }
    float HeadingOfForward() const { return Game::Camera::HeadingFromZ(player->GetWorldMatrix().r[2]); }
};

TEST_F(FpsCameraTest, TheRecordFollowsKindAndSpecialChain)
{
    EXPECT_EQ(Game::Camera::ChooseFpsRecord(nullptr), 0);
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    EXPECT_EQ(Game::Camera::ChooseFpsRecord(o), 0);
    o->GetFinder().chainActive = true;
    EXPECT_EQ(Game::Camera::ChooseFpsRecord(o), 1);
    Game::Player::ClearPlayerCharacter();
    Game::Player::PlayerObject* kind3 = MakePlayer(3, Math::Vector4{0, 0, 0, 1});
    EXPECT_EQ(Game::Camera::ChooseFpsRecord(kind3), 2);
}

TEST_F(FpsCameraTest, TheYawRampClimbsByFourThenTwelvePercentUpToTheTarget)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraFps& fps = Start();
    Pad(1.0f, 0.0f);
    // The pad's full deflection is slightly short of 1: the figures scale.
    const float x = RightX();
    ASSERT_GT(x, 0.95f);
    const float expected[] = {0.12f, 0.24f, 0.36f, 0.48f, 0.6f, 0.72f, 0.84f, 0.96f, 1.08f, 1.2f,
                              1.32f, 1.44f, 1.56f, 1.68f, 1.8f, 2.16f, 2.52f, 2.88f, 3.0f, 3.0f};
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        EXPECT_NEAR(Degrees(fps.yawVelocity), expected[frame] * x, 1e-4f) << "frame " << frame + 1;
    }
    // Action 23: 3.5 times the target, and the second rate at once.
    Pad(0.0f, 0.0f);
    Step();
    EXPECT_EQ(fps.yawVelocity, 0.0f);
    Pad(1.0f, 0.0f, kHighSpeedButton);
    Step();
    EXPECT_NEAR(Degrees(fps.yawVelocity), 0.12f * 10.5f * x, 1e-4f);
}

TEST_F(FpsCameraTest, SmallAndMiddleDeflections)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraFps& fps = Start();
    Pad(0.5f, 0.0f);
    const float x = RightX();
    Step(20);
    EXPECT_EQ(fps.accelCounter, 0);
    EXPECT_NEAR(fps.yawVelocity, std::min(20 * 0.04f, 1.0f) * 3.0f * kDegToRad * x, 1e-6f) << "the first rate only";
    Pad(0.09f, 0.0f);
    Step();
    EXPECT_EQ(fps.yawVelocity, 0.0f) << "inside the 0.1 cut: no input, no slowing down";
}

TEST_F(FpsCameraTest, TheLockOnNarrowsTheFovAndHalvesTheInputs)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraFps& fps = Start();
    o->GetFinder().lockOnMode = true;
    const float fovs[] = {40, 38, 36, 36};
    for (float f : fovs) {
        Step();
        EXPECT_NEAR(Degrees(fps.fov), f, 1e-4f);
    }
    EXPECT_NEAR(Degrees(fps.goal.fov), 36.0f, 1e-4f);
    Pad(1.0f, 1.0f, kRollPlusButton);
    Step();
    const float x = RightX();
    const float y = System::Input::GetPad(0)->pad->GetCurrentState().rightStickY;
    // Half the stick: a target of 1.5 degrees; 4 percent of it.
    EXPECT_NEAR(Degrees(fps.yawVelocity), 0.06f * x, 1e-4f);
    EXPECT_NEAR(Degrees(fps.rollVelocity), 0.06f, 1e-4f);
    EXPECT_NEAR(Degrees(fps.pitchVelocity), 0.12f * y, 1e-4f) << "the pitch ramp is not halved";
    EXPECT_NEAR(Degrees(fps.pitch), -0.06f * y, 1e-4f) << "its step is";
    EXPECT_EQ(fps.roll, fps.rollSum);
    o->GetFinder().lockOnMode = false;
    Pad(0.0f, 0.0f);
    Step();
    EXPECT_NEAR(Degrees(fps.fov), 38.0f, 1e-4f) << "widening back";
}

TEST_F(FpsCameraTest, ThePitchStopsAtTheLimitWhichCountsOnlyLookingDown)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraFps& fps = Start();
    Pad(0.0f, -1.0f);  // stick down: look down
    Step(60);
    EXPECT_NEAR(fps.pitch, 1.569051f, 1e-5f);
    EXPECT_TRUE(fps.IsPitchAtLimit());
    EXPECT_TRUE(CameraManager::IsFpsPitchAtLimit());
    Pad(0.0f, 1.0f);
    Step(90);
    EXPECT_NEAR(fps.pitch, -1.569051f, 1e-5f);
    EXPECT_FALSE(fps.IsPitchAtLimit());
    EXPECT_GT(fps.goal.target.y, fps.goal.eye.y) << "looking up";
}

TEST_F(FpsCameraTest, TheEyeSitsAtTheJointAndEyeOffsetsInTheCharactersAxes)
{
    struct Case {
        int32_t kind;
        Math::Vector4 eye;
    } cases[] = {
        {0, {0, 150, 25, 1}},     // record 0: joint (0, 150, 25), no eye offset
        {3, {-46, 104, -70, 1}},  // record 2: joint (1, 90, 0), eye (-47, 14, -70)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Game::Player::ClearPlayerCharacter();
        MakePlayer(c.kind, Math::Vector4{100, 0, 0, 1}, Math::Vector4{1, 0, 0, 0});
        object->AddLookYaw(kFpsTestPi / 2);  // the body has nothing to catch up
        GameCameraFps& fps = Start();
        // Facing +X: local x runs along -Z, local z along +X.
        EXPECT_NEAR(fps.goal.eye.x, 100.0f + c.eye.z, 1e-3f);
        EXPECT_NEAR(fps.goal.eye.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(fps.goal.eye.z, -c.eye.x, 1e-3f);
        testsupport::EnterCamera(Game::Camera::CameraRequest(Game::Camera::kCameraModeFixed));
    }
}

TEST_F(FpsCameraTest, AimAnglesPutTheOffsetEyeOnTheTangentThroughTheAimPoint)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    Game::Camera::FpsCameraParam& r = Game::Camera::GetFpsCameraParam(0);
    const Math::Vector4 saved = r.eyeOffset;
    r.eyeOffset.x = 30.0f;
    const Math::Matrix44 w = player->GetWorldMatrix();
    struct Case {
        const char* name;
        Math::Vector4 aim;
        float heading, pitch;
    } cases[] = {
        // The eye (30, 150, 25): turning by -asin(30/1000) puts it on the
        // tangent; the point 100 below gives a downward pitch.
        {"ahead", {0, 50, 1000, 1}, -std::asin(30.0f / 1000.0f), std::atan2(100.0f, std::sqrt(30.0f * 30.0f + 975.0f * 975.0f))},
        {"inside the offset", {10, 150, 0, 1}, std::atan2(0.1f, 30.0f), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float h = 0.0f, p = 0.0f;
        GameCameraFps::ComputeAimAngles(w, w.r[3], c.aim, &h, &p);
        EXPECT_NEAR(h, c.heading, 1e-5f);
        EXPECT_NEAR(p, c.pitch, 1e-5f);
    }
    r.eyeOffset = saved;
    float h = 0.0f, p = 0.0f;
    GameCameraFps::ComputeAimAngles(w, w.r[3], Math::Vector4{0, 150, -1000, 1}, &h, &p);
    EXPECT_NEAR(std::fabs(h), kFpsTestPi, 1e-5f) << "straight behind: a half turn";
}

TEST_F(FpsCameraTest, AnAimRequestSnapsOrGlides)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraFps& fps = Start();
    const Math::Vector4 aim{1000, 150, 0, 1};  // to the side at eye height
    CameraManager::SetFpsAimPoint(aim, false);
    EXPECT_TRUE(fps.IsAimRequested());
    Step();
    EXPECT_NEAR(HeadingOfForward(), kFpsTestPi / 2, 1e-3f) << "the body turns to the point";
    EXPECT_NEAR(o->GetLookYaw(), HeadingOfForward(), 1e-5f);
    EXPECT_EQ(fps.current.eye.x, fps.goal.eye.x) << "snapped";
    EXPECT_EQ(fps.current.target.z, fps.goal.target.z);

    CameraManager::ClearFpsAimPoint();
    EXPECT_FALSE(fps.IsAimRequested());
    Step();
    CameraManager::SetFpsAimPoint(Math::Vector4{0, 150, -1000, 1}, true);
    Step();
    EXPECT_NE(fps.current.target.z, fps.goal.target.z) << "gliding";
    EXPECT_EQ(fps.deadZone.eye.x, 0.001f);
    EXPECT_EQ(fps.deadZone.target.z, 0.001f);
}

TEST_F(FpsCameraTest, InSensorModeTheStickPitchGivesWaySoTheSumStaysInTheLimit)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    Game::Player::SetControlTypeOption(1);
    GameCameraFps& fps = Start();
    const float down[4] = {100.0f * kDegToRad, 0.0f, 0.0f, 0.0f};
    o->SetSensorActive(true);
    const float level[4] = {};
    o->SetSensorAngles(level);
    Step();  // the first live reading re-bases
    o->SetSensorAngles(down);
    Pad(0.0f, -1.0f);  // the stick pitches down as well
    const float limit = 89.9f * kDegToRad;
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        ASSERT_LE(fps.pitchTotal, limit + 1e-6f) << frame;
    }
    EXPECT_NEAR(fps.sensorPitch, limit, 1e-5f) << "the sensor part stops at the limit";
    EXPECT_NEAR(fps.pitchTotal, limit, 1e-5f);
    EXPECT_NEAR(fps.pitch, 0.0f, 1e-5f) << "the stick part gave way";
    Game::Player::SetControlTypeOption(0);
}

}  // namespace
