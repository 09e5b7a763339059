// The stand mover: act 0 ends in every frame, turns choose their motion by
// the yaw to the wanted direction, hits by their kind bits, and the hits
// and the battle end return to standing by their motion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/player/player_com_nodes.h"
#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "character/script/script_operations.h"
#include "prg/character/recording_model.h"
#include "game/player/player_object.h"
#include "host/pad/pad_types.h"
#include "prg/act/player/movers/player_mover_rig.h"
#include "qmgl/core/math/random_index.h"
#include "support/random_script.h"
#include "support/game/recording_camera.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace {

using namespace movertest;
using CharacterAct::PLAYER_MoveBehavior::PLAYER_MAIN_MoveStand;
using Game::Camera::CameraManager;
namespace PlayerAct = CharacterAct::PLAYER_ComBehavior::PlayerAct;

constexpr float kStandDegree = 3.14159265f / 180.0f;

class PlayerStandMoversTest : public PlayerMoverTest {
protected:
    void SetUp() override
    {
        PlayerMoverTest::SetUp();
        ResolveKeys({0, 11, 66, 67, 68, 69, 70, 71, 72, 74, 76, 77, 80, 81, 82, 83, 86, 87});
    }
    static Math::Vector4 Heading(float degrees)
    {
        return Math::Vector4{std::sin(degrees * kStandDegree), 0.0f, std::cos(degrees * kStandDegree), 0.0f};
    }
};

TEST_F(PlayerStandMoversTest, StandInDefaultEndsInEveryFrame)
{
    Enter(PlayerAct::STAND_IN_DEFAULT);
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), kResolvedKeyOffset);
    EXPECT_EQ(MoveMode(), 12);
    EXPECT_TRUE(EndRequested());
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), kNothingPlayed);
    EXPECT_TRUE(EndRequested());
}

TEST_F(PlayerStandMoversTest, ATurnPlaysItsMotionByTheYawOrOnlyFacesTheDirection)
{
    struct Case {
        float yaw;  // degrees of the wanted direction from the facing
        int32_t key;
    };
    // Inner limit 20 degrees, outer 90; the sign follows the yaw measure.
    const Case cases[] = {{0.0f, 0}, {19.0f, 0}, {-19.0f, 0}, {60.0f, -1}, {-60.0f, -1}, {120.0f, -1}, {-120.0f, -1}};
    int32_t turnKeys = 0;
    for (const Case& c : cases) {
        Work().facing = Heading(0.0f);
        Work().turnInnerLimit = 20.0f * kStandDegree;
        Work().turnOuterLimit = 90.0f * kStandDegree;
        Board().GetVector(Keys::MoveDirection) = Heading(c.yaw);
        Timer() = 0.0f;
        Enter(PlayerAct::PAD_TURN);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_FLOAT_EQ(Timer(), 1.6666667f) << c.yaw;
        if (c.key == 0) {
            EXPECT_EQ(Played(), kResolvedKeyOffset) << c.yaw;
            EXPECT_EQ(MoveMode(), 10) << c.yaw;
        } else {
            EXPECT_GE(Played(), 66 + kResolvedKeyOffset) << c.yaw;
            EXPECT_LE(Played(), 69 + kResolvedKeyOffset) << c.yaw;
            EXPECT_EQ(MoveMode(), 9) << c.yaw;
            EXPECT_FLOAT_EQ(character->animation.IsTurnTargetSet() ? 1.0f : 0.0f, 1.0f) << c.yaw;
            turnKeys |= 1 << (Played() - 66 - kResolvedKeyOffset);
        }
        EXPECT_EQ(Work().turningFlag, 1) << c.yaw;
    }
    EXPECT_EQ(turnKeys, 0xF) << "each of the four turn motions for one of the four angles";
}

TEST_F(PlayerStandMoversTest, HitsPlayTheirKeyByTheKindBits)
{
    struct Case {
        int32_t act;
        int32_t flags;
        int32_t key;
    };
    const Case cases[] = {
        {PlayerAct::DMG_FRONT_S, 0x800, 72},  {PlayerAct::DMG_FRONT_S, 0x1000, 74},
        {PlayerAct::DMG_FRONT_S, 0x4000, 76}, {PlayerAct::DMG_FRONT_S, 0, 70},
        {PlayerAct::DMG_BACK_S, 0x4000, 86},  {PlayerAct::DMG_BACK_S, 0, 80},
        {PlayerAct::DMG_FRONT_L, 0, 71},      {PlayerAct::DMG_BACK_L, 0x800, 83},
        {PlayerAct::DMG_BACK_L, 0x4800, 83},  {PlayerAct::DMG_BACK_L, 0x4000, 87},
    };
    for (const Case& c : cases) {
        LandHit(static_cast<uint32_t>(c.flags), true);
        Enter(c.act);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.act << " " << c.flags;
        EXPECT_EQ(MoveMode(), 12);
        EXPECT_FLOAT_EQ(Timer(), 1.0f);
    }
}

