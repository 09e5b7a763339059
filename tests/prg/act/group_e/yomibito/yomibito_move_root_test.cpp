// YOMIBITO's move controller in the 60 Hz fake world: each Step runs the
// behaviour pass (a scripted decision where a test asks for one, the real
// tree otherwise) and then the character update, so fades and motions
// advance between the controller's steps.
#include "act/group_e/yomibito/yomibito_move_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_names.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "item/equipment/character_equipment.h"
#include "item/item_object.h"
#include "support/act/fake_character_world.h"
#include "support/character/motion_table_pack.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace Yomi = CharacterAct::YOMIBITO_ComBehavior;
namespace YomiAct = CharacterAct::YOMIBITO_ComBehavior::YomibitoAct;
using testsupport::ServiceCall;

constexpr uint32_t kYomiShownFlag = 0x10000;
constexpr uint32_t kYomiLargeHitFlag = 0x40;
constexpr int32_t kYomiMask = 26;
constexpr int32_t kYomiBox = 27;
// A long limit: the status hold keeps a scripted act while it runs.
constexpr float kYomiHeldTime = 30.0f;
constexpr float kYomiDegreesToRadians = 0.017453292f;

class YomibitoMoveRootTest : public testsupport::FakeCharacterWorld {
protected:
    YomibitoMoveRootTest() { floorHalfExtent = 5000.0f; }
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
        yomi = Spawn(Yomi::kYomibitoType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        ASSERT_NE(yomi, nullptr);
    }

    const StepRecord& StepInto(int32_t act, float time = kYomiHeldTime, float distance = 0.0f, float angle = 0.0f)
    {
        Request r;
        r.moveState = act;
        r.moveTime = time;
        r.distance = distance;
        r.angle = angle;
        RequestState(yomi, r);
        Step();
        return History(yomi).back();
    }
    const StepRecord& Last() { return History(yomi).back(); }
    Act::Blackboard& bb() { return yomi->blackboard; }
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
    const Item::CharacterEquipment* Prop(int32_t item)
    {
        return Item::GetTypedWork<Item::CharacterEquipment>(Character::FindEquipmentObject(yomi, item));
    }
    // Runs the motion clock to `t` and steps once: the controller sees t.
    const StepRecord& StepAt(float t)
    {
        SetMotionTime(yomi, t);
        Step();
        return Last();
    }

    Character::CharacterObject* yomi = nullptr;
};

TEST_F(YomibitoMoveRootTest, InitWearsTheMaskAndCarriesTheBoxOnEveryStep)
{
    const Item::CharacterEquipment* mask = Prop(kYomiMask);
    const Item::CharacterEquipment* box = Prop(kYomiBox);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(mask->GetJoint(), 12);
    EXPECT_EQ(mask->GetLocal().r[3].x, 0.0f);
    EXPECT_EQ(mask->GetLocal().r[3].y, 2.0f);
    EXPECT_EQ(mask->GetLocal().r[3].z, 1.1f);
    EXPECT_EQ(box->GetJoint(), 10);
    EXPECT_EQ(box->GetLocal().r[3].y, -13.5f);
    EXPECT_EQ(box->GetLocal().r[3].z, -44.099998f);
    EXPECT_EQ(yomi->damageReduction, 70);
    yomi->damageReduction = 0;
    const StepRecord& r = StepInto(YomiAct::INIT);
    EXPECT_EQ(yomi->damageReduction, 70) << "every step";
    std::vector<std::string> hidden;
    for (const ServiceCall& c : r.calls)
        if (c.service == ServiceCall::kSetPartVisible && c.a == 0)
            hidden.push_back(c.text);
    EXPECT_EQ(hidden, (std::vector<std::string>{"G_BOX_A_P_Box", "G_BOX_A_P_Mask"}));
}

