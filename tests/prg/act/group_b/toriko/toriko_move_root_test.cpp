// TORIKO's movement root inside the whole behaviour pass: requested states
// run frame by frame with the character updates. The decision tree is
// taken out where only the requests are to choose the state.
#include "act/group_b/toriko/toriko_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "act/group_b/toriko/toriko_names.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "support/act/fake_character_world.h"
#include "support/random_script.h"
#include "support/act/toriko_move_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace TkMove = CharacterAct::TORIKO_ComBehavior::TorikoState;
using testsupport::ServiceCall;

constexpr float kTorikoForever = Act::kNoTimeLimit;
// The character flag that fixes the target row: a row switch answers true at once.
constexpr uint32_t kTargetRowFixedFlag = 0x400000;
constexpr uint32_t kShotFlag = 0x20;
constexpr uint32_t kStunFlag = 0x40;
constexpr uint32_t kMorrowFlag = 0x80;
constexpr uint32_t kCountedEnemyFlags = 0x11;

using TorikoMoveRootTest = testsupport::TorikoMoveRig;

// A shot: the plain post effect, the hit flag cleared, the hit sound unless
// stunned, combat mode unless in the lock-on tutorial.
TEST_F(TorikoMoveRootTest, AShotIsAnsweredEveryFrame)
{
    struct Case {
        const char* name;
        uint32_t flags;
        const char* mode;
        bool sound;
        const char* modeAfter;
    };
    const Case cases[] = {
        {"prowling", kShotFlag, "TORIKO_PROWL_MODE", true, "TORIKO_COMBAT_MODE"},
        {"stunned", kShotFlag | kStunFlag, "TORIKO_PROWL_MODE", false, "TORIKO_COMBAT_MODE"},
        {"in the lock-on tutorial", kShotFlag, "TORIKO_TUTO_LOCKON_MODE", true, "TORIKO_TUTO_LOCKON_MODE"},
    };
    AddPlayer(Math::Vector4{0.0f, 0.0f, 2000.0f, 1.0f});
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Request(t, TkMove::STAND);
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->flags |= c.flags;
        t->blackboard.GetInt(KeysBC::Mode) = ModeId(c.mode);
        Step();
        const auto& r = History(t).back();
        EXPECT_EQ(r.flags & kShotFlag, 0u);
        EXPECT_EQ(Count(r.calls, ServiceCall::kPlaySeAtJoint, 139520), c.sound ? 1 : 0);
        EXPECT_GE(Count(r.calls, ServiceCall::kSetMoveParam, 0), 1);
        EXPECT_EQ(t->blackboard.FindInt(KeysBC::Mode), ModeId(c.modeAfter));
        t->flags &= ~kStunFlag;
    }
}

TEST_F(TorikoMoveRootTest, LeavingASideStepPlaysItsStopMotionUnlessAnAttackFollows)
{
    SetMotion(10, 0.1f, 0, 11);
    SetMotion(11, 10.0f);
    SetMotion(12, 0.25f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 2000.0f, 1.0f});
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Request(t, TkMove::MOVE_LEFT);
    ASSERT_GE(StepUntil(t, [](const StepRecord& r) { return r.motion == 11; }), 0);
    EXPECT_EQ(History(t).back().move.facingRule, 3);
    // Prowling: the stand's entry would turn the facing rule to 0.
    t->blackboard.GetInt(KeysBC::Mode) = ModeId("TORIKO_PROWL_MODE");
    Request(t, TkMove::STAND);
    Step();
    EXPECT_EQ(History(t).back().requestedMotion, 12);
    const int32_t stopEnded = StepUntil(t, [](const StepRecord& r) { return r.motion == 12 && r.motionEnded; });
    ASSERT_GE(stopEnded, 0);
    EXPECT_EQ(History(t)[static_cast<size_t>(stopEnded)].move.facingRule, 3) << "not entered while 12 plays";
    Step();
    EXPECT_EQ(History(t).back().requestedMotion, 0);
    EXPECT_EQ(History(t).back().move.facingRule, 0) << "entered once 12 ended";

    Request(t, TkMove::MOVE_LEFT);
    Steps(2);
    ASSERT_EQ(History(t).back().motion, 10);
    Request(t, TkMove::ATTACK);
    Step();
    EXPECT_EQ(History(t).back().requestedMotion, 27);
}