// From the hit code through the damage check to the motion: the act the
// hit's kind and side choose plays the damage motion of its other bits.
TEST_F(PlayerStandMoversTest, ALandedHitPlaysTheDamageMotionOfItsKindAndSide)
{
    struct Case {
        const char* name;
        uint32_t flags;
        bool front;
        int32_t act;
        int32_t key;
    };
    const Case cases[] = {
        {"light, ahead", 0x100, true, PlayerAct::DMG_FRONT_S, 70},
        {"light, behind, bit 0x800", 0x100 | 0x800, false, PlayerAct::DMG_BACK_S, 82},
        {"heavy, ahead, bit 0x4000", 0x200 | 0x4000, true, PlayerAct::DMG_FRONT_L, 77},
        {"heavy, behind", 0x200, false, PlayerAct::DMG_BACK_L, 81},
    };
    Work().lookFacing = Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    for (const Case& c : cases) {
        NextAct() = PlayerAct::STAND_IN_DEFAULT;
        LandHit(c.flags, c.front);
        Run<CharacterAct::PLAYER_ComBehavior::PLAYER_MAIN_DamageCheck>();
        ASSERT_EQ(NextAct(), c.act) << c.name;
        Enter(c.act);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.name;
    }
}

TEST_F(PlayerStandMoversTest, AHeavyHitEndsByItsMotionAndClearsTheAimingHit)
{
    Work().hitWhileAiming = 1;
    SetMotion(Motion::Plays);
    NextAct() = PlayerAct::DMG_FRONT_L;
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_FALSE(EndRequested());
    EXPECT_EQ(Work().hitWhileAiming, 1);
    SetMotion(Motion::Looped);
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
    EXPECT_EQ(Work().hitWhileAiming, 0);
}

TEST_F(PlayerStandMoversTest, TheBattleEndReturnsToStandingWhenItsMotionEnded)
{
    Enter(PlayerAct::STAND_BATTLE_END);
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), 11 + kResolvedKeyOffset);
    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Played(), kResolvedKeyOffset);
}

TEST_F(PlayerStandMoversTest, AHeavyHitInTheFinderViewThrowsTheCameraOutBehindThePlayer)
{
    testsupport::RecordingCamera fps(Game::Camera::kCameraModeFps);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeFps, &fps);
    Game::Camera::CameraRequest fpsRequest;
    fpsRequest.InitFps();
    testsupport::EnterCamera(fpsRequest);
    ASSERT_EQ(CameraManager::GetCurrentMode(), Game::Camera::kCameraModeFps);

    Math::Matrix44 world = character->GetWorldMatrix();
    world.r[2] = Heading(90.0f);
    world.r[0] = Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    world.r[3] = Math::Vector4{10.0f, 5.0f, 20.0f, 1.0f};
    character->SetWorldMatrix(world);
    Enter(PlayerAct::DMG_FRONT_L);
    Run<PLAYER_MAIN_MoveStand>();
    const Game::Camera::CameraRequest& fixed = CameraManager::GetPendingRequest();
    EXPECT_EQ(fixed.mode, Game::Camera::kCameraModeFixed);
    EXPECT_NEAR(fixed.orbit.target.x, 10.0f, 1e-6);
    EXPECT_NEAR(fixed.orbit.target.y, 105.0f, 1e-6);
    EXPECT_NEAR(fixed.orbit.target.z, 20.0f, 1e-6);
    // Half a turn from the facing (+x): 200 along -x, at the target's height.
    EXPECT_NEAR(fixed.orbit.eye.x, 10.0f - 200.0f, 1e-4);
    EXPECT_NEAR(fixed.orbit.eye.y, 105.0f, 1e-4);
    EXPECT_NEAR(fixed.orbit.eye.z, 20.0f, 1e-4);
    EXPECT_NEAR(fixed.orbit.distance, 200.0f, 1e-3);
    EXPECT_FLOAT_EQ(fixed.orbit.fov, 0.4363323f);
    EXPECT_TRUE(fixed.collisionCheck);
    EXPECT_NEAR(fixed.probeOrigin.y, 105.0f, 1e-6);

    SetMotion(Motion::Looped);
    Work().hitWhileAiming = 1;
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    const Game::Camera::CameraRequest& back = CameraManager::GetPendingRequest();
    EXPECT_EQ(back.mode, Game::Camera::kCameraModeDefault);
    EXPECT_TRUE(back.blendFromPrevious);
    EXPECT_EQ(Work().hitWhileAiming, 0);
}

