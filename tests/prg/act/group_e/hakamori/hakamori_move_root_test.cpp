// HAKAMORI's move controller in the 60 Hz fake world: each Step runs the
// behaviour pass (a scripted decision where a test asks for one, the real
// tree otherwise) and then the character update.
#include "act/group_e/hakamori/hakamori_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "support/act/fake_character_world.h"
#include "support/act/ghost_move_root_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace Haka = CharacterAct::HAKAMORI_ComBehavior;
namespace HakaAct = CharacterAct::HAKAMORI_ComBehavior::HakamoriAct;
using testsupport::ServiceCall;

constexpr uint32_t kHakaShownFlag = 0x10000;
constexpr uint32_t kHakaSlidingFlag = 0x4000;
constexpr int32_t kHakaStaff = 20;
constexpr float kHakaHeldTime = 30.0f;

class HakamoriMoveRootTest : public testsupport::FakeCharacterWorld {
protected:
    HakamoriMoveRootTest() { floorHalfExtent = 5000.0f; }
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        haka = Spawn(Haka::kHakamoriType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        ASSERT_NE(haka, nullptr);
    }

    const StepRecord& StepInto(Character::CharacterObject* c, int32_t act, float time = kHakaHeldTime)
    {
        Request r;
        r.moveState = act;
        r.moveTime = time;
        RequestState(c, r);
        Step();
        return History(c).back();
    }
    const StepRecord& StepInto(int32_t act, float time = kHakaHeldTime) { return StepInto(haka, act, time); }
    const StepRecord& Last() { return History(haka).back(); }
    Act::Blackboard& bb() { return haka->blackboard; }
    const StepRecord& StepAt(float t)
    {
        SetMotionTime(haka, t);
        Step();
        return Last();
    }
    static int32_t CountOf(const std::vector<ServiceCall>& calls, ServiceCall::Service s)
    {
        int32_t n = 0;
        for (const ServiceCall& c : calls)
            n += c.service == s ? 1 : 0;
        return n;
    }
    int32_t Fireballs() { return CountOf(Calls(haka), ServiceCall::kLaunchProjectileAtPlayer); }
    // A planted staff waiting (move mode 10, "HAKAMORI_STAFF_WAIT_MODE").
    void AddWaitingStaff(float x)
    {
        Character::CharacterObject* s = SpawnRootless(Haka::kHakamoriStaffType, Math::Vector4{x, 0.0f, 900.0f, 1.0f});
        ASSERT_NE(s, nullptr);
        s->blackboard.GetInt(KeysE::kMode) = ModeId("HAKAMORI_STAFF_WAIT_MODE");
    }

    Character::CharacterObject* haka = nullptr;
};

TEST_F(HakamoriMoveRootTest, TheFireSetPlantsOneStaffAtFrame130)
{
    struct Row {
        const char* name;
        int32_t waiting;
        bool staffShown;
        int32_t planted;
    };
    const Row rows[] = {{"six waiting", 6, true, 1}, {"seven waiting", 7, false, 0}, {"staff hidden", 0, false, 0}};
    SetMotion(18, 5.0f);
    int32_t staffs = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (; staffs < row.waiting; ++staffs)
            AddWaitingStaff(100.0f * static_cast<float>(staffs));
        if (row.waiting == 7 || row.staffShown) {
            Character::FadeEquipmentObject(haka, kHakaStaff, true, 0.0f);
        } else {
            Character::FadeEquipmentObject(haka, kHakaStaff, false, 0.0f);
        }
        StepInto(HakaAct::STAND);
        StepInto(HakaAct::FIRE_SET);
        Step();
        ASSERT_EQ(Last().motion, 18);
        StepAt(2.15f);
        const size_t before = SpawnsByStep().size();
        Step();
        ASSERT_EQ(SpawnsByStep().size(), before + 1);
        const QueuedSpawns& q = SpawnsByStep().back();
        EXPECT_EQ(q.count, row.planted);
        if (row.planted == 0)
            continue;
        EXPECT_EQ(q.first.type, Haka::kHakamoriStaffType);
        EXPECT_EQ(q.first.modeValue, ModeId("HAKAMORI_STAFF_WAIT_MODE"));
        EXPECT_NE(q.first.keepFade, 0) << "created shown";
        EXPECT_FLOAT_EQ(q.first.yaw, Character::CharacterObject::GetYaw(haka));
        const float own = haka->GetWorldMatrix().r[3].y;
        EXPECT_GE(q.first.position.y, own - 30.0f);
        EXPECT_LT(q.first.position.y, own + 1e-4f);
        EXPECT_FALSE(Character::IsEquipmentVisible(haka, kHakaStaff)) << "hidden at once";
        bool row2 = false;
        for (const ServiceCall& c : Last().calls)
            row2 = row2 || (c.service == ServiceCall::kSetTargetRow && c.a == 2);
        EXPECT_TRUE(row2);
    }
}

