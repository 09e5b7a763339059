// OUSE's decisions on an installed behaviour: keys set directly, one
// Decide, the draws scripted and counted.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "support/group_d_decision_rig.h"
#include "support/kagome_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Ouse = CharacterAct::OUSE_ComBehavior;
namespace OuseAct = Ouse::OuseAct;
namespace OuseMacro = Ouse::OuseMacro;
using testsupport::DrawRange;

constexpr int32_t kOuseDecisionType = 69;
constexpr DrawRange kOuseAnyDraw{0, 65535};

std::string OuseNodeName(const char* node) { return std::string("CharacterAct::OUSE_ComBehavior::") + node; }

class OuseDecisionTest : public testsupport::GroupDDecisionRig<kOuseDecisionType> {
protected:
    // Standing in the normal mode with no time left, 100 hit points, the
    // target 250 away (the short band), nobody else around.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::CurrentAct) = OuseAct::STAND;
        bb.GetInt(ActKey::Mode) = ModeId("OUSE_NORMAL_MODE");
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetFloat(ActKey::TargetDistance) = 250.0f;
        bb.GetInt(ActKey::OtherEnemyCount) = 0;
        bb.GetInt(ActKey::CounterE) = 0;
        bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = 0.0f;
        bb.GetBool(ActKey::MorrowHit) = false;
        bb.GetBool(ActKey::ActLinkActive) = false;
    }

public:
    using OuseDecision = Decision;
    template <class T>
    std::vector<int32_t> Weights()
    {
        return testsupport::WeightsOf(testsupport::FindNode<T>(HostOf(ghost)->comRoot));
    }
};

using OuseRowChange = std::function<void(Act::Blackboard&)>;
using OuseRowExpect = std::function<void(const OuseDecisionTest::OuseDecision&, OuseDecisionTest&)>;
struct OuseRow {
    const char* name;
    OuseRowChange change;
    std::vector<DrawRange> draws;
    const char* node;
    int32_t act;
    float limit;  // NaN: checked by `expect`
    OuseRowExpect expect;
};

void RunOuseRows(OuseDecisionTest& t, const std::vector<OuseRow>& rows,
                 const std::function<OuseDecisionTest::OuseDecision(const OuseRow&)>& decide)
{
    for (const OuseRow& row : rows) {
        SCOPED_TRACE(row.name);
        const auto d = decide(row);
        EXPECT_EQ(d.node, OuseNodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        if (row.limit == row.limit) {
            EXPECT_FLOAT_EQ(d.moveTime, row.limit);
        }
        if (row.expect)
            row.expect(d, t);
    }
}

#define OUSE_ROWS_RUN(rows) \
    RunOuseRows(*this, rows, [this](const OuseRow& row) { return DecideFrom(row.change, row.draws); })

constexpr float kOuseUnchecked = __builtin_nanf("");

TEST_F(OuseDecisionTest, InstallationStartsTheEntranceAndTheBarrierMode)
{
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), OuseAct::INIT);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 3.0f);
    // The install Move ran the entrance.
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("OUSE_BARRIER_MODE"));
    EXPECT_TRUE(bb().FindBool(ActKey::EndActRequest));
}

