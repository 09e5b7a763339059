// OUSE2's combat decisions on an installed behaviour: keys set directly,
// one Decide, the draws scripted.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "support/act/ouse2_decision_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace O2 = CharacterAct::OUSE2_ComBehavior;
namespace Ouse2Act = O2::Ouse2Act;
using testsupport::DrawRange;

class Ouse2CombatNodesTest : public testsupport::Ouse2DecisionRig {};

// Draw step values that land the short range's pick (weights 50, 20, 5,
// 15, 15 of 105) on a child.
constexpr DrawRange kPickDistance{0, 0};
constexpr DrawRange kPickWarp{45000, 45000};
constexpr DrawRange kPickAttack{50000, 50000};
constexpr DrawRange kPickGrapple{65535, 65535};

TEST_F(Ouse2CombatNodesTest, TheIsameAndTheFacingWeighAttackAndGrapple)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::function<const Act::CompositeBehaviorNode*(Ouse2CombatNodesTest&)> range;
        std::vector<int32_t> weights;
    };
    const auto shortRange = [](Ouse2CombatNodesTest& t) { return t.Find<O2::NORMAL_MODE_SHORT_RANGE_ACTION>(); };
    const Row rows[] = {
        {"no ISAME", [](Bb&) {}, shortRange, {50, 20, 5, 15, 15}},
        {"one ISAME", [](Bb& bb) { bb.GetInt(ActKey::IsameCount) = 1; }, shortRange, {50, 20, 5, 7, 7}},
        {"two ISAME put both out", [](Bb& bb) { bb.GetInt(ActKey::IsameCount) = 2; }, shortRange,
         {50, 20, 5, -1, -1}},
        {"middle range from 300 with three",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 300.0f;
             bb.GetInt(ActKey::IsameCount) = 3;
         },
         [](Ouse2CombatNodesTest& t) { return t.Find<O2::NORMAL_MODE_MIDDLE_RANGE_ACTION>(); }, {5, 50, 5, 2, 2}},
        {"long range from 600 with three",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 600.0f;
             bb.GetInt(ActKey::IsameCount) = 3;
         },
         [](Ouse2CombatNodesTest& t) { return t.Find<O2::NORMAL_MODE_LONG_RANGE_ACTION>(); }, {18, 40, 8, -1, -1}},
        {"30 degrees off the facing still grapples",
         [](Bb& bb) { bb.GetFloat(ActKey::AngleFromTargetFacing) = 30.0f; }, shortRange, {50, 20, 5, 15, 15}},
        {"30.01 does not", [](Bb& bb) { bb.GetFloat(ActKey::AngleFromTargetFacing) = 30.01f; }, shortRange,
         {50, 20, 5, 15, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DecideFrom(row.change, {kPickDistance});
        const Act::CompositeBehaviorNode* range = row.range(*this);
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(testsupport::WeightsOf(range), row.weights);
    }
}

