#include <gtest/gtest.h>

#include <cmath>

#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_move_steps.h"
#include "prg/act/buddy/buddy_rig.h"
#include "qmx/math/random.h"

namespace {

using namespace buddytest;
namespace MA = BuddyMove::BuddyMoveAct;
namespace BMode = Buddy::BuddyMode;

class BuddyMoveRootTest : public BuddyRigTest {
protected:
    void SetUp() override
    {
        BuddyRigTest::SetUp();
        Board().GetInt(Keys::ModeIndex) = BMode::NORMAL;
        Board().GetBool(Keys::ShotHit) = false;
        Board().GetBool(Keys::Damaged) = false;
        Board().GetFloat(Keys::TargetDistance) = 200.0f;
        StartRequested();
    }
    // The act `from` was in force with `motion` playing; `to` begins.
    void Switch(int32_t from, int32_t motion, int32_t to)
    {
        Play(motion);
        Board().GetInt(Keys::ActAtFrameStart) = from;
        RunMove(to, true);
    }
    // The requested motion starts and then ends.
    void PlayThrough()
    {
        StartRequested();
        EndMotion();
    }
};

TEST_F(BuddyMoveRootTest, LeavingAWalkPlaysItsStopMotionFirst)
{
    Moves().mode = 0;
    Switch(MA::MOVE_TO_TARGET, 248, MA::STAND);
    EXPECT_EQ(Requested(), 250);
    EXPECT_EQ(Moves().mode, 0) << "the stand waits";
    StartRequested();
    RunMove(MA::STAND, false);
    EXPECT_EQ(Requested(), -1) << "250 plays on";
    EndMotion();
    Moves().maximumSpeed = 7.0f;
    RunMove(MA::STAND, false);
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Moves().facingRule, Character::MoveState::kFaceNothing);
    EXPECT_EQ(Moves().maximumSpeed, 500.0f);
    EXPECT_EQ(Requested(), 241);
}

TEST_F(BuddyMoveRootTest, StopMotionTraceTable)
{
    struct Case {
        const char* name;
        int32_t from;
        int32_t motion;
        int32_t to;
        bool shotHit;
        int32_t first;  // the request of the first run
    };
    const Case cases[] = {
        {"walk to stand", MA::MOVE_TO_TARGET, 249, MA::STAND, false, 250},
        {"walk to stand while shot", MA::MOVE_TO_TARGET, 248, MA::STAND, true, 241},
        {"walk to damage (a hit from behind)", MA::MOVE_TO_TARGET, 248, MA::DAMAGE_REACTION, false, 142},
        {"walk again", MA::MOVE_TO_TARGET, 248, MA::MOVE_TO_TARGET, false, -1},
        {"run to stand", MA::RUN_TO_TARGET, 278, MA::STAND, false, 280},
        {"back-off again", MA::BACK_TO_TARGET, 269, MA::BACK_TO_TARGET, false, 271},
        {"battle walk to fear", MA::BATTLE_WALK_TO_PLAYER, 260, MA::BATTLE_FEAR_STAND, false, 262},
        {"route walk to stand", MA::PATH_MOVE, 266, MA::STAND, false, 268},
        {"route run to stand", MA::BUDDY_PATH_RUN_TO_POSITION, 279, MA::STAND, false, 280},
        {"walk to warp", MA::MOVE_TO_TARGET, 248, MA::WARP_BEHIND_PLAYER, false, 242},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board().GetBool(Keys::ShotHit) = c.shotHit;
        Switch(c.from, c.motion, c.to);
        EXPECT_EQ(Requested(), c.first);
    }
}

TEST_F(BuddyMoveRootTest, BattleWalkStopThenFearStand)
{
    Switch(MA::BATTLE_WALK_TO_PLAYER, 260, MA::BATTLE_FEAR_STAND);
    EXPECT_EQ(Requested(), 262);
    PlayThrough();
    Moves().facingRule = Character::MoveState::kFacePlayer;
    RunMove(MA::BATTLE_FEAR_STAND, false);
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Moves().facingRule, Character::MoveState::kFaceNothing);
    EXPECT_EQ(Requested(), 243);
}