TEST_F(OuseDecisionTest, TheBandsWeighTheSlideByItsGrowingWeight)
{
    using Bb = Act::Blackboard;
    const std::vector<OuseRow> rows = {
        {"short band: grapple, slide 3, no back warp",
         [](Bb& bb) { bb.GetInt(ActKey::CounterE) = 3; }, {{0, 0}}, "STAND_GRAPPLE", OuseAct::STAND_GRAPPLE, 999.0f,
         [](const auto& d, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_SHORT_RANGE_ACTION>(), (std::vector<int32_t>{5, 3, 0}));
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 4);
             EXPECT_EQ(d.draws, 1);
         }},
        {"a downed target: back warp 10 and no grapple",
         [](Bb& bb) {
             bb.GetInt(ActKey::CounterE) = 4;
             bb.GetBool(ActKey::TargetDown) = true;
             bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = 50.0f;
         },
         {{60000, 65535}, {0, 3000}, {62000, 65535}}, "MOVE_BACK_WARP", OuseAct::MOVE_BACK_WARP, 999.0f,
         [](const auto& d, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_SHORT_RANGE_ACTION>(), (std::vector<int32_t>{0, 4, 10}));
             EXPECT_FLOAT_EQ(d.angle, 50.0f + (t.Peeked(1) * 20.0f - 10.0f));
             EXPECT_FLOAT_EQ(d.distance, 600.0f - 100.0f * t.Peeked(2));
             EXPECT_EQ(d.height, 0.0f);
         }},
        {"just after a slide the grapple is sure",
         [](Bb& bb) {
             bb.GetInt(ActKey::CounterC) = 2;
             bb.GetInt(ActKey::CounterA) = 30;
         },
         {{65535, 65535}}, "STAND_GRAPPLE", OuseAct::STAND_GRAPPLE, 999.0f,
         [](const auto&, OuseDecisionTest& t) {
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterC), 3);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 0);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 1);
         }},
        {"middle band alone: approach, summons and the slide",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 300.0f;
             bb.GetInt(ActKey::CounterE) = 4;
         },
         {{0, 0}, {0, 0}}, "MOVE_TO_TARGET", OuseAct::MOVE_TO_TARGET, 1.667f,
         [](const auto&, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_MIDDLE_RANGE_ACTION>(), (std::vector<int32_t>{15, 30, 15, 4}));
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 6);
         }},
        {"middle band with others: approach or slide only",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 599.9f;
             bb.GetInt(ActKey::OtherEnemyCount) = 1;
             bb.GetInt(ActKey::CounterE) = 4;
         },
         {{0, 0}, {65535, 65535}}, "MOVE_TO_TARGET", OuseAct::MOVE_TO_TARGET, 3.334f,
         [](const auto&, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_MIDDLE_RANGE_ACTION>(), (std::vector<int32_t>{30, 0, 0, 4}));
         }},
        {"long band alone: summons and the slide, no approach",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 600.0f;
             bb.GetInt(ActKey::CounterE) = 2;
         },
         {{0, 0}}, "SUMMON_ZANNEI", OuseAct::SUMMON_ZANNEI, 999.0f,
         [](const auto&, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_LONG_RANGE_ACTION>(), (std::vector<int32_t>{0, 30, 20, 2}));
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 7);
         }},
        {"the ISAME summon lasts 15 to 30 seconds",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 600.0f; }, {{65535, 65535}, {32768, 32768}},
         "SUMMON_ISAME", OuseAct::SUMMON_ISAME, kOuseUnchecked,
         [](const auto& d, OuseDecisionTest& t) { EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(1) * 15.0f + 15.0f); }},
    };
    OUSE_ROWS_RUN(rows);
}

TEST_F(OuseDecisionTest, APickedSlideGoesAsideOnlyInTheTargetsView)
{
    using Bb = Act::Blackboard;
    // Weights 5, 3, 0: the highest draw picks the slide.
    const auto slideAt = [](float angle) {
        return [angle](Bb& bb) {
            bb.GetInt(ActKey::CounterE) = 3;
            bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = angle;
        };
    };
    const std::vector<OuseRow> rows = {
        {"29.9: left", slideAt(29.9f), {{65535, 65535}}, "MOVE_SLIDE", OuseAct::MOVE_SLIDE_LEFT, 999.0f,
         [](const auto&, OuseDecisionTest& t) { EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 0); }},
        {"-29.9: right", slideAt(-29.9f), {{65535, 65535}}, "MOVE_SLIDE", OuseAct::MOVE_SLIDE_RIGHT, 999.0f,
         [](const auto&, OuseDecisionTest& t) { EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 0); }},
        {"30.0: approach instead", slideAt(30.0f), {{65535, 65535}, kOuseAnyDraw}, "MOVE_SLIDE",
         OuseAct::MOVE_TO_TARGET, kOuseUnchecked,
         [](const auto& d, OuseDecisionTest& t) {
             EXPECT_TRUE(d.moveTime == 1.667f || d.moveTime == 3.334f) << d.moveTime;
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 4);
         }},
    };
    OUSE_ROWS_RUN(rows);
}

