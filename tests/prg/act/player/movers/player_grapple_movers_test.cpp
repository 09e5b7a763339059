// The grapple mover: the attack takes the act link's transform and plays
// the grasp motion, the defence plays it in the grasp mode, the Finder's
// overlay fades in, and the release plays both release motions, posts the
// release camera from the other side of the pair and ends back to the
// default camera.
#include <gtest/gtest.h>

#include "character/act/model_motion_lookup.h"
#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "prg/act/player/movers/player_mover_rig.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveGrapple;
using Game::Camera::CameraManager;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

// The grasping ghost's type, and the motions the link names.
constexpr int32_t kPartnerType = 2;
constexpr int32_t kOwnGrasp = 41;
constexpr int32_t kPartnerGrasp = 42;
constexpr int32_t kOwnRelease = 43;
constexpr int32_t kPartnerRelease = 44;

class PlayerGrappleMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 1, 64});
        partner = Character::CharacterManager::CreateCharacter(kPartnerType, 77, 0);
        ASSERT_NE(partner, nullptr);
        Character::ActLink& link = character->GetActLink();
        link.partner = partner;
        link.ownMotion1 = kOwnGrasp;
        link.partnerMotion1 = kPartnerGrasp;
        link.ownMotion2 = kOwnRelease;
        link.partnerMotion2 = kPartnerRelease;
        link.victimFlag = 0;
        link.matrix = Math::Matrix44{{{0.6f, 0.0f, 0.8f, 0.0f},
                                      {0.0f, 1.0f, 0.0f, 0.0f},
                                      {-0.8f, 0.0f, 0.6f, 0.0f},
                                      {10.0f, 20.0f, 30.0f, 1.0f}}};
    }

    Character::CharacterObject* partner = nullptr;
};

TEST_F(PlayerGrappleMoversTest, TheAttackTakesTheLinkTransformAndPlaysTheGraspMotion)
{
    Board().GetInt(Keys::CurrentMotion) = kOwnGrasp;
    Enter(PlayerAct::GRAPPLE_ATTACK);
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_EQ(Played(), kOwnGrasp);
    EXPECT_EQ(MoveMode(), 12);
    EXPECT_FLOAT_EQ(character->modelMatrix.r[2].x, -0.8f);
    EXPECT_FLOAT_EQ(character->modelMatrix.r[0].z, 0.8f);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_TRUE(EndRequested());
}

TEST_F(PlayerGrappleMoversTest, TheDefencePlaysTheGraspMotionAndOneStartEndsWhenItPassesOn)
{
    Board().GetInt(Keys::CurrentMotion) = kOwnGrasp;
    const int32_t before = CameraManager::GetPendingRequest().requestId;
    for (const int32_t act : {PlayerAct::GRAPPLE_DEFENCE_TO_CAM, PlayerAct::GRAPPLE_DEFENCE_TO_OUT}) {
        Enter(act);
        Run<PLAYER_MAIN_MoveGrapple>();
        EXPECT_EQ(Played(), kOwnGrasp) << act;
        EXPECT_EQ(PlayedMode(), 5) << act;
        EXPECT_FLOAT_EQ(PlayedBlend(), 0.0f) << act;
        EXPECT_EQ(CameraManager::GetPendingRequest().requestId, before) << act << ": no camera motion to play";
        SetMotion(Motion::Looped);
        Continue();
        Run<PLAYER_MAIN_MoveGrapple>();
        EXPECT_EQ(EndRequested(), act == PlayerAct::GRAPPLE_DEFENCE_TO_OUT) << act;
    }
}

TEST_F(PlayerGrappleMoversTest, TheDefencePostsTheNamedCameraMotionOfTheModelThatHoldsTheMotions)
{
    const Act::ModelMotionData noMotions;
    character->motionTable = &noMotions;
    character->GetActLink().attackerCamera = "G_T_cam";
    Board().GetInt(Keys::CurrentMotion) = kOwnGrasp;
    Enter(PlayerAct::GRAPPLE_DEFENCE_TO_CAM);
    Run<PLAYER_MAIN_MoveGrapple>();
    const Game::Camera::CameraRequest& request = CameraManager::GetPendingRequest();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeMotion);
    EXPECT_EQ(request.motionObject, nullptr) << "the model has no such motion";
    EXPECT_FLOAT_EQ(request.matrix.r[2].x, -0.8f);
    EXPECT_FLOAT_EQ(request.matrix.r[3].z, 30.0f);
    EXPECT_EQ(request.onFinish, Game::Camera::kFinishHoldFixed);
    EXPECT_TRUE(request.postEffectFlag);

    // With the partner's motion set the partner's model holds the motions.
    const int32_t before = request.requestId;
    character->GetActLink().victimFlag = 1;
    Enter(PlayerAct::GRAPPLE_DEFENCE_TO_CAM);
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_EQ(CameraManager::GetPendingRequest().requestId, before) << "the partner has no model motions";
    character->motionTable = nullptr;
}

TEST_F(PlayerGrappleMoversTest, TheFinderOverlayOfTheDefenceFadesIn)
{
    Enter(PlayerAct::GRAPPLE_DEFENCE_CAM_IN);
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_EQ(character->animation1.GetPendingMotionId(), 64 + kResolvedKeyOffset);
    EXPECT_EQ(Work().finderFace, 1);
    for (const float weight : {0.5f, 0.75f}) {
        Continue();
        Run<PLAYER_MAIN_MoveGrapple>();
        EXPECT_FLOAT_EQ(character->blend0.GetWeight(), weight);
        EXPECT_FALSE(EndRequested());
    }
}

