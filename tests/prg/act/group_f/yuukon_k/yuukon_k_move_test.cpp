// YUUKON_K's movement: the playback rate by hit points, the side changes
// with their half turns, the closing motions, the warps' reappearance, the
// hits with their vanish and re-placement, the knock-downs' rows for both
// types, the death's fade, the companion's wait, the grasp, the event acts
// and every act without a target.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "support/random_script.h"
#include "support/yuukon_k_move_rig.h"

namespace {

namespace KeysY = CharacterAct::KeysF;
namespace ActY = CharacterAct::GroupF::YuukonKAct;
using testsupport::ServiceCall;

constexpr int32_t kSeShotHitY = 106240;
constexpr int32_t kSeVanishY = 25634;
constexpr uint32_t kFlagShotHitY = 0x20;
constexpr uint32_t kFlagHitsY = 0x40 | 0x80;
constexpr uint32_t kFlagDyingY = 0x100;
constexpr uint32_t kFlagFinishedY = 0x200;
constexpr uint32_t kFlagChanceBlockedY = 0x100000;

class YuukonKMoveTest : public testsupport::YuukonKMoveRig {
protected:
    // Runs the motion and fades on without the root until the motion ends.
    void AdvanceUntilEnded(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit && !ghost->animation.IsMotionEnded(); ++i)
            Advance();
    }
    void StepUntilEnded(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit && !ghost->animation.IsMotionEnded(); ++i)
            Continue();
    }
    // Steps until the root asks to end the act; false when it never does.
    bool StepUntilEnd(int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Continue();
            if (TakeEnd())
                return true;
        }
        return false;
    }
    // Steps until `motion` plays (the step that sees it included).
    bool StepUntilMotion(int32_t motion, int32_t limit = 600)
    {
        for (int32_t i = 0; i < limit; ++i) {
            Continue();
            if (Motion() == motion)
                return true;
        }
        return false;
    }
    // The warp searches around the target, logged on the player.
    std::vector<ServiceCall> Searches() { return CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight); }
    size_t CountOf(ServiceCall::Service service) { return CallsOf(ghost, service).size(); }
    // The last call of the service (a = -1, and a failure, when none).
    ServiceCall LastOf(ServiceCall::Service service)
    {
        const std::vector<ServiceCall> calls = CallsOf(ghost, service);
        if (calls.empty()) {
            ADD_FAILURE() << "no call of service " << service;
            ServiceCall none;
            none.a = -1;
            return none;
        }
        return calls.back();
    }
    int32_t LastRow() { return LastOf(ServiceCall::kSetTargetRow).a; }
    // The ghost's forward axis.
    Math::Vector4 Forward() const { return ghost->GetWorldMatrix().r[2]; }
    bool Falling() const
    {
        return ghost->fade0.fadeOutRemaining > 0.0f && ghost->fade0.fadeOutRemaining != System::FadeTimer::kNoFadeOut;
    }
};

TEST_F(YuukonKMoveTest, PlaybackRateRisesAsHitPointsFallForTheOrdinaryMotionsOnly)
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

TEST_F(YuukonKMoveTest, MotionStartedInAStepRunsAtRateOneUntilTheNextStep)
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

TEST_F(YuukonKMoveTest, WalksTakeTheirSideAndTurnAboutWhenItChanges)
{
    struct Case {
        int32_t act;
        int32_t mode;
        bool turns;
        int32_t after;
        int32_t motion;
    };
    const Case cases[] = {
        {ActY::MOVE_TO_TARGET, 1, true, 0, 1},  {ActY::MOVE_TO_TARGET, 0, false, 0, 1},
        {ActY::MOVE_TO_TARGET2, 1, true, 0, 4}, {ActY::MOVE_BACK, 0, true, 1, 7},
        {ActY::MOVE_BACK, 1, false, 1, 7},      {ActY::MOVE_BACK2, 0, true, 1, 10},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "act " << c.act << " mode " << c.mode);
        MakeScene(first);
        first = false;
        const Math::Vector4 start = Position();
        bb().GetInt(KeysY::BehaviorMode) = c.mode;
        Enter(c.act);
        EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), c.after);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_EQ(ms().mode, 13);
        EXPECT_EQ(ms().facingRule, 3);
        // The ghost faced the player (-z); turned about it faces +z.
        EXPECT_NEAR(Forward().z, c.turns ? 1.0f : -1.0f, 1e-4f);
        EXPECT_NEAR(Position().x, start.x, 1e-3f);
        EXPECT_NEAR(Position().z, start.z, 1e-3f);
    }
}

