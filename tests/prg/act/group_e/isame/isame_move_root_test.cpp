// ISAME's move controller run frame by frame on a rig character: the
// player at the origin facing +z, the ISAME 600 in front of her, keys set
// directly (acts in list B numbering), the fades and the motion clock
// stepped by the test. Ground probes beyond 5000 from the origin miss.
#include "act/group_e/isame/isame_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_names.h"
#include "character/character_manager.h"
#include "character/navigation/ground_probes.h"
#include "support/act/ghost_move_root_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace IsameAct = CharacterAct::ISAME_ComBehavior::IsameAct;
using CharacterAct::ISAME_ComBehavior::kIsameType;
using testsupport::ServiceCall;

constexpr float kIsameRadians = 0.017453292f;
constexpr float kIsameLift = 130.0f;

class IsameMoveRootTest : public testsupport::GhostMoveRootRig<CharacterAct::ISAME_MoveBehavior::Root> {
protected:
    void SetUp() override
    {
        GhostMoveRootRig::SetUp();
        MakeShownGhostScene(kIsameType, withTarget, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f});
    }
    // The ground point the warps search around the player.
    Math::Vector4 WarpGround(float angle, float distance) const
    {
        return Character::FindGroundPointInPlayerSight(playerCharacter, angle * kIsameRadians, distance, true);
    }
    // The fades run out, then one more run.
    void RunHidden()
    {
        FadeOutFully();
        Run();
    }

    bool withTarget = true;
};

class IsameWithoutTargetTest : public IsameMoveRootTest {
protected:
    IsameWithoutTargetTest() { withTarget = false; }
};

TEST_F(IsameMoveRootTest, TheClingingAttackReappearsBesideTheTargetAndKeepsItsPlaceWhileItWalks)
{
    Enter(IsameAct::FLY_ATTACK3);
    EXPECT_EQ(Pending(), 82);
    EXPECT_EQ(ghost->flags & kRigFlagShown, 0u);
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    PlayNow(82);
    Clock(0.5f, 0.6f);
    Continue();
    EXPECT_EQ(Position().z, 600.0f) << "nothing before 1.2 s";
    ASSERT_TRUE(testsupport::FindDraws(std::vector<testsupport::DrawRange>{{0, 65535}}));
    const float r = testsupport::DrawValueOf(testsupport::PeekDraws(1)[0]);
    Clock(1.19f, 1.21f);
    Continue();
    const float a = (r * 30.0f - 15.0f) * kIsameRadians;
    EXPECT_NEAR(Position().x, 240.0f * std::sin(a), 1e-3f);
    EXPECT_NEAR(Position().y, kIsameLift, 1e-3f);
    EXPECT_NEAR(Position().z, 240.0f * std::cos(a), 1e-3f);
    EXPECT_EQ(Pending(), 21);
    EXPECT_FALSE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_NE(ghost->flags & kRigFlagShown, 0u);
    EXPECT_NEAR(bb().FindFloat(KeysE::kWarpAngle), Position().x, 1e-3f);
    EXPECT_NEAR(bb().FindFloat(KeysE::kWarpHeight), Position().y, 1e-3f);
    EXPECT_NEAR(bb().FindFloat(KeysE::kWarpDistance), Position().z, 1e-3f);
    // The target walks at 200 units a second; the offset holds until 6.2 s.
    PlayNow(21);
    const Math::Vector4 offset = Position();
    float t = 0.0f;
    for (int32_t frame = 1; t < 6.1f; ++frame) {
        t = frame * kRigDt;
        const Math::Vector4 target{200.0f * t, 0.0f, 0.0f, 1.0f};
        Place(playerCharacter, target);
        Clock(t - kRigDt, t);
        Continue();
        ASSERT_NEAR(Position().x - target.x, offset.x, 1e-3f) << "at " << t;
        ASSERT_NEAR(Position().z - target.z, offset.z, 1e-3f) << "at " << t;
    }
    EXPECT_FALSE(Finished());
    // A time stop after the reappearance ends the act.
    ghost->stopTimer = 1.0f;
    Continue();
    EXPECT_TRUE(Finished());
}

TEST_F(IsameMoveRootTest, RangeScaleStretchesTheLungeAtItsOwnPace)
{
    struct Row {
        float flat;
        float scale;
    };
    for (const Row& row : {Row{80.0f, 0.0f}, Row{280.0f, 1.0f}, Row{480.0f, 2.0f}, Row{-1.0f, 0.0f}}) {
        SCOPED_TRACE(row.flat);
        bb().GetFloat(KeysE::kTargetFlatDistance) = row.flat;
        Enter(IsameAct::FLY_ATTACK2);
        EXPECT_EQ(Pending(), 20);
        StartPending();
        EXPECT_FLOAT_EQ(ghost->animation.GetRootAxisScale().x, row.scale) << "the started motion takes it";
        EXPECT_FLOAT_EQ(ghost->animation.GetRootAxisScale().z, row.scale);
        EXPECT_FALSE(ghost->animation.IsKeepingRootSettings());
        EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f) << "its motion time runs at the normal rate";
    }
}

