// OUSE2's movement root inside the whole behaviour pass (60 Hz): the pass
// every act shares and the stance, move, reaction and event acts.
#include "act/group_d/ouse2/ouse2_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "character/character_manager.h"
#include "support/act/ouse2_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Ouse2Act = CharacterAct::OUSE2_ComBehavior::Ouse2Act;
using testsupport::ServiceCall;

constexpr uint32_t kOuse2FlagShown = 0x10000;
constexpr uint32_t kOuse2FlagGone = 0x200;
constexpr uint32_t kOuse2FlagSliding = 0x4000;
constexpr uint32_t kOuse2FlagStrongHit = 0x40;
constexpr uint32_t kOuse2FlagDying = 0x100;
constexpr uint32_t kOuse2FlagMorrowHit = 0x80;
constexpr uint32_t kOuse2FlagReturned = 0x80000;

class Ouse2MoveRootTest : public testsupport::Ouse2MoveRig {};

TEST_F(Ouse2MoveRootTest, EveryPassCountsTheIsameAndThePassesWithoutOne)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::STAND);
    Step();
    const int32_t before = o->blackboard.FindInt(ActKey::CounterC);
    Steps(3);
    EXPECT_EQ(o->blackboard.FindInt(ActKey::CounterC), before + 3);
    EXPECT_EQ(o->blackboard.FindInt(ActKey::IsameCount), 0);
    ASSERT_NE(SpawnWithoutBehavior(kIsameType, Math::Vector4{3000.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    ASSERT_NE(SpawnWithoutBehavior(kIsameType, Math::Vector4{4000.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    Step();
    EXPECT_EQ(o->blackboard.FindInt(ActKey::IsameCount), 2);
    EXPECT_EQ(o->blackboard.FindInt(ActKey::CounterC), 0);
}

// The stop motion after an approach or a side move, unless the new act
// finishes OUSE2 off or a strong hit came.
TEST_F(Ouse2MoveRootTest, StopMotionsLengthenTheNextActUnlessItInterrupts)
{
    struct Case {
        const char* name;
        int32_t previous;
        int32_t motion;
        int32_t next;
        bool strongHit;
        int32_t stop;  // -1: none
        float extra;
    };
    const Case cases[] = {
        {"approach then stand", Ouse2Act::MOVE_TO_TARGET, 1, Ouse2Act::STAND, false, 3, 3.367f},
        {"left then stand", Ouse2Act::MOVE_LEFT, 4, Ouse2Act::STAND, false, 6, 2.667f},
        {"right then stand", Ouse2Act::MOVE_RIGHT, 7, Ouse2Act::STAND, false, 9, 2.667f},
        {"a strong hit skips it", Ouse2Act::MOVE_TO_TARGET, 1, Ouse2Act::STAND, true, -1, 0.0f},
        {"the attack skips it", Ouse2Act::MOVE_LEFT, 4, Ouse2Act::ATTACK, false, -1, 0.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMotion(c.motion, 10.0f);
        Character::CharacterObject* o = Scene(Math::Vector4{x += 3000.0f, 160.0f, 2000.0f, 1.0f});
        ASSERT_NE(o, nullptr);
        Request(o, c.previous, 50.0f);
        Steps(3);
        ASSERT_EQ(History(o).back().motion, c.motion);
        if (c.strongHit)
            o->flags |= kOuse2FlagStrongHit;
        Request(o, c.next, 3.0f);
        Step();
        if (c.stop >= 0) {
            EXPECT_EQ(History(o).back().requestedMotion, c.stop);
            EXPECT_FLOAT_EQ(o->blackboard.FindFloat(ActKey::ActTimeLimit), 3.0f + c.extra);
        } else {
            EXPECT_NE(History(o).back().requestedMotion, 3);
            EXPECT_NE(History(o).back().requestedMotion, 6);
            EXPECT_FLOAT_EQ(o->blackboard.FindFloat(ActKey::ActTimeLimit), 3.0f);
        }
    }
}

TEST_F(Ouse2MoveRootTest, TheNewActWaitsForTheStopMotionThenStarts)
{
    SetMotion(1, 10.0f);
    SetMotion(3, 0.5f);
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 2000.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MOVE_TO_TARGET, 50.0f);
    Steps(3);
    Request(o, Ouse2Act::TURN_LEFT, 20.0f);
    Step();
    ASSERT_EQ(History(o).back().motion, 3);
    const int64_t turned = StepUntil(o, [](const StepRecord& r) { return r.requestedMotion == 10; }, 60);
    ASSERT_GE(turned, 0);
    // The turn starts in the pass after the stop motion ended.
    EXPECT_TRUE(History(o)[turned - 1].motionEnded);
    EXPECT_EQ(History(o)[turned - 1].motion, 3);
}

// The fixture's character updates probe no ground: the height the sensor
// copies is written into the probe record before each step.
TEST_F(Ouse2MoveRootTest, TheDeathFallsToTheLowMotionAndIsGoneOnceInvisible)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 113.9f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    const auto stepAt = [&](float height) {
        o->moveState.groundBelow.height = height;
        Step();
    };
    o->flags |= kOuse2FlagStrongHit;
    Request(o, Ouse2Act::DEAD_REACTION, 999.0f);
    stepAt(113.9f);
    EXPECT_EQ(History(o).back().requestedMotion, 31);
    EXPECT_EQ(History(o).back().move.mode, 14);
    EXPECT_EQ(o->flags & kOuse2FlagStrongHit, 0u);
    EXPECT_NE(o->flags & kOuse2FlagDying, 0u);
    stepAt(113.9f);
    stepAt(113.9f);
    EXPECT_EQ(History(o).back().motion, 31);
    stepAt(113.8f);
    EXPECT_EQ(History(o).back().motion, 33);
    EXPECT_EQ(o->flags & kOuse2FlagGone, 0u);
    o->fade0.StartFadeOut(0.0f, 0.0f);
    stepAt(113.8f);
    EXPECT_TRUE(o->blackboard.FindBool(ActKey::EndActRequest));
    EXPECT_NE(o->flags & kOuse2FlagGone, 0u);
}

TEST_F(Ouse2MoveRootTest, ADeathStartedLowPlaysTheLowMotionOnTheGround)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 113.8f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::DEAD_REACTION, 999.0f);
    o->moveState.groundBelow.height = 113.8f;
    Step();
    EXPECT_EQ(History(o).back().requestedMotion, 33);
    EXPECT_EQ(History(o).back().move.mode, 13);
}

TEST_F(Ouse2MoveRootTest, HakoGraspFadesFromAThirdOfASecondThenStops)
{
    SetMotion(20, 3.0f);
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::HAKOGRASP_ST);
    Step();
    const size_t start = History(o).size() - 1;
    EXPECT_EQ(History(o).back().requestedMotion, 20);
    EXPECT_EQ(o->flags & kOuse2FlagShown, 0u);
    const int64_t fading = StepUntil(o, [](const StepRecord& r) { return r.opacity < 1.0f; }, 60);
    ASSERT_GE(fading, 0);
    EXPECT_NEAR(History(o)[fading].motionTime, 1.0f / 3.0f, 1.0f / 60.0f + 1e-4f);
    const int32_t ended = StepsUntilEnd(o, 60);
    ASSERT_GT(ended, 0);
    const size_t endStep = History(o).size() - 1;
    // 0.4 s of fade, one pass more to see it clear.
    EXPECT_NEAR(static_cast<float>(endStep - static_cast<size_t>(fading)), 24.0f, 2.0f);
    EXPECT_EQ(History(o).back().requestedMotion, 37);
    EXPECT_GT(endStep, start);
}

TEST_F(Ouse2MoveRootTest, TheSlidesShowOuse2AndNeverEndByThemselves)
{
    for (const int32_t act : {Ouse2Act::HAKOGRASP_SLIDE_R, Ouse2Act::HAKOGRASP_SLIDE_L}) {
        SCOPED_TRACE(act);
        Character::CharacterObject* o = Scene(Math::Vector4{act * 3000.0f, 160.0f, 600.0f, 1.0f});
        ASSERT_NE(o, nullptr);
        o->fade0.StartFadeOut(0.0f, 0.0f);
        Request(o, act);
        Step();
        EXPECT_EQ(History(o).back().requestedMotion, act == Ouse2Act::HAKOGRASP_SLIDE_R ? 39 : 38);
        EXPECT_EQ(History(o).back().movementScale, 8.0f) << "the slide carries OUSE2 eight times its way";
        EXPECT_EQ(History(o).back().playbackSpeed, 1.0f) << "at the motion's own pace";
        EXPECT_NE(o->flags & kOuse2FlagShown, 0u);
        EXPECT_EQ(StepsUntilEnd(o, 300), -1);
        EXPECT_EQ(History(o).back().opacity, 1.0f);
    }
}

TEST_F(Ouse2MoveRootTest, TheSideMovesCarryOuse2TwiceTheirWayAtTheirOwnPace)
{
    float x = 0.0f;
    for (const int32_t act : {Ouse2Act::MOVE_LEFT, Ouse2Act::MOVE_RIGHT}) {
        SCOPED_TRACE(act);
        Character::CharacterObject* o = Scene(Math::Vector4{x += 3000.0f, 160.0f, 2000.0f, 1.0f});
        ASSERT_NE(o, nullptr);
        Request(o, act, 50.0f);
        Step();
        EXPECT_EQ(History(o).back().motion, act == Ouse2Act::MOVE_LEFT ? 4 : 7);
        EXPECT_EQ(History(o).back().movementScale, 2.0f);
        EXPECT_EQ(History(o).back().playbackSpeed, 1.0f);
    }
}

// The slide's flag lives for one update (every character update clears
// it): it is seen right after the behaviour pass that starts the slide.
TEST_F(Ouse2MoveRootTest, TheSlidesRaiseTheirFlagWhenTheyStart)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Step();
    o->blackboard.GetInt(ActKey::CurrentAct) = Ouse2Act::HAKOGRASP_SLIDE_L;
    o->blackboard.GetBool(ActKey::EndActRequest) = true;
    PassBehaviors(kFrameTime);
    EXPECT_NE(o->flags & kOuse2FlagSliding, 0u);
}

