// OUSE2's warp, attack, grapple and summon acts inside the whole behaviour
// pass (60 Hz). The spawns are watched as queued (the fixture world has no
// put scene to carry them out).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "character/character_manager.h"
#include "support/act/ouse2_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Ouse2Act = CharacterAct::OUSE2_ComBehavior::Ouse2Act;
using testsupport::ServiceCall;

constexpr uint32_t kOuse2WarpFlagShown = 0x10000;
constexpr float kOuse2WarpDegrees = 0.017453292f;

float HorizontalDistance(const Math::Vector4& a, const Math::Vector4& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

class Ouse2WarpActsTest : public testsupport::Ouse2MoveRig {
protected:
    // The steps (from `from`) in which spawns were queued.
    std::vector<size_t> SpawnSteps(size_t from = 0) const
    {
        std::vector<size_t> steps;
        for (size_t i = from; i < SpawnsByStep().size(); ++i)
            if (SpawnsByStep()[i].count > 0)
                steps.push_back(i);
        return steps;
    }
};

TEST_F(Ouse2WarpActsTest, TheSummonQueuesARingOfFiveIsameOnceAPass)
{
    SetMotion(16, 6.0f);
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, false);
    ASSERT_NE(o, nullptr);
    const size_t from = SpawnsByStep().size();
    Request(o, Ouse2Act::SUMMON_ISAME, 999.0f);
    ASSERT_TRUE(StepToMotionTime(o, 5.0f));
    const std::vector<size_t> steps = SpawnSteps(from);
    ASSERT_EQ(steps.size(), 5u);
    struct Row {
        float at;
        float degrees;
        float height;
    };
    const Row rows[] = {{3.75f, -36.0f, -30.0f}, {4.0f, -108.0f, 80.0f}, {4.25f, -180.0f, 190.0f},
                        {4.5f, -252.0f, 80.0f}, {4.75f, -324.0f, -30.0f}};
    // History starts with OUSE2's spawn, the spawn log with the world's first step.
    const int64_t shift = static_cast<int64_t>(History(o).size()) - static_cast<int64_t>(SpawnsByStep().size());
    for (size_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const auto& queued = SpawnsByStep()[steps[n]];
        EXPECT_EQ(queued.count, 1);
        EXPECT_EQ(queued.first.type, kIsameType);
        EXPECT_EQ(queued.first.yaw, 0.0f);
        EXPECT_EQ(queued.first.modeValue, ModeId("ISAME_BOB_SUMMON_MODE"));
        EXPECT_EQ(queued.first.keepFade, 0);
        const float a = rows[n].degrees * kOuse2WarpDegrees;
        EXPECT_NEAR(queued.first.position.x, 130.0f * std::sin(a), 1e-2f);
        EXPECT_NEAR(queued.first.position.y, rows[n].height, 1e-2f);
        EXPECT_NEAR(queued.first.position.z, 130.0f * std::cos(a), 1e-2f);
        // Queued in the pass after the update that carried the motion past the frame.
        const float t = History(o)[static_cast<size_t>(static_cast<int64_t>(steps[n]) + shift - 1)].motionTime;
        EXPECT_GE(t, rows[n].at - 1e-4f);
        EXPECT_LT(t - 1.0f / 60.0f, rows[n].at);
    }
    EXPECT_NEAR(SpawnsByStep()[steps[0]].first.position.x, -76.41f, 1e-2f);
    EXPECT_NEAR(SpawnsByStep()[steps[0]].first.position.z, 105.17f, 1e-2f);
    EXPECT_EQ(o->blackboard.FindInt(ActKey::SummonCount), 5);
    // A second pass over the frames adds nothing.
    SetMotionTime(o, 3.0f);
    const size_t again = SpawnsByStep().size();
    ASSERT_TRUE(StepToMotionTime(o, 5.0f));
    EXPECT_TRUE(SpawnSteps(again).empty());
}

