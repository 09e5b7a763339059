// YOMIBITO's decisions: Decide on an installed behaviour with the keys set
// directly (the act in force, no time left, kHitPoints 100, the player and
// target at d, the companion far away), the draws scripted and counted.
#include "act/group_e/yomibito/yomibito_nodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/act/tree_shape.h"

namespace {

namespace KeysE = CharacterAct::KeysE;
namespace Yomi = CharacterAct::YOMIBITO_ComBehavior;
namespace YomiAct = CharacterAct::YOMIBITO_ComBehavior::YomibitoAct;
using testsupport::DrawRange;
using Bb = Act::Blackboard;

std::string YomiNodeName(const char* node) { return std::string("CharacterAct::YOMIBITO_ComBehavior::") + node; }

class YomibitoTreeTest : public testsupport::FakeCharacterWorld {
public:
    using FakeCharacterWorld::HoldActions;

protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        yomi = Spawn(Yomi::kYomibitoType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(yomi, nullptr);
        ASSERT_NE(HostOf(yomi), nullptr);
    }

    void WriteBase(Bb& bb, int32_t act, float d, bool face) const
    {
        bb.GetInt(Act::Keys::CurrentAct) = act;
        bb.GetFloat(KeysE::kActTimer) = 0.0f;
        bb.GetInt(KeysE::kHitPoints) = 100;
        bb.GetFloat(KeysE::kTargetDistance) = d;
        bb.GetFloat(KeysE::kTargetFlatDistance) = d;
        bb.GetFloat(KeysE::kPlayerDistance) = d;
        bb.GetFloat(KeysE::kBuddyDistance) = 10000.0f;
        bb.GetInt(KeysE::kMode) = ModeId(face ? "YOMIBITO_FACE_MODE" : "YOMIBITO_MASK_MODE");
    }