// Without a target the back move's point is its own position.
TEST_F(Ouse2MoveRootTest, BackingAwayWithoutATargetStaysPut)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f}, 180.0f, false);
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MOVE_BACK, 10.0f);
    const Math::Vector4 start = o->GetWorldMatrix().r[3];
    Steps(120);
    const Math::Vector4 now = o->GetWorldMatrix().r[3];
    EXPECT_NEAR(now.x, start.x, 1e-3f);
    EXPECT_NEAR(now.z, start.z, 1e-3f);
}

TEST_F(Ouse2MoveRootTest, BackingAwayHeadsForThePointMirroredFromTheTarget)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MOVE_BACK, 2.0f);
    Step();
    const Character::MoveState& ms = History(o).back().move;
    EXPECT_NEAR(ms.targetPoint.z, 1200.0f, 1e-2f);
    EXPECT_NEAR(ms.targetPoint.y, 160.0f, 1e-2f);
    EXPECT_EQ(ms.maximumSpeed, 200.0f);
    EXPECT_EQ(ms.acceleration, 200.0f);
    Steps(65);
    EXPECT_EQ(History(o).back().move.acceleration, -200.0f);
    EXPECT_GT(o->GetWorldMatrix().r[3].z, 600.0f);
}

// Every act runs for a while without a target and without a crash, one
// after the other.
TEST_F(Ouse2MoveRootTest, EveryActRunsWithoutATarget)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f}, 180.0f, false);
    ASSERT_NE(o, nullptr);
    for (int32_t act = 0; act < Ouse2Act::kCount; ++act) {
        SCOPED_TRACE(act);
        // Back to life after the dying acts, which take it out of the pass
        // once invisible.
        o->flags &= ~(kOuse2FlagDying | kOuse2FlagGone);
        Request(o, act, act == Ouse2Act::SAFE_WARP ? 2.0f : 999.0f);
        Steps(60);
        EXPECT_EQ(History(o).back().act, act);
    }
}