TEST_F(Ouse2CombatNodesTest, MovementWarpAttackAndGrappleChoices)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        const char* node;
        int32_t act;
        std::function<void(const Decision&, Ouse2CombatNodesTest&)> expect;
    };
    const Row rows[] = {
        {"within 300 horizontally it backs away", [](Bb&) {}, {kPickDistance, {30000, 30000}}, "MOVE_BACK",
         Ouse2Act::MOVE_BACK,
         [](const Decision& d, Ouse2CombatNodesTest& t) { EXPECT_FLOAT_EQ(d.moveTime, 2.0f + 0.5f * t.Peeked(1)); }},
        {"beyond it approaches, the long way on a high draw",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHorizontalDistance) = 301.0f; }, {kPickDistance, {65535, 65535}},
         "MOVE_TO_TARGET", Ouse2Act::MOVE_TO_TARGET,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_FLOAT_EQ(d.moveTime, 1.667f + 4.833f * 2.0f); }},
        {"and the short way on a low one",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHorizontalDistance) = 301.0f; }, {kPickDistance, {32767, 32767}},
         "MOVE_TO_TARGET", Ouse2Act::MOVE_TO_TARGET,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_FLOAT_EQ(d.moveTime, 6.5f); }},
        {"the attack warp requests the attack", [](Bb&) {}, {kPickAttack}, "ATTACK_WARP", Ouse2Act::ATTACK,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_EQ(d.moveTime, 999.0f); }},
        {"the grapple clears the damage score",
         [](Bb& bb) { bb.GetInt(ActKey::CounterA) = 40; }, {kPickGrapple}, "STAND_GRAPPLE", Ouse2Act::STAND_GRAPPLE,
         [](const Decision& d, Ouse2CombatNodesTest& t) {
             EXPECT_EQ(d.moveTime, 999.0f);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 0);
         }},
        {"near, the back warp is three of six",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetHorizontalDistance) = 299.0f;
             bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = 50.0f;
         },
         {kPickWarp, {54614, 65535}, {0, 65535}, {0, 65535}}, "MOVE_BACK_WARP", Ouse2Act::MOVE_BACK_WARP,
         [](const Decision& d, Ouse2CombatNodesTest& t) {
             EXPECT_EQ(testsupport::WeightsOf(t.Find<O2::MOVE_WARP>()), (std::vector<int32_t>{1, 1, 1, 3}));
             EXPECT_EQ(d.moveTime, 999.0f);
             EXPECT_FLOAT_EQ(d.angle, 50.0f + 20.0f * t.Peeked(2) - 10.0f);
             EXPECT_FLOAT_EQ(d.distance, 600.0f - 100.0f * t.Peeked(3));
             EXPECT_EQ(d.height, 0.0f);
         }},
        {"far, the forward warp is two of four",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHorizontalDistance) = 601.0f; }, {kPickWarp, {32768, 32768}},
         "MOVE_FORWARD_WARP", Ouse2Act::MOVE_FORWARD_WARP,
         [](const Decision& d, Ouse2CombatNodesTest& t) {
             EXPECT_EQ(testsupport::WeightsOf(t.Find<O2::MOVE_WARP>()), (std::vector<int32_t>{1, 1, 2, 0}));
             EXPECT_EQ(d.angle, 180.0f);
             EXPECT_EQ(d.distance, 300.0f);
         }},
        {"in between, no back warp; the left warp keeps the distance",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHorizontalDistance) = 450.0f; }, {kPickWarp, {0, 0}},
         "MOVE_LEFT_WARP", Ouse2Act::MOVE_LEFT_WARP,
         [](const Decision& d, Ouse2CombatNodesTest& t) {
             EXPECT_EQ(testsupport::WeightsOf(t.Find<O2::MOVE_WARP>()), (std::vector<int32_t>{1, 1, 1, 0}));
             EXPECT_EQ(d.angle, -90.0f);
             EXPECT_EQ(d.distance, 0.0f);
         }},
        {"sideways needs the positive side: else it stands",
         [](Bb& bb) {
             bb.GetInt(ActKey::IsameCount) = 2;
             bb.GetFloat(ActKey::AngleFromTargetFacing) = 45.0f;
         },
         {{50000, 50000}}, "STAND", Ouse2Act::STAND,
         [](const Decision& d, Ouse2CombatNodesTest& t) {
             EXPECT_EQ(testsupport::WeightsOf(t.Find<O2::MOVE_SIDE>()), (std::vector<int32_t>{0, 0}));
             EXPECT_FLOAT_EQ(d.moveTime, 45.0f / 90.0f + 1.5f);
             EXPECT_EQ(d.draws, 1);
         }},
        {"on the positive side it moves, a short move on a low draw",
         [](Bb& bb) {
             bb.GetInt(ActKey::IsameCount) = 2;
             bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = 10.0f;
         },
         {{50000, 50000}, {32768, 65535}, {0, 32767}}, "MOVE_RIGHT", Ouse2Act::MOVE_RIGHT,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_FLOAT_EQ(d.moveTime, 2.5f); }},
        {"a turn beyond 45 to the left", [](Bb& bb) { bb.GetFloat(ActKey::TargetAngleSigned) = -45.1f; }, {},
         "TURN_LEFT", Ouse2Act::TURN_LEFT,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_EQ(d.moveTime, 999.0f); }},
        {"and to the right", [](Bb& bb) { bb.GetFloat(ActKey::TargetAngleSigned) = 45.1f; }, {}, "TURN_RIGHT",
         Ouse2Act::TURN_RIGHT, nullptr},
        {"the attack warp's end attacks", [](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = Ouse2Act::ATTACK_WARP; }, {},
         "WARP_TRANSITION", Ouse2Act::ATTACK,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_EQ(d.moveTime, 999.0f); }},
        {"a side warp's end stands",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = Ouse2Act::MOVE_LEFT_WARP;
             bb.GetFloat(ActKey::AngleFromTargetFacing) = 180.0f;
         },
         {}, "WARP_TRANSITION", Ouse2Act::STAND,
         [](const Decision& d, Ouse2CombatNodesTest&) { EXPECT_FLOAT_EQ(d.moveTime, 3.5f); }},
        {"stranded out of sight it warps safely",
         [](Bb& bb) {
             bb.GetBool(ActKey::PlayerViewBlocked) = true;
             bb.GetInt(ActKey::PassesSinceSafeWarp) = 241;
         },
         {{0, 0}, {65535, 65535}}, "SAFE_WARP", Ouse2Act::SAFE_WARP,
         [](const Decision& d, Ouse2CombatNodesTest&) {
             EXPECT_EQ(d.moveTime, 2.0f);
             EXPECT_FLOAT_EQ(d.distance, 350.0f);
             EXPECT_FLOAT_EQ(d.angle, 45.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change, row.draws);
        EXPECT_EQ(d.node, NodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        if (row.expect)
            row.expect(d, *this);
    }
}

TEST_F(Ouse2CombatNodesTest, NoTurnAtExactly45AndNoTransitionAfterTheBackWarp)
{
    const Decision turn = DecideFrom([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetAngleSigned) = 45.0f; },
                                     {kPickDistance});
    EXPECT_NE(turn.node, NodeName("TURN_RIGHT"));
    EXPECT_EQ(turn.node, NodeName("MOVE_BACK"));
    const Decision back = DecideFrom(
        [](Act::Blackboard& bb) { bb.GetInt(ActKey::CurrentAct) = Ouse2Act::MOVE_BACK_WARP; }, {kPickDistance});
    EXPECT_NE(back.node, NodeName("WARP_TRANSITION"));
    EXPECT_EQ(back.moveState, Ouse2Act::MOVE_BACK);
}

TEST_F(Ouse2CombatNodesTest, AGrappleOutsideTheNormalModeIsCounted)
{
    O2::STAND_GRAPPLE grapple;
    bb().GetInt(ActKey::Mode) = O2::Ouse2Mode::OUSE2_EVENT_MODE;
    bb().GetInt(ActKey::CounterE) = 2;
    EXPECT_EQ(grapple.Run(bb()), Act::kBehaviorSuccess);
    EXPECT_EQ(bb().FindInt(ActKey::CounterE), 3);
    EXPECT_EQ(bb().FindInt(ActKey::RequestedAct), Ouse2Act::STAND_GRAPPLE);
    // The count stays at its top instead of wrapping.
    bb().GetInt(ActKey::CounterE) = INT32_MAX;
    grapple.Run(bb());
    EXPECT_EQ(bb().FindInt(ActKey::CounterE), INT32_MAX);
}

}  // namespace