TEST_F(BuddyMoveRootTest, ScriptedTurnDuringAWalkWaitsForTheStop)
{
    Switch(MA::MOVE_TO_TARGET, 248, MA::BUDDY_LEFT_TURN);
    EXPECT_EQ(Requested(), 250);
    PlayThrough();
    Moves().facingRule = Character::MoveState::kFaceTargetPoint;
    RunMove(MA::BUDDY_LEFT_TURN, false);
    EXPECT_EQ(Requested(), 4);
    EXPECT_EQ(Moves().facingRule, Character::MoveState::kFaceTargetPoint) << "the facing rule is kept";
    StartRequested();
    RunMove(MA::BUDDY_LEFT_TURN, false);
    EXPECT_EQ(Requested(), -1);
    EndMotion();
    RunMove(MA::BUDDY_LEFT_TURN, false);
    EXPECT_EQ(Requested(), 0);
    EXPECT_EQ(Moves().facingRule, Character::MoveState::kFaceNothing);
}

TEST_F(BuddyMoveRootTest, GraspCancelPlaysItsBackStepOnce)
{
    Board().GetInt(Keys::ActAtFrameStart) = MA::STAND;
    RunMove(MA::GRASP_CANCEL, true);
    EXPECT_EQ(Requested(), 271);
    EXPECT_FLOAT_EQ(companion->animation.GetPendingBlendTime(), 0.8f);
    StartRequested();
    RunMove(MA::GRASP_CANCEL, false);
    EXPECT_EQ(Requested(), -1);
    EXPECT_FALSE(EndRequested());
    EndMotion();
    RunMove(MA::GRASP_CANCEL, false);
    EXPECT_EQ(Requested(), 242);
    EXPECT_TRUE(EndRequested());
}

TEST_F(BuddyMoveRootTest, ActsEndAtTheirDistances)
{
    struct Case {
        int32_t act;
        float distance;
        bool ends;
    };
    const Case cases[] = {
        {MA::MOVE_TO_TARGET, 119.0f, true}, {MA::MOVE_TO_TARGET, 120.0f, false},
        {MA::DOOR_STAND, 81.0f, true},      {MA::DOOR_STAND, 80.0f, false},
        {MA::RUN_TO_TARGET, 299.0f, true},  {MA::BACK_TO_TARGET, 101.0f, true},
        {MA::BACK_TO_TARGET, 100.0f, false}, {MA::DOOR_BACK, 51.0f, true},
        {MA::DOOR_WALK, 69.0f, true},       {MA::DOOR_WALK, 70.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.act << " at " << c.distance);
        Board().GetInt(Keys::ActAtFrameStart) = c.act;
        Board().GetFloat(Keys::TargetDistance) = c.distance;
        RunMove(c.act, true);
        EXPECT_EQ(EndRequested(), c.ends);
    }
}

TEST_F(BuddyMoveRootTest, AHitEndsDoorMode)
{
    SetSlot(Buddy::kDoorSlot, BMode::DOOR_ON);
    Board().GetVector(Keys::HomePosition) = companion->GetWorldMatrix().r[3];
    Board().GetFloat(Keys::HomeRange) = 300.0f;
    companion->pendingDamage = 50;
    Board().GetBool(Keys::Damaged) = true;
    Board().GetInt(Keys::ModeIndex) = BMode::BATTLE;
    RunMove(MA::STAND, false);
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_OFF);
    EXPECT_EQ(Board().FindFloat(Keys::HomeRange), -1.0f);
    EXPECT_EQ(companion->hitPoints, kFullHitPoints - 50);
    EXPECT_EQ(companion->pendingDamage, 0);
}

TEST_F(BuddyMoveRootTest, DoorModeCountsDownOncePushed)
{
    SetSlot(Buddy::kDoorSlot, BMode::DOOR_ON);
    Board().GetVector(Keys::HomePosition) = companion->GetWorldMatrix().r[3];
    Board().GetFloat(Keys::HomeRange) = 300.0f;
    Board().GetInt(Keys::FrameCounter) = 0;
    Board().GetBool(Keys::BodyContact) = true;
    RunMove(MA::DOOR_STAND, false);
    EXPECT_EQ(Board().FindInt(Keys::FrameCounter), 30);
    Board().GetBool(Keys::BodyContact) = false;
    for (int32_t n = 1; n < 30; ++n) {
        RunMove(MA::DOOR_STAND, false);
        ASSERT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_ON) << n;
    }
    RunMove(MA::DOOR_STAND, false);
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_OFF) << "the 30th run";
    EXPECT_EQ(Board().FindFloat(Keys::HomeRange), -1.0f);
    EXPECT_EQ(Board().FindInt(Keys::FrameCounter), 0);
}