// The count grows with a dropped spawn: the ring goes on. Which of the
// pass's character-arena blocks is the queue node depends on the rest of
// the pass, so the failure is tried on each in turn, on a fresh OUSE2 each
// time, until it hits the node.
TEST_F(Ouse2WarpActsTest, ASpawnTheQueueDropsDoesNotHoldBackTheRest)
{
    // Blocks of one pass tried at most.
    constexpr int32_t kBlocksTried = 12;
    SetMotion(16, 6.0f);
    bool dropped = false;
    for (int32_t passes = 1; passes <= kBlocksTried && !dropped; ++passes) {
        SCOPED_TRACE(passes);
        Character::CharacterObject* o =
            Scene(Math::Vector4{static_cast<float>(passes) * 3000.0f, 0.0f, 0.0f, 1.0f}, 0.0f, false);
        ASSERT_NE(o, nullptr);
        Request(o, Ouse2Act::SUMMON_ISAME, 999.0f);
        Step();
        SetMotionTime(o, 3.74f);
        Step();
        ASSERT_EQ(o->blackboard.FindInt(ActKey::SummonCount), 0);
        const size_t from = SpawnsByStep().size();
        characterArena.FailAfter(passes, 1);
        Step();
        characterArena.FailNext(0);
        ASSERT_EQ(o->blackboard.FindInt(ActKey::SummonCount), 1);
        dropped = SpawnSteps(from).empty();
        if (dropped) {
            ASSERT_TRUE(StepToMotionTime(o, 5.0f));
            EXPECT_EQ(SpawnSteps(from).size(), 4u);
            EXPECT_EQ(o->blackboard.FindInt(ActKey::SummonCount), 5);
        }
        // The others stand, so that only the next one summons.
        Request(o, Ouse2Act::STAND, 999.0f);
        Step();
    }
    EXPECT_TRUE(dropped);
}