TEST_F(TorikoMoveRootTest, TheApproachEndsNearerThan120)
{
    for (const float distance : {120.0f, 119.9f}) {
        SCOPED_TRACE(distance);
        AddPlayer(Math::Vector4{0.0f, 0.0f, distance, 1.0f});
        Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        Request(t, TkMove::MOVE_TO_TARGET);
        Step();
        EXPECT_EQ(Finished(t), distance < 120.0f);
        EXPECT_EQ(History(t).back().move.targetPoint.z, distance);
        RemovePlayer();
    }
}

// A special-kind shot has an act of its own: the reaction plays, clears
// the flags and ends with its motion, and the tree chooses anew (it does
// not hold for its 100 s).
TEST_F(TorikoMoveRootTest, ASpecialShotIsReactedToAndThenLeft)
{
    SetMotion(101, 0.5f);
    SetMotion(102, 0.5f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 3000.0f, 1.0f});
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 30, true);
    t->flags |= kShotFlag | kMorrowFlag | kStunFlag;
    Step();
    const auto& first = History(t).back();
    EXPECT_EQ(first.act, TkMove::MORROW_REACTION);
    EXPECT_TRUE(first.requestedMotion == 101 || first.requestedMotion == 102) << first.requestedMotion;
    EXPECT_EQ(first.flags & (kMorrowFlag | kStunFlag), 0u);
    const int32_t left = StepUntil(t, [](const StepRecord& r) { return r.act != TkMove::MORROW_REACTION; }, 120);
    ASSERT_GE(left, 0) << "still reacting";
    EXPECT_LE(left, 40);
}

TEST_F(TorikoMoveRootTest, TheSquealSoundsSwitchesRowsAndEndsInCombat)
{
    SetMotion(2, 1.0f);
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    AnswerCharacterSetLoaded(31, false);
    AnswerCharacterSetLoaded(32, false);
    AnswerCharacterSetLoaded(33, false);
    AnswerCharacterSetLoaded(34, false);
    Request(t, TkMove::SQUEAL);
    Step();
    EXPECT_EQ(t->blackboard.FindInt(KeysBC::Mode), ModeId("TORIKO_SQUEAL_MODE"));
    EXPECT_EQ(Count(History(t).back().calls, ServiceCall::kSetTargetRow, 1), 1);
    const int32_t sound = StepUntil(t, [](const StepRecord& r) {
        for (const ServiceCall& call : r.calls)
            if (call.service == ServiceCall::kPlaySeAtJoint && call.a == 139527)
                return true;
        return false;
    });
    ASSERT_GE(sound, 0);
    EXPECT_NEAR(History(t)[static_cast<size_t>(sound) - 1].motionTime, 0.93333334f, 1.0f / 60.0f);
    const int32_t end = StepUntil(t, [&](const StepRecord&) { return Finished(t); });
    ASSERT_GE(end, 0);
    EXPECT_EQ(Count(History(t).back().calls, ServiceCall::kSetTargetRow, 0), 1);
    EXPECT_EQ(t->blackboard.FindInt(KeysBC::Mode), ModeId("TORIKO_COMBAT_MODE"));
}

class TorikoCallForHelpTest : public TorikoMoveRootTest {
public:
    // A squealing type-30 TORIKO and a second one (SameTypeCount 2), both
    // counted; types 31 and 33 ready, 32 and 34 not.
    void SetUp() override
    {
        TorikoMoveRootTest::SetUp();
        SetMotion(2, 0.5f);
        AnswerCharacterSetLoaded(31, true);
        AnswerCharacterSetLoaded(32, false);
        AnswerCharacterSetLoaded(33, true);
        AnswerCharacterSetLoaded(34, false);
        squealer = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        second = SpawnToriko(Math::Vector4{3000.0f, 0.0f, 0.0f, 1.0f});
        squealer->flags |= kCountedEnemyFlags;
        second->flags |= kCountedEnemyFlags;
    }
    // Squeals at (90 degrees, 300) and stops before the step that ends it.
    void SquealUntilItsEnd(Character::CharacterObject* c)
    {
        Request(c, TkMove::SQUEAL, kTorikoForever, 300.0f, 90.0f);
        ASSERT_GE(StepUntil(c, [](const StepRecord& r) { return r.motion == 2 && r.motionEnded; }), 0);
    }
    // Spawns queued in the pass, of a type or (-1) of any.
    static int32_t Queued(int32_t type) { return Character::ActCommandQueue::CountPendingSpawns(type); }

