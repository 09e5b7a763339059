// OUSE's event, status, reaction, summon, start and pad decisions on an
// installed behaviour: keys set directly, one Decide, the draws scripted.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "support/act/ouse_decision_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Ouse = CharacterAct::OUSE_ComBehavior;
namespace OuseAct = Ouse::OuseAct;
namespace OuseMacro = Ouse::OuseMacro;
using testsupport::DrawRange;
using testsupport::kOuseAnyDraw;
using testsupport::kOuseUnchecked;
using OuseEventRig = testsupport::OuseDecisionRig;

class OuseEventNodesTest : public OuseEventRig {};

TEST_F(OuseEventNodesTest, InstallationStartsTheEntranceAndTheBarrierMode)
{
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), OuseAct::INIT);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 3.0f);
    // The install Move ran the entrance.
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("OUSE_BARRIER_MODE"));
    EXPECT_TRUE(bb().FindBool(ActKey::EndActRequest));
}

TEST_F(OuseEventNodesTest, MacrosAndTheEventMode)
{
    using Bb = Act::Blackboard;
    const std::vector<Row> rows = {
        {"the return from OUSE2 fails into act 0 in the same decision",
         [](Bb& bb) {
             bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE_CHANGE_FROM_OUSE2");
             bb.GetInt(ActKey::CounterA) = 5;
             bb.GetInt(ActKey::CounterB) = 6;
             bb.GetInt(ActKey::CounterD) = 7;
         },
         {}, "INIT_RETURN_MODE", OuseAct::INIT_RETURN_MODE, 999.0f,
         [](const auto& d, OuseEventRig& t) {
             EXPECT_EQ(d.mode, ModeId("OUSE_RETURN_MODE"));
             EXPECT_EQ(d.macro, -1);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 0);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), 0);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 0);
         }},
        {"FINISH keeps the event mode",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE");
             bb.GetInt(ActKey::RequestedMacro) = MacroId("FINISH");
         },
         {}, "CHECK_EVENT_BEGIN", OuseAct::DEAD_REACTION, FLT_MAX,
         [](const auto& d, OuseEventRig&) { EXPECT_EQ(d.mode, ModeId("OUSE_EVENT_MODE")); }},
        {"the combat macro stands for a second in the normal mode",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE");
             bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_COMBAT");
         },
         {}, "CHECK_EVENT_BEGIN", OuseAct::STAND, 1.0f,
         [](const auto& d, OuseEventRig&) { EXPECT_EQ(d.mode, ModeId("OUSE_NORMAL_MODE")); }},
        {"the chase walk has no limit",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE_CHASE_WALK"); }, {}, "CHECK_EVENT_BEGIN",
         OuseAct::EVENT_OUSE_CHASE_WALK, FLT_MAX, nullptr},
        {"the change out is ended by the movement root",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE_CHANGE_TO_OUSE2_COMP"); }, {},
         "CHECK_EVENT_BEGIN", OuseAct::MODE_CHANGE_OUT, 999.0f, nullptr},
        {"the back appearance",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_WARP_BACK_APPEAR"); }, {},
         "CHECK_EVENT_BEGIN", OuseAct::EVENT_CMN_WARP_APPEAR, 1.0f,
         [](const auto& d, OuseEventRig&) {
             EXPECT_EQ(d.distance, 150.0f);
             EXPECT_EQ(d.angle, 180.0f);
         }},
        {"the event mode ends with its time and combat decides at once",
         [](Bb& bb) { bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE"); }, {{0, 0}}, "STAND_GRAPPLE",
         OuseAct::STAND_GRAPPLE, 999.0f,
         [](const auto& d, OuseEventRig&) { EXPECT_EQ(d.mode, ModeId("OUSE_NORMAL_MODE")); }},
        {"the event mode holds an act with time",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE");
             bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
         },
         {}, "CHECK_EVENT_END", OuseAct::STAND, 5.0f - 1.0f / 60.0f,
         [](const auto& d, OuseEventRig&) { EXPECT_EQ(d.mode, ModeId("OUSE_EVENT_MODE")); }},
    };
    RunRows(rows);
}

