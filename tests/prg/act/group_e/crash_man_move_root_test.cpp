// CRASH_MAN's move controller in the 60 Hz fake world: each Step runs the
// behaviour pass (a scripted decision where a test asks for one, the real
// tree otherwise) and then the character update, so fades and motions
// advance between the controller's steps.
#include "act/group_e/crash_man_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_e/crash_man_names.h"
#include "act/group_e/group_e_keys.h"
#include "character/navigation/ground_probes.h"
#include "support/act/fake_character_world.h"
#include "support/random_script.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace CrashManAct = CharacterAct::CRASH_MAN_ComBehavior::CrashManAct;
using testsupport::ServiceCall;

using CharacterAct::CRASH_MAN_ComBehavior::kCrashManType;
constexpr uint32_t kCrashShownFlag = 0x10000;
constexpr uint32_t kCrashDyingFlag = 0x100;
constexpr uint32_t kCrashFadedDeadFlag = 0x200;
constexpr uint32_t kCrashLargeHitFlag = 0x40;
constexpr int32_t kCrashWarpEffect = static_cast<int32_t>(0x80000002u);
constexpr int32_t kCrashDeathEffect = static_cast<int32_t>(0x80000003u);
// A long limit: the status hold keeps a scripted act while it runs.
constexpr float kCrashHeldTime = 30.0f;
constexpr float kCrashDegreesToRadians = 0.017453292f;

class CrashManMoveRootTest : public testsupport::FakeCharacterWorld {
protected:
    // Ground probes beyond 5000 from the origin miss.
    CrashManMoveRootTest() { floorHalfExtent = 5000.0f; }
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        crash = Spawn(kCrashManType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        ASSERT_NE(crash, nullptr);
    }

    // One step with the act committed by a scripted decision.
    const StepRecord& StepInto(int32_t act, float time = kCrashHeldTime, float distance = 0.0f, float angle = 0.0f)
    {
        Request r;
        r.moveState = act;
        r.moveTime = time;
        r.distance = distance;
        r.angle = angle;
        RequestState(crash, r);
        Step();
        return History(crash).back();
    }
    const StepRecord& Last() { return History(crash).back(); }
    Act::Blackboard& bb() { return crash->blackboard; }
    static bool Has(const StepRecord& r, ServiceCall::Service s, int32_t a)
    {
        for (const ServiceCall& c : r.calls)
            if (c.service == s && c.a == a)
                return true;
        return false;
    }
    static int32_t CountOf(const StepRecord& r, ServiceCall::Service s)
    {
        int32_t n = 0;
        for (const ServiceCall& c : r.calls)
            n += c.service == s ? 1 : 0;
        return n;
    }

    Character::CharacterObject* crash = nullptr;
};

TEST_F(CrashManMoveRootTest, ARandomWarpVanishesIsPlacedOnceInvisibleAndReappearsWithTheNextAct)
{
    const StepRecord& first = StepInto(CrashManAct::WARP_RANDOM, kCrashHeldTime, 500.0f, 30.0f);
    EXPECT_EQ(first.requestedMotion, 81);
    EXPECT_EQ(first.flags & kCrashShownFlag, 0u);
    EXPECT_TRUE(Has(first, ServiceCall::kSetMoveParam, kCrashWarpEffect));
    EXPECT_EQ(CountOf(first, ServiceCall::kPlaceFacing), 0);
    const Math::Vector4 start = first.position;
    int32_t updates = 1;
    while (Last().opacity > 0.0f && updates < 100) {
        Step();
        ++updates;
        EXPECT_EQ(CountOf(Last(), ServiceCall::kPlaceFacing), 0) << "placed while visible, update " << updates;
        EXPECT_EQ(Last().position.z, start.z);
    }
    // A 0.4 s fade at 60 updates a second.
    EXPECT_GE(updates, 23);
    EXPECT_LE(updates, 25);
    Step();
    ASSERT_EQ(CountOf(Last(), ServiceCall::kPlaceFacing), 1);
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    const Math::Vector4 expected =
        Character::FindGroundPointInPlayerSight(playerCharacter, 30.0f * kCrashDegreesToRadians, 500.0f, true);
    EXPECT_NEAR(Last().position.x, expected.x, 1e-3f);
    EXPECT_NEAR(Last().position.z, expected.z, 1e-3f);
    // Facing the player at the origin.
    const Math::Vector4& forward = crash->GetWorldMatrix().r[2];
    const float length = std::sqrt(expected.x * expected.x + expected.z * expected.z);
    EXPECT_NEAR(forward.x, -expected.x / length, 1e-4f);
    EXPECT_NEAR(forward.z, -expected.z / length, 1e-4f);
    Steps(5);
    for (size_t i = History(crash).size() - 5; i < History(crash).size(); ++i)
        EXPECT_EQ(CountOf(History(crash)[i], ServiceCall::kPlaceFacing), 0) << "placed once only";

    const StepRecord& next = StepInto(CrashManAct::STAND);
    EXPECT_NE(next.flags & kCrashShownFlag, 0u);
    EXPECT_TRUE(Has(next, ServiceCall::kSetMoveParam, 0));
    EXPECT_FALSE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_NEAR(crash->fade0.fadeInRemaining, 0.4f - kFrameTime, 1e-5f);
}