TEST_F(YuukonKMoveTest, WalkFollowsTheTargetAndEndsNearerThan250)
{
    MakeScene();
    Enter(ActY::MOVE_BACK);
    for (const auto& [distance, ends] : {std::pair<float, bool>{250.0f, false}, {249.9f, true}}) {
        SCOPED_TRACE(distance);
        bb().GetFloat(KeysY::TargetDistance) = distance;
        Continue();
        EXPECT_EQ(TakeEnd(), ends);
        EXPECT_EQ(ms().targetPoint.z, 0.0f);
    }
}

TEST_F(YuukonKMoveTest, WalksAndKnockDownsCloseWithTheirMotionsBeforeACalmActOnly)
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

TEST_F(YuukonKMoveTest, ClosingMotionHoldsTheEntryUntilItEnds)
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

TEST_F(YuukonKMoveTest, WarpReappearsAroundTheTargetFacingAwayOnlyInTheFrontModeUnderPressure)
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

TEST_F(YuukonKMoveTest, WalkingWarpFadesNothingSoTheGhostStaysWhereItIsAndRelocatedStaysSet)
{
    struct Case {
        int32_t playing;
        int32_t motion;
    };
    MakeScene();
    for (const Case c : {Case{2, 83}, Case{5, 83}, Case{8, 84}, Case{1, 62}}) {
        SCOPED_TRACE(c.playing);
        PlayNow(c.playing);
        ghost->flags |= 0x1u;
        bb().GetBool(KeysY::Relocated) = false;
        Enter(ActY::MOVE_WARP, ActY::STAND);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_TRUE(bb().GetBool(KeysY::Relocated));
        EXPECT_EQ(ghost->flags & 0x1u, 0u);
    }
    const Math::Vector4 start = Position();
    const size_t posts = CountOf(ServiceCall::kSetMoveParam);
    for (int32_t i = 0; i < 60; ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
    EXPECT_EQ(CountOf(ServiceCall::kSetMoveParam), posts);
    Enter(ActY::STAND, ActY::MOVE_WARP);
    EXPECT_EQ(Position().z, start.z) << "visible: not re-placed";
    EXPECT_TRUE(bb().GetBool(KeysY::Relocated));

    // A hit that vanishes the ghost now leaves it hidden where it is until
    // the act after the hit shows it.
    bb().GetInt(KeysY::HitPoints) = 100;
    bb().GetBool(KeysY::DamageHit) = true;
    Enter(ActY::DAMAGE_REACTION_L, ActY::STAND);
    bb().GetBool(KeysY::DamageHit) = false;
    StartPending();
    ghost->animation.SetPosition(1.99f);
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Continue();
    EXPECT_EQ(ghost->flags & kFlagShown, 0u) << "vanishes at 2.0 s";
    ASSERT_TRUE(StepUntilEnd());
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(Position().z, start.z);
    EXPECT_TRUE(Searches().empty());
    bb().GetBool(KeysY::Visible) = false;
    Enter(ActY::STAND, ActY::DAMAGE_REACTION_L);
    EXPECT_FALSE(bb().GetBool(KeysY::Relocated));
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    EXPECT_GT(ghost->fade0.fadeInRemaining, 0.0f);
}

TEST_F(YuukonKMoveTest, HitMayVanishAtTwoSecondsAndIsRePlacedAroundTheTarget)
{
    struct Case {
        const char* name;
        int32_t hitPoints;
        uint16_t draw;
        int32_t draws;  // at 2.0 s
        bool vanishes;
    };
    const Case cases[] = {
        {"one in three", 100, testsupport::kRandomZero, 1, true},
        {"just past a third", 100, 21846, 1, false},
        {"no hit points left", 0, testsupport::kRandomZero, 0, false},
    };
    const Math::Vector4 p{-200.0f, 0.0f, 300.0f, 1.0f};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(first);
        first = false;
        AnswerGroundPoint(playerCharacter, p);
        bb().GetInt(KeysY::HitPoints) = c.hitPoints;
        bb().GetBool(KeysY::DamageHit) = true;
        ghost->flags |= kFlagHitsY;
        Enter(ActY::DAMAGE_REACTION_L2);
        bb().GetBool(KeysY::DamageHit) = false;
        EXPECT_EQ(Pending(), 78);
        EXPECT_EQ(ghost->flags & kFlagHitsY, 0u);
        EXPECT_EQ(ms().facingRule, 0);
        EXPECT_EQ(ms().targetPoint.z, 0.0f);
        StartPending();
        ghost->animation.SetPosition(1.99f);
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        Continue();
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
        if (!c.vanishes) {
            EXPECT_EQ(ghost->flags & kFlagShown, kFlagShown);
            ASSERT_TRUE(StepUntilEnd());
            EXPECT_EQ(Position().z, 1000.0f);
            continue;
        }
        EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, kSeVanishY);
        EXPECT_EQ(LastOf(ServiceCall::kSetMoveParam).a, kPostEffectVanishing);
        for (int32_t i = 0; i < 60 && ghost->GetOpacity() > 0.0f; ++i)
            Advance();
        ASSERT_TRUE(testsupport::FindDraws({{testsupport::kRandomOne, testsupport::kRandomOne},
                                            {testsupport::kRandomZero, testsupport::kRandomZero}}));
        const uint32_t before = qmx::math::GetRandomSeed();
        Run();
        EXPECT_EQ(testsupport::DrawsSince(before), 2);
        EXPECT_TRUE(bb().GetBool(KeysY::Relocated));
        const std::vector<ServiceCall> searches = Searches();
        ASSERT_FALSE(searches.empty());
        const ServiceCall& search = searches.back();
        EXPECT_EQ(search.distance, 400.0f) << "300 + 100 x 1.0, drawn first";
        EXPECT_NEAR(search.value, 90.0f * 0.017453292f, 1e-6f) << "90 + 180 x 0.0";
        EXPECT_NEAR(Position().x, p.x, 1e-3f);
        EXPECT_NEAR(Position().z, p.z, 1e-3f);
        EXPECT_EQ(Pending(), 0);
        StartPending();
        ghost->animation.SetPosition(1.99f);
        Continue();
        EXPECT_TRUE(TakeEnd()) << "2.0 s into the stand";
    }
}