TEST_F(Ouse2WarpActsTest, TheUnionSummonsOneIsameBelowOnlyWhenNoneIsLeft)
{
    SetMotion(16, 6.0f);
    Character::CharacterObject* o = Scene(Math::Vector4{100.0f, 160.0f, 200.0f, 1.0f}, 90.0f, false);
    ASSERT_NE(o, nullptr);
    size_t from = SpawnsByStep().size();
    Request(o, Ouse2Act::SUMMON_ISAME_UNION, 999.0f);
    ASSERT_TRUE(StepToMotionTime(o, 5.0f));
    std::vector<size_t> steps = SpawnSteps(from);
    ASSERT_EQ(steps.size(), 1u);
    const auto& queued = SpawnsByStep()[steps[0]].first;
    EXPECT_EQ(queued.type, kIsameType);
    EXPECT_EQ(queued.yaw, 0.0f);
    EXPECT_EQ(queued.modeValue, ModeId("ISAME_BOB_UNION_MODE"));
    EXPECT_EQ(queued.keepFade, 1);
    EXPECT_NEAR(queued.position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(queued.position.y, 160.0f - 1000.0f, 1e-3f);
    EXPECT_NEAR(queued.position.z, 200.0f, 1e-3f);

    ASSERT_NE(SpawnWithoutBehavior(kIsameType, Math::Vector4{3000.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    SetMotionTime(o, 3.0f);
    from = SpawnsByStep().size();
    ASSERT_TRUE(StepToMotionTime(o, 5.0f));
    EXPECT_TRUE(SpawnSteps(from).empty());
}

// The attack's script: hidden from 3.0, placed in front of the target at
// 3.5, shown from 3.8, and keeping its 3.55 offset to a moving target.
TEST_F(Ouse2WarpActsTest, TheAttackAndTheGrappleStrikeFromInFrontOfTheTarget)
{
    struct Case {
        const char* name;
        int32_t act;
        int32_t motion;
        int32_t seStart;
        float distance;
        float height;
        float followUntil;
    };
    const Case cases[] = {
        {"attack", Ouse2Act::ATTACK, 17, 60164, 500.0f, 150.0f, 7.0f},
        {"grapple", Ouse2Act::STAND_GRAPPLE, 19, 60166, 700.0f, 430.0f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMotion(c.motion, 9.0f);
        Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 1500.0f, 1.0f});
        ASSERT_NE(o, nullptr);
        Place(player, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        const size_t start = History(o).size();
        Request(o, c.act, 999.0f);
        Step();
        EXPECT_EQ(StepsPlaying(o, c.seStart, start).size(), 1u);
        // Each frame's step runs in the pass after the update that passed it.
        ASSERT_TRUE(StepToMotionTime(o, 3.0f));
        EXPECT_NE(o->flags & kOuse2WarpFlagShown, 0u);
        Step();
        EXPECT_EQ(o->flags & kOuse2WarpFlagShown, 0u);
        ASSERT_TRUE(StepToMotionTime(o, 3.5f));
        Step();
        const Math::Vector4 placed = o->GetWorldMatrix().r[3];
        EXPECT_NEAR(HorizontalDistance(placed, Math::Vector4{}), c.distance, 0.5f);
        EXPECT_NEAR(placed.y, c.height, 0.5f);
        const float degrees = std::atan2(placed.x, placed.z) / kOuse2WarpDegrees;
        EXPECT_LE(std::fabs(degrees), 20.01f);
        // It faces the target.
        const Math::Vector4 forward = o->GetWorldMatrix().r[2];
        EXPECT_LT(forward.z, -0.9f);
        ASSERT_TRUE(StepToMotionTime(o, 3.55f));
        Step();
        const float dx = o->blackboard.FindFloat(ActKey::WarpDistance);
        const float dz = o->blackboard.FindFloat(ActKey::WarpHeightOffset);
        ASSERT_TRUE(StepToMotionTime(o, 3.8f));
        Step();
        EXPECT_NE(o->flags & kOuse2WarpFlagShown, 0u);
        float x = 0.0f;
        int32_t followed = 0;
        while (History(o).back().motionTime < c.followUntil - 1.0f / 60.0f) {
            x += 100.0f / 60.0f;
            Place(player, Math::Vector4{x, 0.0f, 0.0f, 1.0f});
            Step();
            const Math::Vector4 own = Character::CharacterObject::GetJointPosition(o, 0);
            const Math::Vector4 target = Character::CharacterObject::GetJointPosition(player, 0);
            EXPECT_NEAR(own.x - target.x, dx, 1e-3f) << History(o).back().motionTime;
            EXPECT_NEAR(own.z - target.z, dz, 1e-3f) << History(o).back().motionTime;
            ++followed;
        }
        EXPECT_GT(followed, 100);
        ASSERT_TRUE(StepToMotionTime(o, 6.6f));
        EXPECT_EQ(StepsPlaying(o, 60165, start).size(), c.act == Ouse2Act::ATTACK ? 1u : 0u);
        EXPECT_GT(StepsUntilEnd(o, 300), 0);
        EXPECT_TRUE(History(o).back().motionEnded);
    }
}

TEST_F(Ouse2WarpActsTest, ASideWarpKeepsItsDistanceAndLandsBesideTheTarget)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 400.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MOVE_LEFT_WARP, 999.0f, 0.0f, -90.0f);
    Step();
    const int64_t hiding = StepUntil(o, [](const StepRecord& r) { return r.opacity < 1.0f; }, 120);
    ASSERT_GE(hiding, 0);
    EXPECT_NEAR(History(o)[hiding].motionTime, 0.8f, 2.0f / 60.0f);
    const int32_t ended = StepsUntilEnd(o, 60);
    ASSERT_GT(ended, 0);
    const auto& history = History(o);
    const Math::Vector4 before = history[history.size() - 2].position;
    EXPECT_EQ(history[history.size() - 2].opacity, 0.0f);
    const float d = std::sqrt(before.x * before.x + before.y * before.y + before.z * before.z);
    const std::vector<ServiceCall>& calls = history.back().calls;
    const ServiceCall* placed = nullptr;
    for (const ServiceCall& call : calls)
        if (call.service == ServiceCall::kPlaceFacing)
            placed = &call;
    ASSERT_NE(placed, nullptr);
    // 90 degrees to the left of the target's +z facing, hovering 160 above the floor.
    EXPECT_NEAR(placed->point.x, -d, 1e-2f);
    EXPECT_NEAR(placed->point.y, 160.0f, 1e-2f);
    EXPECT_NEAR(placed->point.z, 0.0f, 1e-2f);
    EXPECT_TRUE(o->blackboard.FindBool(ActKey::WarpHidden));
    // The next act shows it again.
    Request(o, Ouse2Act::STAND, 10.0f);
    Step();
    EXPECT_FALSE(o->blackboard.FindBool(ActKey::WarpHidden));
    EXPECT_NE(o->flags & kOuse2WarpFlagShown, 0u);
    EXPECT_GT(History(o).back().opacity, 0.0f);
}

TEST_F(Ouse2WarpActsTest, WithoutATargetTheWarpsEndInPlace)
{
    struct Case {
        const char* name;
        int32_t act;
        float seconds;
        int32_t within;  // steps
    };
    const Case cases[] = {
        {"left", Ouse2Act::MOVE_LEFT_WARP, 999.0f, 90},
        {"right", Ouse2Act::MOVE_RIGHT_WARP, 999.0f, 90},
        {"forward", Ouse2Act::MOVE_FORWARD_WARP, 999.0f, 90},
        {"back", Ouse2Act::MOVE_BACK_WARP, 999.0f, 120},
        {"safe, by its limit", Ouse2Act::SAFE_WARP, 2.0f, 0},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* o = Scene(Math::Vector4{x += 3000.0f, 160.0f, 600.0f, 1.0f}, 180.0f, false);
        ASSERT_NE(o, nullptr);
        const Math::Vector4 start = o->GetWorldMatrix().r[3];
        Request(o, c.act, c.seconds);
        if (c.within > 0) {
            EXPECT_GT(StepsUntilEnd(o, c.within), 0);
        } else {
            EXPECT_EQ(StepsUntilEnd(o, 150), -1);
            EXPECT_EQ(o->blackboard.FindFloat(ActKey::ActTimeLimit), 0.0f);
        }
        const Math::Vector4 now = o->GetWorldMatrix().r[3];
        if (c.act != Ouse2Act::MOVE_BACK_WARP) {
            EXPECT_NEAR(now.x, start.x, 1e-3f);
            EXPECT_NEAR(now.z, start.z, 1e-3f);
        }
    }
}

TEST_F(Ouse2WarpActsTest, TheBackWarpEndsHalfASecondAfterLanding)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 400.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MOVE_BACK_WARP, 999.0f, 550.0f, 30.0f);
    const int32_t ended = StepsUntilEnd(o, 200);
    ASSERT_GT(ended, 0);
    const int64_t landed = FirstStep(o, [](const StepRecord& r) {
        for (const ServiceCall& call : r.calls)
            if (call.service == ServiceCall::kPlaceFacing)
                return true;
        return false;
    });
    ASSERT_GE(landed, 0);
    const ServiceCall* placed = nullptr;
    for (const ServiceCall& call : History(o)[landed].calls)
        if (call.service == ServiceCall::kPlaceFacing)
            placed = &call;
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->point.x, 550.0f * std::sin(30.0f * kOuse2WarpDegrees), 1e-2f);
    EXPECT_NEAR(placed->point.z, 550.0f * std::cos(30.0f * kOuse2WarpDegrees), 1e-2f);
    // Ended once the clock passed half a second after the landing.
    const int64_t after = static_cast<int64_t>(History(o).size() - 1) - landed;
    EXPECT_GE(after, 30);
    EXPECT_LE(after, 32);
}