TEST_F(Ouse2MoveRootTest, TheAppearanceHidesThenShowsAndEndsAtASecond)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    o->blackboard.GetInt(ActKey::Mode) = ModeId("OUSE2_APPEAR_MODE");
    const size_t start = History(o).size();
    Request(o, Ouse2Act::INIT_APPEAR_MODE, 999.0f);
    Step();
    EXPECT_EQ(o->flags & kOuse2FlagShown, 0u);
    EXPECT_EQ(o->blackboard.FindInt(ActKey::Mode), ModeId("OUSE2_NORMAL_MODE"));
    EXPECT_EQ(StepsCalling(o, ServiceCall::kSetTargetRow, [](const ServiceCall& c) { return c.a == 0; }, start).size(),
              1u);
    const int32_t ended = StepsUntilEnd(o, 90);
    EXPECT_GE(ended, 59);
    EXPECT_LE(ended, 61);
    EXPECT_NE(o->flags & kOuse2FlagShown, 0u);
}

TEST_F(Ouse2MoveRootTest, AHitReactionFacesTheTargetDropsItsFlagAndEndsWithItsMotion)
{
    struct Case {
        const char* name;
        int32_t act;
        uint32_t flag;
    };
    const Case cases[] = {{"strong", Ouse2Act::DAMAGE_REACTION, kOuse2FlagStrongHit},
                          {"morrow", Ouse2Act::MORROW_REACTION, kOuse2FlagMorrowHit}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* o = Scene(Math::Vector4{x += 300.0f, 160.0f, 600.0f, 1.0f}, 0.0f);
        ASSERT_NE(o, nullptr);
        Step();
        o->flags |= c.flag;
        Request(o, c.act, 999.0f);
        Step();
        const int32_t motion = History(o).back().requestedMotion;
        EXPECT_TRUE(motion == 29 || motion == 30) << motion;
        EXPECT_EQ(o->flags & c.flag, 0u);
        // Turned to the target at the origin.
        const float length = std::hypot(x, 600.0f);
        EXPECT_NEAR(o->GetWorldMatrix().r[2].x, -x / length, 1e-3f);
        EXPECT_NEAR(o->GetWorldMatrix().r[2].z, -600.0f / length, 1e-3f);
        const int32_t ended = StepsUntilEnd(o, 200);
        EXPECT_GE(ended, 118);
        EXPECT_LE(ended, 122);
    }
}