TEST_F(YomibitoMoveRootTest, TheMaskIsKnockedOffAndPutOnAgain)
{
    StepInto(YomiAct::STAND);
    yomi->flags |= kYomiLargeHitFlag;
    const StepRecord& off = StepInto(YomiAct::DAMAGE_REACTION_MASKOFF);
    EXPECT_TRUE(Has(off, ServiceCall::kPlaySeAtJoint, 65287));
    EXPECT_EQ(yomi->damageReduction, 0);
    EXPECT_EQ(yomi->flags & kYomiLargeHitFlag, 0u);
    ASSERT_NE(Prop(kYomiMask), nullptr);
    EXPECT_EQ(Prop(kYomiMask)->GetJoint(), -1) << "unequipped";
    EXPECT_EQ(bb().FindInt(KeysE::kMode), ModeId("YOMIBITO_FACE_MODE"));
    EXPECT_TRUE(Has(off, ServiceCall::kSetTargetRow, 3)) << "the box is shown";

    SetMotion(1, 5.0f);
    StepInto(YomiAct::EQUIP_MASK);
    Step();
    ASSERT_EQ(Last().motion, 1);
    bb().GetInt(KeysE::kWaitUrge) = 12;
    // Frame 210 is 3.5000002 s: this update crosses it, the next step sees it.
    StepAt(3.49f);
    EXPECT_EQ(yomi->damageReduction, 0) << "before frame 210";
    Step();
    const StepRecord& on = Last();
    EXPECT_EQ(yomi->damageReduction, 70);
    EXPECT_EQ(bb().FindInt(KeysE::kMode), ModeId("YOMIBITO_MASK_MODE"));
    EXPECT_EQ(bb().FindInt(KeysE::kWaitUrge), 0);
    EXPECT_EQ(Prop(kYomiMask)->GetJoint(), 12);
    EXPECT_TRUE(Has(on, ServiceCall::kSetTargetRow, 0));

    // With the box broken the row is 1.
    yomi->flags |= kYomiLargeHitFlag;
    StepInto(YomiAct::DAMAGE_REACTION_BREAK_BOX);
    EXPECT_FALSE(Character::IsEquipmentVisible(yomi, kYomiBox));
    StepInto(YomiAct::EQUIP_MASK);
    Step();
    StepAt(3.49f);
    Step();
    EXPECT_TRUE(Has(Last(), ServiceCall::kSetTargetRow, 1));
}

TEST_F(YomibitoMoveRootTest, WithoutTheBoxTheOrdinaryMotionsRunFaster)
{
    struct Row {
        bool boxShown;
        int32_t motion;
        float rate;
    };
    const Row rows[] = {{false, 2, 1.3f}, {false, 20, 1.0f}, {false, 29, 1.3f}, {false, 66, 1.3f}, {true, 2, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.motion);
        Character::FadeEquipmentObject(yomi, kYomiBox, row.boxShown, 0.0f);
        // The walk plays on: its act changes no motion after its start.
        StepInto(YomiAct::JIDOU_M14A_KOYAS_DOUKUTSU_WALK);
        testsupport::MotionTablePack::Play(yomi, row.motion);
        Step();
        EXPECT_FLOAT_EQ(Last().playbackSpeed, row.rate);
    }
}

TEST_F(YomibitoMoveRootTest, TheSecondBlowAndTheDeathFadesStartAtTheirDoubleThresholds)
{
    SetMotion(13, 5.0f);
    StepInto(YomiAct::DOUBLE_ATTACK);
    Step();
    ASSERT_EQ(Last().motion, 13);
    EXPECT_NE(StepAt(2.6333334445953369f).requestedMotion, 14);
    EXPECT_EQ(StepAt(2.633333683013916f).requestedMotion, 14);

    struct Row {
        int32_t act;
        int32_t look;
        float before;
        float from;
    };
    const Row rows[] = {{YomiAct::DEAD_REACTION, 63, 2.8666667938232422f, 2.8666670322418213f},
                        {YomiAct::DEAD_REACTION2, 64, 7.3000001907348633f, 7.3000006675720215f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.look);
        Character::CharacterObject* g = Spawn(Yomi::kYomibitoType, Math::Vector4{300.0f, 0.0f, 600.0f, 1.0f});
        ASSERT_NE(g, nullptr);
        SetMotion(row.look, 10.0f);
        Request r;
        r.moveState = row.act;
        r.moveTime = kYomiHeldTime;
        RequestState(g, r);
        Step();
        Step();
        ASSERT_EQ(History(g).back().motion, row.look);
        SetMotionTime(g, row.before);
        Step();
        EXPECT_FALSE(g->fade0.fadeOutRemaining > 0.0f) << "no fade before the threshold";
        SetMotionTime(g, row.from);
        Step();
        EXPECT_TRUE(g->fade0.fadeOutRemaining > 0.0f);
    }
}

