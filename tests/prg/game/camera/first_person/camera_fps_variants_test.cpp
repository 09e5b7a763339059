#include "game/camera/first_person/camera_fps_variants.h"

#include <cmath>

#include <gtest/gtest.h>

#include "prg/character/recording_model.h"
#include "prg/game/camera/camera_player_rig.h"
#include "game/camera/camera_options.h"
#include "game/camera/camera_tuning.h"

namespace {

using Game::Camera::CameraManager;
using Game::Camera::GameCameraDownFps;
using Game::Camera::GameCameraGraspFps;
using Game::Camera::kDegToRad;

constexpr uint16_t kVariantRollPlus = host::pad::kGamepadLeftShoulder;    // action 56
constexpr uint16_t kVariantRollMinus = host::pad::kGamepadRightShoulder;  // action 57

Math::Matrix44 At(float x, float y, float z)
{
    return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

class FpsVariantTest : public cameratest::CameraPlayerTest {
protected:
    void TearDown() override
    {
        if (player != nullptr)
            player->model = nullptr;
        if (grasper != nullptr)
            grasper->model = nullptr;
        testsupport::ModelCallLog::Get().Take();
        CameraPlayerTest::TearDown();
    }
    template <class Camera>
    Camera& Enter(int32_t mode)
    {
        testsupport::EnterCamera(Game::Camera::CameraRequest(mode));
        return *static_cast<Camera*>(CameraManager::GetCameraForMode(mode));
    }
    // A grasping character at (0, 0, 200) with a 20-joint skeleton; the
    // player's model has joint 12 at 150 cm.
    void Grasp(int32_t part, const Math::Vector4& lookAtOffset, const Math::Vector4& eyeOffset)
    {
        playerSkeleton.SetJoints({12});
        playerSkeleton.joints[12] = At(0, 150, 0);
        player->model = playerSkeleton.Model();
        player->modelOps = &testsupport::RecordingSkeletonOperations();
        if (grasper == nullptr)
            grasper = Character::CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(grasper, nullptr);
        grasper->SetWorldMatrix(At(0, 0, 200));
        grasperSkeleton.SetJoints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
        grasperSkeleton.joints[5] = At(10, 120, 200);
        grasper->model = grasperSkeleton.Model();
        grasper->modelOps = &testsupport::RecordingSkeletonOperations();
        Character::ActLink& link = player->GetActLink();
        link.partner = grasper;
        link.linked = 1;
        link.attackerSide = 0;
        link.forcedTargetId = part;
        link.forcedTargetPosition = lookAtOffset;
        link.graspOffset = eyeOffset;
    }
    void LetGo()
    {
        player->GetActLink().linked = 0;
        player->GetActLink().partner = nullptr;
    }

    testsupport::RecordingSkeleton playerSkeleton;
    testsupport::RecordingSkeleton grasperSkeleton;
    Character::CharacterObject* grasper = nullptr;
};

TEST(DownFpsRecords, TheDownMotionsChooseTheRecord)
{
    struct Case {
        bool finder, setA, setB, kind15;
        int32_t record;
    } cases[] = {
        {true, true, false, true, 2}, {false, true, true, false, 2}, {false, true, false, true, 3},
        {false, false, false, true, 1}, {false, false, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::Camera::ChooseDownFpsRecord(c.finder, c.setA, c.setB, c.kind15), c.record);
}

TEST_F(FpsVariantTest, TheGraspedViewRunsFromJointTwelveToTheGraspersJoint)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    Grasp(5, Math::Vector4{1, 2, 3, 0}, Math::Vector4{0, 10, 5, 0});
    GameCameraGraspFps& grasp = Enter<GameCameraGraspFps>(Game::Camera::kCameraModeGraspFps);
    EXPECT_FLOAT_EQ(grasp.goal.eye.y, 160.0f) << "joint 12 carries the eye offset";
    EXPECT_FLOAT_EQ(grasp.goal.eye.z, 5.0f);
    EXPECT_FLOAT_EQ(grasp.goal.target.x, 11.0f) << "joint 5 carries (0, 3, 0) + the look-at offset";
    EXPECT_FLOAT_EQ(grasp.goal.target.y, 125.0f);
    EXPECT_FLOAT_EQ(grasp.goal.target.z, 203.0f);
    EXPECT_EQ(Game::Camera::GetGraspFpsCameraParam().lookAtObjectId, 5) << "the record takes the grasp";
    EXPECT_EQ(CameraManager::GetActiveView()->eye.y, 160.0f);

    // A part outside the 20 joints: the first target entry, or the
    // grasper's own matrix at (0, 3, 0) when it has none.
    Grasp(24, Math::Vector4{0, 0, 0, 0}, Math::Vector4{0, 0, 0, 0});
    Step();
    if (const Game::Battle::TargetEntry* first = grasper->targetSet.GetEntry(0)) {
        const auto joint = grasperSkeleton.joints.find(first->GetId());
        const Math::Matrix44 k = joint != grasperSkeleton.joints.end() ? joint->second : grasper->GetWorldMatrix();
        const Math::Vector4 q = first->GetOffset();
        EXPECT_FLOAT_EQ(grasp.goal.target.y, q.y + k.r[3].y) << "entry " << first->GetId();
        EXPECT_FLOAT_EQ(grasp.goal.target.z, q.z + k.r[3].z);
    } else {
        EXPECT_FLOAT_EQ(grasp.goal.target.y, 3.0f);
        EXPECT_FLOAT_EQ(grasp.goal.target.z, 200.0f);
    }
    // The grasp ends: the goal keeps its last placement.
    const Game::Camera::CameraOrbit last = grasp.goal;
    LetGo();
    Step();
    EXPECT_EQ(grasp.goal.eye.y, last.eye.y);
    EXPECT_EQ(grasp.goal.target.z, last.target.z);
}

TEST_F(FpsVariantTest, TheGraspedRollRampsAtTwelvePercentOfItsTarget)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    Game::Camera::SetFirstPersonHorizontalSpeed(40);  // option +1: factor 2
    GameCameraGraspFps& grasp = Enter<GameCameraGraspFps>(Game::Camera::kCameraModeGraspFps);
    const Game::Camera::CameraOrbit untouched = grasp.goal;
    Pad(1.0f, 1.0f, kVariantRollPlus);
    for (int frame = 1; frame <= 10; ++frame) {
        Step();
        EXPECT_NEAR(grasp.rollVelocity / kDegToRad, std::min(0.72f * frame, 6.0f), 1e-4f) << frame;
    }
    EXPECT_EQ(grasp.roll, grasp.rollSum);
    EXPECT_EQ(grasp.goal.eye.x, untouched.eye.x) << "no grasp: the goal stays, the stick turns nothing";
    EXPECT_EQ(grasp.goal.target.z, untouched.target.z);
}

TEST_F(FpsVariantTest, TheDownViewTurnsItsOwnBasisNotTheCharacter)
{
    MakePlayer(0, Math::Vector4{50, 0, 0, 1});
    const Math::Matrix44 world = player->GetWorldMatrix();
    GameCameraDownFps& down = Enter<GameCameraDownFps>(Game::Camera::kCameraModeDownFps);
    Pad(1.0f, 0.0f);
    Step(20);
    EXPECT_GT(std::fabs(down.basis.r[2].x), 0.1f) << "the view turned";
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(player->GetWorldMatrix().r[row].x, world.r[row].x) << row;
        EXPECT_EQ(player->GetWorldMatrix().r[row].z, world.r[row].z) << row;
    }
    EXPECT_FLOAT_EQ(down.basis.r[3].x, 50.0f) << "at the character's position";
    // Record 0's eye: 50 up and 25 along the view's own forward.
    EXPECT_NEAR(down.goal.eye.y, 50.0f, 1e-3f);
    EXPECT_NEAR(down.goal.eye.x, 50.0f + 25.0f * down.basis.r[2].x, 1e-3f);
}