TEST_F(YuukonKMoveTest, HitAgainWhileItRunsRestartsItsMotion)
{
    MakeScene();
    bb().GetBool(KeysY::DamageHit) = true;
    Enter(ActY::DAMAGE_REACTION_L);
    bb().GetBool(KeysY::DamageHit) = false;
    EXPECT_EQ(Pending(), 77);
    StartPending();
    Continue();
    Continue();
    EXPECT_EQ(Pending(), -1);
    bb().GetBool(KeysY::DamageHit) = true;
    ghost->flags |= kFlagHitsY;
    Continue();
    EXPECT_EQ(Pending(), 77);
    EXPECT_EQ(ghost->flags & kFlagHitsY, 0u);
}

TEST_F(YuukonKMoveTest, KnockDownsSelectTheLyingRowOnlyForTheTypesOfTheSet)
{
    struct Case {
        int32_t type;
        bool rows;
    };
    bool first = true;
    for (const Case c : {Case{58, true}, Case{59, true}, Case{57, false}}) {
        for (const bool box : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (box ? " box" : " down"));
            MakeScene(first, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, c.type);
            first = false;
            ghost->flags |= 0x40u;
            Enter(box ? ActY::BOX_DOWN : ActY::DOWN);
            EXPECT_EQ(Pending(), box ? 74 : 71);
            EXPECT_EQ(ghost->flags & 0x40u, 0u);
            EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, box ? 106248 : 106247);
            StartPending();
            // The lying row at 3.0000002 s (down) or 4.1666670 s (box).
            ghost->animation.SetPosition(box ? 4.14f : 2.98f);
            Continue();
            EXPECT_EQ(CountOf(ServiceCall::kSetTargetRow), 0u);
            ghost->animation.SetPosition(box ? 4.1666f : 2.9999f);
            Continue();
            ASSERT_EQ(CountOf(ServiceCall::kSetTargetRow), c.rows ? 1u : 0u);
            if (c.rows) {
                EXPECT_EQ(LastRow(), 1);
            }
            ASSERT_TRUE(StepUntilMotion(box ? 75 : 72));
            EXPECT_EQ((ghost->flags & kFlagChance) != 0, box) << "the box turns the chance on as it lies";
            EXPECT_EQ(ms().targetPoint.z, 0.0f) << "keeps the target";
            // Getting up is a hold motion: the act waits for its end and
            // then starts over; the plain row comes with leaving the act.
            ASSERT_TRUE(StepUntilMotion(box ? 76 : 73));
            StepUntilEnded();
            EXPECT_EQ(Pending(), box ? 74 : 71);
            EXPECT_EQ(CountOf(ServiceCall::kSetTargetRow), c.rows ? 1u : 0u);
            Enter(ActY::STAND, box ? ActY::BOX_DOWN : ActY::DOWN);
            ASSERT_EQ(CountOf(ServiceCall::kSetTargetRow), c.rows ? 2u : 0u);
            if (c.rows) {
                EXPECT_EQ(LastRow(), 0);
            }
        }
    }
}

