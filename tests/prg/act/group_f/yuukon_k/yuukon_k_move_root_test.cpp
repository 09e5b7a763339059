// YUUKON_K's movement root: the playback rate by hit points, the closing motions
// and their hold, the warps' reappearance, the companion's wait, the shot
// hit, the grasp and every act losing its target mid-act.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "support/act/yuukon_k_move_rig.h"

namespace {

namespace KeysY = CharacterAct::KeysF;
namespace ActY = CharacterAct::GroupF::YuukonKAct;
using testsupport::ServiceCall;

class YuukonKRootTest : public testsupport::YuukonKMoveRig {};

TEST_F(YuukonKRootTest, PlaybackRateRisesAsHitPointsFallForTheOrdinaryMotionsOnly)
{
    struct Ratio {
        float ratio;
        float rate;
    };
    // 0.33 tells one rounding from two: 1.75 - 0.75 x 0.33 in float is 1.5025001.
    const Ratio ratios[] = {{1.0f, 1.0f}, {0.5f, 1.375f}, {0.0f, 1.75f}, {0.33f, 1.50249994f}};
    MakeScene();
    Enter(ActY::EV_BOX_DOWN);
    for (const int32_t motion : {0, 5, 13, 17, 27, 37, 82, 83, 84, 18, 26, 62, 77, 81, 85}) {
        const bool rated = motion <= 17 || motion == 27 || motion == 37 || (motion >= 82 && motion <= 84);
        PlayNow(motion);
        for (const Ratio& r : ratios) {
            SCOPED_TRACE(testing::Message() << "motion " << motion << " ratio " << r.ratio);
            bb().GetFloat(KeysY::HitPointRatio) = r.ratio;
            Run();
            EXPECT_EQ(ghost->animation.GetSpeed(), rated ? r.rate : 1.0f);
        }
    }
    // The grasp leaves the rate alone.
    PlayNow(0);
    ghost->animation.SetSpeed(1.25f);
    bb().GetInt(KeysY::CurrentAct) = ActY::GRASP;
    Run();
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.25f);
}

TEST_F(YuukonKRootTest, MotionStartedInAStepRunsAtRateOneUntilTheNextStep)
{
    MakeScene();
    bb().GetFloat(KeysY::HitPointRatio) = 0.0f;
    Enter(ActY::FRONT_ATTACK);
    EXPECT_EQ(Pending(), 15);
    StartPending();
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.0f) << "the start takes its request's rate";
    Continue();
    EXPECT_EQ(ghost->animation.GetSpeed(), 1.75f);
}

TEST_F(YuukonKRootTest, WalksAndKnockDownsCloseWithTheirMotionsBeforeACalmActOnly)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t playing;
        int32_t next;
        bool damage;
        int32_t closing;  // -1: the next act starts at once
        float added;
        bool stopsFacing;
        bool row;  // leaving selects the plain row
    };
    const Case cases[] = {
        {"walk into a stand", ActY::MOVE_TO_TARGET, 1, ActY::STAND, false, 3, 4.0f, true, false},
        {"walk chosen again", ActY::MOVE_TO_TARGET, 2, ActY::MOVE_TO_TARGET, false, 3, 4.0f, true, false},
        {"walk into a turn", ActY::MOVE_TO_TARGET, 1, ActY::TURN_LEFT, false, 3, 4.0f, true, false},
        {"walk into an attack", ActY::MOVE_TO_TARGET, 1, ActY::FRONT_ATTACK, false, -1, 0.0f, false, false},
        {"walk into the death", ActY::MOVE_TO_TARGET, 1, ActY::DEAD_REACTION, false, -1, 0.0f, false, false},
        {"walk under a hit", ActY::MOVE_TO_TARGET, 1, ActY::SAFE_WARP, true, -1, 0.0f, false, false},
        {"second walk into a warp", ActY::MOVE_TO_TARGET2, 5, ActY::WARP_RANDOM, false, 6, 4.0f, true, false},
        {"second walk playing the first's motion", ActY::MOVE_TO_TARGET2, 1, ActY::STAND, false, -1, 0.0f, false,
         false},
        {"back walk into a stand", ActY::MOVE_BACK, 8, ActY::STAND, false, 9, 3.667f, false, false},
        {"back walk into a back grapple", ActY::MOVE_BACK, 7, ActY::BACK_GRAPPLE, false, -1, 0.0f, false, false},
        {"second back walk into a safe warp", ActY::MOVE_BACK2, 10, ActY::SAFE_WARP, false, 12, 3.667f, false, false},
        {"down lying into a stand", ActY::DOWN, 72, ActY::STAND, false, 73, 3.833f, false, true},
        {"down falling into a walk", ActY::DOWN, 71, ActY::MOVE_BACK, false, 73, 3.833f, false, true},
        {"down into the box", ActY::DOWN, 72, ActY::BOX_DOWN, false, -1, 0.0f, false, true},
        {"box into a stand", ActY::BOX_DOWN, 75, ActY::STAND, false, 76, 5.333f, false, true},
        {"box under a hit", ActY::BOX_DOWN, 75, ActY::DAMAGE_REACTION_L, true, -1, 0.0f, false, true},
        {"stand into a walk", ActY::STAND, 0, ActY::MOVE_TO_TARGET, false, -1, 0.0f, false, false},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(c.playing);
        bb().GetFloat(KeysY::ActTimer) = 2.0f;
        bb().GetBool(KeysY::DamageHit) = c.damage;
        ms().facingRule = 3;
        ghost->flags |= kFlagChance;
        const size_t rows = CountOf(ServiceCall::kSetTargetRow);
        Enter(c.next, c.previous);
        bb().GetBool(KeysY::DamageHit) = false;
        EXPECT_NEAR(bb().GetFloat(KeysY::ActTimer), 2.0f + c.added, 1e-5f);
        if (c.next != ActY::DEAD_REACTION) {
            EXPECT_EQ(ghost->flags & kFlagChance, 0u);
        }
        if (c.closing >= 0) {
            EXPECT_EQ(Pending(), c.closing);
            EXPECT_EQ(ms().facingRule, c.stopsFacing ? 0 : 3) << "the act itself has not entered";
        } else {
            for (const int32_t closing : {3, 6, 9, 12, 73, 76})
                EXPECT_NE(Pending(), closing);
        }
        ASSERT_EQ(CountOf(ServiceCall::kSetTargetRow), rows + (c.row ? 1u : 0u));
        if (c.row) {
            EXPECT_EQ(LastRow(), 0);
        }
    }
}