    Character::CharacterObject* squealer = nullptr;
    Character::CharacterObject* second = nullptr;
};

// The call is the queued spawn command (the fixture world has no put scene
// to carry it out).
TEST_F(TorikoCallForHelpTest, OneChanceInFourCallsAReadyTypeInCombatMode)
{
    SquealUntilItsEnd(squealer);
    ASSERT_EQ(squealer->blackboard.FindUInt(KeysBC::SameTypeCount), 2u);
    ASSERT_TRUE(testsupport::FindDraws({{0, 16383}, {0, 0}}));
    PassBehaviors(kFrameTime);
    EXPECT_EQ(Queued(-1), 1);
    const auto* call = Character::ActCommandQueue::FindPendingSpawn(31);
    ASSERT_NE(call, nullptr);
    // 90 degrees to the right of the squealer's +z facing, 300 away.
    EXPECT_NEAR(call->position.x, 300.0f, 0.01f);
    EXPECT_NEAR(call->position.z, 0.0f, 0.01f);
    EXPECT_EQ(call->yaw, Character::CharacterObject::GetYaw(squealer));
    EXPECT_EQ(call->modeValue, ModeId("TORIKO_COMBAT_MODE"));
    EXPECT_EQ(call->keepFade, 1);
    EXPECT_EQ(call->resourceInstance, squealer->GetResourceInstance());
}

TEST_F(TorikoCallForHelpTest, NoCallOnTheOtherChancesOrWithTooManyEnemies)
{
    struct Case {
        const char* name;
        uint16_t firstDraw;
        bool override_;
        int32_t extraEnemies;
    };
    const Case cases[] = {
        {"the chance missed", 16384, false, 0},
        {"fragments override", 0, true, 0},
        {"four enemies", 0, false, 2},
    };
    float x = 6000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < c.extraEnemies; ++i) {
            Character::CharacterObject* e = SpawnToriko(Math::Vector4{x, 0.0f, 0.0f, 1.0f}, 30);
            e->flags |= kCountedEnemyFlags;
            x += 3000.0f;
        }
        if (c.override_)
            squealer->flags |= kTargetRowFixedFlag;
        SquealUntilItsEnd(squealer);
        ASSERT_TRUE(testsupport::FindDraws({{c.firstDraw, c.firstDraw}, {0, 0}}));
        PassBehaviors(kFrameTime);
        EXPECT_EQ(Queued(-1), 0);
        Character::ActCommandQueue::ExecuteAll();
        squealer->flags &= ~kTargetRowFixedFlag;
    }
}

// Two squeals ending in one pass: the second sees the first one's queued
// call, so the types differ and the enemy limit counts it.
TEST_F(TorikoCallForHelpTest, TwoSquealsEndingTogetherCallDifferentTypes)
{
    Request(second, TkMove::SQUEAL, kTorikoForever, 300.0f, 90.0f);
    SquealUntilItsEnd(squealer);
    ASSERT_TRUE(testsupport::FindDraws({{0, 16383}, {0, 32767}, {0, 16383}, {0, 32767}}));
    PassBehaviors(kFrameTime);
    EXPECT_EQ(Queued(31), 1);
    EXPECT_EQ(Queued(33), 1);
}

TEST_F(TorikoCallForHelpTest, WithoutOthersOfItsTypeTheCallIsCertain)
{
    second->flags &= ~kCountedEnemyFlags;
    squealer->flags &= ~kCountedEnemyFlags;
    SquealUntilItsEnd(squealer);
    ASSERT_EQ(squealer->blackboard.FindUInt(KeysBC::SameTypeCount), 0u);
    ASSERT_TRUE(testsupport::FindDraws({{65535, 65535}, {65535, 65535}}));
    PassBehaviors(kFrameTime);
    EXPECT_EQ(Queued(33), 1);
}