// Without a target the back warp still settles half a second after hiding,
// whatever the clock stood at before.
TEST_F(Ouse2WarpActsTest, TheBackWarpSettlesFromAFreshClockWithoutATarget)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 400.0f, 1.0f}, 180.0f, false);
    ASSERT_NE(o, nullptr);
    o->blackboard.GetFloat(ActKey::Clock) = 100.0f;
    Request(o, Ouse2Act::MOVE_BACK_WARP, 999.0f);
    int32_t hidden = -1;
    for (int32_t i = 1; i <= 120 && hidden < 0; ++i) {
        Step();
        if (o->blackboard.FindBool(ActKey::WarpHidden))
            hidden = i;
    }
    ASSERT_GT(hidden, 0);
    const int32_t after = StepsUntilEnd(o, 60);
    EXPECT_GE(after, 29);
    EXPECT_LE(after, 32);
}

// The last PlaceFacing of a step, or null.
const ServiceCall* LastPlacement(const std::vector<ServiceCall>& calls)
{
    const ServiceCall* placed = nullptr;
    for (const ServiceCall& call : calls)
        if (call.service == ServiceCall::kPlaceFacing)
            placed = &call;
    return placed;
}

// The safe warp: out of sight, then at the point the search in the
// player's sight answers, raised to hover; shown by the next act.
TEST_F(Ouse2WarpActsTest, TheSafeWarpReappearsHoveringOverThePointInSight)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 900.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    AnswerGroundPoint(player, Math::Vector4{300.0f, 20.0f, 100.0f, 1.0f});
    const size_t start = History(o).size();
    o->blackboard.GetInt(ActKey::PassesSinceSafeWarp) = 500;
    Request(o, Ouse2Act::SAFE_WARP, 2.0f, 400.0f, 10.0f);
    Step();
    EXPECT_EQ(StepsPlaying(o, 25634, start).size(), 1u);
    EXPECT_EQ(o->flags & kOuse2WarpFlagShown, 0u);
    EXPECT_EQ(History(o).back().move.mode, 14);
    EXPECT_EQ(o->blackboard.FindInt(ActKey::PassesSinceSafeWarp), 0);
    ASSERT_GT(StepsUntilEnd(o, 40), 0);
    const ServiceCall* placed = LastPlacement(History(o).back().calls);
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->point.x, 300.0f, 1e-3f);
    EXPECT_NEAR(placed->point.y, 180.0f, 1e-3f);
    EXPECT_NEAR(placed->point.z, 100.0f, 1e-3f);
    const std::vector<ServiceCall> searches = CallsOf(player, ServiceCall::kFindGroundPointInPlayerSight);
    ASSERT_FALSE(searches.empty());
    EXPECT_NEAR(searches.back().value, 10.0f * kOuse2WarpDegrees, 1e-6f);
    EXPECT_EQ(searches.back().distance, 400.0f);
    EXPECT_EQ(searches.back().a, 1);
    EXPECT_TRUE(o->blackboard.FindBool(ActKey::WarpHidden));
}

