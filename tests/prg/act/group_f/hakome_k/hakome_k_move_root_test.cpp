// HAKOME_K's movement root, step by step: the hand-over from a move through
// its stop motion, the appearance after a warp, the every-step prologue,
// the grasp and the event acts.
#include "act/group_f/group_f_move_roots.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "character/act/act_link.h"
#include "support/act/group_f_move_rig.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace HKRA = CharacterAct::GroupF::HakomeKAct;
namespace HKRM = CharacterAct::GroupF::HakomeKMode;
using testsupport::ServiceCall;

constexpr uint32_t kHkFlagShotHit = 0x20;
// A move mode no act writes: the entry has not run while it stays.
constexpr int32_t kHkUntouchedMode = 99;

class HakomeKMoveRootTest : public testsupport::GroupFMoveRig<CharacterAct::HAKOME_K_MoveBehavior::Root, 50> {};

TEST_F(HakomeKMoveRootTest, LeavingAMoveBrakesAndPlaysItsStopMotionUnlessTheNewActSkipsIt)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t motion;
        int32_t act;
        bool damageHit;
        int32_t stopMotion;  // -1: none, the entry runs at once
        float addedTime;
        float acceleration;  // after the step (5 untouched; entries that reset the speeds leave 0)
    };
    const Case cases[] = {
        {"approach into a stand", HKRA::MOVE_TO_TARGET, 2, HKRA::STAND, false, 4, 7.0f, -30.0f},
        {"approach's second loop", HKRA::MOVE_TO_TARGET, 3, HKRA::TURN_LEFT, false, 4, 7.0f, -30.0f},
        {"watch-move walk", HKRA::CMN_SNEAK_WATCHMOVE_WALK, 2, HKRA::STAND, false, 4, 7.0f, -30.0f},
        {"wander walk", HKRA::CMN_SNEAK_WANDERING_WALK, 3, HKRA::STAND, false, 4, 7.0f, -30.0f},
        {"back move", HKRA::MOVE_BACK, 7, HKRA::STAND, false, 8, 7.733f, -30.0f},
        {"left move", HKRA::MOVE_LEFT, 10, HKRA::STAND, false, 11, 7.367f, -30.0f},
        {"right move", HKRA::MOVE_RIGHT, 12, HKRA::MOVE_UP, false, 14, 6.733f, -30.0f},
        // The companion grapple aimed at the player keeps the speeds, so the brakes show.
        {"approach without its loop brakes at -80", HKRA::MOVE_TO_TARGET, 0, HKRA::BUDDY_GRAPPLE, false, -1, 0.0f,
         -80.0f},
        {"left without its loop brakes at -40", HKRA::MOVE_LEFT, 0, HKRA::BUDDY_GRAPPLE, false, -1, 0.0f, -40.0f},
        {"right without its loop brakes at -40", HKRA::MOVE_RIGHT, 0, HKRA::BUDDY_GRAPPLE, false, -1, 0.0f, -40.0f},
        {"back without its loop keeps", HKRA::MOVE_BACK, 0, HKRA::BUDDY_GRAPPLE, false, -1, 0.0f, 5.0f},
        {"no brake with a damaging hit", HKRA::MOVE_TO_TARGET, 0, HKRA::BUDDY_GRAPPLE, true, -1, 0.0f, 5.0f},
        {"no brake for a reaction's entry", HKRA::MOVE_LEFT, 0, HKRA::MORROW_REACTION, false, -1, 0.0f, 5.0f},
        {"an attack skips it", HKRA::MOVE_TO_TARGET, 2, HKRA::FLYING_ATTACK, false, -1, 0.0f, 0.0f},
        {"a warp skips it", HKRA::MOVE_BACK, 6, HKRA::WARP_RANDOM, false, -1, 0.0f, 0.0f},
        {"the box skips it", HKRA::MOVE_LEFT, 9, HKRA::INBOX, false, -1, 0.0f, 0.0f},
        {"the safe warp skips it", HKRA::MOVE_RIGHT, 13, HKRA::SAFE_WARP, false, -1, 0.0f, 0.0f},
        {"a damaging hit skips it", HKRA::MOVE_TO_TARGET, 2, HKRA::STAND, true, -1, 0.0f, 0.0f},
        {"the move entered again stops too", HKRA::MOVE_RIGHT, 13, HKRA::MOVE_RIGHT, false, 14, 6.733f, -30.0f},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(c.motion);
        ms().SetMode(kHkUntouchedMode);
        ms().acceleration = 5.0f;
        bb().GetFloat(K::ActTimer) = 1.0f;
        bb().GetBool(K::DamageHit) = c.damageHit;
        Enter(c.act, c.previous);
        if (c.stopMotion < 0) {
            // The new act's entry runs at once.
            for (int32_t stop : {4, 8, 11, 14})
                EXPECT_NE(Pending(), stop);
            EXPECT_EQ(bb().GetFloat(K::ActTimer), 1.0f);
            if (c.act != HKRA::FLYING_ATTACK) {
                EXPECT_EQ(ms().acceleration, c.acceleration);
            }
            continue;
        }
        EXPECT_EQ(Pending(), c.stopMotion);
        EXPECT_FLOAT_EQ(bb().GetFloat(K::ActTimer), 1.0f + c.addedTime);
        EXPECT_EQ(ms().acceleration, c.acceleration);
        EXPECT_EQ(ms().mode, kHkUntouchedMode) << "nothing else happens on that step";
    }
    bb().GetBool(K::DamageHit) = false;
}

