// KILLER's move controller, run frame by frame on a rig character: the
// motion clock, the fades and the decision keys are stepped by the test.
#include "act/group_e/killer/killer_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_names.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "support/act/ghost_move_root_rig.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace KillerAct = CharacterAct::KILLER_ComBehavior::KillerAct;
using testsupport::ServiceCall;

constexpr uint32_t kKillerShown = 0x10000;
constexpr uint32_t kKillerFadedDead = 0x200;
constexpr int32_t kKillerWarpEffect = static_cast<int32_t>(0x80000002u);
constexpr float kKillerFrame = 1.0f / 60.0f;

class KillerMoveRootTest : public testsupport::GhostMoveRootRig<CharacterAct::KILLER_MoveBehavior::Root> {
protected:
    void MakeScene(bool withPlayer = true)
    {
        MakeShownGhostScene(CharacterAct::KILLER_ComBehavior::kKillerType, withPlayer,
                            Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f});
        bb().GetFloat(KeysE::kTargetDistance) = 600.0f;
    }
    std::vector<int32_t> RowsSince(size_t from)
    {
        std::vector<int32_t> out;
        const std::vector<ServiceCall> calls = CallsOf(ghost, ServiceCall::kSetTargetRow);
        for (size_t i = from; i < calls.size(); ++i)
            out.push_back(calls[i].a);
        return out;
    }
    size_t RowCount() { return CallsOf(ghost, ServiceCall::kSetTargetRow).size(); }
    // The motion plays with its clock moving from `from` to `to`.
    void PlayAt(int32_t motion, float from, float to)
    {
        PlayNow(motion);
        Clock(from, to);
    }
};

TEST_F(KillerMoveRootTest, LeavingAWalkForAStandClosesItFirstButAnAttackStartsAtOnce)
{
    MakeScene();
    PlayNow(3);
    Enter(KillerAct::STAND, KillerAct::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 5);
    StartPending();
    Continue();
    EXPECT_EQ(ghost->animation.GetMotionId(), 5) << "the stand waits for the closing motion";
    EndMotion();
    Continue();
    EXPECT_EQ(Pending(), 0) << "STAND's entry once the closing motion ended";
    EXPECT_EQ(ms().facingRule, 3);

    PlayNow(3);
    Enter(KillerAct::ATTACK, KillerAct::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 32);
}

TEST_F(KillerMoveRootTest, AttacksPlaySoundsSwitchInDoubleAndStopTurning)
{
    MakeScene();
    const size_t rows = RowCount();
    Enter(KillerAct::DOUBLE_ATTACK2, KillerAct::STAND);
    EXPECT_EQ(Pending(), 24);
    EXPECT_EQ(RowsSince(rows), (std::vector<int32_t>{3}));
    const size_t sounds = CallsOf(ghost, ServiceCall::kPlaySeAtJoint).size();
    PlayAt(24, 1.49f, 1.51f);
    Run();
    EXPECT_EQ(SoundsSince(sounds), (std::vector<int32_t>{101130}));
    // 144 frames in single precision is below 144 x double(1/60).
    PlayAt(24, 2.3f, 144.0f * (1.0f / 60.0f));
    Run();
    EXPECT_NE(Pending(), 25);
    PlayAt(24, 2.3f, std::nextafter(144.0f * (1.0f / 60.0f), 3.0f));
    Run();
    EXPECT_EQ(Pending(), 25);
    // The second motion: its sound at 80, the facing off at 60, the end.
    PlayAt(25, 0.99f, 1.01f);
    Run();
    EXPECT_EQ(ms().facingRule, 0);
    PlayAt(25, 1.32f, 1.34f);
    Run();
    EXPECT_EQ(SoundsSince(sounds).back(), 101131);
    EndMotion();
    Run();
    EXPECT_TRUE(Finished());
    EXPECT_EQ(RowsSince(rows).back(), 0);

    // SLASH_ATTACK_AFTER switches past 1.0 only.
    Enter(KillerAct::SLASH_ATTACK_AFTER, KillerAct::STAND);
    PlayAt(28, 0.9f, 1.0f);
    Run();
    EXPECT_NE(Pending(), 29);
    PlayAt(28, 0.9f, std::nextafter(1.0f, 2.0f));
    Run();
    EXPECT_EQ(Pending(), 29);
    // The warp attack's slash stays off the attacking row.
    const size_t before = RowCount();
    Enter(KillerAct::WARP_ATTACK_SLASH, KillerAct::WARP_ATTACK_RECHARGE);
    EXPECT_EQ(RowCount(), before);
}