TEST_F(Ouse2WarpActsTest, TheRandomAndAttackWarpsWaitHiddenWhereTheyWerePut)
{
    for (const int32_t act : {Ouse2Act::WARP_RANDOM, Ouse2Act::ATTACK_WARP}) {
        SCOPED_TRACE(act);
        Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 900.0f, 1.0f});
        ASSERT_NE(o, nullptr);
        AnswerGroundPoint(player, Math::Vector4{-200.0f, 0.0f, 300.0f, 1.0f});
        Request(o, act, 999.0f, 350.0f, 0.0f, 40.0f);
        const int64_t placed = StepUntil(o, [](const StepRecord& r) { return LastPlacement(r.calls) != nullptr; }, 60);
        ASSERT_GE(placed, 0);
        EXPECT_NEAR(LastPlacement(History(o)[placed].calls)->point.y, 200.0f, 1e-3f);
        EXPECT_TRUE(o->blackboard.FindBool(ActKey::WarpHidden));
        EXPECT_EQ(StepsUntilEnd(o, 120), -1);
        EXPECT_EQ(History(o).back().opacity, 0.0f);
        // Placed once only.
        EXPECT_EQ(FirstStep(o, [](const StepRecord& r) { return LastPlacement(r.calls) != nullptr; },
                            static_cast<size_t>(placed) + 1),
                  -1);
    }
}