TEST_F(IsameMoveRootTest, TheApproachesAndTheCompanionRunScaleTheirWayNotTheirPace)
{
    struct Row {
        const char* name;
        int32_t act;
        int32_t motion;
        float scale;
    };
    const Row rows[] = {
        {"MOVE_TO_TARGET", IsameAct::MOVE_TO_TARGET, 3, 3.0f},
        {"MOVE_LEFT", IsameAct::MOVE_LEFT, 9, 2.0f},
        {"MOVE_RIGHT", IsameAct::MOVE_RIGHT, 12, 2.0f},
        {"BUDDY_GRAPPLE", IsameAct::BUDDY_GRAPPLE, 3, 3.0f},
    };
    bb().GetInt(KeysE::kBuddyLinkState) = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayNow(0);
        Enter(row.act);
        EXPECT_EQ(Pending(), row.motion);
        StartPending();
        EXPECT_FLOAT_EQ(ghost->animation.GetRootAxisScale().x, row.scale);
        EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f);
    }
}

TEST_F(IsameMoveRootTest, TheEventWalkWalksOnTheSpotWhileItWaitsForAnAttackSlot)
{
    Enter(IsameAct::EVENT_WALK_M01A);
    PlayNow(3);
    bb().GetFloat(KeysE::kTargetFlatDistance) = 50.0f;
    bb().GetUInt(KeysE::kAttackSlotWait) = 1;
    Continue();
    EXPECT_FALSE(ghost->animation.IsStartRequested()) << "no grab without a slot";
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f) << "the walk clip keeps advancing";
    EXPECT_EQ(ghost->animation.GetRootAxisScale().x, 0.0f);
    EXPECT_EQ(ghost->animation.GetRootAxisScale().z, 0.0f);
    ASSERT_TRUE(ghost->animation.IsKeepingRootSettings());
    // Kept, the scale reaches the motion object in an update without a start.
    Animation::MotionStep step;
    ghost->animation.Update(ghost, &ghost->motion, &step);
    EXPECT_EQ(ghost->motion.GetRootAxisScale().x, 0.0f);

    // With a slot it walks its full way, and grabs within reach.
    bb().GetUInt(KeysE::kAttackSlotWait) = 0;
    Continue();
    ASSERT_TRUE(ghost->animation.IsStartRequested());
    EXPECT_EQ(Pending(), 78);
    EXPECT_FLOAT_EQ(ghost->animation.GetRootAxisScale().x, 0.1f) << "the grab carries it a tenth of its way";
    StartPending();
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f);
}

