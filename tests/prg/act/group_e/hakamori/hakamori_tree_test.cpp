// HAKAMORI's decisions: Decide on an installed behaviour with the keys set
// directly (the act in force, no time left, kHitPoints 100, the target at
// d, the companion far away), other members' modes written as the global
// ids their blackboards hold between passes, the draws scripted.
#include "act/group_e/hakamori/hakamori_nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "item/item_object.h"
#include "support/act/fake_character_world.h"
#include "support/act/tree_shape.h"
#include "support/item/item_manager_scope.h"
#include "support/recording_allocator.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace Haka = CharacterAct::HAKAMORI_ComBehavior;
namespace HakaAct = CharacterAct::HAKAMORI_ComBehavior::HakamoriAct;
using testsupport::DrawRange;
using Bb = Act::Blackboard;

std::string HakaNodeName(const char* node) { return std::string("CharacterAct::HAKAMORI_ComBehavior::") + node; }

class HakamoriTreeTest : public testsupport::FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        haka = Spawn(Haka::kHakamoriType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(haka, nullptr);
        ASSERT_NE(HostOf(haka), nullptr);
    }
    void TearDown() override
    {
        items.reset();
        EXPECT_EQ(itemAllocator.LiveCount(), 0) << "the manager destroyed every item";
        FakeCharacterWorld::TearDown();
    }

    // An item of `kind` in the item manager, filed under the HAKAMORI.
    void AddItem(int32_t kind)
    {
        if (!items)
            items = std::make_unique<testsupport::ItemManagerScope>();
        ASSERT_NE(testsupport::MakeItem<Item::ItemWork>(&itemAllocator, kind, ++itemIds, haka, Item::kDefaultWorkTag),
                  nullptr);
    }

    // The global id of combat mode m.
    int32_t Mode(int32_t m) const { return HostOf(haka)->decideModes.GetId(static_cast<uint64_t>(m)); }

    Decision DecideFrom(int32_t act, const std::function<void(Bb&)>& change, const std::vector<DrawRange>& draws = {},
                        float d = 2000.0f)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 3);
        return Decide(haka, [&](Bb& bb) {
            bb.GetInt(Act::Keys::CurrentAct) = act;
            bb.GetFloat(KeysE::kActTimer) = 0.0f;
            bb.GetInt(KeysE::kHitPoints) = 100;
            bb.GetFloat(KeysE::kTargetDistance) = d;
            bb.GetFloat(KeysE::kTargetFlatDistance) = d;
            bb.GetFloat(KeysE::kPlayerDistance) = d;
            bb.GetFloat(KeysE::kBuddyDistance) = 10000.0f;
            bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::COMBAT);
            bb.GetUInt(KeysE::kSameTypeCount) = 1;
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }
    int32_t Int(const Act::BlackboardKey<int32_t>& key) const { return haka->blackboard.FindInt(key); }
    // Another member in combat mode m (and its act timer running).
    Character::CharacterObject* Member(float x, int32_t m)
    {
        Character::CharacterObject* c = Spawn(Haka::kHakamoriType, Math::Vector4{x, 0.0f, 0.0f, 1.0f});
        EXPECT_NE(c, nullptr);
        if (c != nullptr)
            c->blackboard.GetInt(KeysE::kMode) = Mode(m);
        return c;
    }
    const Act::CompositeBehaviorNode* Combat() const
    {
        const auto* root = static_cast<const Act::CompositeBehaviorNode*>(HostOf(haka)->comRoot);
        return dynamic_cast<const Act::CompositeBehaviorNode*>(root->GetChild(25));
    }
    static std::vector<int32_t> Weights(const Act::BehaviorNode* node)
    {
        const auto* c = dynamic_cast<const Act::CompositeBehaviorNode*>(node);
        std::vector<int32_t> w;
        for (int32_t i = 0; c != nullptr && i < c->GetChildCount(); ++i)
            w.push_back(c->GetChild(i)->GetPriority());
        return w;
    }

    Character::CharacterObject* haka = nullptr;
    std::vector<uint16_t> peeked;
    testsupport::RecordingAllocator itemAllocator;
    std::unique_ptr<testsupport::ItemManagerScope> items;  // made by the first AddItem
    int16_t itemIds = 0;
};