TEST_F(PlayerStandMoversTest, AHeavyHitOutsideTheFinderViewPostsNoFixedCamera)
{
    const int32_t before = CameraManager::GetPendingRequest().requestId;
    for (const int32_t act : {PlayerAct::DMG_FRONT_L, PlayerAct::DMG_BACK_L, PlayerAct::DMG_FRONT_S}) {
        Enter(act);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(CameraManager::GetPendingRequest().requestId, before) << act;
    }
}

TEST_F(PlayerStandMoversTest, ZavuroAvoidsWithTheMotionOfTheStickAngle)
{
    MakePlayer(3);
    struct Case {
        float stick;  // degrees of the move direction from the body facing (+z)
        int32_t motion;
    };
    // The angle is measured from the way back: -(stick yaw) folded about 180.
    const Case cases[] = {{180.0f, 131}, {170.0f, 131}, {90.0f, 132}, {-90.0f, 133}, {0.0f, 134}, {20.0f, 134}};
    for (const Case& c : cases) {
        Work().bodyFacing = Heading(0.0f);
        Board().GetVector(Keys::MoveDirection) = Heading(c.stick);
        Board().GetFloat(Keys::TargetDistance) = 1.0f;
        Enter(PlayerAct::AVOID);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(Played(), c.motion) << c.stick;
        EXPECT_EQ(PlayedMode(), 3) << c.stick;
    }
    Board().GetFloat(Keys::TargetDistance) = 0.2f;
    Enter(PlayerAct::AVOID);
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), 131) << "a short stick does not steer";
}

TEST_F(PlayerStandMoversTest, AnAvoidTurnsAtMostAQuarterTurnAndIsFastInTheEvadeWindow)
{
    ResolveKeys({0, 95});
    Work().bodyFacing = Heading(0.0f);
    Board().GetVector(Keys::MoveDirection) = Heading(0.0f);
    Board().GetFloat(Keys::TargetDistance) = 1.0f;
    character->modelMatrix.r[3] = Math::Vector4{3.0f, 4.0f, 5.0f, 1.0f};
    Enter(PlayerAct::AVOID);
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), 95 + kResolvedKeyOffset);
    EXPECT_EQ(MoveMode(), 12);
    EXPECT_FLOAT_EQ(PlayedSpeed(), 1.0f) << "outside an evade window";
    const Math::Vector4 forward = character->GetWorldMatrix().r[2];
    EXPECT_NEAR(std::fabs(forward.x), 1.0f, 1e-5) << "half a turn asked, a quarter taken";
    EXPECT_NEAR(forward.z, 0.0f, 1e-5);
    EXPECT_NEAR(character->GetWorldMatrix().r[3].x, 3.0f, 1e-5) << "at the model root";
    EXPECT_NEAR(player->GetTurnTarget().x, forward.x, 1e-5);
    EXPECT_EQ(Work().avoidFlag, 1);
    EXPECT_EQ(Work().turningFlag, 1);

    struct Case {
        int32_t kind;
        float speed;
    };
    for (const Case& c : {Case{0, 2.191739f}, Case{3, 1.2f}}) {
        MakePlayer(c.kind);
        ResolveKeys({95});
        player->GetScriptState().avoid = 1;
        Enter(PlayerAct::AVOID);
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_FLOAT_EQ(PlayedSpeed(), c.speed) << c.kind;
    }

    SetMotion(Motion::Ended);
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_TRUE(EndRequested());
}

