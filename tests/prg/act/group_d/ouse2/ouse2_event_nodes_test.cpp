// OUSE2's event, status, reaction, summon and pad decisions on an
// installed behaviour: keys set directly, one Decide, the draws scripted.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <initializer_list>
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

class Ouse2EventNodesTest : public testsupport::Ouse2DecisionRig {
public:
    using Ouse2DecisionRig::HoldActions;
};

TEST_F(Ouse2EventNodesTest, MacrosReactionsSummonsAndTransitions)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        const char* node;
        int32_t act;
        std::function<void(const Decision&, Ouse2EventNodesTest&)> expect;
    };
    const auto macro = [](const char* name) {
        return [name](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId(name); };
    };
    const Row rows[] = {
        {"the change from OUSE appears at once",
         [](Bb& bb) {
             bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE2_CHANGE_FROM_OUSE");
             bb.GetInt(ActKey::CounterA) = 30;
             bb.GetInt(ActKey::CounterB) = 3;
             bb.GetInt(ActKey::CounterD) = 4;
         },
         {}, "INIT_APPEAR_MODE", Ouse2Act::INIT_APPEAR_MODE,
         [](const Decision& d, Ouse2EventNodesTest& t) {
             EXPECT_EQ(d.moveTime, 999.0f);
             EXPECT_EQ(d.mode, ModeId("OUSE2_APPEAR_MODE"));
             EXPECT_EQ(d.macro, -1);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(d.modeCounter, 0);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 0);
         }},
        {"the completed change back", macro("OUSE2_CHANGE_TO_OUSE_COMP"), {}, "CHECK_EVENT_BEGIN",
         Ouse2Act::MODE_RETURN_OUT,
         [](const Decision& d, Ouse2EventNodesTest&) {
             EXPECT_EQ(d.moveTime, 999.0f);
             EXPECT_EQ(d.mode, ModeId("OUSE2_NORMAL_MODE"));
             EXPECT_EQ(d.macro, -1);
         }},
        {"the change back starts", macro("OUSE2_CHANGE_TO_OUSE_IN"), {}, "CHECK_EVENT_BEGIN", Ouse2Act::MODE_RETURN,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.moveTime, FLT_MAX); }},
        {"combat stands for a second",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE2_EVENT_MODE");
             bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_COMBAT");
         },
         {}, "CHECK_EVENT_BEGIN", Ouse2Act::STAND,
         [](const Decision& d, Ouse2EventNodesTest&) {
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.mode, ModeId("OUSE2_NORMAL_MODE"));
         }},
        {"the warp appearance in front", macro("CMN_ENEMY_WARP_APPEAR"), {{1000, 1000}, {60000, 60000}},
         "CHECK_EVENT_BEGIN", Ouse2Act::EVENT_CMN_WARP_APPEAR,
         [](const Decision& d, Ouse2EventNodesTest& t) {
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_FLOAT_EQ(d.distance, 350.0f + 50.0f * t.Peeked(0));
             EXPECT_FLOAT_EQ(d.angle, 40.0f * t.Peeked(1) - 20.0f);
             EXPECT_EQ(d.height, 0.0f);
             EXPECT_EQ(d.mode, ModeId("OUSE2_NORMAL_MODE"));
         }},
        {"the event stand", macro("CMN_ENEMY_STAND"), {}, "CHECK_EVENT_BEGIN", Ouse2Act::EVENT_CMN_STAND,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.moveTime, FLT_MAX); }},
        {"HAKOGRASP's start", macro("OUSE2_HAKOGRASP_ST"), {}, "CHECK_EVENT_BEGIN", Ouse2Act::HAKOGRASP_ST, nullptr},
        {"an event act that ran out hands back to the normal mode",
         [](Bb& bb) { bb.GetInt(ActKey::Mode) = ModeId("OUSE2_EVENT_MODE"); }, {{0, 0}}, "MOVE_BACK",
         Ouse2Act::MOVE_BACK,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.mode, ModeId("OUSE2_NORMAL_MODE")); }},
        {"a grasp holds with no time", [](Bb& bb) { bb.GetBool(ActKey::ActLinkActive) = true; }, {}, "GRASP",
         Ouse2Act::GRASP, [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.moveTime, 0.0f); }},
        {"a running act holds", [](Bb& bb) { bb.GetFloat(ActKey::ActTimeLimit) = 5.0f; }, {}, "CHECK_STATUS",
         Ouse2Act::STAND, nullptr},
        {"a morrow hit", [](Bb& bb) { bb.GetBool(ActKey::MorrowHit) = true; }, {}, "MORROW_REACTION",
         Ouse2Act::MORROW_REACTION,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.moveTime, 999.0f); }},
        {"a strong hit that empties the hit points reacts first",
         [](Bb& bb) {
             bb.GetBool(ActKey::StrongHit) = true;
             bb.GetInt(ActKey::HitPoints) = 0;
         },
         {}, "DAMAGE_REACTION_L", Ouse2Act::DAMAGE_REACTION, nullptr},
        {"no hit points", [](Bb& bb) { bb.GetInt(ActKey::HitPoints) = 0; }, {}, "DEAD_REACTION",
         Ouse2Act::DEAD_REACTION, nullptr},
        {"a light hit on a low draw counter-attacks",
         [](Bb& bb) {
             bb.GetBool(ActKey::ShotHit) = true;
             bb.GetInt(ActKey::CounterA) = 5;
         },
         {{0, 0}}, "ATTACK_WARP", Ouse2Act::ATTACK,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.actionCounter, 15); }},
        {"and on a high one keeps the act",
         [](Bb& bb) {
             bb.GetBool(ActKey::ShotHit) = true;
             bb.GetInt(ActKey::CounterA) = 5;
         },
         {{65535, 65535}}, "DAMAGE_REACTION_S", Ouse2Act::STAND,
         [](const Decision& d, Ouse2EventNodesTest&) {
             EXPECT_EQ(d.actionCounter, 15);
             EXPECT_EQ(d.draws, 1);
         }},
        {"no counter while another attacks",
         [](Bb& bb) {
             bb.GetBool(ActKey::ShotHit) = true;
             bb.GetUInt(ActKey::OthersAttacking) = 1;
         },
         {{0, 0}}, "DAMAGE_REACTION_S", Ouse2Act::STAND,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.actionCounter, 10); }},
        {"the target down with no ISAME: the union", [](Bb& bb) { bb.GetBool(ActKey::TargetDown) = true; }, {},
         "SUMMON_ISAME_UNION", Ouse2Act::SUMMON_ISAME_UNION,
         [](const Decision& d, Ouse2EventNodesTest&) { EXPECT_EQ(d.moveTime, 999.0f); }},
        {"900 passes without one: the ring", [](Bb& bb) { bb.GetInt(ActKey::CounterC) = 900; }, {}, "SUMMON_ISAME",
         Ouse2Act::SUMMON_ISAME,
         [](const Decision& d, Ouse2EventNodesTest& t) {
             EXPECT_EQ(d.moveTime, 999.0f);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterC), 450);
         }},
        {"after the appearance it summons", [](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = Ouse2Act::INIT_APPEAR_MODE; },
         {}, "INIT_APPEAR_MODE_TRANSITION", Ouse2Act::SUMMON_ISAME, nullptr},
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