TEST_F(CrashManMoveRootTest, LeavingAWalkClosesItUnlessARunFollowsOrALargeHitCame)
{
    SetMotion(5, 0.5f);
    StepInto(CrashManAct::MOVE_FRONT);
    ASSERT_EQ(Last().motion, 3);
    const StepRecord& change = StepInto(CrashManAct::STAND);
    EXPECT_EQ(change.requestedMotion, 5);
    EXPECT_NEAR(bb().FindFloat(KeysE::kActTimer), kCrashHeldTime + 7.833f, 1e-4f);
    // The stand waits for the closing motion's end (0.5 s).
    int32_t steps = 0;
    while (Last().motion == 5 && steps < 60) {
        Step();
        ++steps;
        if (Last().motion == 5 && !Last().motionEnded) {
            EXPECT_NE(Last().requestedMotion, 0);
        }
    }
    EXPECT_EQ(Last().motion, 0);
    // 0.5 s played at the walk's speed, 1.5.
    EXPECT_GE(steps, 19);

    // A large hit in the change step: no closing motion.
    StepInto(CrashManAct::MOVE_FRONT);
    ASSERT_EQ(Last().motion, 3);
    crash->flags |= kCrashLargeHitFlag;
    EXPECT_EQ(StepInto(CrashManAct::STAND).requestedMotion, 0);
    crash->flags &= ~kCrashLargeHitFlag;

    // A run follows the walk without a closing motion.
    StepInto(CrashManAct::MOVE_FRONT);
    ASSERT_EQ(Last().motion, 3);
    EXPECT_EQ(StepInto(CrashManAct::MOVE_FRONT_FAST).requestedMotion, 7);
}

TEST_F(CrashManMoveRootTest, DeathFadesOutFromTheLastSecondAndIsDoneOnlyWhenInvisible)
{
    const StepRecord& first = StepInto(CrashManAct::DEAD_REACTION);
    EXPECT_NE(first.flags & kCrashDyingFlag, 0u);
    EXPECT_EQ(first.requestedMotion, 79);
    EXPECT_TRUE(Has(first, ServiceCall::kSetMoveParam, kCrashDeathEffect));
    bool fading = false;
    for (int32_t i = 0; i < 400 && (Last().flags & kCrashFadedDeadFlag) == 0; ++i) {
        const float before = crash->animation.GetPosition();
        Step();
        if (!fading && Has(Last(), ServiceCall::kSetMoveParam, kCrashWarpEffect)) {
            fading = true;
            EXPECT_GE(before, 2.0f - 1.0f - 1e-4f) << "the fade starts a second before the end";
            EXPECT_LT(before, 2.0f - 1.0f + 2.0f * kFrameTime);
        }
        if ((Last().flags & kCrashFadedDeadFlag) == 0) {
            EXPECT_GT(Last().opacity, 0.0f);
        }
        EXPECT_FALSE(bb().FindBool(KeysE::kActTimerExpire)) << "done while visible";
    }
    EXPECT_TRUE(fading);
    // The update that ends the fade takes the ghost out of the behaviour
    // pass; were it still in, its controller would report the act done.
    ASSERT_NE(Last().flags & kCrashFadedDeadFlag, 0u);
    EXPECT_EQ(Last().opacity, 0.0f);
    crash->flags &= ~kCrashFadedDeadFlag;
    Step();
    EXPECT_TRUE(bb().FindBool(KeysE::kActTimerExpire));
    EXPECT_NE(Last().flags & kCrashFadedDeadFlag, 0u);
}