// Her avoid window opened by her script and the alert raised by the
// attacker's: the avoid turns her to face the attacker, whichever way she
// faced.
TEST_F(PlayerStandMoversTest, InTheEvadeWindowTheAvoidTurnsHerTowardsTheAlertingAttacker)
{
    ResolveKeys({0, 95});
    const auto at = [](float x, float z) {
        return Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, z, 1}}};
    };
    main.skeleton.SetJoints({1, 2, 12});
    main.skeleton.joints[2] = at(0.0f, 0.0f);
    testsupport::RecordingSkeleton attackerSkeleton;
    attackerSkeleton.SetJoints({1, 2, 12});
    attackerSkeleton.joints[2] = at(300.0f, 0.0f);  // to her right
    Character::CharacterObject* attacker = Character::CharacterManager::CreateCharacter(30, 900, 0);
    ASSERT_NE(attacker, nullptr);
    attacker->model = attackerSkeleton.Model();
    attacker->modelOps = &testsupport::RecordingSkeletonOperations();

    Animation::ScriptResource::ScriptPlayerAvoidFlagOperate avoid("", 10.0f);
    avoid.isActive = 1;
    avoid.Apply(character, 9.5f, 0.5f);
    Animation::ScriptResource::ScriptEnemyAlertFlagOperate alert("", 10.0f);
    alert.endFrame = 20.0f;
    alert.Apply(attacker, 12.0f, 1.0f);
    ASSERT_TRUE(player->IsEvadeWindowOpen());
    ASSERT_TRUE(player->IsEnemyAlert());

    Board().GetFloat(Keys::TargetDistance) = 0.0f;  // no steering
    for (const float facing : {0.0f, 180.0f, -90.0f}) {
        Work().bodyFacing = Heading(facing);
        Enter(PlayerAct::AVOID);
        Run<PLAYER_MAIN_MoveStand>();
        const Math::Vector4 forward = character->GetWorldMatrix().r[2];
        EXPECT_NEAR(forward.x, 1.0f, 1e-5) << facing;
        EXPECT_NEAR(forward.z, 0.0f, 1e-5) << facing;
        EXPECT_FLOAT_EQ(PlayedSpeed(), 2.191739f) << facing;
    }
    attacker->model = nullptr;
}

TEST_F(PlayerStandMoversTest, AvoidsTurnAboutTheModelRootWithoutDrifting)
{
    ResolveKeys({0, 95});
    StandOnPivot();
    Board().GetFloat(Keys::TargetDistance) = 1.0f;
    for (const float heading : {90.0f, -90.0f, 90.0f}) {
        Work().bodyFacing = character->GetWorldMatrix().r[2];
        Board().GetVector(Keys::MoveDirection) = Heading(heading);
        Enter(PlayerAct::AVOID);
        Run<PLAYER_MAIN_MoveStand>();
        ExpectAt(character->GetWorldMatrix().r[3], kRootAt, "the avoid stays on the root");
        ExpectAt(Character::CharacterObject::GetModelRootPosition(character), kRootAt, "the model carries the pivot there");
    }
}

TEST_F(PlayerStandMoversTest, AnIdleVariationStartsByTheDrawWhenTheStandLooped)
{
    struct Case {
        int32_t draw;         // the RandomIndex of 101
        int32_t motionClass;
        int32_t played;       // key, or -1 for nothing
    };
    // Shares 45, 5 and 50 (plus one): 0..45 idle A, 46..50 idle B, else none.
    const Case cases[] = {{0, 0, 9}, {45, 0, 9}, {46, 0, 10}, {50, 0, 10}, {51, 0, -1}, {100, 0, -1}, {0, 3, -1}};
    ResolveKeys({0, 1, 9, 10});
    for (const Case& c : cases) {
        SetMotion(Motion::Looped);
        ASSERT_TRUE(character->animation.HasLooped());
        Playing(1);
        character->animation.motionClass = c.motionClass;
        uint32_t value = 0;
        while (Math::RandomIndexOf(static_cast<float>(value) / 65535.0f, 101) < c.draw)
            ++value;
        testsupport::ScriptNextRandomValue(static_cast<uint16_t>(value));
        NextAct() = PlayerAct::STAND;
        Continue();
        Run<PLAYER_MAIN_MoveStand>();
        if (c.played < 0) {
            EXPECT_EQ(Played(), kNothingPlayed) << c.draw << " class " << c.motionClass;
        } else {
            EXPECT_EQ(Played(), c.played + kResolvedKeyOffset) << c.draw;
            EXPECT_FLOAT_EQ(PlayedBlend(), 0.5f) << c.draw;
        }
    }
}

TEST_F(PlayerStandMoversTest, IdleKeysResolveWithoutTheHoldStateColumn)
{
    ResolveKeys({0, 1, 9, 10});
    // The hold state 5 picks the column where idle A has another motion.
    constexpr int32_t kHeldIdle = 777;
    SetVariantOf(9, kHeldIdle);
    player->SetMotionStyle(5);
    ASSERT_EQ(Character::CharacterObject::ResolveMotion(character, 9), kHeldIdle);
    SetMotion(Motion::Looped);
    Playing(1);
    testsupport::ScriptNextRandomValue(0);
    NextAct() = PlayerAct::STAND;
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), 9 + kResolvedKeyOffset);
    EXPECT_EQ(player->GetMotionStyle(), 5) << "restored after the idle keys";
}