TEST_F(IsameMoveRootTest, AfterTheGrabTheFirstEventWalkPlaysAtHalfRate)
{
    struct Row {
        const char* name;
        int32_t act;
        int32_t grab;
        float rate;
    };
    const Row rows[] = {
        {"EVENT_WALK_M01A", IsameAct::EVENT_WALK_M01A, 78, 0.5f},
        {"EVENT_APP_WALK_M01A keeps the normal rate", CharacterAct::ISAME_ComBehavior::IsameMoveAct::EVENT_APP_WALK_M01A,
         43, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Enter(row.act);
        PlayNow(3);
        bb().GetFloat(KeysE::kTargetFlatDistance) = 50.0f;
        Continue();
        ASSERT_EQ(Pending(), row.grab);
        StartPending();
        EndMotion();
        Continue();
        ASSERT_TRUE(ghost->animation.IsStartRequested());
        EXPECT_EQ(Pending(), 3);
        StartPending();
        EXPECT_EQ(ghost->animation.GetSpeed(), row.rate) << "the walk after the grab";
        // Walking on, the steps rewrite the scale and leave the rate.
        bb().GetFloat(KeysE::kTargetFlatDistance) = 500.0f;
        Continue();
        EXPECT_EQ(ghost->animation.GetSpeed(), row.rate);
        EXPECT_EQ(ghost->animation.GetRootAxisScale().x, 1.0f);
    }
}

TEST_F(IsameMoveRootTest, TheWarpsLiftTheirPointsByTheirOwnRules)
{
    struct Row {
        const char* name;
        int32_t act;
        bool hidden;  // placed once the fade-out is over
        float lift;
    };
    const Row rows[] = {
        {"SAFE_WARP: always the flying height", IsameAct::SAFE_WARP, true, kIsameLift},
        {"WARP_RANDOM: the warp height and the flying height", IsameAct::WARP_RANDOM, true, 50.0f + kIsameLift},
        {"EVENT_CMN_WARP_APPEAR: the warp height alone", IsameAct::EVENT_CMN_WARP_APPEAR, false, 50.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ghost->fade0.StartFadeIn(0.0f, 0.0f);
        ghost->flags |= kRigFlagShown;
        Place(ghost, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        bb().GetBool(KeysE::kWarpPlaced) = false;
        bb().GetFloat(KeysE::kWarpAngle) = 30.0f;
        bb().GetFloat(KeysE::kWarpDistance) = 400.0f;
        bb().GetFloat(KeysE::kWarpHeight) = 50.0f;
        Enter(row.act);
        if (row.hidden) {
            EXPECT_EQ(Position().z, 600.0f) << "not while visible";
            RunHidden();
        }
        const Math::Vector4 ground = WarpGround(30.0f, 400.0f);
        EXPECT_NEAR(Position().x, ground.x, 1e-3f);
        EXPECT_NEAR(Position().y, ground.y + row.lift, 1e-3f);
        EXPECT_NEAR(Position().z, ground.z, 1e-3f);
    }
}

TEST_F(IsameMoveRootTest, AMissedProbeLeavesTheWarpAndTheWaterAppearanceWhereTheyWere)
{
    AnswerGroundPoint(playerCharacter, Math::Vector4{300.0f, -10000.0f, 300.0f, 0.0f});
    bb().GetFloat(KeysE::kWarpHeight) = 50.0f;
    Enter(IsameAct::WARP_RANDOM);
    RunHidden();
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_EQ(Position().y, 0.0f) << "not at the no-ground height raised";
    EXPECT_EQ(Position().z, 600.0f);
    Enter(IsameAct::WATER_APPEAR, IsameAct::WARP_RANDOM);
    EXPECT_EQ(Position().y, 0.0f);
    EXPECT_EQ(Position().z, 600.0f);
    EXPECT_EQ(Pending(), 1);
}

TEST_F(IsameMoveRootTest, LeavingTheLeftMoveWhileItsMotionPlaysClosesItFirst)
{
    Enter(IsameAct::MOVE_LEFT);
    PlayNow(9);
    bb().GetFloat(KeysE::kActTimer) = 1.0f;
    Enter(IsameAct::STAND, IsameAct::MOVE_LEFT);
    EXPECT_EQ(Pending(), 11);
    EXPECT_FLOAT_EQ(bb().FindFloat(KeysE::kActTimer), 1.0f + 2.867f);
    EXPECT_EQ(ms().acceleration, -30.0f);
    PlayNow(11);
    Continue();
    EXPECT_FALSE(ghost->animation.IsStartRequested()) << "the stand waits for the closing motion";
    EndMotion();
    Continue();
    EXPECT_TRUE(ghost->animation.IsStartRequested());
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(ms().mode, 14);
    // A large hit lets no closing motion play.
    Enter(IsameAct::MOVE_LEFT);
    PlayNow(9);
    bb().GetBool(KeysE::kLargeDamage) = true;
    Enter(IsameAct::DAMAGE_REACTION_L, IsameAct::MOVE_LEFT);
    EXPECT_EQ(Pending(), 74);
}

TEST_F(IsameMoveRootTest, TheGraspTurnsABosSummonIntoItsSuccess)
{
    for (const auto& [before, after] : {std::pair{1, 2}, std::pair{0, 0}, std::pair{2, 2}}) {
        SCOPED_TRACE(before);
        bb().GetInt(KeysE::kMode) = before;
        Enter(IsameAct::GRASP);
        EXPECT_EQ(bb().FindInt(KeysE::kMode), after);
        EXPECT_EQ(ms().mode, 0);
    }
}

TEST_F(IsameMoveRootTest, TheBobSummonEntryMakesASummonedGhost)
{
    struct Row {
        int32_t hitPoints;
        int32_t maximum;
        int32_t expected;
    };
    for (const Row& row : {Row{600, 600, 10}, Row{5, 6, 6}}) {
        ghost->hitPoints = row.hitPoints;
        ghost->maxHitPoints = row.maximum;
        bb().GetFloat(KeysE::kActTimer) = 1.0f;
        bb().GetInt(KeysE::kMode) = 3;
        const size_t calls = CallsOf(ghost, ServiceCall::kSetTargetRow).size();
        Enter(IsameAct::INIT_BOB_SUMMON_MODE);
        EXPECT_EQ(ghost->hitPoints, row.expected);
        EXPECT_EQ(ghost->maxHitPoints, 10);
        const std::vector<ServiceCall> rows = CallsOf(ghost, ServiceCall::kSetTargetRow);
        ASSERT_EQ(rows.size(), calls + 1);
        EXPECT_EQ(rows.back().a, 2);
        EXPECT_EQ(ghost->flags & kRigFlagShown, 0u);
        EXPECT_NEAR(ghost->fade0.fadeInRemaining, 1.0f, 1e-6f) << "fades in over the act's time";
        // Free again in the last tenth of a second.
        bb().GetFloat(KeysE::kActTimer) = 0.05f;
        Continue();
        EXPECT_EQ(bb().FindInt(KeysE::kMode), 0);
        EXPECT_NE(ghost->flags & kRigFlagShown, 0u);
    }
}

TEST_F(IsameMoveRootTest, TheBrokenHandReturnsToTheNormalModeWithoutAnOuse2)
{
    bb().GetInt(KeysE::kMode) = 6;
    Enter(IsameAct::HAND_UNION_ATTACK_BROKEN);
    EXPECT_EQ(Pending(), 74);
    EXPECT_EQ(bb().FindInt(KeysE::kMode), 7);
    PlayNow(74);
    Clock(0.05f, 0.11f);
    Continue();
    EXPECT_EQ(bb().FindInt(KeysE::kMode), 0);
    bb().GetInt(KeysE::kMode) = 7;
    Enter(IsameAct::STAND, IsameAct::HAND_UNION_ATTACK_BROKEN);
    EXPECT_EQ(bb().FindInt(KeysE::kMode), 0) << "and when the act is left";
}

TEST_F(IsameMoveRootTest, WithAnOuse2TheBrokenHandFadesOutAndDropsOutOfTheCounts)
{
    Character::CharacterObject* ouse2 = SpawnWithoutBehavior(CharacterAct::ISAME_ComBehavior::kOuse2Type,
                                                             Math::Vector4{2000.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(ouse2, nullptr);
    Enter(IsameAct::HAND_UNION_ATTACK_BROKEN);
    PlayNow(74);
    Clock(1.9f, 1.95f);
    Continue();
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
    Clock(1.95f, 2.01f);
    Continue();
    EXPECT_EQ(bb().FindInt(KeysE::kMode), 7);
    FadeOutFully();
    Run();
    EXPECT_TRUE(Finished());
    EXPECT_NE(ghost->flags & Character::kCharacterFlagVanished, 0u);
}

// Without a target the approach stands (motion 0) and never ends on a
// distance, every act runs on for 200 steps without placing the character
// beside a target, and acts outside the list do nothing.
TEST_F(IsameWithoutTargetTest, TheApproachStandsAndNoActPlacesTheCharacter)
{
    struct Case {
        int32_t act;
        const char* name;
    };
    const Case approach[] = {{IsameAct::MOVE_TO_TARGET, "MOVE_TO_TARGET"},
                             {IsameAct::MOVE_LEFT, "MOVE_LEFT"},
                             {IsameAct::MOVE_RIGHT, "MOVE_RIGHT"}};
    // Close enough that the approach would end with a target.
    bb().GetFloat(KeysE::kTargetDistance) = 0.0f;
    for (const Case& c : approach) {
        SCOPED_TRACE(c.name);
        PlayNow(3);
        Enter(c.act);
        for (int32_t step = 0; step < 20; ++step) {
            StartPending();
            Continue();
        }
        StartPending();
        EXPECT_EQ(ghost->animation.GetMotionId(), 0) << "stands";
        EXPECT_FALSE(Finished());
    }
    for (int32_t act = 0; act <= 51; ++act) {
        SCOPED_TRACE(act);
        Enter(act);
        for (int32_t step = 0; step < 200; ++step) {
            Clock(step * kRigDt, (step + 1) * kRigDt);
            Continue();
        }
        bb().GetBool(CharacterAct::KeysBC::MoveStateFinished) = false;
    }
    EXPECT_TRUE(CallsOf(ghost, ServiceCall::kPlaceFacing).empty()) << "every placement needs a target";

    for (const int32_t outside : {-1, 52}) {
        SCOPED_TRACE(outside);
        PlayNow(3);
        const Math::Vector4 before = Position();
        Enter(outside);
        Continue();
        StartPending();
        EXPECT_EQ(ghost->animation.GetMotionId(), 3) << "no motion";
        EXPECT_EQ(Position().z, before.z);
        EXPECT_FALSE(Finished());
    }
}

}  // namespace