TEST_F(PlayerGrappleMoversTest, TheDefenceCameraGoesOnToTheGraspMotionsFollowUp)
{
    BindPack(1);
    ASSERT_EQ(character->animation.GetMotionId(), 0);
    struct Case {
        int32_t grasp;  // the link's grasp motion
        int32_t played;
    };
    for (const Case& c : {Case{kOwnGrasp, kNothingPlayed}, Case{0, 1}}) {
        character->GetActLink().ownMotion1 = c.grasp;
        Enter(PlayerAct::GRAPPLE_DEFENCE_CAM);
        Run<PLAYER_MAIN_MoveGrapple>();
        EXPECT_EQ(Played(), c.played) << c.grasp;
        if (c.played != kNothingPlayed) {
            EXPECT_EQ(PlayedMode(), 5);
        }
        EXPECT_EQ(partner->animation.GetPendingMotionId(), 0) << "the partner plays no grasp motion";
    }
}

TEST_F(PlayerGrappleMoversTest, TheReleasePlaysBothMotionsAndLooksFromTheOtherSide)
{
    const Act::ModelMotionData noMotions;
    character->motionTable = &noMotions;
    character->GetActLink().victimCamera = "G_T_cam";
    Enter(PlayerAct::GRAPPLE_OUT);
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_EQ(Played(), kOwnRelease);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.0f);
    EXPECT_EQ(partner->animation.GetPendingMotionId(), kPartnerRelease);
    EXPECT_FLOAT_EQ(partner->animation.GetPendingBlendTime(), 0.0f);
    EXPECT_FLOAT_EQ(Timer(), 3.3333335f);
    EXPECT_EQ(MoveMode(), 12);

    const Game::Camera::CameraRequest& request = CameraManager::GetPendingRequest();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeMotion);
    const Math::Matrix44& link = character->GetActLink().matrix;
    for (int32_t row = 0; row < 4; ++row) {
        // Half a turn first: the right and forward rows turn about.
        const float sign = row == 0 || row == 2 ? -1.0f : 1.0f;
        EXPECT_NEAR(request.matrix.r[row].x, sign * link.r[row].x, 1e-6) << row;
        EXPECT_NEAR(request.matrix.r[row].y, sign * link.r[row].y, 1e-6) << row;
        EXPECT_NEAR(request.matrix.r[row].z, sign * link.r[row].z, 1e-6) << row;
        EXPECT_NEAR(request.matrix.r[row].w, row == 3 ? 1.0f : 0.0f, 1e-6) << row;
    }
    EXPECT_FALSE(request.blendFromPrevious);
    EXPECT_TRUE(request.collisionCheck);
    EXPECT_TRUE(request.postEffectFlag);
    EXPECT_EQ(request.onFinish, Game::Camera::kFinishHoldFixed);
    EXPECT_NEAR(request.probeOrigin.y, character->GetWorldMatrix().r[3].y + 100.0f, 1e-4);
    EXPECT_EQ(request.motionObject, nullptr) << "the model has no such motion";
    character->motionTable = nullptr;
}

TEST_F(PlayerGrappleMoversTest, TheReleasePostsItsCameraOnlyWithAModelAndACameraName)
{
    const Act::ModelMotionData noMotions;
    struct Case {
        const char* name;
        bool ownModel;
        bool partnerModel;
        uint8_t victimFlag;
        const char* camera;
        bool posted;
    };
    const Case cases[] = {
        {"no camera named", true, true, 1, nullptr, false},
        {"no model at all", false, false, 0, "G_T_cam", false},
        {"only the partner's model, not flagged", false, true, 0, "G_T_cam", false},
        {"the partner's model, flagged", false, true, 1, "G_T_cam", true},
        {"the own model", true, false, 0, "G_T_cam", true},
    };
    for (const Case& c : cases) {
        character->motionTable = c.ownModel ? &noMotions : nullptr;
        partner->motionTable = c.partnerModel ? &noMotions : nullptr;
        character->GetActLink().victimFlag = c.victimFlag;
        character->GetActLink().victimCamera = c.camera;
        const int32_t before = CameraManager::GetPendingRequest().requestId;
        Enter(PlayerAct::GRAPPLE_OUT);
        Run<PLAYER_MAIN_MoveGrapple>();
        EXPECT_EQ(CameraManager::GetPendingRequest().requestId != before, c.posted) << c.name;
        EXPECT_FLOAT_EQ(Timer(), 3.3333335f) << c.name;
    }
    character->motionTable = nullptr;
    partner->motionTable = nullptr;
}

TEST_F(PlayerGrappleMoversTest, TheReleaseTimesItsLoopsAndEndsBackToTheDefaultCamera)
{
    SetMotion(Motion::Looped);
    NextAct() = PlayerAct::GRAPPLE_OUT;
    Continue();
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_FLOAT_EQ(Timer(), character->animation.GetEndTime() - character->animation.GetPosition());
    EXPECT_FALSE(EndRequested());

    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_TRUE(EndRequested());
    const Game::Camera::CameraRequest& request = CameraManager::GetPendingRequest();
    EXPECT_EQ(request.mode, Game::Camera::kCameraModeDefault);
    EXPECT_FALSE(request.restart);
    EXPECT_TRUE(request.blendFromPrevious);
}

TEST_F(PlayerGrappleMoversTest, ZavuroLeavesTheReleaseEarly)
{
    MakePlayer(3);
    SetMotion(Motion::Plays);
    NextAct() = PlayerAct::GRAPPLE_OUT;
    Continue();
    Timer() = 2.5f;
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_FALSE(EndRequested());
    Timer() = 1.9f;
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_TRUE(EndRequested()) << "below 2 s left";
    Continue();
    Timer() = 2.5f;
    character->animation.changingPermitted = true;
    Run<PLAYER_MAIN_MoveGrapple>();
    EXPECT_TRUE(EndRequested()) << "at once in the cancel window";
}

}  // namespace