TEST_F(FpsVariantTest, ReEnteringTheDownViewKeepsTheStickVelocity)
{
    MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    GameCameraDownFps& down = Enter<GameCameraDownFps>(Game::Camera::kCameraModeDownFps);
    Pad(1.0f, 0.0f);
    Step(5);
    const float velocity = down.yawVelocity;
    ASSERT_GT(velocity, 0.0f);
    Enter<GameCameraDownFps>(Game::Camera::kCameraModeDownFps);  // its first frame runs too
    EXPECT_NEAR(down.yawVelocity, velocity + 0.04f * 3.0f * kDegToRad * RightX(), 1e-6f) << "continues";
    Pad(1.0f, 0.0f, static_cast<uint16_t>(kVariantRollPlus | kVariantRollMinus));
    Step();
    EXPECT_EQ(down.rollVelocity, 0.0f) << "both roll buttons cancel";
}

TEST_F(FpsVariantTest, WithALiveSensorTheLookYawIsHeldWithinYawMaxOfTheBody)
{
    Game::Player::PlayerObject* o = MakePlayer(0, Math::Vector4{0, 0, 0, 1});
    Game::Camera::DownFpsCameraParam& r = Game::Camera::GetDownFpsCameraParam(0);
    const float savedMax = r.yawMax;
    r.yawMax = 0.0f;  // as record 1: no turning away from the body
    Enter<GameCameraDownFps>(Game::Camera::kCameraModeDownFps);
    o->AddLookYaw(0.5f);
    Step();
    EXPECT_NEAR(o->GetLookYaw(), 0.5f, 1e-6f) << "without the sensor nothing holds it";
    o->SetSensorActive(true);
    Step();
    EXPECT_NEAR(o->GetLookYaw(), 0.0f, 1e-6f) << "pulled back onto the body's heading";
    r.yawMax = 30.0f;
    o->AddLookYaw(1.0f);
    Step();
    EXPECT_NEAR(o->GetLookYaw(), 30.0f * kDegToRad, 1e-5f) << "held at yawMax";
    r.yawMax = savedMax;
}

}  // namespace