TEST_F(HakamoriTreeTest, TheTreeHasItsShape)
{
    using namespace Haka;
    EXPECT_TRUE((testsupport::HasShape<Root, EVENT, CHECK_STATUS, KINDAN_DEAD, CDATK_STATE_CHECK, DEAD_REACTION,
                                       STAFF_WARP_TRANSITION, STAFF_WARP, REVIVE_WAIT_LOOP, REVIVE_WAIT,
                                       MORROW_REACTION, DAMAGE_REACTION_L, DAMAGE_REACTION_S,
                                       DAMAGE_REACTION_TRANSITION, DASH_ATTACK_CALL_WAIT, DASH_ATTACK_CALL_TRANSITION,
                                       FIRE_SET_CALL_WAIT, FIRE_SET_CALL_TRANSITION, KNOCK_GROUND_TRANSITION,
                                       WARP_TRANSITION, MOVE_SLIDE_TRANSITION, REVIVE_MEMBER_WARP_TRANSITION,
                                       OVERLAP_CHECK, REVIVE_MEMBER_WARP, SAFE_WARP, BUDDY_GRAPPLE, COMBAT_MODE,
                                       STAND>(HostOf(haka)->comRoot)));
    const auto* combat = Combat();
    EXPECT_TRUE((testsupport::HasShape<COMBAT_MODE, TURN_ACTION, MOVE_BACK, DASH_ATTACK_CALL, FIRE_SET_CALL,
                                       LONG_RANGE_ACTION, MIDDLE_RANGE_ACTION, DOWN_ATTACK, SHORT_RANGE_ACTION,
                                       MOVE_TO_TARGET>(combat)));
    EXPECT_EQ(Weights(combat->GetChild(4)), (std::vector<int32_t>{25, 15, 20, 20, 20}));
    const auto* root = static_cast<const Act::CompositeBehaviorNode*>(HostOf(haka)->comRoot);
    EXPECT_TRUE((testsupport::HasShape<KNOCK_GROUND_TRANSITION, FIRE_SET, KNOCK_WARP>(root->GetChild(17))));
    EXPECT_TRUE((testsupport::HasShape<PadControl, DAMAGE_REACTION_L, PAD_CONTROL>(HostOf(haka)->padControlRoot)));
}

TEST_F(HakamoriTreeTest, EachModeNameConvertsBothWays)
{
    const Character::ActMacroDataBehavior* host = HostOf(haka);
    ASSERT_EQ(host->decideModes.GetCount(), 13u);
    ASSERT_EQ(host->moveModes.GetCount(), 12u);
    for (int32_t m = 0; m < 13; ++m) {
        SCOPED_TRACE(m);
        const int32_t id = host->decideModes.GetId(static_cast<uint64_t>(m));
        const int32_t move = Character::ActNameList::ToLocal(host->moveModes, id);
        if (m == Haka::HakamoriMode::STAFF_WARP) {
            EXPECT_LT(move, 0) << "the move list lacks the staff warp";
            continue;
        }
        EXPECT_EQ(move, m < Haka::HakamoriMode::STAFF_WARP ? m : m - 1);
        EXPECT_EQ(Character::ActNameList::ToLocal(host->decideModes, Character::ActNameList::ToGlobal(host->moveModes, move)),
                  m);
    }
    EXPECT_EQ(Haka::HakamoriMoveMode::REVIVE, 3);
    EXPECT_EQ(Haka::HakamoriMode::REVIVE, 4);
    EXPECT_EQ(Haka::HakamoriMoveMode::STAFF_WAIT, 10);
    EXPECT_EQ(Haka::HakamoriMode::STAFF_WAIT, 11);
}

TEST_F(HakamoriTreeTest, InstallationStartsTheCounters)
{
    EXPECT_EQ(Int(KeysE::kAct), HakaAct::INIT);
    EXPECT_EQ(haka->blackboard.FindFloat(KeysE::kActTimer), 1.0f);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 8);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 10);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
    EXPECT_EQ(Int(KeysE::kBuddyGrappleSteps), 901) << "the install Move counts";
}