TEST_F(CrashManMoveRootTest, ADamageReactionReplacesTheGhostBehindTheTarget)
{
    crash->flags |= kCrashLargeHitFlag;
    const StepRecord& first = StepInto(CrashManAct::DAMAGE_REACTION);
    EXPECT_EQ(first.flags & kCrashLargeHitFlag, 0u);
    // Invisible at once: the next step places it.
    crash->fade0.StartFadeOut(0.0f, 0.0f);
    ASSERT_EQ(crash->GetOpacity(), 0.0f);
    ASSERT_TRUE(testsupport::FindDraws({{0, 65535}, {0, 65535}}));
    const std::vector<uint16_t> draws = testsupport::PeekDraws(2);
    const float r1 = testsupport::DrawValueOf(draws[0]);
    const float r2 = testsupport::DrawValueOf(draws[1]);
    Step();
    const std::vector<ServiceCall> asks = CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight);
    ASSERT_FALSE(asks.empty());
    EXPECT_FLOAT_EQ(asks.back().value, (180.0f * r2 + 90.0f) * kCrashDegreesToRadians);
    EXPECT_FLOAT_EQ(asks.back().distance, 100.0f * r1 + 300.0f);
    EXPECT_TRUE(bb().FindBool(KeysE::kWarpPlaced));
    EXPECT_EQ(Last().requestedMotion, 0);
}

TEST_F(CrashManMoveRootTest, TheSafeWarpCountGrowsEveryStepAndTheCompanionCountNever)
{
    int32_t before = bb().FindInt(KeysE::kSafeWarpSteps);
    for (int32_t act : {CrashManAct::GRASP, CrashManAct::STAND, CrashManAct::PAIN}) {
        StepInto(act);
        EXPECT_EQ(bb().FindInt(KeysE::kSafeWarpSteps), before + 1) << "act " << act;
        before = bb().FindInt(KeysE::kSafeWarpSteps);
    }
    // The real tree decides from here on.
    for (int32_t i = 0; i < 1000; ++i) {
        Step();
        ASSERT_EQ(bb().FindInt(KeysE::kBuddyGrappleSteps), 0) << "step " << i;
    }
}

TEST_F(CrashManMoveRootTest, AnActOutsideTheListReachesTheControllerAsMinusOneAndRunsOnlyThePrologue)
{
    StepInto(26);
    EXPECT_EQ(bb().FindInt(KeysE::kAct), -1);
    const int32_t safe = bb().FindInt(KeysE::kSafeWarpSteps);
    const Character::MoveState move = crash->moveState;
    const uint32_t flags = crash->flags;
    Step();
    EXPECT_EQ(bb().FindInt(KeysE::kSafeWarpSteps), safe + 1);
    EXPECT_EQ(Last().requestedMotion, -1);
    EXPECT_EQ(Last().flags, flags);
    EXPECT_EQ(Last().move.mode, move.mode);
    EXPECT_EQ(Last().calls.size(), 0u);
}

TEST_F(CrashManMoveRootTest, EveryActRunsWithoutATargetAndTheWarpsPlaceWithoutMoving)
{
    RemovePlayer();
    std::vector<Character::CharacterObject*> ghosts;
    for (int32_t act = 0; act < CharacterAct::CRASH_MAN_ComBehavior::kCrashManActCount; ++act) {
        Character::CharacterObject* g = Spawn(kCrashManType, Math::Vector4{100.0f * act, 0.0f, 300.0f, 1.0f});
        ASSERT_NE(g, nullptr);
        Request r;
        r.moveState = act;
        r.moveTime = kCrashHeldTime;
        RequestState(g, r);
        ghosts.push_back(g);
    }
    Steps(200);
    for (int32_t act : {CrashManAct::WARP_RANDOM, CrashManAct::MOVE_WARP, CrashManAct::ATTACK_WARP}) {
        SCOPED_TRACE(act);
        Character::CharacterObject* g = ghosts[static_cast<size_t>(act)];
        EXPECT_TRUE(g->blackboard.FindBool(KeysE::kWarpPlaced));
        EXPECT_EQ(g->GetWorldMatrix().r[3].x, 100.0f * act);
        EXPECT_EQ(g->GetWorldMatrix().r[3].z, 300.0f);
    }
}