TEST_F(HakamoriMoveRootTest, TheShotsVariantDecidesHowManyFireballsLeaveAtEachFrame)
{
    struct Row {
        int32_t variant;
        bool stopped;
        int32_t at106, at180;
    };
    const Row rows[] = {{0, false, 1, 1}, {1, false, 1, 2}, {2, false, 2, 1}, {0, true, 0, 0}};
    SetMotion(14, 5.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        SetTimeControl(haka, 0.0f, row.stopped ? 10.0f : 0.0f);
        StepInto(HakaAct::STAND);
        StepInto(HakaAct::SHOOT);
        bb().GetInt(KeysE::kShotVariant) = row.variant;
        Step();
        ASSERT_EQ(Last().motion, 14);
        int32_t before = Fireballs();
        StepAt(1.755f);
        Step();
        EXPECT_EQ(Fireballs() - before, row.at106);
        before = Fireballs();
        StepAt(2.99f);
        Step();
        EXPECT_EQ(Fireballs() - before, row.at180);
        SetTimeControl(haka, 0.0f, 0.0f);
    }
    for (const ServiceCall& c : CallsOf(haka, ServiceCall::kLaunchProjectileAtPlayer)) {
        EXPECT_EQ(c.a, 21);
        EXPECT_EQ(c.b, 11);
    }
}

TEST_F(HakamoriMoveRootTest, TheSlideFlagHoldsWithinItsDoubleSpan)
{
    SetMotion(0, 5.0f);
    StepInto(HakaAct::MOVE_SLIDE_LEFT);
    Step();
    struct Row {
        float t;
        bool sliding;
    };
    for (const Row& row : {Row{0.66666668653488159f, false}, Row{0.6666667f + 1e-6f, true}, Row{3.0f, true},
                           Row{3.0000002384185791f, false}}) {
        SCOPED_TRACE(row.t);
        haka->flags &= ~kHakaSlidingFlag;
        SetMotionTime(haka, row.t);
        Decide(haka);
        HostOf(haka)->Move(&haka->blackboard, haka);
        EXPECT_EQ((haka->flags & kHakaSlidingFlag) != 0, row.sliding);
    }
}