TEST_F(BuddyMoveRootTest, LeavingTheDoorAreaEndsDoorModeAtOnce)
{
    SetSlot(Buddy::kDoorSlot, BMode::DOOR_ON);
    Board().GetVector(Keys::HomePosition) = Math::Vector4{0.0f, 0.0f, -1000.0f, 1.0f};
    Board().GetFloat(Keys::HomeRange) = 300.0f;
    Board().GetInt(Keys::FrameCounter) = 12;
    RunMove(MA::DOOR_STAND, false);
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_OFF);
    EXPECT_EQ(Board().FindInt(Keys::FrameCounter), 0);
    // The player inside keeps it.
    SetSlot(Buddy::kDoorSlot, BMode::DOOR_ON);
    Board().GetVector(Keys::HomePosition) = playerCharacter->GetWorldMatrix().r[3];
    Board().GetFloat(Keys::HomeRange) = 100.0f;
    RunMove(MA::DOOR_STAND, false);
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode::DOOR_ON);
}

TEST_F(BuddyMoveRootTest, PostureFollowsHitPointsAndBattle)
{
    struct Case {
        int32_t mode;
        int32_t hitPoints;
        int32_t maxHitPoints;
        int32_t posture;
        int32_t after;
    };
    const Case cases[] = {
        {BMode::BATTLE, 199, 1000, 2, 199},
        {BMode::BATTLE, 200, 1000, 1, 200},
        {BMode::NORMAL, 150, 900, 0, 900},  // refilled first
        {BMode::NORMAL, 150, 150, 2, 150},
        {BMode::ESCAPE, 10, -5, 2, 0},      // a negative maximum refills to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.hitPoints);
        Board().GetInt(Keys::ModeIndex) = c.mode;
        SetLife(companion, c.hitPoints, c.maxHitPoints);
        RunMove(MA::STAND, false);
        EXPECT_EQ(buddyWork->GetPosture(), c.posture);
        EXPECT_EQ(companion->hitPoints, c.after);
    }
}

TEST_F(BuddyMoveRootTest, LookPlayerTurnPicksItsTurnBySignedAngle)
{
    struct Case {
        float signedAngle;
        int32_t key;
    };
    const Case cases[] = {{-90.0f, 304}, {-0.5f, 304}, {0.0f, 302}, {89.0f, 302}, {90.0f, 303},
                          {-91.0f, 305}, {-180.0f, 305}, {-181.0f, 303}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signedAngle);
        Play(0);
        Board().GetInt(Keys::ActAtFrameStart) = MA::STAND;
        Board().GetFloat(Keys::TargetSignedAngle) = c.signedAngle;
        RunMove(MA::LOOK_PLAYER_TURN, true);
        EXPECT_EQ(Requested(), c.key);
    }
    // Turning: once within 5 degrees it settles and ends.
    StartRequested();
    Board().GetFloat(Keys::TargetAngle) = 5.0f;
    RunMove(MA::LOOK_PLAYER_TURN, false);
    EXPECT_FALSE(EndRequested());
    Board().GetFloat(Keys::TargetAngle) = 4.9f;
    RunMove(MA::LOOK_PLAYER_TURN, false);
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Requested(), 242);
}

TEST_F(BuddyMoveRootTest, IdleDrawOfOnePlaysTheLastVariant)
{
    int32_t seed = 1;
    for (; seed < 5000000; ++seed) {
        qmx::math::SetRandomSeed(seed);
        if (qmx::math::RandomFloat() == 1.0f)
            break;
    }
    ASSERT_LT(seed, 5000000);
    qmx::math::SetRandomSeed(seed);
    Board().GetInt(Keys::ActAtFrameStart) = MA::STAND;
    RunMove(MA::STAND_IDLE, true);
    EXPECT_EQ(Requested(), 246);
    PlayThrough();
    RunMove(MA::STAND_IDLE, false);
    EXPECT_TRUE(EndRequested());
}