TEST_F(Ouse2MoveRootTest, TheReturnSinksToItsHeightAndMarksTheChainedMotion)
{
    SetMotion(13, 0.5f, 0, 14);
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 400.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    const size_t start = History(o).size();
    Request(o, Ouse2Act::MODE_RETURN);
    Step();
    EXPECT_EQ(History(o).back().requestedMotion, 13);
    EXPECT_EQ(StepsPlaying(o, 60169, start).size(), 1u);
    EXPECT_NEAR(History(o).back().move.targetPoint.y, 123.0f, 1e-3f);
    EXPECT_EQ(History(o).back().move.maximumSpeed, 20.0f);
    const int64_t marked = StepUntil(o, [](const StepRecord& r) { return (r.flags & kOuse2FlagReturned) != 0; }, 60);
    ASSERT_GE(marked, 0);
    EXPECT_EQ(History(o)[marked].motion, 14);
    EXPECT_EQ(StepsUntilEnd(o, 120), -1);
}

TEST_F(Ouse2MoveRootTest, TheReturnOutFadesNearItsMotionsEndAndIsGone)
{
    SetMotion(15, 5.0f);
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MODE_RETURN_OUT, 999.0f);
    Step();
    const int64_t fading = StepUntil(o, [](const StepRecord& r) { return r.opacity < 1.0f; }, 200);
    ASSERT_GE(fading, 0);
    EXPECT_NEAR(History(o)[fading].motionTime, 1.0f, 2.0f / 60.0f);
    EXPECT_EQ(o->flags & kOuse2FlagShown, 0u);
    const int32_t ended = StepsUntilEnd(o, 300);
    ASSERT_GT(ended, 0);
    EXPECT_NE(o->flags & kOuse2FlagGone, 0u);
}

}  // namespace