TEST_F(HakamoriMoveRootTest, TheApproachCountVanishesTheWalkerNearTheTarget)
{
    StepInto(HakaAct::MOVE_TO_TARGET);
    Step();
    ASSERT_EQ(Last().motion, 1);
    bb().GetInt(KeysE::kKindState) = 59;
    bb().GetFloat(KeysE::kActTimer) = 10.0f;
    // Near the target (the sensor pass measures it).
    Place(haka, Math::Vector4{0.0f, 0.0f, 150.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
    Step();
    EXPECT_EQ(bb().FindInt(KeysE::kKindState), -1000);
    EXPECT_EQ(Last().flags & kHakaShownFlag, 0u);
    EXPECT_GT(haka->fade0.fadeOutRemaining, 0.0f);
    bool sound = false;
    for (const ServiceCall& c : Last().calls) {
        sound = sound || (c.service == ServiceCall::kPlaySeAtJoint && c.a == 25634);
        EXPECT_NE(c.service, ServiceCall::kSetMoveParam) << "no post-effect";
    }
    EXPECT_TRUE(sound);
    EXPECT_GT(bb().FindFloat(KeysE::kActTimer), 14.0f);
}

// The rate is written after the walk's restart was asked for: the start
// keeps it.
TEST_F(HakamoriMoveRootTest, TheWalkInWithTheCompanionPlaysAtItsOwnRateFromItsStart)
{
    const StepRecord& r = StepInto(HakaAct::WALK_IN_WITH_BUDDY);
    EXPECT_EQ(r.requestedMotion, 1);
    EXPECT_EQ(r.motion, 1);
    EXPECT_EQ(r.playbackSpeed, 1.5f);
}

TEST_F(HakamoriMoveRootTest, ACallerGetsReadyWithAtMost45SecondsLeft)
{
    for (const float left : {45.01f, 45.0f}) {
        SCOPED_TRACE(left);
        StepInto(HakaAct::DASH_ATTACK_CALL, 50.0f);
        Step();
        // The move step alone, with the call's time left as given.
        bb().GetUInt(KeysE::kSameTypeCount) = 1;
        bb().GetInt(KeysE::kMode) = ModeId("HAKAMORI_DASH_ATTACK_CALL_MODE");
        bb().GetFloat(KeysE::kActTimer) = left;
        bb().GetBool(KeysE::kActChanged) = false;
        HostOf(haka)->Move(&haka->blackboard, haka);
        const bool ready = bb().FindInt(KeysE::kMode) == ModeId("HAKAMORI_DASH_ATTACK_READY_MODE");
        EXPECT_EQ(ready, left <= 45.0f);
        EXPECT_EQ(bb().FindBool(KeysE::kActTimerExpire), ready) << "the group of one is complete once ready";
        bb().GetBool(KeysE::kActTimerExpire) = false;
    }
}

TEST_F(HakamoriMoveRootTest, AWaitingMemberAtTheSamePlaceLeavesTheRevivingOneWhereItIs)
{
    Character::CharacterObject* fallen = SpawnRootless(Haka::kHakamoriType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f});
    ASSERT_NE(fallen, nullptr);
    fallen->blackboard.GetInt(KeysE::kMode) = ModeId("HAKAMORI_WAIT_MODE");
    StepInto(HakaAct::REVIVE_MEMBER_WARP);
    for (int32_t i = 0; i < 40 && Last().opacity > 0.0f; ++i)
        Step();
    const StepRecord& next = StepInto(HakaAct::REVIVE_MEMBER, 100.0f);
    EXPECT_NE(next.flags & kHakaShownFlag, 0u) << "it still appears";
    EXPECT_FALSE(std::isnan(next.position.x));
    EXPECT_EQ(next.position.x, 0.0f);
    EXPECT_EQ(next.position.z, 600.0f);
}

// A large hit in the step its reaction's motion ended plays the reaction
// again: the end read then is the reaction before's.
TEST_F(HakamoriMoveRootTest, AHitAsTheReactionEndsPlaysItAgain)
{
    constexpr uint32_t kLargeHitFlag = 0x40;
    constexpr float kShortReaction = 0.1f;
    struct Case {
        int32_t act;
        int32_t bare;
        int32_t held;
    };
    for (const Case c : {Case{HakaAct::DAMAGE_REACTION_L, 37, 25}, Case{HakaAct::DAMAGE_REACTION_L2, 38, 26}}) {
        SCOPED_TRACE(c.act);
        SetMotion(c.bare, kShortReaction);
        SetMotion(c.held, kShortReaction);
        const auto reacts = [&](const StepRecord& r) { return r.motion == c.bare || r.motion == c.held; };
        StepInto(HakaAct::STAND);
        haka->flags |= kLargeHitFlag;
        StepInto(c.act);
        int32_t i = 0;
        for (; i < 30 && !(reacts(Last()) && Last().motionEnded); ++i)
            Step();
        ASSERT_LT(i, 30) << "the reaction never ended";
        haka->flags |= kLargeHitFlag;
        Step();
        EXPECT_TRUE(reacts(Last())) << Last().motion;
        EXPECT_FALSE(Last().motionEnded);
    }
}

TEST_F(HakamoriMoveRootTest, EveryActRunsWithoutATarget)
{
    RemovePlayer();
    for (int32_t act = 0; act < Haka::kHakamoriActCount; ++act) {
        Character::CharacterObject* g = Spawn(Haka::kHakamoriType, Math::Vector4{100.0f * act, 0.0f, 300.0f, 1.0f});
        ASSERT_NE(g, nullptr);
        Request r;
        r.moveState = act;
        r.moveTime = kHakaHeldTime;
        RequestState(g, r);
    }
    Steps(200);
}

// The sneak acts HAKAMORI shares with its group, stepped frame by frame.
class HakamoriSneakMoveTest : public testsupport::GhostMoveRootRig<CharacterAct::HAKAMORI_MoveBehavior::Root> {};

TEST_F(HakamoriSneakMoveTest, TheWanderingLookDrawsASideOnEntryAndAgainOnlyAfterALook)
{
    constexpr int32_t kLookLeft = 7;
    constexpr int32_t kLookRight = 8;
    // Draws of two: 65535 gives 1 (left), 0 gives 0 (right).
    constexpr uint16_t kDrawOne = 65535;
    constexpr uint16_t kDrawZero = 0;
    MakeShownGhostScene(Haka::kHakamoriType, true, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f});
    testsupport::ScriptNextRandomValue(kDrawOne);
    Enter(HakaAct::CMN_SNEAK_WANDERING_LOOK, HakaAct::STAND);
    EXPECT_EQ(Pending(), kLookLeft);
    EXPECT_EQ(ms().facingRule, 0);
    StartPending();
    testsupport::ScriptNextRandomValue(kDrawZero);
    Continue();
    EXPECT_EQ(Pending(), kLookLeft) << "no draw while the look plays";
    EndMotion();
    Continue();
    EXPECT_EQ(Pending(), kLookRight);
}

}  // namespace