// The jidou stand counts the character between 50 and 500 and posts the
// act-macro id 0, which the next decision answers as a plain stand.
TEST_F(TorikoMoveRootTest, TheJidouStandPostsIdZero)
{
    struct Case {
        float distance;
        uint32_t flagBefore;
        uint32_t flagAfter;
    };
    const Case cases[] = {{300.0f, 0u, 0x1u}, {40.0f, 0x1u, 0u}, {500.0f, 0x1u, 0x1u}, {500.0f, 0u, 0u}, {600.0f, 0x1u, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AddPlayer(Math::Vector4{0.0f, 0.0f, c.distance, 1.0f});
        Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 30, true);
        Request(t, TkMove::EV_JIDOU_STAND, 10.0f);
        t->flags = (t->flags & ~0x1u) | c.flagBefore;
        Step();
        EXPECT_EQ(t->flags & 0x1u, c.flagAfter);
        EXPECT_EQ(t->blackboard.FindInt(KeysBC::ActMacro), 0);
        const Decision d = Decide(t);
        EXPECT_EQ(d.moveState, TkMove::CMN_ENEMY_STAND);
        EXPECT_EQ(d.moveTime, kTorikoForever);
        EXPECT_EQ(d.macro, -1);
        RemovePlayer();
    }
}

TEST_F(TorikoMoveRootTest, TheRiseFromBelow)
{
    SetMotion(120, 1.0f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Request(t, TkMove::EV_FUJOU);
    Step();
    EXPECT_EQ(History(t).back().opacity, 0.0f);
    const std::vector<ServiceCall> placed = CallsOf(t, ServiceCall::kPlaceFacing);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back().point.y, -140.0f);
    EXPECT_EQ(History(t).back().move.mode, 14);
    EXPECT_EQ(History(t).back().move.speed, 35.0f);
    const int32_t shown = StepUntil(t, [](const StepRecord& r) { return r.opacity > 0.0f; });
    ASSERT_GE(shown, 0);
    EXPECT_EQ(t->blackboard.FindUInt(KeysBC::DecisionCount), 30u);
    EXPECT_FLOAT_EQ(t->fade0.fadeInLength, 0.5f);
    const int32_t stood = StepUntil(t, [](const StepRecord& r) { return r.motion == 0; });
    ASSERT_GE(stood, 0);
    EXPECT_EQ(History(t).back().move.mode, 13);
    EXPECT_EQ(t->blackboard.FindUInt(KeysBC::DecisionCount), 0u);
    const int32_t done = StepUntil(t, [&](const StepRecord&) { return Finished(t); });
    ASSERT_GE(done, 0);
    EXPECT_EQ(done - stood, 30) << "30 decisions after the stand began";
    EXPECT_NE(t->flags & 0x10000u, 0u);
}

TEST_F(TorikoMoveRootTest, TheWallHandBattlePlaysItsThreeMotions)
{
    for (int32_t m : {117, 118, 119})
        SetMotion(m, 0.2f);
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    t->blackboard.GetInt(KeysBC::Mode) = ModeId("TORIKO_PROWL_MODE");
    Request(t, TkMove::EV_WALL_HAND_BATTLE);
    std::vector<int32_t> played;
    const int32_t done = StepUntil(t, [&](const StepRecord& r) {
        if (r.requestedMotion >= 0)
            played.push_back(r.requestedMotion);
        return Finished(t);
    });
    ASSERT_GE(done, 0);
    EXPECT_EQ(played, (std::vector<int32_t>{117, 118, 119, 0}));
    EXPECT_EQ(t->blackboard.FindInt(KeysBC::Mode), ModeId("TORIKO_COMBAT_MODE"));
    EXPECT_EQ(History(t).back().move.mode, 14);
}