TEST_F(Ouse2WarpActsTest, TheEventAppearanceShowsAtOnceAndEndsOnceOpaque)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 900.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    o->fade0.StartFadeOut(0.0f, 0.0f);
    AnswerGroundPoint(player, Math::Vector4{100.0f, 0.0f, 200.0f, 1.0f});
    Request(o, Ouse2Act::EVENT_CMN_WARP_APPEAR, 1.0f, 150.0f, 180.0f, 0.0f);
    Step();
    const ServiceCall* placed = LastPlacement(History(o).back().calls);
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->point.y, 160.0f, 1e-3f);
    EXPECT_FALSE(o->blackboard.FindBool(ActKey::WarpHidden));
    EXPECT_GT(History(o).back().opacity, 0.0f);
    const int32_t ended = StepsUntilEnd(o, 60);
    EXPECT_GE(ended, 23);
    EXPECT_LE(ended, 26);
}

TEST_F(Ouse2WarpActsTest, TheForwardWarpRushesAtTheTargetThenLandsBehindItsFacing)
{
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 1000.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::MOVE_FORWARD_WARP, 999.0f, 300.0f, 180.0f);
    Step();
    const Character::MoveState& ms = History(o).back().move;
    const float d = std::sqrt(1000.0f * 1000.0f + 160.0f * 160.0f);
    EXPECT_NEAR(ms.maximumSpeed, 0.8f * d, 0.5f);
    EXPECT_NEAR(ms.acceleration, 0.8f * d, 0.5f);
    EXPECT_NEAR(ms.targetPoint.y, 160.0f, 1e-3f);
    EXPECT_NEAR(ms.targetPoint.z, 0.0f, 1e-3f);
    ASSERT_GT(StepsUntilEnd(o, 90), 55);
    const ServiceCall* placed = LastPlacement(History(o).back().calls);
    ASSERT_NE(placed, nullptr);
    // 180 degrees from the target's +z facing: behind it.
    EXPECT_NEAR(placed->point.x, 0.0f, 1e-2f);
    EXPECT_NEAR(placed->point.y, 160.0f, 1e-2f);
    EXPECT_NEAR(placed->point.z, -300.0f, 1e-2f);
}

// The ended flag of a start pass is the replaced motion's: a summon after
// a stand whose motion had ended still plays its own motion to the end.
TEST_F(Ouse2WarpActsTest, AnActThatEndsWithItsMotionIgnoresTheEndOfTheMotionItReplaced)
{
    SetMotion(16, 6.0f);
    Character::CharacterObject* o = Scene(Math::Vector4{0.0f, 160.0f, 600.0f, 1.0f});
    ASSERT_NE(o, nullptr);
    Request(o, Ouse2Act::STAND, 999.0f);
    Steps(150);
    ASSERT_TRUE(History(o).back().motionEnded);
    const size_t from = SpawnsByStep().size();
    Request(o, Ouse2Act::SUMMON_ISAME, 999.0f);
    const int32_t ended = StepsUntilEnd(o, 400);
    EXPECT_GE(ended, 6 * 60 - 2);
    EXPECT_EQ(SpawnSteps(from).size(), 5u);
}

}  // namespace