TEST_F(KillerMoveRootTest, TheWeaponHitbackDropsTheKnifeAndLeavingItRestoresAHitPoint)
{
    MakeScene();
    bb().GetBool(KeysE::kLargeDamage) = true;
    const size_t rows = RowCount();
    Enter(KillerAct::DAMAGE_REACTION_WEAPON_HITBACK2, KillerAct::STAND);
    EXPECT_EQ(Pending(), 56);
    EXPECT_EQ(RowsSince(rows), (std::vector<int32_t>{2}));
    bb().GetBool(KeysE::kLargeDamage) = false;
    struct Row {
        int32_t maximum;
        int32_t expected;
    };
    for (const Row& row : {Row{100, 1}, Row{0, 0}}) {
        SCOPED_TRACE(row.maximum);
        ghost->hitPoints = 0;
        ghost->maxHitPoints = row.maximum;
        bb().GetInt(KeysE::kHitPoints) = 0;
        Enter(KillerAct::RUN_AWAY, KillerAct::DAMAGE_REACTION_WEAPON_HITBACK);
        EXPECT_EQ(ghost->hitPoints, row.expected);
    }
}

TEST_F(KillerMoveRootTest, BurningGivesOneHitPointAndTheBurnPreset)
{
    MakeScene();
    ghost->hitPoints = 0;
    ghost->maxHitPoints = 100;
    Enter(KillerAct::BURN, KillerAct::STAND);
    EXPECT_EQ(ghost->hitPoints, 1);
    EXPECT_EQ(ghost->overridePresetName, "BURN");
    EXPECT_EQ(Pending(), 34);
}

TEST_F(KillerMoveRootTest, TheMoveWarpsMotionFollowsTheMoveItReplaces)
{
    MakeScene();
    PlayNow(10);
    Enter(KillerAct::MOVE_WARP, KillerAct::MOVE_LEFT);
    EXPECT_EQ(Pending(), 65);
    EXPECT_EQ(ghost->flags & kKillerShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kKillerWarpEffect);
    PlayNow(0);
    Enter(KillerAct::MOVE_WARP, KillerAct::STAND);
    EXPECT_EQ(Pending(), 62);
}

TEST_F(KillerMoveRootTest, ASafeWarpInHidingKeepsTheMotionAndPlacesOnlyWhenInvisible)
{
    MakeScene();
    bb().GetInt(KeysE::kMode) = 1;
    PlayNow(9);
    const size_t sounds = CallsOf(ghost, ServiceCall::kPlaySeAtJoint).size();
    Enter(KillerAct::SAFE_WARP, KillerAct::STAND);
    EXPECT_EQ(SoundsSince(sounds), std::vector<int32_t>{});
    EXPECT_NE(ghost->flags & kKillerShown, 0u);
    EXPECT_FALSE(Finished());
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), 0u);
    ghost->fade0.StartFadeOut(0.4f, 0.0f);
    FadeOutFully();
    Continue(0.0f);
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_EQ(bb().FindInt(KeysE::kSafeWarpSteps), 0);
}