TEST_F(BuddyMoveRootTest, DamageMotionByHitKindAndSide)
{
    struct Case {
        int32_t bits;
        float hitZ;  // the companion faces +z: a hit travelling -z comes from the front
        int32_t motion;
    };
    const Case cases[] = {
        {0x800, -1.0f, 138}, {0x800, 1.0f, 144}, {0x1000, -1.0f, 140}, {0x1000, 1.0f, 146},
        {0x400, -1.0f, 147}, {0x400, 1.0f, 148}, {0x1800, -1.0f, 138}, {0, -1.0f, 136},
        {0, 1.0f, 142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " " << c.hitZ);
        buddyWork->hitKindBits = c.bits;
        buddyWork->hitDirection = Math::Vector4{0.0f, 0.0f, c.hitZ, 0.0f};
        Board().GetInt(Keys::ActAtFrameStart) = MA::STAND;
        RunMove(MA::DAMAGE_REACTION, true);
        EXPECT_EQ(Requested(), c.motion);
        EXPECT_FALSE(EndRequested()) << "type 2 has its voice";
    }
}

TEST_F(BuddyMoveRootTest, WarpPlacesHerBehindThePlayerWithADoorArea)
{
    // The player stands at z 500 facing +z (her eye at her feet, without a
    // model). The world grows case by case: empty; a floor of kind 1 (top at
    // 0); a wall across her back at z 430 that hides only the point straight
    // behind her, since the sight lines to the points turned 30 degrees pass
    // beside it.
    struct Case {
        const char* name;
        bool addFloor;
        bool addWall;
        float x;  // |x| of the point: which side the search turns to first is its own
        float z;
    } cases[] = {
        {"no ground anywhere: 110 behind", false, false, 0.0f, 390.0f},
        {"open floor: 150 straight behind", true, false, 0.0f, 350.0f},
        {"wall behind: the first direction she can see", false, true, 75.0f, 500.0f - 150.0f * 0.8660254f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.addFloor)
            AddBox(Math::Vector4{0, -10, 500, 1}, Math::Vector4{1000, 10, 1000, 0}, 0x1);
        if (c.addWall)
            AddWall(0.0f, 430.0f, 30.0f);
        Place(companion, Math::Vector4{800.0f, 0.0f, 0.0f, 1.0f});
        Board().GetInt(Keys::ActAtFrameStart) = MA::STAND;
        RunMove(MA::WARP_BEHIND_PLAYER, true);
        const Math::Vector4 at = companion->GetWorldMatrix().r[3];
        EXPECT_NEAR(std::fabs(at.x), c.x, 1e-2f);
        EXPECT_NEAR(at.z, c.z, 1e-2f);
        const Math::Vector4 forward = companion->GetWorldMatrix().r[2];
        const float toX = 0.0f - at.x;
        const float toZ = 500.0f - at.z;
        const float length = std::sqrt(toX * toX + toZ * toZ);
        EXPECT_NEAR(forward.x, toX / length, 1e-4f) << "facing the player";
        EXPECT_NEAR(forward.z, toZ / length, 1e-4f) << "facing the player";
        EXPECT_EQ(Board().FindFloat(Keys::HomeRange), 200.0f);
        EXPECT_NEAR(Board().FindVector(Keys::HomePosition).z, 500.0f, 1e-3f);
        EXPECT_EQ(Moves().mode, 14);
        EXPECT_EQ(Moves().facingRule, Character::MoveState::kFacePlayer);
        EXPECT_EQ(Requested(), 242);
        StartRequested();
    }
}

TEST_F(BuddyMoveRootTest, WithoutAPlayerTheMovesStand)
{
    Character::CharacterHandle::Unlink(&host->owner.target);
    host->owner.target.character = nullptr;
    for (const int32_t act : {MA::MOVE_TO_TARGET, MA::BATTLE_CLOSE_TO_PLAYER}) {
        SCOPED_TRACE(act);
        Board().GetInt(Keys::ActAtFrameStart) = act;
        Play(0);
        RunMove(act, false);
        EXPECT_EQ(Requested(), act == MA::BATTLE_CLOSE_TO_PLAYER ? 243 : 242);
    }
}

}  // namespace