    Decision DecideFrom(int32_t act, const std::function<void(Bb&)>& change, const std::vector<DrawRange>& draws = {},
                        float d = 2000.0f, bool face = false)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 3);
        return Decide(yomi, [&](Bb& bb) {
            WriteBase(bb, act, d, face);
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return testsupport::DrawValueOf(peeked.at(i)); }
    int32_t Int(const Act::BlackboardKey<int32_t>& key) const { return yomi->blackboard.FindInt(key); }
    const Act::CompositeBehaviorNode* RootNode() const
    {
        return static_cast<const Act::CompositeBehaviorNode*>(HostOf(yomi)->comRoot);
    }
    static const Act::CompositeBehaviorNode* Child(const Act::BehaviorNode* node, int32_t i)
    {
        return dynamic_cast<const Act::CompositeBehaviorNode*>(
            static_cast<const Act::CompositeBehaviorNode*>(node)->GetChild(i));
    }
    static std::vector<int32_t> Weights(const Act::CompositeBehaviorNode* node)
    {
        std::vector<int32_t> w;
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            w.push_back(node->GetChild(i)->GetPriority());
        return w;
    }

    Character::CharacterObject* yomi = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(YomibitoTreeTest, TheTreeHasItsShape)
{
    using namespace Yomi;
    const Act::CompositeBehaviorNode* root = RootNode();
    EXPECT_TRUE((testsupport::HasShape<Root, EVENT, GRASP, BUDDY_GRASP_TRANSITION, CHECK_STATUS, DAMAGE_REACTION_L,
                                       DEAD_REACTION, DAMAGE_REACTION_S, FAST_MOVE_TRANSITION,
                                       MOVE_BACK_ATTACK_TRANSITION, STAND_GRAPPLE_WARP_TRANSITION, ATTACK_TRANSITION,
                                       WARP_TRANSITION, SAFE_WARP, BUDDY_GRAPPLE, FACE_MODE, MASK_MODE, STAND>(root)));
    EXPECT_TRUE((testsupport::HasShape<FACE_MODE, WARP_GET_MASK_TRANSITION, WARP_RANDOM_GET_MASK, WAIT_STAND, TURN,
                                       DOWN_MOVE_WARP, DOWN_GRAPPLE, MOVE_BACK, LONG_RANGE_ACTION,
                                       FACE_MIDDLE_RANGE_ACTION, FACE_SHORT_RANGE_ACTION, MOVE_TO_TARGET>(
        root->GetChild(14))));
    EXPECT_TRUE((testsupport::HasShape<MASK_MODE, TURN, DOWN_MOVE_WARP, DOWN_GRAPPLE, MOVE_BACK, LONG_RANGE_ACTION,
                                       MASK_MIDDLE_RANGE_ACTION, MASK_SHORT_RANGE_ACTION, MOVE_TO_TARGET>(
        root->GetChild(15))));
    const auto* attack = Child(root, 10);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(Weights(attack), (std::vector<int32_t>{30, 30, 40}));
    const auto* faceShort = Child(root->GetChild(14), 9);
    ASSERT_NE(faceShort, nullptr);
    ASSERT_EQ(faceShort->GetChildCount(), 9);
    EXPECT_TRUE((testsupport::HasShape<MOVE_WARP, FRONT_MOVE_WARP, FAST_FRONT_MOVE_WARP, BACK_MOVE_WARP>(
        faceShort->GetChild(5))));
    // The pad tree has its one leaf.
    EXPECT_TRUE((testsupport::HasShape<PadControl, PAD_CONTROL>(HostOf(yomi)->padControlRoot)));
}

TEST_F(YomibitoTreeTest, InstallationStartsInMaskModeWithTheAttackUrgeHigh)
{
    const Bb& bb = yomi->blackboard;
    EXPECT_EQ(bb.FindInt(KeysE::kAct), YomiAct::INIT);
    EXPECT_EQ(bb.FindFloat(KeysE::kActTimer), 1.0f);
    EXPECT_EQ(bb.FindInt(KeysE::kMode), ModeId("YOMIBITO_MASK_MODE"));
    EXPECT_EQ(bb.FindInt(KeysE::kAttackUrge), 100);
    EXPECT_EQ(bb.FindInt(KeysE::kApproachUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kWaitUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kSafeWarpSteps), 1) << "the install Move counts";
    EXPECT_EQ(bb.FindInt(KeysE::kBuddyGrappleSteps), 901);
}

TEST_F(YomibitoTreeTest, HitsAndDeath)
{
    struct Row {
        const char* name;
        bool face;
        bool large;
        int32_t hp;
        DrawRange r;
        const char* node;
        int32_t act;
    };
    const Row rows[] = {
        {"large hit, mask on", false, true, 100, {0, 65535}, "DAMAGE_REACTION_L", YomiAct::DAMAGE_REACTION_MASKOFF},
        {"large hit, face, r < 0.5", true, true, 100, {0, 32767}, "DAMAGE_REACTION_L", YomiAct::DAMAGE_REACTION_L2},
        {"large hit, face, r >= 0.5", true, true, 100, {32768, 65535}, "DAMAGE_REACTION_L", YomiAct::DAMAGE_REACTION_L},
        {"dead, r < 0.5", false, false, 0, {0, 32767}, "DEAD_REACTION", YomiAct::DEAD_REACTION2},
        {"dead, r >= 0.5", false, false, 0, {32768, 65535}, "DEAD_REACTION", YomiAct::DEAD_REACTION},
        {"dead with a large hit", false, true, 0, {0, 65535}, "DAMAGE_REACTION_L", YomiAct::DAMAGE_REACTION_MASKOFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(YomiAct::STAND, [&](Bb& bb) {
            bb.GetBool(KeysE::kLargeDamage) = row.large;
            bb.GetInt(KeysE::kHitPoints) = row.hp;
        }, {row.r}, 2000.0f, row.face);
        EXPECT_EQ(d.node, YomiNodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 10.0f);
        EXPECT_EQ(d.draws, row.act == YomiAct::DAMAGE_REACTION_MASKOFF ? 0 : 1);
    }
}

TEST_F(YomibitoTreeTest, ASmallHitMayCounterWithWeightsByMode)
{
    // Mask mode, urge 6, clear sight, int(5 r) <= 2: a weighted counter.
    Decision d = DecideFrom(YomiAct::STAND, [](Bb& bb) {
        bb.GetBool(KeysE::kSmallDamage) = true;
        bb.GetInt(KeysE::kAttackUrge) = 6;
    }, {{0, 39320}, {0, 0}}, 400.0f);
    const auto* small = Child(RootNode(), 6);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Weights(small), (std::vector<int32_t>{8, 20, 0, 0, 30}));
    // The pick's draw 0 chooses the first candidate, the grapple.
    EXPECT_EQ(d.node, YomiNodeName("STAND_GRAPPLE"));
    EXPECT_EQ(d.moveState, YomiAct::STAND_GRAPPLE);
    // Face mode leaves the blow out.
    DecideFrom(YomiAct::STAND, [](Bb& bb) {
        bb.GetBool(KeysE::kSmallDamage) = true;
        bb.GetInt(KeysE::kAttackUrge) = 6;
    }, {{39322, 65535}}, 400.0f, true);
    EXPECT_EQ(Weights(small), (std::vector<int32_t>{10, 20, 20, 20, 0}));

    struct Row {
        const char* name;
        int32_t act;
        int32_t urge;
        bool occluded;
        int32_t draws;
    };
    const Row rows[] = {
        {"r >= 0.6", YomiAct::STAND, 6, false, 1},
        {"urge 5", YomiAct::STAND, 5, false, 0},
        {"during an attack", YomiAct::ATTACK, 6, false, 0},
        {"occluded", YomiAct::STAND, 6, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        d = DecideFrom(row.act, [&](Bb& bb) {
            bb.GetBool(KeysE::kSmallDamage) = true;
            bb.GetInt(KeysE::kAttackUrge) = row.urge;
            bb.GetBool(KeysE::kTargetOccluded) = row.occluded;
        }, {{39322, 65535}}, 400.0f);
        EXPECT_EQ(d.node, YomiNodeName("DAMAGE_REACTION_S"));
        EXPECT_EQ(d.moveState, row.act) << "no new act";
        EXPECT_EQ(d.draws, row.draws);
    }
}

TEST_F(YomibitoTreeTest, TheMaskedMiddleBandWeighsByTheUrges)
{
    // r below 40 / 200 picks the walk.
    const Decision d = DecideFrom(YomiAct::STAND, {}, {{0, 13000}, {0, 65535}}, 400.0f);
    const auto* middle = Child(RootNode()->GetChild(15), 5);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(Weights(middle), (std::vector<int32_t>{40, 10, 10, 110, 0, 10, 10}));
    EXPECT_EQ(d.node, YomiNodeName("MOVE_TO_TARGET"));
    EXPECT_EQ(d.moveState, YomiAct::MOVE_TO_TARGET);
    EXPECT_FLOAT_EQ(d.moveTime, 4.5f + 1.5f * Peeked(1));
    EXPECT_EQ(Int(KeysE::kAttackUrge), 108);
    EXPECT_EQ(Int(KeysE::kApproachUrge), 5);
    // A drawn put attack zeroes the attack urge; the run the approach urge.
    DecideFrom(YomiAct::STAND, {}, {{25000, 25000}, {0, 0}}, 400.0f);
    EXPECT_EQ(yomi->blackboard.FindInt(KeysE::kAct), YomiAct::PUT_ATTACK);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
    // From 500 the put attack weighs nothing.
    DecideFrom(YomiAct::STAND, {}, {{0, 0}}, 500.0f);
    EXPECT_EQ(middle->GetChild(3)->GetPriority(), 0);
}

TEST_F(YomibitoTreeTest, TheMaskedBlowNeverWeighsWhereItWouldPass)
{
    for (const bool face : {false, true}) {
        SCOPED_TRACE(face ? "face" : "mask");
        DecideFrom(YomiAct::STAND, [](Bb& bb) { bb.GetUInt(KeysE::kAttackSlotWait) = 0; }, {{0, 0}}, 250.0f, face);
        const auto* mode = RootNode()->GetChild(face ? 14 : 15);
        const auto* shortBand = Child(mode, face ? 9 : 6);
        ASSERT_NE(shortBand, nullptr);
        EXPECT_EQ(shortBand->GetChild(2)->GetPriority(), 0);
        // Another attacker busy: the blow keeps its weight.
        DecideFrom(YomiAct::STAND, [](Bb& bb) { bb.GetUInt(KeysE::kAttackSlotWait) = 1; }, {{0, 0}}, 250.0f,
                   face);
        EXPECT_GT(shortBand->GetChild(2)->GetPriority(), 0);
    }
}

TEST_F(YomibitoTreeTest, ATargetBehindTurnsTheGhostUnlessATurnIsInForce)
{
    struct Row {
        float signedAngle;
        int32_t act;
    };
    for (const Row& row : {Row{-150.0f, YomiAct::TURN_LEFT}, Row{150.0f, YomiAct::TURN_RIGHT}}) {
        const Decision d = DecideFrom(YomiAct::STAND, [&](Bb& bb) {
            bb.GetFloat(KeysE::kTargetAngle) = 150.0f;
            bb.GetFloat(KeysE::kTargetAngleSigned) = row.signedAngle;
        });
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 10.0f);
    }
    const Decision d = DecideFrom(YomiAct::TURN_LEFT, [](Bb& bb) {
        bb.GetFloat(KeysE::kTargetAngle) = 150.0f;
        bb.GetFloat(KeysE::kTargetAngleSigned) = -150.0f;
    }, {{0, 0}});
    EXPECT_NE(d.moveState, YomiAct::TURN_LEFT);
    EXPECT_NE(d.node, YomiNodeName("TURN_LEFT"));
}

TEST_F(YomibitoTreeTest, InFaceModeTheWaitComesWithTheUrge)
{
    struct Row {
        const char* name;
        int32_t urge;
        DrawRange r;
        bool waits;
        int32_t draws;
    };
    // int(100 r) < 5 n: below 30 for n 6.
    const Row rows[] = {
        {"6, r just below 0.30", 6, {19660, 19660}, true, 2},
        {"6, r at 0.30", 6, {19661, 19661}, false, -1},
        {"5 never draws", 5, {0, 0}, false, -1},
        {"20 always", 20, {65535, 65535}, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(YomiAct::STAND, [&](Bb& bb) { bb.GetInt(KeysE::kWaitUrge) = row.urge; },
                                      {row.r, {0, 65535}}, 2000.0f, true);
        if (row.waits) {
            EXPECT_EQ(d.node, YomiNodeName("WAIT_STAND"));
            EXPECT_EQ(d.moveState, YomiAct::WAIT_STAND);
            EXPECT_FLOAT_EQ(d.moveTime, 4.7f + (5.0f - 4.7f) * Peeked(1));
            EXPECT_EQ(d.draws, row.draws);
        } else {
            EXPECT_NE(d.node, YomiNodeName("WAIT_STAND"));
        }
        if (row.urge == 5) {
            // The long band's warp draws its own three; the wait drew none.
            EXPECT_EQ(d.node, YomiNodeName("WARP_RANDOM"));
            EXPECT_EQ(d.draws, 3);
        }
    }
}

TEST_F(YomibitoTreeTest, TheMaskIsFetchedAfterTheWait)
{
    Decision d = DecideFrom(YomiAct::WAIT_STAND, {}, {{0, 65535}, {0, 65535}, {0, 65535}}, 2000.0f, true);
    EXPECT_EQ(d.node, YomiNodeName("WARP_RANDOM_GET_MASK"));
    EXPECT_EQ(d.moveState, YomiAct::WARP_RANDOM_GET_MASK);
    EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * Peeked(0));
    EXPECT_FLOAT_EQ(d.distance, 350.0f + 100.0f * Peeked(1));
    EXPECT_FLOAT_EQ(d.angle, -45.0f + 90.0f * Peeked(2));
    d = DecideFrom(YomiAct::WARP_RANDOM_GET_MASK, {}, {}, 2000.0f, true);
    EXPECT_EQ(d.node, YomiNodeName("EQUIP_MASK"));
    EXPECT_EQ(d.moveState, YomiAct::EQUIP_MASK);
    EXPECT_EQ(d.moveTime, 20.0f);
    EXPECT_EQ(d.draws, 0);
}

TEST_F(YomibitoTreeTest, MacrosRequestTheirActs)
{
    struct Row {
        const char* macro;
        DrawRange r;
        int32_t act;
        float time;
    };
    const Row rows[] = {
        {"YOMIBITO_BREAK_BOX", {0, 32767}, YomiAct::DAMAGE_REACTION_BREAK_BOX2, 10.0f},
        {"YOMIBITO_BREAK_BOX", {32768, 65535}, YomiAct::DAMAGE_REACTION_BREAK_BOX, 10.0f},
        {"YOMIBITO_JIDOU_M13A_HITAN_STAND", {0, 65535}, YomiAct::CMN_ENEMY_STAND, Act::kNoTimeLimit},
        {"CMN_SNEAK_WANDERING_STAND", {0, 65535}, YomiAct::CMN_ENEMY_STAND, Act::kNoTimeLimit},
        {"YOMIBITO_FUJOU_COMBAT", {0, 65535}, YomiAct::EV_FUJOU_COMBAT, Act::kNoTimeLimit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.macro);
        const Decision d = DecideFrom(YomiAct::STAND, [&](Bb& bb) {
            bb.GetInt(KeysE::kMacroRequest) = MacroId(row.macro);
            bb.GetInt(KeysE::kMode) = ModeId("YOMIBITO_FACE_MODE");
        }, {row.r});
        EXPECT_EQ(d.node, YomiNodeName("EVENT"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, row.time);
        EXPECT_EQ(d.macro, -1);
        if (row.act == YomiAct::EV_FUJOU_COMBAT) {
            EXPECT_EQ(d.mode, ModeId("YOMIBITO_MASK_MODE"));
        }
    }
    // The surprise appearance: mode 0, 150 before the target, no draw.
    const Decision d = DecideFrom(YomiAct::STAND, [&](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_ENEMY_WARP_SURPRISE_APPEAR");
        bb.GetFloat(KeysE::kWarpHeight) = 30.0f;
    }, {}, 2000.0f, true);
    EXPECT_EQ(d.moveState, YomiAct::EVENT_CMN_WARP_APPEAR);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_EQ(d.distance, 150.0f);
    EXPECT_EQ(d.angle, 0.0f);
    EXPECT_EQ(d.height, 0.0f);
    EXPECT_EQ(d.mode, ModeId("YOMIBITO_MASK_MODE"));
    EXPECT_EQ(d.draws, 0);
}

TEST_F(YomibitoTreeTest, PadControlPicksTheAct)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
    };
    const Row rows[] = {
        {"9 and 8", {9, 8}, YomiAct::PUT_ATTACK},
        {"9", {9}, YomiAct::MOVE_TO_TARGET},
        {"6 alone", {6}, YomiAct::FAST_TO_TARGET},
        {"none", {}, YomiAct::STAND},
    };
    SetPadControl(yomi, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        switch (row.held.size()) {
        case 0: HoldActions({}); break;
        case 1: HoldActions({row.held[0]}); break;
        default: HoldActions({row.held[0], row.held[1]}); break;
        }
        const Decision d = DecideFrom(YomiAct::FAST_TO_TARGET, {});
        EXPECT_EQ(d.node, YomiNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.draws, 0);
    }
}

TEST_F(YomibitoTreeTest, TheAttackTransitionIsNeverEntered)
{
    for (const int32_t act : {YomiAct::ATTACK, YomiAct::MOVE_BACK, YomiAct::STAND}) {
        const Decision d = DecideFrom(act, {}, {{0, 0}}, 250.0f);
        EXPECT_NE(d.node, YomiNodeName("MOVE_BACK_ATTACK")) << act;
        EXPECT_NE(d.node, YomiNodeName("ATTACK_TRANSITION")) << act;
    }
}

}  // namespace