TEST_F(HakomeKMoveRootTest, TheNewActBeginsOnTheStepTheStopMotionEndsAfterASpeedReset)
{
    SetMotion(4, 0.5f);
    MakeScene();
    PlayNow(2);
    ms().SetMode(kHkUntouchedMode);
    ms().speed = 80.0f;
    Enter(HKRA::STAND, HKRA::MOVE_TO_TARGET);
    ASSERT_EQ(Pending(), 4);
    int32_t steps = 0;
    while (!ghost->animation.IsMotionEnded() && steps < 100) {
        Continue();
        ++steps;
        if (!ghost->animation.IsMotionEnded()) {
            EXPECT_EQ(ms().mode, kHkUntouchedMode) << "entered while the stop motion plays, step " << steps;
        }
    }
    EXPECT_NEAR(steps, 30, 1);
    EXPECT_EQ(ms().mode, 14);
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_EQ(ms().speed, 0.0f);
    EXPECT_EQ(ms().maximumSpeed, 500.0f);
    EXPECT_EQ(Pending(), 0);
}

TEST_F(HakomeKMoveRootTest, AnyActAfterAWarpShowsTheGhostAgainAlsoTheSameWarp)
{
    MakeScene();
    for (int32_t warp : {HKRA::WARP_RANDOM, HKRA::MOVE_WARP, HKRA::ATTACK_WARP, HKRA::CRAWL_TO_FLYING, HKRA::INBOX, HKRA::SAFE_WARP}) {
        SCOPED_TRACE(warp);
        HideAtOnce();
        bb().GetBool(K::Relocated) = true;
        Enter(warp == HKRA::SAFE_WARP ? HKRA::STAND : warp, warp);
        EXPECT_FALSE(bb().GetBool(K::Relocated));
        if (warp == HKRA::SAFE_WARP) {
            EXPECT_NE(ghost->flags & kFlagShown, 0u);
            EXPECT_EQ(ghost->moveParamMode, 0);
        }
    }
    // Not after another act.
    HideAtOnce();
    bb().GetBool(K::Relocated) = true;
    Enter(HKRA::STAND, HKRA::MOVE_BACK);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
}