namespace {

using namespace buddytest;
namespace MA2 = BuddyMove::BuddyMoveAct;
namespace BMode2 = Buddy::BuddyMode;

class BuddyMoveVoicesTest : public BuddyRigTest {};

TEST_F(BuddyMoveVoicesTest, TargetedVoiceByTypeAndNoneForType8)
{
    struct Case {
        int32_t type;
        int32_t voice;
    };
    const Case cases[] = {{2, 156160}, {6, 160000}, {7, 153600}, {9, 157440}, {10, 158720},
                          {14, 165120}, {17, 163840}, {18, 161280}, {8, 0}, {27, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(BuddyMove::TargetedVoiceOf(c.type), c.voice);
    }
}

TEST_F(BuddyMoveVoicesTest, AVoicelessTypeEndsItsReactionsAtOnceButStillStaggers)
{
    Character::CharacterObject* other = MakeActor(8, 50);
    ASSERT_NE(other, nullptr);
    motions.BindTo(other);
    ASSERT_TRUE(CharacterAct::CreateBehaviorForType(8, other));
    auto* otherHost = static_cast<Character::ActMacroDataBehavior*>(other->behavior);
    Act::Blackboard& bb = other->blackboard;
    auto run = [&](int32_t act) {
        bb.GetInt(Keys::NextAct) = act;
        bb.GetBool(Keys::ActEnded) = true;
        bb.GetInt(Keys::ActAtFrameStart) = MA2::STAND;
        bb.GetBool(Keys::EndActRequest) = false;
        otherHost->owner.acting = other;
        otherHost->moveRoot->Run(bb);
    };
    run(MA2::TARGETED_REACTION);
    EXPECT_TRUE(bb.FindBool(Keys::EndActRequest));
    run(MA2::DAMAGE_REACTION);
    EXPECT_TRUE(bb.FindBool(Keys::EndActRequest));
    EXPECT_EQ(other->animation.GetPendingMotionId(), 142) << "no hit record: from behind";
    run(MA2::PHOTO_REACTION);
    EXPECT_TRUE(bb.FindBool(Keys::EndActRequest));
    // The companion's own type has all three.
    Board().GetInt(Keys::ActAtFrameStart) = MA2::STAND;
    RunMove(MA2::TARGETED_REACTION, true);
    EXPECT_FALSE(EndRequested());
    RunMove(MA2::PHOTO_REACTION, true);
    EXPECT_FALSE(EndRequested());
    EXPECT_EQ(Requested(), 166);
}

TEST_F(BuddyMoveVoicesTest, TheDoorMacroThenTheCountdownReleasesTheDoor)
{
    Board().GetVector(Keys::HomePosition) = companion->GetWorldMatrix().r[3];
    Board().GetFloat(Keys::HomeRange) = 300.0f;
    Calm(60.0f);
    Board().GetBool(Keys::SameAreaAsPlayer) = true;
    PostMacro(Buddy::BuddyMacro::BUDDY_DOOR_MODE_SET);
    Board().GetBool(Keys::BodyContact) = true;
    Step();
    EXPECT_EQ(Board().FindInt(Keys::CurrentAct), Buddy::BuddyAct::DOOR_STAND);
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode2::DOOR_ON);
    EXPECT_EQ(Board().FindInt(Keys::FrameCounter), 30);
    Board().GetBool(Keys::BodyContact) = false;
    for (int32_t n = 1; n < 30; ++n) {
        Step();
        ASSERT_EQ(Slot(Buddy::kDoorSlot), BMode2::DOOR_ON) << n;
    }
    Step();
    EXPECT_EQ(Slot(Buddy::kDoorSlot), BMode2::DOOR_OFF);
    EXPECT_EQ(Board().FindFloat(Keys::HomeRange), -1.0f);
}

TEST_F(BuddyMoveVoicesTest, RouteMovesWalkUntilTheyArrive)
{
    Board().GetInt(Keys::ActAtFrameStart) = MA2::STAND;
    Board().GetVector(Keys::MoveTargetPosition) = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f};
    RunMove(MA2::PATH_MOVE_TO_POSITION, true);
    EXPECT_EQ(Requested(), 266);
    EXPECT_EQ(Moves().facingRule, Character::MoveState::kFaceTargetPoint);
    Board().GetVector(Keys::MoveTargetPosition) = Math::Vector4{0.0f, 0.0f, 100.0f, 1.0f};
    RunMove(MA2::PATH_MOVE_TO_POSITION, true);
    EXPECT_EQ(Requested(), 242) << "arrived at once";
    // The event route run ends on arrival, other route moves do not.
    RunMove(MA2::BUDDY_M12A_PATH_RUN_TO_POSITION, true);
    EXPECT_EQ(Requested(), 241);
    EXPECT_TRUE(EndRequested());
    RunMove(MA2::BUDDY_PATH_RUN_TO_POSITION, true);
    EXPECT_FALSE(EndRequested());
    // The walk to the player follows the player.
    RunMove(MA2::PATH_MOVE, true);
    EXPECT_EQ(Board().FindVector(Keys::MoveTargetPosition).z, 500.0f);
    EXPECT_EQ(Requested(), 266);
}

}  // namespace