TEST_F(YuukonKMoveTest, DeathFadesFrom4Point3333335SecondsAndFinishesInvisible)
{
    bool first = true;
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        MakeScene(first);
        first = false;
        if (blocked)
            ghost->flags |= kFlagChanceBlockedY;
        ghost->flags |= kFlagHitsY;
        Enter(ActY::DEAD_REACTION);
        EXPECT_EQ(Pending(), 81);
        EXPECT_NE(ghost->flags & kFlagDyingY, 0u);
        EXPECT_EQ((ghost->flags & kFlagChance) != 0, !blocked);
        EXPECT_EQ(ghost->flags & kFlagHitsY, 0u);
        EXPECT_EQ(LastOf(ServiceCall::kSetMoveParam).a, kPostEffectDying);
        StartPending();
        ghost->animation.SetPosition(4.333333f);
        Run();
        EXPECT_FALSE(Falling()) << "not before 4.3333335 s";
        ghost->animation.SetPosition(4.3333335f);
        Run();
        EXPECT_TRUE(Falling());
        EXPECT_EQ(ghost->fade0.fadeOutLength, 1.0f);
        EXPECT_FALSE(TakeEnd());
        ASSERT_TRUE(StepUntilEnd(70)) << "a 1 s fade";
        EXPECT_EQ(ghost->GetOpacity(), 0.0f);
        EXPECT_NE(ghost->flags & kFlagFinishedY, 0u);
    }
}

TEST_F(YuukonKMoveTest, CompanionWaitCountsEveryStepAndAHitWhileOnTheCompanionStartsItOver)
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

TEST_F(YuukonKMoveTest, ShotHitPostsTheVisibleEffectAndSoundsUnlessItDamaged)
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

TEST_F(YuukonKMoveTest, TurningStrikesPickTheirTurnBySignedAngleAndStrikeOnceFacingTheTarget)
{
    struct Case {
        const char* name;
        int32_t act;
        float signedAngle;
        int32_t turn;
        int32_t strike;
    };
    const Case cases[] = {
        {"front, 91", ActY::FRONT_TURN_ATTACK, 91.0f, 13, 15},
        {"front, 90", ActY::FRONT_TURN_ATTACK, 90.0f, 14, 15},
        {"front, -91", ActY::FRONT_TURN_ATTACK, -91.0f, 14, 15},
        {"back, 89", ActY::BACK_TURN_ATTACK, 89.0f, 13, 16},
        {"back, -170", ActY::BACK_TURN_ATTACK, -170.0f, 13, 16},
        {"back, 90", ActY::BACK_TURN_ATTACK, 90.0f, 14, 16},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayNow(0);
        bb().GetFloat(KeysY::TargetSignedAngle) = c.signedAngle;
        bb().GetFloat(KeysY::TargetAngle) = 60.0f;
        bb().GetInt(KeysY::BehaviorMode) = 1;
        Enter(c.act);
        EXPECT_EQ(Pending(), c.turn);
        EXPECT_EQ(ms().facingRule, 0);
        StartPending();
        bb().GetFloat(KeysY::TargetAngle) = 15.0f;
        Continue();
        EXPECT_EQ(Pending(), -1) << "15 is not below 15";
        bb().GetFloat(KeysY::TargetAngle) = 14.9f;
        Continue();
        EXPECT_EQ(Pending(), c.strike);
        EXPECT_EQ(ms().facingRule, 3);
        StartPending();
        ghost->animation.SetPosition(0.49f);
        Continue();
        EXPECT_EQ(ms().facingRule, 0) << "stops facing at 0.5 s";
        StepUntilEnded();
        Continue();
        EXPECT_TRUE(TakeEnd());
        EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), c.act == ActY::BACK_TURN_ATTACK ? 0 : 1)
            << "a back strike ends in the front mode";
    }
}