TEST_F(OuseDecisionTest, MacrosEventModeWarpsAndTurns)
{
    using Bb = Act::Blackboard;
    const std::vector<OuseRow> rows = {
        {"the return from OUSE2 fails into act 0 in the same decision",
         [](Bb& bb) {
             bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE_CHANGE_FROM_OUSE2");
             bb.GetInt(ActKey::CounterA) = 5;
             bb.GetInt(ActKey::CounterB) = 6;
             bb.GetInt(ActKey::CounterD) = 7;
         },
         {}, "INIT_RETURN_MODE", OuseAct::INIT_RETURN_MODE, 999.0f,
         [](const auto& d, OuseDecisionTest& t) {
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
         [](const auto& d, OuseDecisionTest&) { EXPECT_EQ(d.mode, ModeId("OUSE_EVENT_MODE")); }},
        {"the combat macro stands for a second in the normal mode",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE");
             bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_COMBAT");
         },
         {}, "CHECK_EVENT_BEGIN", OuseAct::STAND, 1.0f,
         [](const auto& d, OuseDecisionTest&) { EXPECT_EQ(d.mode, ModeId("OUSE_NORMAL_MODE")); }},
        {"the chase walk has no limit",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE_CHASE_WALK"); }, {}, "CHECK_EVENT_BEGIN",
         OuseAct::EVENT_OUSE_CHASE_WALK, FLT_MAX, nullptr},
        {"the change out is ended by the movement root",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("OUSE_CHANGE_TO_OUSE2_COMP"); }, {},
         "CHECK_EVENT_BEGIN", OuseAct::MODE_CHANGE_OUT, 999.0f, nullptr},
        {"the back appearance",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_WARP_BACK_APPEAR"); }, {},
         "CHECK_EVENT_BEGIN", OuseAct::EVENT_CMN_WARP_APPEAR, 1.0f,
         [](const auto& d, OuseDecisionTest&) {
             EXPECT_EQ(d.distance, 150.0f);
             EXPECT_EQ(d.angle, 180.0f);
         }},
        {"the event mode ends with its time and combat decides at once",
         [](Bb& bb) { bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE"); }, {{0, 0}}, "STAND_GRAPPLE",
         OuseAct::STAND_GRAPPLE, 999.0f,
         [](const auto& d, OuseDecisionTest&) { EXPECT_EQ(d.mode, ModeId("OUSE_NORMAL_MODE")); }},
        {"the event mode holds an act with time",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("OUSE_EVENT_MODE");
             bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
         },
         {}, "CHECK_EVENT_END", OuseAct::STAND, 5.0f - 1.0f / 60.0f,
         [](const auto& d, OuseDecisionTest&) { EXPECT_EQ(d.mode, ModeId("OUSE_EVENT_MODE")); }},
        {"after a side warp OUSE stands by its angle to the target's view",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = OuseAct::MOVE_RIGHT_WARP;
             bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = -45.0f;
         },
         {}, "WARP_TRANSITION", OuseAct::STAND, 2.0f, nullptr},
        {"a finished safe warp is no warp to stand after",
         [](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = OuseAct::SAFE_WARP; }, {{0, 0}}, "STAND_GRAPPLE",
         OuseAct::STAND_GRAPPLE, 999.0f, nullptr},
        {"exactly 45 degrees turns neither way",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetAngleSigned) = 45.0f; }, {{0, 0}}, "STAND_GRAPPLE",
         OuseAct::STAND_GRAPPLE, 999.0f, nullptr},
        {"beyond -45 it turns left",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetAngleSigned) = -45.1f; }, {}, "TURN_LEFT", OuseAct::TURN_LEFT, 999.0f,
         nullptr},
        {"far above the target it warps to safety",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHeightOffset) = 500.1f; }, {kOuseAnyDraw, kOuseAnyDraw},
         "SAFE_WARP", OuseAct::SAFE_WARP, 2.0f, nullptr},
    };
    OUSE_ROWS_RUN(rows);
}