TEST_F(Ouse2EventNodesTest, NoSummonJustBefore900PassesNorWithAnIsameForTheUnion)
{
    const Decision ring =
        DecideFrom([](Act::Blackboard& bb) { bb.GetInt(ActKey::CounterC) = 899; }, {{0, 0}});
    EXPECT_EQ(ring.moveState, Ouse2Act::MOVE_BACK);
    EXPECT_EQ(bb().FindInt(ActKey::CounterC), 899);
    const Decision single = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetBool(ActKey::TargetDown) = true;
            bb.GetInt(ActKey::IsameCount) = 1;
        },
        {{0, 0}});
    EXPECT_EQ(single.moveState, Ouse2Act::MOVE_BACK);
}

TEST_F(Ouse2EventNodesTest, AHalvedNegativeCountRoundsTowardZero)
{
    O2::SUMMON_ISAME summon;
    bb().GetInt(ActKey::CounterC) = -3;
    EXPECT_EQ(summon.Run(bb()), Act::kBehaviorSuccess);
    EXPECT_EQ(bb().FindInt(ActKey::CounterC), -1);
}

TEST_F(Ouse2EventNodesTest, AMacroPastTheKnownOnesIsClearedAndFails)
{
    O2::CHECK_EVENT_BEGIN begin;
    for (int32_t index : {14, 40}) {
        SCOPED_TRACE(index);
        bb().GetInt(ActKey::Mode) = O2::Ouse2Mode::OUSE2_EVENT_MODE;
        bb().GetInt(ActKey::RequestedMacro) = index;
        EXPECT_EQ(begin.Run(bb()), Act::kBehaviorFailure);
        EXPECT_EQ(bb().FindInt(ActKey::RequestedMacro), -1);
        EXPECT_EQ(bb().FindInt(ActKey::Mode), O2::Ouse2Mode::OUSE2_EVENT_MODE);
    }
}

