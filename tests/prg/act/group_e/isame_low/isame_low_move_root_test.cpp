// ISAME_LOW's move controller run frame by frame on a rig character: the
// player at the origin, the ISAME_LOW 600 in front of her, keys set
// directly, the fades and the motion clock stepped by the test.
#include "act/group_e/isame_low/isame_low_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame_low/isame_low_names.h"
#include "character/act/act_command_queue.h"
#include "character/guidance/camera_directions.h"
#include "support/act/ghost_move_root_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace IsameLowAct = CharacterAct::ISAME_LOW_ComBehavior::IsameLowAct;
using CharacterAct::ISAME_LOW_ComBehavior::kIsameLowType;
using Character::ActCommandQueue;

constexpr float kLowRadians = 0.017453292f;
constexpr uint32_t kLowVanishedFlag = 0x200;

class IsameLowMoveRootTest : public testsupport::GhostMoveRootRig<CharacterAct::ISAME_LOW_MoveBehavior::Root> {
protected:
    void SetUp() override
    {
        GhostMoveRootRig::SetUp();
        MakeShownGhostScene(kIsameLowType, withTarget, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f});
        // The camera behind the player, looking along +z.
        SetView(Math::Vector4{0.0f, 200.0f, -1000.0f, 1.0f}, Math::Vector4{0.0f, 200.0f, 0.0f, 1.0f});
        if (ActCommandQueue::Get() == nullptr) {
            ActCommandQueue::AddUser();
            addedQueue = true;
        }
    }
    void TearDown() override
    {
        if (addedQueue)
            ActCommandQueue::RemoveUser();
        GhostMoveRootRig::TearDown();
    }

    // The point the controller puts the character at for a view angle.
    Math::Vector4 BackInViewPoint(float turnDegrees, float r1, float r2) const
    {
        const Math::Vector4 c = Character::GetCameraRelativePoint(turnDegrees * kLowRadians, 1000.0f);
        const float length = std::sqrt(c.x * c.x + c.z * c.z);
        const float along = r1 * 600.0f + 700.0f;
        return Math::Vector4{along * c.x / length, (r2 * 500.0f - 100.0f) + 100.0f, along * c.z / length, 1.0f};
    }

    bool addedQueue = false;
    bool withTarget = true;
};

class IsameLowWithoutTargetTest : public IsameLowMoveRootTest {
protected:
    IsameLowWithoutTargetTest() { withTarget = false; }
};