TEST_F(CrashManMoveRootTest, TheFastWalkFacesThePlayerOnceItsRunHasHandedOver)
{
    StepInto(CrashManAct::MOVE_FRONT);
    ASSERT_EQ(StepInto(CrashManAct::MOVE_FRONT_FAST).requestedMotion, 7);
    EXPECT_EQ(Last().move.mode, 13);
    Step();
    ASSERT_EQ(Last().motion, 7);
    EXPECT_EQ(Last().move.facingRule, 0);
    // Flag 139: the run handed over to its follow-up in the last update.
    SetAnimationFlags(crash, true, false);
    Step();
    EXPECT_EQ(Last().move.facingRule, 3);
}

TEST_F(CrashManMoveRootTest, TheDashVanishesOnALoopAndReappearsNearerToOneSide)
{
    StepInto(CrashManAct::MOVE_FRONT);
    ASSERT_EQ(StepInto(CrashManAct::DASH_CLOSE).requestedMotion, 7);
    EXPECT_EQ(Last().move.facingRule, 3);
    Step();
    ASSERT_EQ(Last().motion, 7);
    EXPECT_NE(Last().flags & kCrashShownFlag, 0u) << "no burst before the run loops";
    // Flag 140: the run wrapped in the last update, 600 from the target.
    SetAnimationFlags(crash, false, true);
    Step();
    EXPECT_EQ(Last().requestedMotion, 81);
    EXPECT_EQ(Last().flags & kCrashShownFlag, 0u);
    EXPECT_TRUE(Has(Last(), ServiceCall::kSetMoveParam, kCrashWarpEffect));
    const Math::Vector4 own = crash->GetWorldMatrix().r[3];
    const float g = std::sqrt(own.x * own.x + own.y * own.y + own.z * own.z);
    int32_t steps = 0;
    while (Last().opacity > 0.0f && steps < 40) {
        Step();
        ++steps;
    }
    // A 0.2 s fade.
    EXPECT_GE(steps, 11);
    EXPECT_LE(steps, 13);
    Step();
    EXPECT_EQ(Last().requestedMotion, 82);
    EXPECT_NE(Last().flags & kCrashShownFlag, 0u);
    EXPECT_TRUE(Has(Last(), ServiceCall::kSetMoveParam, 0));
    const std::vector<ServiceCall> asks = CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight);
    ASSERT_FALSE(asks.empty());
    EXPECT_NEAR(asks.back().distance, 0.9f * g, 1e-2f);
    const float degrees = std::fabs(asks.back().value / kCrashDegreesToRadians - bb().FindFloat(KeysE::kAngleFromTargetSigned));
    EXPECT_GE(degrees, 15.0f - 1e-3f);
    EXPECT_LE(degrees, 20.0f + 1e-3f);
    EXPECT_EQ(CountOf(Last(), ServiceCall::kPlaceFacing), 1);
}

TEST_F(CrashManMoveRootTest, TheLegsGrappleHoldsOnceCloseAndEndsWithItsHold)
{
    const StepRecord& first = StepInto(CrashManAct::LEGS_GRAPPLE);
    EXPECT_EQ(first.requestedMotion, 7);
    EXPECT_TRUE(Has(first, ServiceCall::kPlaySeAtJoint, 80650));
    EXPECT_EQ(first.move.facingRule, 3);
    Step();
    EXPECT_NE(Last().motion, 31) << "600 away: no hold";
    // Within reach of the legs.
    Place(crash, Math::Vector4{0.0f, 0.0f, 150.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
    const float before = bb().FindFloat(KeysE::kActTimer);
    Step();
    EXPECT_EQ(Last().requestedMotion, 31);
    EXPECT_NEAR(bb().FindFloat(KeysE::kActTimer), before - kFrameTime + 5.0f, 1e-4f);
    int32_t steps = 0;
    while (!bb().FindBool(KeysE::kActTimerExpire) && steps < 200) {
        Step();
        ++steps;
    }
    EXPECT_TRUE(bb().FindBool(KeysE::kActTimerExpire));
    EXPECT_EQ(Last().motion, 31);
    EXPECT_TRUE(Last().motionEnded);
}

}  // namespace