TEST_F(YuukonKMoveTest, StrikesEndInTheirEntryStepWhenTheMotionBeforeHadEnded)
{
    MakeScene();
    for (const int32_t act : {ActY::FRONT_ATTACK, ActY::BACK_ATTACK}) {
        SCOPED_TRACE(act);
        PlayNow(13);
        AdvanceUntilEnded();
        bb().GetInt(KeysY::BehaviorMode) = 1;
        Enter(act);
        EXPECT_TRUE(TakeEnd());
        EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), act == ActY::BACK_ATTACK ? 0 : 1);
    }
}

TEST_F(YuukonKMoveTest, GrapplesSoundAtAThirdAndEndWithTheirMotion)
{
    struct Case {
        int32_t act;
        int32_t motion;
        int32_t se;
    };
    MakeScene();
    for (const Case c : {Case{ActY::FRONT_GRAPPLE, 17, 106251}, Case{ActY::FRONT_DOWN_GRAPPLE, 27, 106253},
                         Case{ActY::BACK_GRAPPLE, 37, 106252}}) {
        SCOPED_TRACE(c.act);
        PlayNow(0);
        Enter(c.act);
        EXPECT_EQ(Pending(), c.motion);
        EXPECT_EQ(ms().facingRule, 3);
        StartPending();
        ghost->animation.SetPosition(0.33f);
        Continue();
        EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, c.se);
        ghost->animation.SetPosition(0.66f);
        Continue();
        EXPECT_EQ(ms().facingRule, 0) << "stops facing at 2/3 s";
        EXPECT_TRUE(StepUntilEnd());
        EXPECT_EQ(Pending(), 0);
    }
}

TEST_F(YuukonKMoveTest, GraspShowsAHiddenGhostAtOnceAndStopsIt)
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

TEST_F(YuukonKMoveTest, BoxOutTheBossDirectionAndTheBoxDownOfTheEvents)
{
    MakeScene();
    bb().GetInt(KeysY::BehaviorMode) = 1;
    Enter(ActY::BOX_OUT_BOSS_BATTLE);
    EXPECT_EQ(Pending(), 87);
    StartPending();
    StepUntilEnded();
    EXPECT_EQ(Pending(), 0);
    StartPending();
    ghost->animation.SetPosition(1.99f);
    Continue();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(bb().GetInt(KeysY::BehaviorMode), 0);

    PlayNow(0);
    Enter(ActY::BOSS_DIRECTION);
    EXPECT_EQ(Pending(), 85);
    EXPECT_EQ(ms().facingRule, 0);
    StartPending();
    ghost->animation.SetPosition(20.0f);
    Continue();
    EXPECT_EQ(ms().facingRule, 3) << "faces the player from 20.000002 s";
    EXPECT_TRUE(StepUntilEnd(120));

    ghost->flags &= ~kFlagChance;
    Enter(ActY::EV_BOX_DOWN);
    EXPECT_EQ(Pending(), 75);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
}