TEST_F(IsameLowMoveRootTest, OutOfViewTheCharacterJumpsBackInFrontOfTheCamera)
{
    struct Row {
        float view;
        float turn;
    };
    for (const Row& row : {Row{50.0f, 47.5f}, Row{100.0f, 50.0f}, Row{-50.0f, -47.5f}}) {
        SCOPED_TRACE(row.view);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        ghost->fade0.fadeInRemaining = 0.0f;
        bb().GetFloat(KeysE::kViewAngleSigned) = row.view;
        ASSERT_TRUE(testsupport::FindDraws(std::vector<testsupport::DrawRange>{{0, 65535}, {0, 65535}}));
        const std::vector<uint16_t> draws = testsupport::PeekDraws(2);
        Enter(IsameLowAct::MOVE_LEFT);
        const Math::Vector4 expected =
            BackInViewPoint(row.turn, testsupport::DrawValueOf(draws[0]), testsupport::DrawValueOf(draws[1]));
        EXPECT_NEAR(Position().x, expected.x, 1e-2f);
        EXPECT_NEAR(Position().y, expected.y, 1e-2f);
        EXPECT_NEAR(Position().z, expected.z, 1e-2f);
        // Facing the target at the origin.
        const Math::Vector4& forward = ghost->GetWorldMatrix().r[2];
        const float flat = std::sqrt(expected.x * expected.x + expected.z * expected.z);
        EXPECT_NEAR(forward.x * flat, -expected.x, 1.0f);
        EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
    }
    Place(ghost, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
    ghost->fade0.fadeInRemaining = 0.0f;
    bb().GetFloat(KeysE::kViewAngleSigned) = 42.0f;
    const uint32_t seed = qmx::math::GetRandomSeed();
    Enter(IsameLowAct::MOVE_LEFT);
    EXPECT_EQ(Position().z, 600.0f) << "at 42 degrees it is still in view";
    EXPECT_EQ(ghost->fade0.fadeInRemaining, 0.0f);
    EXPECT_EQ(qmx::math::GetRandomSeed(), seed);
}

TEST_F(IsameLowMoveRootTest, StandingActsFollowTheTargetsStepsAndTheLeftStepDoesNot)
{
    for (const int32_t act : {IsameLowAct::STAND, IsameLowAct::MOVE_RIGHT, IsameLowAct::MOVE_LEFT}) {
        SCOPED_TRACE(act);
        Place(playerCharacter, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Place(ghost, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        Enter(act);
        for (int32_t step = 1; step <= 5; ++step) {
            Place(playerCharacter, Math::Vector4{30.0f * step, 0.0f, -20.0f * step, 1.0f});
            Continue();
        }
        const bool follows = act != IsameLowAct::MOVE_LEFT;
        EXPECT_FLOAT_EQ(Position().x, follows ? 150.0f : 0.0f);
        EXPECT_FLOAT_EQ(Position().z, follows ? 500.0f : 600.0f);
    }
}

TEST_F(IsameLowMoveRootTest, LeavingTheLeftStepPlaysItsClosingMotionFirst)
{
    Enter(IsameLowAct::MOVE_LEFT);
    PlayNow(1);
    bb().GetFloat(KeysE::kActTimer) = 2.0f;
    Enter(IsameLowAct::STAND, IsameLowAct::MOVE_LEFT);
    EXPECT_EQ(Pending(), 3);
    EXPECT_FLOAT_EQ(bb().FindFloat(KeysE::kActTimer), 2.0f + 2.867f);
    EXPECT_EQ(ms().acceleration, -30.0f);
    PlayNow(3);
    Continue();
    EXPECT_FALSE(ghost->animation.IsStartRequested()) << "the stand waits for the closing motion";
    EndMotion();
    Continue();
    EXPECT_TRUE(ghost->animation.IsStartRequested());
    EXPECT_EQ(Pending(), 0) << "STAND's entry once it has ended";
    EXPECT_EQ(ms().acceleration, 0.0f);
    EXPECT_EQ(ms().mode, 14);
}

TEST_F(IsameLowMoveRootTest, TheWarpPlacesAtTheCameraPointOnceInvisibleThenReappears)
{
    bb().GetFloat(KeysE::kWarpAngle) = 20.0f;
    bb().GetFloat(KeysE::kWarpDistance) = 800.0f;
    bb().GetFloat(KeysE::kWarpHeight) = 150.0f;
    Enter(IsameLowAct::WARP_RANDOM);
    EXPECT_EQ(Pending(), 7);
    EXPECT_EQ(ghost->flags & kRigFlagShown, 0u);
    for (int32_t pass = 0; pass < kRigFadePasses; ++pass) {
        ghost->fade0.Update(kRigDt);
        if (ghost->GetOpacity() == 0.0f)
            break;
        Run();
        ASSERT_FALSE(bb().FindBool(KeysE::kWarpPlaced)) << "placed while visible";
        ASSERT_EQ(Position().z, 600.0f);
    }
    Run();
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_TRUE(Finished());
    const Math::Vector4 c = Character::GetCameraRelativePoint(20.0f * kLowRadians, 800.0f);
    EXPECT_NEAR(Position().x, c.x, 1e-3f);
    EXPECT_NEAR(Position().z, c.z, 1e-3f);
    EXPECT_NEAR(Position().y, 0.0f + 150.0f + 100.0f, 1e-3f);
    bb().GetBool(CharacterAct::KeysBC::MoveStateFinished) = false;
    Run();
    EXPECT_FALSE(Finished()) << "placed once";
    Enter(IsameLowAct::STAND, IsameLowAct::WARP_RANDOM);
    EXPECT_NE(ghost->flags & kRigFlagShown, 0u);
    EXPECT_FALSE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
}

TEST_F(IsameLowMoveRootTest, TestQueuesACopyEveryFifteenthRunWithATarget)
{
    Enter(IsameLowAct::TEST);
    std::vector<int32_t> spawnsAt;
    int32_t before = ActCommandQueue::CountPendingSpawns(kIsameLowType);
    EXPECT_EQ(before, 1) << "kKindState 0: the first run";
    spawnsAt.push_back(0);
    for (int32_t run = 1; run <= 31; ++run) {
        Continue();
        const int32_t now = ActCommandQueue::CountPendingSpawns(kIsameLowType);
        if (now != before)
            spawnsAt.push_back(run);
        before = now;
    }
    EXPECT_EQ(spawnsAt, (std::vector<int32_t>{0, 15, 30}));
    const ActCommandQueue::put_new_character_command* spawn = ActCommandQueue::FindPendingSpawn(kIsameLowType);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->position.x, 0.0f);
    EXPECT_EQ(spawn->position.z, 0.0f);
    EXPECT_EQ(spawn->yaw, 0.0f);
    EXPECT_NE(spawn->keepFade, 0) << "shown from the start";
    ActCommandQueue::ExecuteAll();
}

TEST_F(IsameLowWithoutTargetTest, TestQueuesNothing)
{
    const int32_t before = ActCommandQueue::CountPendingSpawns(kIsameLowType);
    Enter(IsameLowAct::TEST);
    for (int32_t run = 0; run < 20; ++run)
        Continue();
    EXPECT_EQ(ActCommandQueue::CountPendingSpawns(kIsameLowType), before);
}

TEST_F(IsameLowMoveRootTest, TheEventDeathFadesOverItsLastSecondAndDropsOutOfTheCounts)
{
    Enter(IsameLowAct::EVENT_DEAD);
    EXPECT_EQ(Pending(), 8);
    PlayNow(8);
    const float end = ghost->animation.GetEndTime();
    const float idle = ghost->fade0.fadeOutRemaining;
    Clock(end - 1.5f, end - 1.2f);
    Run();
    EXPECT_EQ(ghost->fade0.fadeOutRemaining, idle) << "no fade before the last second";
    Clock(end - 1.01f, end - 0.99f);
    Run();
    EXPECT_NEAR(ghost->fade0.fadeOutRemaining, 1.0f, 1e-6f);
    FadeOutFully();
    Run();
    EXPECT_TRUE(Finished());
    EXPECT_NE(ghost->flags & kLowVanishedFlag, 0u);
}

TEST_F(IsameLowMoveRootTest, InitFinishesAtOnceAndAnActPastTheListDoesNothing)
{
    Enter(IsameLowAct::INIT);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, 3);
    bb().GetBool(CharacterAct::KeysBC::MoveStateFinished) = false;
    Enter(12);
    EXPECT_FALSE(Finished());
}

}  // namespace