TEST_F(TorikoMoveRootTest, TheEventWarpEndsWhenTheFadeIsComplete)
{
    AddPlayer(Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    t->fade0.StartFadeOut(0.0f, 0.0f);
    Request(t, TkMove::EVENT_CMN_WARP_APPEAR, 100.0f, 350.0f, 0.0f);
    std::vector<bool> finished;
    for (int32_t i = 0; i < 40; ++i) {
        Step();
        finished.push_back(Finished(t));
    }
    int32_t opaque = -1;
    for (size_t i = 0; i < History(t).size() && opaque < 0; ++i)
        if (History(t)[i].opacity == 1.0f)
            opaque = static_cast<int32_t>(i);
    ASSERT_EQ(opaque, 23) << "24 updates of the 0.4 s fade";
    EXPECT_FALSE(finished[static_cast<size_t>(opaque)]);
    EXPECT_TRUE(finished[static_cast<size_t>(opaque) + 1]);
}

// Without a player nothing crashes and only the two states that place
// without a target place the character.
TEST_F(TorikoMoveRootTest, EveryStateRunsWithoutAPlayer)
{
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    for (int32_t state = -1; state < CharacterAct::TORIKO_ComBehavior::kTorikoStateCount; ++state) {
        SCOPED_TRACE(state);
        const size_t before = Calls(t).size();
        Request(t, state, 1.0f, 300.0f, 10.0f);
        Steps(60);
        const bool mayPlace = state == TkMove::EV_WARP_WATER_GRAPPLE || state == TkMove::CMN_SNEAK_WANDERING_WALK;
        int32_t placements = 0;
        for (size_t i = before; i < Calls(t).size(); ++i)
            if (Calls(t)[i].service == ServiceCall::kPlaceFacing || Calls(t)[i].service == ServiceCall::kSetPosition)
                ++placements;
        if (!mayPlace) {
            EXPECT_EQ(placements, 0);
        }
    }
}

// Missed ground searches and probes place nothing: the character keeps its
// position (never the no-ground height) and the rise keeps its target point.
class TorikoGroundMissTest : public testsupport::TorikoMoveRig {
protected:
    TorikoGroundMissTest() { floorHalfExtent = kTorikoFloorHalfExtent; }
    static constexpr float kTorikoFloorHalfExtent = 500.0f;
    // Off the bounded floor: every probe here misses.
    static constexpr float kOffFloor = 600.0f;
    bool EverAtNoGround(Character::CharacterObject* c)
    {
        for (const StepRecord& r : History(c))
            if (Character::IsNoGroundHeight(r.position.y))
                return true;
        return false;
    }
};

TEST_F(TorikoGroundMissTest, AMissedWanderingSearchLeavesTheCharacterAtHome)
{
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    AnswerGroundPoint(t, Math::Vector4{0.0f, Character::kNoGroundHeight, 0.0f, 1.0f});
    Request(t, TkMove::CMN_SNEAK_WANDERING_WALK);
    Steps(120);
    ASSERT_FALSE(CallsOf(t, ServiceCall::kFindGroundPointInPlayerSight).empty());
    EXPECT_FALSE(EverAtNoGround(t));
}

TEST_F(TorikoGroundMissTest, NoGroundBelowKeepsTheScriptedGrappleAndTheRiseInPlace)
{
    SetMotion(120, 1.0f);
    AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    Character::CharacterObject* grapple = SpawnToriko(Math::Vector4{kOffFloor, 50.0f, 0.0f, 1.0f});
    Character::CharacterObject* rise = SpawnToriko(Math::Vector4{-kOffFloor, 50.0f, 0.0f, 1.0f});
    Request(grapple, TkMove::EV_WARP_WATER_GRAPPLE);
    Request(rise, TkMove::EV_FUJOU);
    Steps(3);
    EXPECT_FALSE(EverAtNoGround(grapple));
    EXPECT_FALSE(EverAtNoGround(rise));
    EXPECT_FALSE(Character::IsNoGroundHeight(History(rise).back().move.targetPoint.y));
}

// The grapple warp's point is found but the ground probe below it misses.
TEST_F(TorikoGroundMissTest, AMissedProbeBelowTheGrappleWarpPointPlacesNothing)
{
    Character::CharacterObject* player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    AnswerGroundPoint(player, Math::Vector4{kOffFloor, 0.0f, 0.0f, 1.0f});
    Character::CharacterObject* t = SpawnToriko(Math::Vector4{0.0f, 0.0f, -300.0f, 1.0f});
    Request(t, TkMove::WATER_GRAPPLE_WARP, kTorikoForever, 300.0f, 0.0f);
    Steps(40);  // past the 0.4 s vanish
    EXPECT_TRUE(t->blackboard.FindBool(KeysBC::WarpPlaced));
    EXPECT_TRUE(CallsOf(t, ServiceCall::kPlaceFacing).empty());
    EXPECT_NEAR(History(t).back().position.z, -300.0f, 0.01f);
}

}  // namespace