TEST_F(HakamoriTreeTest, TheMiddleBandGrowsItsWeights)
{
    // Alone, fresh, d 450: t 24 of 105 picks the walk.
    Decision d = DecideFrom(HakaAct::STAND, {}, {{15600, 15600}, {0, 65535}}, 450.0f);
    const Act::BehaviorNode* middle = Combat()->GetChild(5);
    EXPECT_EQ(Weights(middle), (std::vector<int32_t>{20, 10, 25, 25, 10, 15}));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 5);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 11);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 15);
    EXPECT_EQ(Int(KeysE::kStrikeUrge), 8);
    EXPECT_EQ(d.moveState, HakaAct::MOVE_TO_TARGET);
    // Nearer than 400 the dash is out; hidden, the walk weighs 30.
    DecideFrom(HakaAct::STAND, [](Bb& bb) {
        bb.GetInt(KeysE::kWaitUrge) = 10;
        bb.GetInt(KeysE::kStrikeUrge) = 0;
    }, {{0, 0}}, 350.0f);
    EXPECT_EQ(Weights(middle).back(), 0);
    DecideFrom(HakaAct::STAND, [](Bb& bb) {
        bb.GetInt(KeysE::kWaitUrge) = 10;
        bb.GetInt(KeysE::kStrikeUrge) = 0;
        bb.GetBool(KeysE::kTargetOccluded) = true;
    }, {{0, 0}}, 450.0f);
    EXPECT_EQ(Weights(middle), (std::vector<int32_t>{20, 30, 25, 25, 0, 0}));
}

TEST_F(HakamoriTreeTest, AShotWithFiveFireballsFlyingFailsTheBandAndTheWalkFollows)
{
    // Weights 20, 10, 25, 25, 10, 15: t 85 of 105 picks the shot.
    const auto fresh = [](Bb& bb) {
        bb.GetInt(KeysE::kWaitUrge) = 10;
        bb.GetInt(KeysE::kStrikeUrge) = 0;
    };
    // Four fireballs in the item manager, and items of other kinds beside
    // them: the shot is still allowed.
    for (int i = 0; i < 4; ++i)
        AddItem(21);
    AddItem(20);
    AddItem(22);
    const Decision shot = DecideFrom(HakaAct::STAND, fresh, {{53050, 53050}, {0, 65535}}, 450.0f);
    EXPECT_EQ(shot.moveState, HakaAct::SHOOT);
    EXPECT_EQ(shot.moveTime, 10.0f);
    // A fifth fireball: no further shot; the walk follows.
    AddItem(21);
    const Decision d = DecideFrom(HakaAct::STAND, fresh, {{53050, 53050}, {0, 65535}}, 450.0f);
    EXPECT_EQ(d.node, HakaNodeName("MOVE_TO_TARGET"));
    EXPECT_EQ(d.moveState, HakaAct::MOVE_TO_TARGET);
    EXPECT_FLOAT_EQ(d.moveTime, 6.0f + 2.0f * Peeked(1));
}