TEST_F(HakomeKMoveRootTest, EveryStepClearsTheShotFlagSoundsHarmlessHitsAndCountsEvenWhileGrasping)
{
    MakeScene();
    struct Case {
        bool damageHit;
        bool sound;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        ghost->flags |= kHkFlagShotHit;
        bb().GetBool(K::ShotHit) = true;
        bb().GetBool(K::DamageHit) = c.damageHit;
        bb().GetInt(K::StepsSinceSafeWarp) = 3;
        const size_t sounds = CallsOf(ghost, ServiceCall::kPlaySeAtJoint).size();
        bb().GetInt(K::CurrentAct) = HKRA::GRASP;
        Run();
        EXPECT_EQ(ghost->flags & kHkFlagShotHit, 0u);
        const auto calls = CallsOf(ghost, ServiceCall::kPlaySeAtJoint);
        ASSERT_EQ(calls.size(), sounds + (c.sound ? 1 : 0));
        if (c.sound) {
            EXPECT_EQ(calls.back().a, 70400);
            EXPECT_EQ(calls.back().b, 12);
        }
        EXPECT_EQ(bb().GetInt(K::StepsSinceSafeWarp), 4);
    }
    bb().GetBool(K::ShotHit) = false;
    bb().GetBool(K::DamageHit) = false;
}

TEST_F(HakomeKMoveRootTest, GraspWithTheGhostShownLeavesRelocatedTheFadeAndThePostEffect)
{
    MakeScene();
    bb().GetBool(K::Visible) = true;
    bb().GetBool(K::Relocated) = true;
    ghost->moveParamMode = 7;
    ms().SetMode(14);
    ms().facingRule = 3;
    Enter(HKRA::GRASP, HKRA::STAND);
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->moveParamMode, 7);
    EXPECT_EQ(ms().mode, 0);
    EXPECT_EQ(ms().facingRule, 0);

    HideAtOnce();
    Enter(HKRA::GRASP, HKRA::STAND);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f) << "shown at once";
    EXPECT_EQ(ghost->moveParamMode, 0);
}

TEST_F(HakomeKMoveRootTest, StandEventsAndTheEventCrawlSetTheirPosture)
{
    struct Case {
        int32_t act;
        int32_t mode;
        int32_t moveMode;
        int32_t facing;
        int32_t motion;
    };
    const Case cases[] = {
        {HKRA::STAND, HKRM::FLYING, 14, 3, 0},         {HKRA::STAND, HKRM::CRAWL, 13, 3, 1},
        {HKRA::EVENT_CMN_STAND, HKRM::FLYING, 14, 0, 0}, {HKRA::EVENT_CMN_STAND_TURN, HKRM::CRAWL, 14, 3, 0},
        {HKRA::M06A_CRAWL, HKRM::FLYING, 13, 0, 97},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        PlayNow(50);
        bb().GetInt(K::BehaviorMode) = c.mode;
        Enter(c.act);
        EXPECT_EQ(ms().mode, c.moveMode);
        EXPECT_EQ(ms().facingRule, c.facing);
        EXPECT_EQ(Pending(), c.motion);
    }
}

TEST_F(HakomeKMoveRootTest, WarpAppearancePlacesShowsWithoutTheShownFlagAndEndsWhenOpaque)
{
    MakeScene();
    HideAtOnce();
    bb().GetBool(K::Relocated) = true;
    bb().GetFloat(K::ActAngle) = 0.0f;
    bb().GetFloat(K::ActDistance) = 300.0f;
    bb().GetFloat(K::ActHeight) = 0.0f;
    Enter(HKRA::EVENT_CMN_WARP_APPEAR);
    EXPECT_FALSE(bb().GetBool(K::Relocated));
    EXPECT_EQ(ghost->flags & kFlagShown, 0u) << "the flag is left as it was";
    EXPECT_NEAR(Position().z, 300.0f, 1.0f);
    EXPECT_NEAR(Position().y, 130.0f, 1e-3f);
    int32_t steps = 0;
    while (!TakeEnd() && steps < 60) {
        Continue();
        ++steps;
    }
    EXPECT_NEAR(steps, 24, 1);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

}  // namespace