TEST_F(OuseEventNodesTest, HitsAndTheCounter)
{
    using Bb = Act::Blackboard;
    const auto lightHitIn = [](int32_t act) {
        return [act](Bb& bb) {
            bb.GetInt(ActKey::CurrentAct) = act;
            bb.GetBool(ActKey::ShotHit) = true;
            bb.GetInt(ActKey::CounterA) = 20;
            bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = -10.0f;
        };
    };
    const auto damagedBy10 = [](const auto&, OuseEventRig& t) {
        EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 30);
    };
    const std::vector<Row> rows = {
        {"a light hit counters with a slide", lightHitIn(OuseAct::STAND), {{0, 30000}, kOuseAnyDraw, {0, 20000}}, "MOVE_SLIDE",
         OuseAct::MOVE_SLIDE_RIGHT, 999.0f,
         [damagedBy10](const auto& d, OuseEventRig& t) {
             EXPECT_EQ(t.Weights<Ouse::DAMAGE_COUNTER>(), (std::vector<int32_t>{1, 1, 1}));
             damagedBy10(d, t);
         }},
        {"or summons with a high draw", lightHitIn(OuseAct::STAND), {{0, 30000}, kOuseAnyDraw, {50000, 65535}, kOuseAnyDraw},
         "SUMMON_ISAME", OuseAct::SUMMON_ISAME, kOuseUnchecked, damagedBy10},
        {"no counter while walking up", lightHitIn(OuseAct::MOVE_TO_TARGET), {{0, 0}, kOuseAnyDraw}, "DAMAGE_REACTION_S",
         OuseAct::MOVE_TO_TARGET, kOuseUnchecked, damagedBy10},
        {"no counter on a high first draw", lightHitIn(OuseAct::STAND), {{65535, 65535}}, "DAMAGE_REACTION_S",
         OuseAct::STAND, kOuseUnchecked,
         [damagedBy10](const auto& d, OuseEventRig& t) {
             EXPECT_EQ(d.draws, 1);
             damagedBy10(d, t);
         }},
        {"with others around the counter only slides",
         [lightHitIn](Bb& bb) {
             lightHitIn(OuseAct::STAND)(bb);
             bb.GetInt(ActKey::OtherEnemyCount) = 2;
         },
         {{0, 30000}, kOuseAnyDraw, kOuseAnyDraw}, "MOVE_SLIDE", OuseAct::MOVE_SLIDE_RIGHT, 999.0f,
         [](const auto&, OuseEventRig& t) {
             EXPECT_EQ(t.Weights<Ouse::DAMAGE_COUNTER>(), (std::vector<int32_t>{1, 0, 0}));
         }},
        {"a strong hit with a light one takes the strong reaction",
         [lightHitIn](Bb& bb) {
             lightHitIn(OuseAct::STAND)(bb);
             bb.GetBool(ActKey::StrongHit) = true;
         },
         {}, "DAMAGE_REACTION_L", OuseAct::DAMAGE_REACTION, 999.0f,
         [](const auto&, OuseEventRig& t) { EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 20); }},
        {"a hit breaks the hold of an act with time",
         [lightHitIn](Bb& bb) {
             lightHitIn(OuseAct::STAND)(bb);
             bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
         },
         {{65535, 65535}}, "DAMAGE_REACTION_S", OuseAct::STAND, 5.0f - 1.0f / 60.0f, damagedBy10},
        {"death", [](Bb& bb) { bb.GetInt(ActKey::HitPoints) = 0; }, {}, "DEAD_REACTION", OuseAct::DEAD_REACTION,
         999.0f, nullptr},
        {"a morrow hit", [](Bb& bb) { bb.GetBool(ActKey::MorrowHit) = true; }, {}, "MORROW_REACTION",
         OuseAct::MORROW_REACTION, 999.0f, nullptr},
        {"a grasp in the event mode decides again at once",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE");
             bb.GetBool(ActKey::ActLinkActive) = true;
         },
         {}, "GRASP", OuseAct::GRASP, 0.0f, nullptr},
    };
    RunRows(rows);
}

TEST_F(OuseEventNodesTest, AMacroPastTheListIsConsumedAndTheEventModeGoesOn)
{
    for (int32_t index : {19, 40}) {
        SCOPED_TRACE(index);
        Ouse::CHECK_EVENT_BEGIN begin;
        bb().GetInt(ActKey::RequestedMacro) = index;
        EXPECT_EQ(begin.Run(bb()), Act::kBehaviorFailure);
        EXPECT_EQ(bb().FindInt(ActKey::RequestedMacro), -1);
    }
}

class OusePadControlTest : public OuseEventNodesTest {
public:
    using OuseEventNodesTest::HoldActions;
};

TEST_F(OusePadControlTest, HeldActionsPickActsAndMacros)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
        int32_t macro;  // -1: none left for the next decision
    };
    const Row rows[] = {
        {"9", {9}, OuseAct::OUSE_M09A_CHASE_WALK, -1},
        {"9 and 16", {9, 16}, OuseAct::MODE_CHANGE, -1},
        {"9, 15 and 8", {9, 15, 8}, OuseAct::STAND, -1},
        {"9 and 8", {9, 8}, OuseAct::DEAD_REACTION, -1},
        {"9 and 6", {9, 6}, OuseAct::STAND, -1},
        {"10 and 8", {10, 8}, OuseAct::DAMAGE_REACTION, -1},
        {"11 and 8", {11, 8}, OuseAct::STAND, OuseMacro::BETA_NO_MOVE_ONE_KILL},
        {"12 and 16", {12, 16}, OuseAct::MODE_CHANGE_OUT, -1},
        {"12 and 8", {12, 8}, OuseAct::STAND, OuseMacro::OUSE_CHASE_WALK},
        {"nothing", {}, OuseAct::STAND, -1},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActionList(row.held);
        const Decision d = DecideFrom({});
        EXPECT_EQ(d.node, OuseNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        const char* const names[] = {"BETA_NO_MOVE_ONE_KILL", "OUSE_CHASE_WALK"};
        const int32_t id = row.macro == OuseMacro::BETA_NO_MOVE_ONE_KILL ? MacroId(names[0])
                           : row.macro == OuseMacro::OUSE_CHASE_WALK    ? MacroId(names[1])
                                                                         : -1;
        EXPECT_EQ(d.macro, id);
    }
}

// The return macro fails the pad tree, so the decision tree takes it at
// once and requests act 0.
TEST_F(OusePadControlTest, TheReturnFromOuse2ReachesTheTreeInTheSameDecision)
{
    SetPadControl(ghost, true);
    HoldActions({10, 16});
    const Decision d = DecideFrom({});
    EXPECT_EQ(d.node, OuseNodeName("INIT_RETURN_MODE"));
    EXPECT_EQ(d.moveState, OuseAct::INIT_RETURN_MODE);
    EXPECT_EQ(d.mode, ModeId("OUSE_RETURN_MODE"));
    EXPECT_EQ(d.macro, -1);
}

TEST_F(OusePadControlTest, AStrongHitIsAnsweredBeforeThePad)
{
    SetPadControl(ghost, true);
    HoldActions({9});
    const Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetBool(ActKey::StrongHit) = true; });
    EXPECT_EQ(d.node, OuseNodeName("DAMAGE_REACTION_L"));
    EXPECT_EQ(d.moveState, OuseAct::DAMAGE_REACTION);
}

}  // namespace