namespace {

using namespace buddytest;

class BuddyExpressionTest : public BuddyRigTest {};

TEST_F(BuddyExpressionTest, FirstRunsSetTheExpressionOfTheColumnOrTheAct)
{
    namespace MA3 = BuddyMove::BuddyMoveAct;
    struct Case {
        const char* name;
        int32_t mode;
        int32_t hitPoints;
        int32_t act;
        int32_t expression;
    };
    const Case cases[] = {
        {"normal", Buddy::BuddyMode::NORMAL, 1000, MA3::STAND, 1},
        {"battle", Buddy::BuddyMode::BATTLE, 1000, MA3::STAND, 2},
        {"injured", Buddy::BuddyMode::BATTLE, 150, MA3::STAND, 5},
        {"damage", Buddy::BuddyMode::NORMAL, 1000, MA3::DAMAGE_REACTION, 6},
        {"targeted", Buddy::BuddyMode::NORMAL, 1000, MA3::TARGETED_REACTION, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::MotionTablePack::Start(companion);
        Board().GetInt(Keys::ModeIndex) = c.mode;
        Board().GetInt(Keys::ActAtFrameStart) = MA3::STAND;
        SetLife(companion, c.hitPoints, 1000);
        RunMove(c.act, true);
        EXPECT_EQ(companion->faceState.requestedExpression, c.expression);
    }
    // Later runs leave it.
    companion->faceState.requestedExpression = 3;
    RunMove(MA3::STAND, false);
    EXPECT_EQ(companion->faceState.requestedExpression, 3);
}

}  // namespace

namespace {

using namespace buddytest;
namespace MA4 = BuddyMove::BuddyMoveAct;

class BuddyGraspTest : public BuddyRigTest {};

TEST_F(BuddyGraspTest, TheGraspTakesOverInItsFirstRunOnly)
{
    Character::ActLink& link = companion->GetActLink();
    link.ownMotion1 = 77;
    link.victimFlag = 0;
    link.linked = 1;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40, 0, -60, 1}}};
    Moves().mode = 13;
    Board().GetInt(Keys::ModeIndex) = Buddy::BuddyMode::NORMAL;
    SetLife(companion, 300, 1000);
    Board().GetInt(Keys::ActAtFrameStart) = MA4::STAND;
    RunMove(MA4::GRASP, true);
    EXPECT_EQ(Moves().mode, 0);
    EXPECT_EQ(Requested(), 77);
    EXPECT_EQ(companion->faceState.requestedExpression, 6);
    EXPECT_NEAR(companion->GetWorldMatrix().r[3].x, 40.0f, 1e-4f);
    EXPECT_EQ(link.linked, 0);
    EXPECT_EQ(link.holding, 1);
    EXPECT_EQ(companion->hitPoints, 300) << "the grasp returns before the refill";
    StartRequested();
    Moves().mode = 13;
    RunMove(MA4::GRASP, false);
    EXPECT_EQ(Moves().mode, 13);
    EXPECT_EQ(Requested(), -1);
    link.Reset();
}

TEST_F(BuddyGraspTest, FrontDamageFacesThePlayerAndStandsWhenDone)
{
    companion->flags |= 0x40;
    Board().GetInt(Keys::ActAtFrameStart) = MA4::STAND;
    Place(companion, Math::Vector4{300.0f, 0.0f, 500.0f, 1.0f});
    RunMove(MA4::DAMAGE_REACTION_FRONT_L, true);
    EXPECT_EQ(Requested(), 307);
    EXPECT_EQ(companion->flags & 0x40u, 0u);
    EXPECT_NEAR(companion->GetWorldMatrix().r[2].x, -1.0f, 1e-5f) << "facing the player at the origin side";
    StartRequested();
    EndMotion();
    RunMove(MA4::DAMAGE_REACTION_FRONT_L, false);
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(Requested(), 242);
}

}  // namespace