TEST_F(YomibitoMoveRootTest, TheFloatingEventLandsAt448Seconds)
{
    SetMotion(2, 500.0f);
    StepInto(YomiAct::EV_FUJOU_COMBAT, Act::kNoTimeLimit);
    Step();
    ASSERT_EQ(Last().motion, 2);
    EXPECT_EQ(Last().move.mode, 14);
    StepAt(447.99f);
    Step();
    EXPECT_EQ(Last().move.mode, 13);

    SetMotion(2, 10.0f);
    Character::CharacterObject* g = Spawn(Yomi::kYomibitoType, Math::Vector4{300.0f, 0.0f, 600.0f, 1.0f});
    ASSERT_NE(g, nullptr);
    Request r;
    r.moveState = YomiAct::EV_FUJOU_COMBAT;
    r.moveTime = Act::kNoTimeLimit;
    RequestState(g, r);
    Step();
    bool done = false;
    for (int32_t i = 0; i < 700 && !done; ++i) {
        Step();
        done = g->blackboard.FindBool(KeysE::kActTimerExpire);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(History(g).back().move.mode, 14);
}

TEST_F(YomibitoMoveRootTest, LeavingAWarpPlacesAtTheTargetsLocalPointWithoutAProbe)
{
    for (const int32_t act : {YomiAct::WARP_RANDOM, YomiAct::WARP_RANDOM_GET_MASK, YomiAct::MOVE_WARP,
                              YomiAct::DOWN_MOVE_WARP, YomiAct::STAND_GRAPPLE_WARP}) {
        SCOPED_TRACE(act);
        const StepRecord& first = StepInto(act, kYomiHeldTime, 500.0f, 30.0f);
        EXPECT_EQ(first.flags & kYomiShownFlag, 0u);
        EXPECT_TRUE(Has(first, ServiceCall::kPlaySeAtJoint, 25634));
        for (int32_t i = 0; i < 40 && Last().opacity > 0.0f; ++i)
            Step();
        ASSERT_EQ(Last().opacity, 0.0f);
        const size_t asked = CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight).size();
        // The next act's decision keeps the warp's parameters.
        const StepRecord& next = StepInto(YomiAct::STAND, kYomiHeldTime, 500.0f, 30.0f);
        EXPECT_EQ(CallsOf(playerCharacter, ServiceCall::kFindGroundPointInPlayerSight).size(), asked);
        const Math::Vector4 expected =
            Character::CharacterObject::TransformLocalPoint(playerCharacter, 30.0f * kYomiDegreesToRadians, 500.0f);
        EXPECT_NEAR(next.position.x, expected.x, 1e-3f);
        EXPECT_NEAR(next.position.z, expected.z, 1e-3f);
        EXPECT_NE(next.flags & kYomiShownFlag, 0u);
        EXPECT_TRUE(Has(next, ServiceCall::kSetMoveParam, 0));
        Steps(30);
    }
}

// A walk entered just as a turn's motion ended keeps the move point's
// facing its set-up gives: the end read on entry is the turn's.
TEST_F(YomibitoMoveRootTest, AWalkAfterAnEndedMotionFacesItsMovePoint)
{
    constexpr int32_t kFaceMovePointRule = 1;
    constexpr int32_t kTurnLeftMotion = 11;
    SetMotion(kTurnLeftMotion, 0.1f);
    for (const int32_t act : {YomiAct::MOVE_TO_TARGET, YomiAct::FAST_TO_TARGET, YomiAct::MOVE_BACK}) {
        SCOPED_TRACE(act);
        StepInto(YomiAct::STAND);
        Steps(60);  // a walk before closes first
        StepInto(YomiAct::TURN_LEFT);
        int32_t i = 0;
        for (; i < 30 && !(Last().motion == kTurnLeftMotion && Last().motionEnded); ++i)
            Step();
        ASSERT_LT(i, 30) << "the turn never ended";
        EXPECT_EQ(StepInto(act).move.facingRule, kFaceMovePointRule);
    }
}

TEST_F(YomibitoMoveRootTest, EveryActRunsWithoutATarget)
{
    RemovePlayer();
    for (int32_t act = 0; act < Yomi::kYomibitoActCount; ++act) {
        Character::CharacterObject* g = Spawn(Yomi::kYomibitoType, Math::Vector4{100.0f * act, 0.0f, 300.0f, 1.0f});
        ASSERT_NE(g, nullptr);
        Request r;
        r.moveState = act;
        r.moveTime = kYomiHeldTime;
        RequestState(g, r);
    }
    Steps(200);
}

}  // namespace