TEST_F(KillerMoveRootTest, TheKillGrapplesEndReturnsToTheNormalRow)
{
    MakeScene();
    bb().GetBool(KeysE::kTargetDown) = true;
    Enter(KillerAct::KILL_GRAPPLE, KillerAct::STAND);
    EXPECT_EQ(Pending(), 46);
    StartPending();
    EndMotion();
    const size_t rows = RowCount();
    Run();
    EXPECT_EQ(RowsSince(rows), (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(bb().FindFloat(KeysE::kActTimer), 0.01f);
    EXPECT_EQ(Pending(), 7);
}

// The motion before had ended: the grapple entered after it starts
// instead of ending in its entry step.
TEST_F(KillerMoveRootTest, AKillGrappleAfterAnEndedMotionStillStarts)
{
    MakeScene();
    bb().GetBool(KeysE::kTargetDown) = true;
    PlayNow(0);
    EndMotion();
    const size_t rows = RowCount();
    Enter(KillerAct::KILL_GRAPPLE, KillerAct::STAND);
    EXPECT_EQ(Pending(), 46);
    EXPECT_EQ(RowsSince(rows), (std::vector<int32_t>{3}));
    EXPECT_NE(bb().FindFloat(KeysE::kActTimer), 0.01f);
    StartPending();
    Continue();
    EXPECT_EQ(ghost->animation.GetMotionId(), 46);
}

TEST_F(KillerMoveRootTest, TheGraspCountsCompanionStepsButNotSafeWarpSteps)
{
    MakeScene();
    bb().GetInt(KeysE::kSafeWarpSteps) = 7;
    bb().GetInt(KeysE::kBuddyGrappleSteps) = 3;
    Enter(KillerAct::GRASP, KillerAct::STAND);
    Continue();
    EXPECT_EQ(bb().FindInt(KeysE::kSafeWarpSteps), 7);
    EXPECT_EQ(bb().FindInt(KeysE::kBuddyGrappleSteps), 5);
}

TEST_F(KillerMoveRootTest, TheDeadReactionFinishesOnlyOnceFadedOut)
{
    MakeScene();
    Enter(KillerAct::DEAD_REACTION, KillerAct::BURN);
    EXPECT_EQ(Pending(), 61);
    StartPending();
    Continue();
    EXPECT_FALSE(Finished());
    EndMotion();
    Continue();
    EXPECT_FALSE(Finished());
    FadeOutFully();
    Continue(0.0f);
    EXPECT_TRUE(Finished());
    EXPECT_NE(ghost->flags & kKillerFadedDead, 0u);
}

TEST_F(KillerMoveRootTest, TheTorchGoesOutHidesAndPlacesKillerBehindTheTarget)
{
    MakeScene();
    bb().GetFloat(KeysE::kWarpDistance) = 575.0f;
    bb().GetFloat(KeysE::kWarpAngle) = 180.0f;
    bb().GetInt(KeysE::kKindState) = 1;
    const size_t rows = RowCount();
    Enter(KillerAct::FIRE_OFF, KillerAct::STAND);
    EXPECT_EQ(Pending(), 23);
    PlayAt(23, 61.5f * kKillerFrame, 62.5f * kKillerFrame);
    Run();
    EXPECT_EQ(bb().FindInt(KeysE::kKindState), 0);
    EXPECT_EQ(RowsSince(rows), (std::vector<int32_t>{1}));
    PlayAt(23, 79.5f * kKillerFrame, 80.5f * kKillerFrame);
    Run();
    EXPECT_EQ(bb().FindInt(KeysE::kMode), 1);
    EXPECT_NEAR(ghost->fade0.fadeOutRemaining, 0.4f, 1e-6f);
    FadeOutFully();
    // The next frame of the motion: frame 80 is behind it.
    Clock(80.5f * kKillerFrame, 81.5f * kKillerFrame);
    Run();
    EXPECT_EQ(RowsSince(rows).back(), 4);
    EXPECT_NEAR(Position().z, -575.0f, 1e-2f) << "behind the player, who faces +z";
    EXPECT_NEAR(Position().x, 0.0f, 1e-2f);
}

TEST_F(KillerMoveRootTest, TheHideChargeShowsKillerAndTheTorchIsLitAgainAtFrame62)
{
    MakeScene();
    bb().GetInt(KeysE::kMode) = 1;
    ghost->fade0.StartFadeOut(0.4f, 0.0f);
    FadeOutFully();
    Enter(KillerAct::HIDE_CHARGE, KillerAct::HIDE_MOVE);
    EXPECT_EQ(bb().FindInt(KeysE::kMode), 0);
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
    EXPECT_EQ(Pending(), 26);
    // Back in combat with the torch out, FIRE_ON lights it at frame 62.
    bb().GetInt(KeysE::kKindState) = 0;
    const size_t rows = RowCount();
    Enter(KillerAct::FIRE_ON, KillerAct::HIDE_CHARGE);
    EXPECT_EQ(Pending(), 22);
    PlayAt(22, 60.5f * kKillerFrame, 61.5f * kKillerFrame);
    Run();
    EXPECT_EQ(bb().FindInt(KeysE::kKindState), 0);
    PlayAt(22, 61.5f * kKillerFrame, 62.5f * kKillerFrame);
    Run();
    EXPECT_EQ(bb().FindInt(KeysE::kKindState), 1);
    EXPECT_EQ(RowsSince(rows), (std::vector<int32_t>{0}));
    EndMotion();
    Run();
    EXPECT_TRUE(Finished());
}

TEST_F(KillerMoveRootTest, TheWatchTurnTakesTheTargetsSideAndStandsOnceTheHeadAims)
{
    constexpr int32_t kLook = 1;
    constexpr int32_t kTurnLeft = 15;
    constexpr int32_t kTurnRight = 16;
    MakeScene();
    struct Case {
        const char* name;
        float signedAngle;
        int32_t turn;
    } cases[] = {{"left", -30.0f, kTurnLeft}, {"right", 30.0f, kTurnRight}, {"ahead", 0.0f, kTurnRight}};
    for (const Case& c : cases) {
        PlayNow(kLook);
        bb().GetFloat(KeysE::kTargetAngleSigned) = c.signedAngle;
        bb().GetFloat(KeysE::kHeadAngleToTarget) = 5.0f;
        Enter(KillerAct::CMN_SNEAK_WATCHMOVE_TURN, KillerAct::STAND);
        EXPECT_EQ(Pending(), c.turn) << c.name;
        EXPECT_EQ(ms().facingRule, 0) << c.name;
        StartPending();
        Continue();
        EXPECT_EQ(Pending(), c.turn) << c.name << ": 5 degrees off still turns";
        bb().GetFloat(KeysE::kHeadAngleToTarget) = 4.9f;
        Continue();
        EXPECT_EQ(Pending(), 0) << c.name;
    }
}

TEST_F(KillerMoveRootTest, TheWatchWalkHeadsForTheActsPointAndTheWatchWarpPlacesOnce)
{
    MakeScene();
    const Math::Vector4 point{120.0f, 0.0f, 340.0f, 1.0f};
    bb().GetVector(KeysE::kActTargetPosition) = point;
    Enter(KillerAct::CMN_SNEAK_WATCHMOVE_WALK, KillerAct::STAND);
    EXPECT_EQ(Pending(), 3);
    EXPECT_EQ(ms().facingRule, 1);
    EXPECT_EQ(ms().targetPoint.x, point.x);
    EXPECT_EQ(ms().targetPoint.z, point.z);

    bb().GetFloat(KeysE::kWarpDistance) = 300.0f;
    bb().GetFloat(KeysE::kWarpAngle) = 0.0f;
    Enter(KillerAct::CMN_SNEAK_WATCHMOVE_WARP, KillerAct::CMN_SNEAK_WATCHMOVE_WALK);
    EXPECT_EQ(Pending(), 62);
    EXPECT_EQ(ghost->flags & kKillerShown, 0u);
    StartPending();
    Continue();
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), 0u) << "placed only once clear";
    FadeOutFully();
    Continue(0.0f);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), 1u);
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_EQ(Pending(), 0);
    Continue(0.0f);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), 1u);
}