TEST_F(PlayerStandMoversTest, IdleSharesThatSumToNoRangeDrawNoIdle)
{
    struct Case {
        const char* name;
        int32_t a, b, none;
    };
    const Case cases[] = {
        {"past an int32", INT32_MAX, 5, 50},
        {"negative", -10, -5, -50},
    };
    ResolveKeys({0, 1, 9, 10});
    for (const Case& c : cases) {
        Params().idleShareA = c.a;
        Params().idleShareB = c.b;
        Params().idleShareNone = c.none;
        SetMotion(Motion::Looped);
        Playing(1);
        testsupport::ScriptNextRandomValue(0);
        NextAct() = PlayerAct::STAND;
        Continue();
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(Played(), kNothingPlayed) << c.name;
    }
}

TEST_F(PlayerStandMoversTest, AnIdleVariationReturnsToTheStandWhenItEnded)
{
    ResolveKeys({0, 1, 9, 10});
    SetMotion(Motion::Ended);
    Playing(9);
    NextAct() = PlayerAct::STAND;
    Continue();
    Run<PLAYER_MAIN_MoveStand>();
    EXPECT_EQ(Played(), 1 + kResolvedKeyOffset);
    EXPECT_FLOAT_EQ(PlayedBlend(), 0.5f);
}

TEST_F(PlayerStandMoversTest, ACarefulStandStepsAsideByTheRightStickAlone)
{
    struct Case {
        float stick;        // right stick x
        float strafeYaw;    // the careful threshold
        int32_t key;        // -1: no step
        int32_t moveMode;
    };
    // The camera and the look face +z; the careful look turns d by 20
    // degrees per unit of stick, to the side the stick asks.
    const Case cases[] = {
        {1.0f, 0.0f, 18, 3}, {-1.0f, 0.0f, 21, 4}, {0.05f, 0.0f, -1, 12}, {1.0f, 0.4f, -1, 12},
    };
    ResolveKeys({0, 18, 21});
    for (const Case& c : cases) {
        host::pad::GamepadState pad;
        pad.thumbRightX = static_cast<int16_t>(c.stick * 32767.0f);
        env.backend.SetGamepadInput(0, pad);
        Frame();
        Params().carefulStrafeYaw = c.strafeYaw;
        Work().carefulFlag = 1;
        Work().cameraForward = Heading(0.0f);
        Work().lookFacing = Heading(0.0f);
        character->moveState.SetMode(0);
        NextAct() = PlayerAct::STAND;
        Continue();
        Run<PLAYER_MAIN_MoveStand>();
        if (c.key < 0) {
            EXPECT_EQ(Played(), kNothingPlayed) << c.stick << " " << c.strafeYaw;
        } else {
            EXPECT_EQ(Played(), c.key + kResolvedKeyOffset) << c.stick;
            EXPECT_EQ(PlayedMode(), 3) << c.stick;
            const float u = System::Input::GetStickVector(System::Input::GetPad(0), 1).x;
            EXPECT_NEAR(character->moveState.direction.x, std::sin(-u * 0.349066f), 1e-5) << c.stick;
        }
        EXPECT_EQ(MoveMode(), c.moveMode) << c.stick << " " << c.strafeYaw;
    }
}

TEST_F(PlayerStandMoversTest, ZavuroStepsAsideOnlyInTheBattleAndSneakStances)
{
    MakePlayer(3);
    ResolveKeys({0, 18});
    host::pad::GamepadState pad;
    pad.thumbRightX = 32767;
    env.backend.SetGamepadInput(0, pad);
    Frame();
    struct Case {
        int32_t stance;
        bool steps;
    };
    for (const Case& c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{5, true}}) {
        player->SetActWorkState(c.stance);
        Work().carefulFlag = 1;
        Work().cameraForward = Heading(0.0f);
        Work().lookFacing = Heading(0.0f);
        NextAct() = PlayerAct::STAND;
        Continue();
        Run<PLAYER_MAIN_MoveStand>();
        EXPECT_EQ(Played(), c.steps ? 18 + kResolvedKeyOffset : kNothingPlayed) << c.stance;
        EXPECT_EQ(MoveMode(), c.steps ? 3 : 1) << c.stance;
    }
}

}  // namespace