TEST_F(YuukonKRootTest, ClosingMotionHoldsTheEntryUntilItEnds)
{
    MakeScene();
    PlayNow(7);
    Enter(ActY::TURN_RIGHT, ActY::MOVE_BACK);
    EXPECT_EQ(Pending(), 9);
    StartPending();
    ms().speed = 120.0f;
    Continue();
    EXPECT_EQ(Pending(), -1) << "waits for the closing motion";
    EXPECT_EQ(ms().speed, 120.0f);
    StepUntilEnded();
    EXPECT_EQ(Pending(), 14) << "the turn enters once it has ended";
    EXPECT_EQ(ms().speed, 0.0f);
    StartPending();
    StepUntilEnded();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(Pending(), 0);
}

TEST_F(YuukonKRootTest, WarpReappearsAroundTheTargetFacingAwayOnlyInTheFrontModeUnderPressure)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t mode;
        int32_t pressure;
        bool away;
    };
    const Case cases[] = {
        {"random warp, front, 5", ActY::WARP_RANDOM, 0, 5, true},
        {"random warp, front, 4", ActY::WARP_RANDOM, 0, 4, false},
        {"random warp, back, 9", ActY::WARP_RANDOM, 1, 9, false},
        {"walking warp, front, 5", ActY::MOVE_WARP, 0, 5, false},
    };
    const Math::Vector4 p{300.0f, 0.0f, 400.0f, 1.0f};
    MakeScene();
    AnswerGroundPoint(playerCharacter, p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject::SetPosition(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        bb().GetInt(KeysY::BehaviorMode) = c.mode;
        bb().GetInt(KeysY::SecondaryPressure) = c.pressure;
        bb().GetFloat(KeysY::ActAngle) = 30.0f;
        bb().GetFloat(KeysY::ActDistance) = 500.0f;
        HideAtOnce();
        Enter(ActY::STAND, c.previous);
        EXPECT_NEAR(Position().x, p.x, 1e-3f);
        EXPECT_NEAR(Position().z, p.z, 1e-3f);
        const std::vector<ServiceCall> searches = Searches();
        ASSERT_FALSE(searches.empty());
        const ServiceCall& search = searches.back();
        EXPECT_NEAR(search.value, 30.0f * 0.017453292f, 1e-6f);
        EXPECT_EQ(search.distance, 500.0f);
        // Facing away: forward along the target-to-point direction (0.6, 0.8).
        const float along = Forward().x * 0.6f + Forward().z * 0.8f;
        EXPECT_NEAR(along, c.away ? 1.0f : -1.0f, 1e-4f);
        EXPECT_NE(ghost->flags & kFlagShown, 0u);
        EXPECT_GT(ghost->fade0.fadeInRemaining, 0.0f) << "appears over 0.4 s";
    }
}