TEST_F(YuukonKMoveTest, RandomWarpAndSafeWarpVanishAndTheAppearanceRisesAtItsPoint)
{
    const Math::Vector4 p{100.0f, 0.0f, 200.0f, 1.0f};
    MakeScene();
    AnswerGroundPoint(playerCharacter, p);
    ms().facingRule = 3;
    Enter(ActY::WARP_RANDOM);
    EXPECT_EQ(Pending(), 82);
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(ms().facingRule, 3) << "the facing is kept";
    EXPECT_EQ(ghost->flags & kFlagShown, 0u);
    EXPECT_EQ(LastOf(ServiceCall::kPlaySeAtJoint).a, kSeVanishY);
    EXPECT_EQ(LastOf(ServiceCall::kSetMoveParam).a, kPostEffectVanishing);
    for (int32_t i = 0; i < 30; ++i)
        Continue();
    EXPECT_EQ(ghost->GetOpacity(), 0.0f);
    EXPECT_EQ(Position().z, 1000.0f) << "re-placed only by the next act";

    bb().GetInt(KeysY::StepsSinceSafeWarp) = 40;
    bb().GetFloat(KeysY::ActAngle) = 10.0f;
    bb().GetFloat(KeysY::ActDistance) = 300.0f;
    Enter(ActY::SAFE_WARP, ActY::STAND);
    EXPECT_EQ(Pending(), 82);
    EXPECT_EQ(bb().GetInt(KeysY::StepsSinceSafeWarp), 0);
    ASSERT_TRUE(StepUntilEnd(40)) << "ends once clear";
    EXPECT_NEAR(Position().x, p.x, 1e-3f);
    EXPECT_NEAR(Position().z, p.z, 1e-3f);
    EXPECT_TRUE(bb().GetBool(KeysY::Relocated));

    bb().GetFloat(KeysY::ActHeight) = 50.0f;
    Enter(ActY::EVENT_CMN_WARP_APPEAR, ActY::SAFE_WARP);
    EXPECT_FALSE(bb().GetBool(KeysY::Relocated));
    EXPECT_NEAR(Position().y, 50.0f, 1e-3f) << "raised by ActHeight";
    EXPECT_EQ(ms().facingRule, 3);
    EXPECT_FALSE(TakeEnd());
    ASSERT_TRUE(StepUntilEnd(40)) << "ends once fully shown";
    EXPECT_EQ(ghost->GetOpacity(), 1.0f);
}

TEST_F(YuukonKMoveTest, CompanionGrappleWalksUpGrapplesWithin250AndLetsGo)
{
    MakeScene();
    Character::ActOwnerRecord& record = RecordOf(ghost);
    bb().GetInt(KeysY::TargetChoice) = 1;
    Enter(ActY::BUDDY_GRAPPLE);
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(ms().facingRule, 1);
    StartPending();
    for (const auto& [distance, motion] : {std::pair<float, int32_t>{250.0f, -1}, {249.0f, 17}}) {
        SCOPED_TRACE(distance);
        bb().GetFloat(KeysY::TargetHorizontalDistance) = distance;
        Continue();
        EXPECT_EQ(Pending(), motion);
        EXPECT_EQ(ms().targetPoint.z, 0.0f);
    }
    StartPending();
    record.state |= 1u;
    ASSERT_TRUE(StepUntilEnd());
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(record.state & 1u, 0u);
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 0);

    bb().GetInt(KeysY::TargetChoice) = 0;
    Continue();
    EXPECT_EQ(record.state & 1u, 1u) << "the player's side: the companion becomes the target";
    bb().GetBool(KeysY::ShotHit) = true;
    Continue();
    EXPECT_TRUE(TakeEnd()) << "a shot ends it at once";
    EXPECT_EQ(record.state & 1u, 0u);

    bb().GetBool(KeysY::ShotHit) = false;
    bb().GetInt(KeysY::BuddyGrappleWait) = 30;
    record.state |= 1u;
    Enter(ActY::BUDDY_TO_SAFE);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(record.state & 1u, 0u);
    EXPECT_EQ(bb().GetInt(KeysY::BuddyGrappleWait), 0);
    EXPECT_EQ(ms().facingRule, 1);
}

TEST_F(YuukonKMoveTest, EveryActLosesItsTargetMidActWithoutACrashAndNothingIsPlaced)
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