TEST_F(KillerMoveRootTest, TheEventWarpAppearancePlacesOnEntryAndFinishesOnceFullyVisible)
{
    MakeScene();
    bb().GetFloat(KeysE::kWarpDistance) = 300.0f;
    bb().GetFloat(KeysE::kWarpAngle) = 0.0f;
    bb().GetBool(KeysE::kWarpPlaced) = true;
    PlayNow(3);
    Enter(KillerAct::EVENT_CMN_WARP_APPEAR, KillerAct::STAND);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), 1u);
    EXPECT_FALSE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_GT(ghost->fade0.fadeInRemaining, 0.0f);
    Continue(0.0f);
    EXPECT_FALSE(Finished()) << "still fading in";
    FadeInFully();
    Continue(0.0f);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), 1u) << "placed on entry only";
}

// Without a target the acts that need one stand in place of their motion and
// never finish on a distance; no act places the character; every act runs on
// for 200 steps, motions ending now and then, and an act past the list does
// nothing.
TEST_F(KillerMoveRootTest, WithoutATargetTheTargetActsStandAndNothingIsPlaced)
{
    MakeScene(false);
    struct Case {
        int32_t act;
        const char* name;
    };
    const Case standing[] = {
        {KillerAct::MOVE_TO_TARGET, "MOVE_TO_TARGET"},
        {KillerAct::RUN_TO_TARGET, "RUN_TO_TARGET"},
        {KillerAct::HIDE_MOVE, "HIDE_MOVE"},
        {KillerAct::JIDOU_M03A_OIRAN_YAMAM_RUN, "JIDOU_M03A_OIRAN_YAMAM_RUN"},
        {KillerAct::RUN_AWAY, "RUN_AWAY"},
        {KillerAct::BURN, "BURN"},
        {KillerAct::KILL_GRAPPLE, "KILL_GRAPPLE"},
    };
    for (const Case& c : standing) {
        SCOPED_TRACE(c.name);
        // A walk plays, which the moving acts would keep with a target.
        PlayNow(3);
        Enter(c.act, KillerAct::STAND);
        StartPending();
        for (int32_t step = 0; step < 20; ++step) {
            Continue();
            StartPending();
        }
        EXPECT_EQ(ghost->animation.GetMotionId(), 0) << "stands";
        EXPECT_FALSE(Finished());
    }
    for (int32_t act = 0; act < CharacterAct::KILLER_ComBehavior::kKillerActCount; ++act) {
        SCOPED_TRACE(act);
        Enter(act, act == 0 ? 1 : act - 1);
        for (int32_t step = 0; step < 200; ++step) {
            if (step % 50 == 49)
                EndMotion();
            Continue();
        }
        bb().GetBool(CharacterAct::KeysBC::MoveStateFinished) = false;
    }
    EXPECT_TRUE(CallsOf(ghost, ServiceCall::kPlaceFacing).empty()) << "every placement needs a target";

    PlayNow(3);
    const size_t rows = RowCount();
    Enter(CharacterAct::KILLER_ComBehavior::kKillerActCount, KillerAct::STAND);
    Continue();
    EXPECT_EQ(Pending(), 3) << "an act past the list plays nothing";
    EXPECT_EQ(RowCount(), rows);
    EXPECT_FALSE(Finished());
}

}  // namespace