TEST_F(OuseDecisionTest, HitsAndTheCounter)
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
    const auto damagedBy10 = [](const auto&, OuseDecisionTest& t) {
        EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 30);
    };
    const std::vector<OuseRow> rows = {
        {"a light hit counters with a slide", lightHitIn(OuseAct::STAND), {{0, 30000}, kOuseAnyDraw, {0, 20000}}, "MOVE_SLIDE",
         OuseAct::MOVE_SLIDE_RIGHT, 999.0f,
         [damagedBy10](const auto& d, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::DAMAGE_COUNTER>(), (std::vector<int32_t>{1, 1, 1}));
             damagedBy10(d, t);
         }},
        {"or summons with a high draw", lightHitIn(OuseAct::STAND), {{0, 30000}, kOuseAnyDraw, {50000, 65535}, kOuseAnyDraw},
         "SUMMON_ISAME", OuseAct::SUMMON_ISAME, kOuseUnchecked, damagedBy10},
        {"no counter while walking up", lightHitIn(OuseAct::MOVE_TO_TARGET), {{0, 0}, kOuseAnyDraw}, "DAMAGE_REACTION_S",
         OuseAct::MOVE_TO_TARGET, kOuseUnchecked, damagedBy10},
        {"no counter on a high first draw", lightHitIn(OuseAct::STAND), {{65535, 65535}}, "DAMAGE_REACTION_S",
         OuseAct::STAND, kOuseUnchecked,
         [damagedBy10](const auto& d, OuseDecisionTest& t) {
             EXPECT_EQ(d.draws, 1);
             damagedBy10(d, t);
         }},
        {"with others around the counter only slides",
         [lightHitIn](Bb& bb) {
             lightHitIn(OuseAct::STAND)(bb);
             bb.GetInt(ActKey::OtherEnemyCount) = 2;
         },
         {{0, 30000}, kOuseAnyDraw, kOuseAnyDraw}, "MOVE_SLIDE", OuseAct::MOVE_SLIDE_RIGHT, 999.0f,
         [](const auto&, OuseDecisionTest& t) {
             EXPECT_EQ(t.Weights<Ouse::DAMAGE_COUNTER>(), (std::vector<int32_t>{1, 0, 0}));
         }},
        {"a strong hit with a light one takes the strong reaction",
         [lightHitIn](Bb& bb) {
             lightHitIn(OuseAct::STAND)(bb);
             bb.GetBool(ActKey::StrongHit) = true;
         },
         {}, "DAMAGE_REACTION_L", OuseAct::DAMAGE_REACTION, 999.0f,
         [](const auto&, OuseDecisionTest& t) { EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 20); }},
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
    OUSE_ROWS_RUN(rows);
}

TEST_F(OuseDecisionTest, AMacroPastTheListIsConsumedAndTheEventModeGoesOn)
{
    for (int32_t index : {19, 40}) {
        SCOPED_TRACE(index);
        Ouse::CHECK_EVENT_BEGIN begin;
        bb().GetInt(ActKey::RequestedMacro) = index;
        EXPECT_EQ(begin.Run(bb()), Act::kBehaviorFailure);
        EXPECT_EQ(bb().FindInt(ActKey::RequestedMacro), -1);
    }
}

class OusePadControlTest : public OuseDecisionTest {
public:
    using OuseDecisionTest::HoldActions;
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