TEST_F(Ouse2EventNodesTest, ThePadChoosesByTheFirstHeldGroupThenTheFirstSecondAction)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
    };
    const Row rows[] = {
        {"9 and 16", {9, 16}, Ouse2Act::MODE_RETURN},
        {"9 and 15 before 8", {9, 15, 8}, Ouse2Act::STAND},
        {"9 and 8", {9, 8}, Ouse2Act::DEAD_REACTION},
        {"9 and 6", {9, 6}, Ouse2Act::HAKOGRASP_ST},
        {"9 alone", {9}, Ouse2Act::MOVE_TO_TARGET},
        {"10 and 8", {10, 8}, Ouse2Act::DAMAGE_REACTION},
        {"10 and 6", {10, 6}, Ouse2Act::HAKOGRASP_STOP},
        {"10 alone", {10}, Ouse2Act::STAND_GRAPPLE},
        {"11 and 6", {11, 6}, Ouse2Act::HAKOGRASP_SLIDE_L},
        {"11 and 16", {11, 16}, Ouse2Act::STAND},
        {"12 and 16", {12, 16}, Ouse2Act::MODE_RETURN_OUT},
        {"12 and 8", {12, 8}, Ouse2Act::HAKOGRASP_CLOSER},
        {"12 and 6", {12, 6}, Ouse2Act::HAKOGRASP_SLIDE_R},
        {"9 before 12", {12, 9, 16}, Ouse2Act::MODE_RETURN},
        {"no group", {16, 8}, Ouse2Act::STAND},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActionList(row.held);
        const Decision d = DecideFrom([](Act::Blackboard&) {});
        EXPECT_EQ(d.node, NodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
    }
}

TEST_F(Ouse2EventNodesTest, ThePadsChangeFromOuseRunsTheRootInTheSameDecision)
{
    SetPadControl(ghost, true);
    HoldActions({10, 16});
    const Decision d = DecideFrom([](Act::Blackboard&) {});
    EXPECT_EQ(d.node, NodeName("INIT_APPEAR_MODE"));
    EXPECT_EQ(d.moveState, Ouse2Act::INIT_APPEAR_MODE);
    EXPECT_EQ(d.moveTime, 999.0f);
    EXPECT_EQ(d.mode, ModeId("OUSE2_APPEAR_MODE"));
    EXPECT_EQ(d.macro, -1);
}

}  // namespace