TEST_F(HakamoriTreeTest, MembersTooCloseMoveApartByTheirAngle)
{
    struct Row {
        float distance;
        float angle;
        int32_t act;
        float base;
    };
    const Row rows[] = {
        {119.0f, 45.0f, HakaAct::MOVE_SLIDE_LEFT, 3.0f},   {119.0f, -45.0f, HakaAct::MOVE_SLIDE_RIGHT, 3.0f},
        {119.0f, 44.9f, HakaAct::MOVE_BACK, 2.0f},         {119.0f, 135.0f, HakaAct::MOVE_TO_TARGET, 3.0f},
        {119.0f, -135.0f, HakaAct::MOVE_TO_TARGET, 3.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        const Decision d = DecideFrom(HakaAct::STAND, [&](Bb& bb) {
            bb.GetUInt(KeysE::kCountedCount) = 2;
            bb.GetFloat(KeysE::kNearestOtherDistance) = row.distance;
            bb.GetFloat(KeysE::kNearestOtherAngle) = row.angle;
        }, {{0, 65535}});
        EXPECT_EQ(d.node, HakaNodeName("OVERLAP_CHECK"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.base + 2.0f * Peeked(0));
    }
    const Decision d = DecideFrom(HakaAct::STAND, [](Bb& bb) {
        bb.GetUInt(KeysE::kCountedCount) = 2;
        bb.GetFloat(KeysE::kNearestOtherDistance) = 120.0f;
        bb.GetFloat(KeysE::kNearestOtherAngle) = 45.0f;
    });
    EXPECT_NE(d.node, HakaNodeName("OVERLAP_CHECK"));
}

TEST_F(HakamoriTreeTest, TheWalkInMacroStaysPending)
{
    const int32_t macro = MacroId("HAKAMORI_WALK_IN_WITH_BUDDY");
    haka->blackboard.GetInt(KeysE::kMacroRequest) = macro;
    for (int32_t i = 0; i < 10; ++i) {
        const Decision d = DecideFrom(HakaAct::WALK_IN_WITH_BUDDY, {});
        EXPECT_EQ(d.node, HakaNodeName("EVENT"));
        EXPECT_EQ(d.moveState, HakaAct::WALK_IN_WITH_BUDDY);
        EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
        EXPECT_EQ(d.macro, macro) << "step " << i;
    }
}

TEST_F(HakamoriTreeTest, TheDashCallStartsJoinsAndReleases)
{
    Member(300.0f, Haka::HakamoriMode::COMBAT);
    Member(600.0f, Haka::HakamoriMode::COMBAT);
    Decision d = DecideFrom(HakaAct::STAND, [](Bb& bb) {
        bb.GetInt(KeysE::kAttackUrge) = 50;
        bb.GetUInt(KeysE::kSameTypeCount) = 3;
    }, {}, 450.0f);
    EXPECT_EQ(d.node, HakaNodeName("DASH_ATTACK_CALL"));
    EXPECT_EQ(d.moveState, HakaAct::DASH_ATTACK_CALL);
    EXPECT_EQ(d.moveTime, 50.0f);
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::DASH_ATTACK_CALL));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);

    // Another member calls: this one joins at its next free decision.
    Character::CharacterObject* caller = Member(900.0f, Haka::HakamoriMode::DASH_ATTACK_CALL);
    ASSERT_NE(caller, nullptr);
    d = DecideFrom(HakaAct::STAND, [](Bb& bb) { bb.GetUInt(KeysE::kSameTypeCount) = 4; }, {}, 450.0f);
    EXPECT_EQ(d.node, HakaNodeName("DASH_ATTACK_CALL_WAIT"));
    EXPECT_EQ(d.moveState, HakaAct::DASH_ATTACK_CALL_WAIT);
    EXPECT_EQ(d.moveTime, 50.0f);
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::DASH_ATTACK_CALL));
    caller->blackboard.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::COMBAT);

    // Ready and the call over: the dash from 400 on, nothing nearer.
    d = DecideFrom(HakaAct::DASH_ATTACK_CALL, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::DASH_ATTACK_READY);
    }, {}, 400.0f);
    EXPECT_EQ(d.node, HakaNodeName("DASH_ATTACK"));
    EXPECT_EQ(d.moveState, HakaAct::DASH_ATTACK);
    EXPECT_EQ(d.moveTime, 11.0f);
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::COMBAT));
    d = DecideFrom(HakaAct::DASH_ATTACK_CALL, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::DASH_ATTACK_READY);
    }, {{0, 65535}, {0, 65535}}, 399.9f);
    EXPECT_NE(d.node, HakaNodeName("DASH_ATTACK"));
    EXPECT_NE(d.moveState, HakaAct::DASH_ATTACK);
}

