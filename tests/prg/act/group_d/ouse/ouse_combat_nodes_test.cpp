// OUSE's combat decisions on an installed behaviour: the distance bands
// and their weights, the slide, the warp ends, the turns and the safe
// warp; keys set directly, one Decide, the draws scripted.
#include <gtest/gtest.h>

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
using testsupport::DrawRange;
using testsupport::kOuseAnyDraw;
using testsupport::kOuseUnchecked;
using OuseCombatRig = testsupport::OuseDecisionRig;

class OuseCombatNodesTest : public OuseCombatRig {};

TEST_F(OuseCombatNodesTest, TheBandsWeighTheSlideByItsGrowingWeight)
{
    using Bb = Act::Blackboard;
    const std::vector<Row> rows = {
        {"short band: grapple, slide 3, no back warp",
         [](Bb& bb) { bb.GetInt(ActKey::CounterE) = 3; }, {{0, 0}}, "STAND_GRAPPLE", OuseAct::STAND_GRAPPLE, 999.0f,
         [](const auto& d, OuseCombatRig& t) {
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
         [](const auto& d, OuseCombatRig& t) {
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
         [](const auto&, OuseCombatRig& t) {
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
         [](const auto&, OuseCombatRig& t) {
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
         [](const auto&, OuseCombatRig& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_MIDDLE_RANGE_ACTION>(), (std::vector<int32_t>{30, 0, 0, 4}));
         }},
        {"long band alone: summons and the slide, no approach",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 600.0f;
             bb.GetInt(ActKey::CounterE) = 2;
         },
         {{0, 0}}, "SUMMON_ZANNEI", OuseAct::SUMMON_ZANNEI, 999.0f,
         [](const auto&, OuseCombatRig& t) {
             EXPECT_EQ(t.Weights<Ouse::NORMAL_MODE_LONG_RANGE_ACTION>(), (std::vector<int32_t>{0, 30, 20, 2}));
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 7);
         }},
        {"the ISAME summon lasts 15 to 30 seconds",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 600.0f; }, {{65535, 65535}, {32768, 32768}},
         "SUMMON_ISAME", OuseAct::SUMMON_ISAME, kOuseUnchecked,
         [](const auto& d, OuseCombatRig& t) { EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(1) * 15.0f + 15.0f); }},
    };
    RunRows(rows);
}

TEST_F(OuseCombatNodesTest, APickedSlideGoesAsideOnlyInTheTargetsView)
{
    using Bb = Act::Blackboard;
    // Weights 5, 3, 0: the highest draw picks the slide.
    const auto slideAt = [](float angle) {
        return [angle](Bb& bb) {
            bb.GetInt(ActKey::CounterE) = 3;
            bb.GetFloat(ActKey::AngleFromTargetFacingSigned) = angle;
        };
    };
    const std::vector<Row> rows = {
        {"29.9: left", slideAt(29.9f), {{65535, 65535}}, "MOVE_SLIDE", OuseAct::MOVE_SLIDE_LEFT, 999.0f,
         [](const auto&, OuseCombatRig& t) { EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 0); }},
        {"-29.9: right", slideAt(-29.9f), {{65535, 65535}}, "MOVE_SLIDE", OuseAct::MOVE_SLIDE_RIGHT, 999.0f,
         [](const auto&, OuseCombatRig& t) { EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 0); }},
        {"30.0: approach instead", slideAt(30.0f), {{65535, 65535}, kOuseAnyDraw}, "MOVE_SLIDE",
         OuseAct::MOVE_TO_TARGET, kOuseUnchecked,
         [](const auto& d, OuseCombatRig& t) {
             EXPECT_TRUE(d.moveTime == 1.667f || d.moveTime == 3.334f) << d.moveTime;
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterE), 4);
         }},
    };
    RunRows(rows);
}

TEST_F(OuseCombatNodesTest, WarpEndsTurnsAndTheSafeWarp)
{
    using Bb = Act::Blackboard;
    const std::vector<Row> rows = {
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
    RunRows(rows);
}

}  // namespace