TEST_F(YuukonKRootTest, CompanionWaitCountsEveryStepAndAHitWhileOnTheCompanionStartsItOver)
{
    MakeScene();
    Character::ActOwnerRecord& record = RecordOf(ghost);
    bb().GetInt(KeysY::CurrentAct) = ActY::STAND;
    bb().GetInt(KeysY::BuddyGrappleWait) = 10;
    Run();
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 11);
    bb().GetInt(KeysY::CurrentAct) = ActY::GRASP;
    Run();
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 12) << "the grasp counts too";
    bb().GetInt(KeysY::CurrentAct) = ActY::STAND;
    bb().GetBool(KeysY::DamageHit) = true;
    bb().GetInt(KeysY::TargetChoice) = 0;
    Run();
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 13) << "a hit on the player's side counts on";
    record.state |= 1u;
    bb().GetInt(KeysY::TargetChoice) = 1;
    Run();
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 1) << "set to 0, then counted";
    EXPECT_EQ(record.state & 1u, 0u) << "the player is the target again";
    bb().GetInt(KeysY::BuddyGrappleWait) = 0x7FFFFFFF;
    bb().GetBool(KeysY::DamageHit) = false;
    Run();
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 0x7FFFFFFF) << "saturates";
}

TEST_F(YuukonKRootTest, ShotHitPostsTheVisibleEffectAndSoundsUnlessItDamaged)
{
    MakeScene();
    Enter(ActY::STAND);
    for (const bool damage : {false, true}) {
        SCOPED_TRACE(damage);
        const size_t sounds = CountOf(ServiceCall::kPlaySeAtJoint);
        ghost->flags |= kFlagShotHitY;
        bb().GetBool(KeysY::ShotHit) = true;
        bb().GetBool(KeysY::DamageHit) = damage;
        Continue();
        EXPECT_EQ(ghost->flags & kFlagShotHitY, 0u);
        const ServiceCall post = LastOf(ServiceCall::kSetMoveParam);
        EXPECT_EQ(post.a, 0);
        EXPECT_EQ(post.value, 10.0f);
        ASSERT_EQ(CountOf(ServiceCall::kPlaySeAtJoint), sounds + (damage ? 0u : 1u));
        if (!damage) {
            EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, kSeShotHitY);
        }
    }
}

TEST_F(YuukonKRootTest, GraspShowsAHiddenGhostAtOnceAndStopsIt)
{
    MakeScene();
    HideAtOnce();
    bb().GetBool(KeysY::Relocated) = true;
    bb().GetInt(KeysY::StepsSinceSafeWarp) = 5;
    ms().facingRule = 3;
    Enter(ActY::GRASP);
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_FALSE(bb().GetBool(KeysY::Relocated));
    EXPECT_EQ(ms().mode, 0);
    EXPECT_EQ(ms().facingRule, 0);
    EXPECT_EQ(bb().GetInt(KeysY::StepsSinceSafeWarp), 5) << "the grasp does not count";
}

TEST_F(YuukonKRootTest, EveryActLosesItsTargetMidActWithoutACrashAndNothingIsPlaced)
{
    MakeScene(false);
    // One past the last act: acts outside the list run only the hand-over.
    for (int32_t act = 0; act <= ActY::kCount; ++act) {
        SCOPED_TRACE(act);
        ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 100.0f, 1.0f}), nullptr);
        Sense(ghost);
        bb().GetBool(KeysY::Visible) = true;
        bb().GetBool(KeysY::DamageHit) = act == ActY::DAMAGE_REACTION_L || act == ActY::DAMAGE_REACTION_L2;
        ms().targetPoint = Math::Vector4{};
        Enter(act, act == 0 ? ActY::MOVE_TO_TARGET : act - 1);
        bb().GetBool(KeysY::DamageHit) = false;
        if (act == ActY::MOVE_TO_TARGET) {
            EXPECT_EQ(ms().targetPoint.z, 100.0f) << "the target is there at first";
        }
        for (int32_t i = 0; i < 30; ++i)
            Continue();
        RemovePlayer();
        Sense(ghost);
        const Math::Vector4 start = Position();
        for (int32_t i = 0; i < 150; ++i)
            Continue();
        HideAtOnce();
        Continue();
        EXPECT_EQ(Position().x, start.x);
        EXPECT_EQ(Position().z, start.z);
        TakeEnd();
    }
}

}  // namespace