TEST_F(HakamoriTreeTest, AFailedCallSendsTheCallersAway)
{
    Member(300.0f, Haka::HakamoriMode::DASH_ATTACK_FAILURE);
    Decision d = DecideFrom(HakaAct::DASH_ATTACK_CALL_WAIT, [&](Bb& bb) {
        bb.GetFloat(KeysE::kActTimer) = 20.0f;
        bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::DASH_ATTACK_CALL);
        bb.GetUInt(KeysE::kSameTypeCount) = 2;
    }, {{0, 65535}, {0, 65535}, {0, 65535}});
    EXPECT_EQ(d.node, HakaNodeName("CHECK_STATUS"));
    EXPECT_EQ(d.moveState, HakaAct::WARP_RANDOM);
    EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * Peeked(0));
    EXPECT_FLOAT_EQ(d.distance, 450.0f + 150.0f * Peeked(1));
    EXPECT_FLOAT_EQ(d.angle, -135.0f + 270.0f * Peeked(2));
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::COMBAT));

    // A large hit on a caller during its call marks the call failed.
    d = DecideFrom(HakaAct::DASH_ATTACK_CALL, [&](Bb& bb) {
        bb.GetFloat(KeysE::kActTimer) = 20.0f;
        bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::DASH_ATTACK_CALL);
        bb.GetBool(KeysE::kSmallDamage) = true;
        bb.GetBool(KeysE::kLargeDamage) = true;
    }, {{0, 65535}});
    EXPECT_EQ(d.node, HakaNodeName("DAMAGE_REACTION_L"));
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::DASH_ATTACK_FAILURE));
}

TEST_F(HakamoriTreeTest, DefeatAndRevival)
{
    // Alone at 0 hit points: the death.
    Decision d = DecideFrom(HakaAct::STAND, [](Bb& bb) { bb.GetInt(KeysE::kHitPoints) = 0; });
    EXPECT_EQ(d.node, HakaNodeName("DEAD_REACTION"));
    EXPECT_EQ(d.moveState, HakaAct::DEAD_REACTION);
    EXPECT_EQ(d.moveTime, 30.0f);

    // Every member down and waiting: the final death while the wait runs.
    Character::CharacterObject* other = Member(300.0f, Haka::HakamoriMode::WAIT);
    ASSERT_NE(other, nullptr);
    for (const int32_t act : {HakaAct::REVIVE_WAIT, HakaAct::REVIVE_WAIT_LOOP}) {
        d = DecideFrom(act, [&](Bb& bb) {
            bb.GetFloat(KeysE::kActTimer) = 5.0f;
            bb.GetInt(KeysE::kHitPoints) = 0;
            bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::WAIT);
            bb.GetUInt(KeysE::kSameTypeCount) = 2;
        });
        EXPECT_EQ(d.moveState, HakaAct::REVIVE_DEAD) << act;
        EXPECT_EQ(d.moveTime, 10.0f);
    }

    // A living member revives the waiting one.
    d = DecideFrom(HakaAct::STAND, [](Bb& bb) { bb.GetUInt(KeysE::kSameTypeCount) = 2; });
    EXPECT_EQ(d.node, HakaNodeName("REVIVE_MEMBER_WARP"));
    EXPECT_EQ(d.moveState, HakaAct::REVIVE_MEMBER_WARP);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::REVIVE_WARP));
    d = DecideFrom(HakaAct::REVIVE_MEMBER_WARP, [&](Bb& bb) {
        bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::REVIVE_WARP);
        bb.GetUInt(KeysE::kSameTypeCount) = 2;
    });
    EXPECT_EQ(d.moveState, HakaAct::REVIVE_MEMBER);
    EXPECT_EQ(d.moveTime, 100.0f);

    // Put in the revive mode, a defeated member revives at its next decision.
    d = DecideFrom(HakaAct::REVIVE_WAIT_LOOP, [&](Bb& bb) {
        bb.GetFloat(KeysE::kActTimer) = 5.0f;
        bb.GetInt(KeysE::kHitPoints) = 0;
        bb.GetInt(KeysE::kMode) = Mode(Haka::HakamoriMode::REVIVE);
        bb.GetUInt(KeysE::kSameTypeCount) = 2;
        bb.GetInt(KeysE::kAttackUrge) = 7;
    });
    EXPECT_EQ(d.moveState, HakaAct::REVIVE);
    EXPECT_EQ(d.moveTime, 10.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 27);
    EXPECT_EQ(d.mode, Mode(Haka::HakamoriMode::REVIVE));
}

}  // namespace
