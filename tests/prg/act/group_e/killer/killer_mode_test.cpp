// KILLER's combat and hide modes: the range selectors' urges and weights,
// the turn and look of a far target behind, and the hide charge's timeout.
#include "act/group_e/killer/killer_mode_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "prg/act/group_e/killer/killer_tree_rig.h"

namespace {

using namespace killertest;
using CharacterAct::KILLER_ComBehavior::HIDE_SHORT_RANGE;
using CharacterAct::KILLER_ComBehavior::MIDDLE_RANGE_ACTION;
using CharacterAct::KILLER_ComBehavior::SHORT_RANGE_ACTION;

// The step value whose draw lands on the t-th unit of a weighted pick
// over `total`.
DrawRange KillerDrawAt(int32_t t, int32_t total)
{
    const auto v = static_cast<uint16_t>((static_cast<double>(t) + 0.5) * 65535.0 / total);
    return DrawRange{v, v};
}

class KillerModeTest : public KillerTreeRig {};

TEST_F(KillerModeTest, TheMiddleRangeRaisesTheUrgesAndItsDrawnLeafResetsItsOwn)
{
    auto* middle = FindInTree<MIDDLE_RANGE_ACTION>();
    ASSERT_NE(middle, nullptr);
    struct Row {
        const char* name;
        int32_t unit;  // of 58
        int32_t act;
        bool resetsAll;
    };
    // Weights 20, 20, 5, 5, 2, 4, 0, -24, 2: units 0-19, 20-39, 40-44,
    // 45-49, 50-51, 52-55, 56-57.
    const Row rows[] = {
        {"MOVE_LEFT", 0, KillerAct::MOVE_LEFT, false},       {"MOVE_RIGHT", 20, KillerAct::MOVE_RIGHT, false},
        {"MOVE_TO_TARGET", 40, KillerAct::MOVE_TO_TARGET, false}, {"RUN_TO_TARGET", 45, KillerAct::RUN_TO_TARGET, false},
        {"STAND", 50, KillerAct::STAND, false},              {"BLOOD_PUT", 52, KillerAct::BLOOD_PUT, false},
        {"FIRE_OFF", 56, KillerAct::FIRE_OFF, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bb& bb = killer->blackboard;
        bb.GetInt(KeysE::kAttackUrge) = 0;
        bb.GetInt(KeysE::kApproachUrge) = 0;
        bb.GetInt(KeysE::kWaitUrge) = 0;
        const Decision d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& b) { b.GetFloat(KeysE::kHitPointRatio) = 0.4f; },
                                        {KillerDrawAt(row.unit, 58), kAnyDraw, kAnyDraw, kAnyDraw});
        EXPECT_EQ(WeightsOf(middle), (std::vector<int32_t>{20, 20, 5, 5, 2, 4, 0, -24, 2}));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(Int(KeysE::kAttackUrge), row.resetsAll ? 0 : 8);
        EXPECT_EQ(Int(KeysE::kApproachUrge), 0);
        EXPECT_EQ(Int(KeysE::kWaitUrge), row.resetsAll ? 0 : 5) << "2, and 3 below half the hit points";
    }
}

TEST_F(KillerModeTest, TheShortRangeDoesNotRepeatTheAttackJustFinished)
{
    auto* shortRange = FindInTree<SHORT_RANGE_ACTION>();
    ASSERT_NE(shortRange, nullptr);
    DecideKiller(KillerAct::SLASH_ATTACK, 290.0f, {}, {kAnyDraw, kAnyDraw, kAnyDraw});
    EXPECT_EQ(shortRange->RoleNode(SHORT_RANGE_ACTION::kSlashCharge)->GetPriority(), 0);
    EXPECT_EQ(shortRange->RoleNode(SHORT_RANGE_ACTION::kThrustCharge)->GetPriority(), 2);
    DecideKiller(KillerAct::THRUST_ATTACK, 290.0f, {}, {kAnyDraw, kAnyDraw, kAnyDraw});
    EXPECT_EQ(shortRange->RoleNode(SHORT_RANGE_ACTION::kThrustCharge)->GetPriority(), 0);
    EXPECT_GT(shortRange->RoleNode(SHORT_RANGE_ACTION::kSlashCharge)->GetPriority(), 0);
}

TEST_F(KillerModeTest, AFarTargetBehindIsLookedForThenTurnedTo)
{
    Decision d = DecideKiller(KillerAct::STAND, 900.0f, [](Bb& bb) { bb.GetFloat(KeysE::kTargetAngle) = 150.0f; });
    EXPECT_EQ(d.node, KillerNodeName("LOOK_AROUND"));
    EXPECT_EQ(d.moveState, KillerAct::LOOK_AROUND);
    EXPECT_EQ(d.moveTime, 6.0f);
    d = DecideKiller(KillerAct::STAND, 1200.0f, [](Bb& bb) { bb.GetFloat(KeysE::kTargetAngle) = 150.0f; });
    EXPECT_EQ(d.moveTime, 15.0f);
    d = DecideKiller(KillerAct::LOOK_AROUND, 900.0f, [](Bb& bb) {
        bb.GetFloat(KeysE::kTargetAngle) = 150.0f;
        bb.GetFloat(KeysE::kTargetAngleSigned) = -150.0f;
    });
    EXPECT_EQ(d.node, KillerNodeName("LOOK_AROUND_TRANSITION"));
    EXPECT_EQ(d.moveState, KillerAct::TURN_LEFT);
    EXPECT_EQ(d.moveTime, 10.0f);
}

TEST_F(KillerModeTest, TheHideChargeTimeoutBecomesDrawableInTheSixthRun)
{
    auto* hideShort = FindInTree<HIDE_SHORT_RANGE>();
    ASSERT_NE(hideShort, nullptr);
    for (int32_t run = 1; run <= 6; ++run) {
        SCOPED_TRACE(run);
        DecideKiller(KillerAct::STAND, 200.0f, [](Bb& bb) { bb.GetInt(KeysE::kMode) = Mode("KILLER_HIDE_MODE"); },
                     {kDrawZero, kAnyDraw, kAnyDraw, kAnyDraw});
        const int32_t expected = run < 6 ? -49 + 10 * (run - 1) : 1;
        EXPECT_EQ(hideShort->RoleNode(HIDE_SHORT_RANGE::kHideChargeTimeout)->GetPriority(), expected);
    }
}

TEST_F(KillerModeTest, ASideMoveWithTheTargetStraightAheadKeepsTheAct)
{
    const Decision d = DecideKiller(KillerAct::STAND, 200.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMode) = Mode("KILLER_HIDE_MODE");
        bb.GetInt(KeysE::kApproachUrge) = 5;
    }, {kDrawZero, kAnyDraw});
    // HIDE_SHORT_RANGE drew HIDE_MOVE (too close), HIDE_MOVE failed, then
    // HIDE_SIDE_MOVE with no side chosen.
    EXPECT_EQ(d.node, KillerNodeName("HIDE_SIDE_MOVE"));
    EXPECT_EQ(d.moveState, KillerAct::STAND);
    EXPECT_FLOAT_EQ(d.moveTime, 3.0f + Peeked(1));
    EXPECT_EQ(Int(KeysE::kApproachUrge), 0);
}

TEST_F(KillerModeTest, AnotherModeFallsThroughToTheFinalStand)
{
    const Decision d = DecideKiller(KillerAct::HIDE_MOVE, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMode) = Mode("KILLER_PROWL_MODE");
    }, {kAnyDraw});
    EXPECT_EQ(d.moveState, KillerAct::STAND);
    EXPECT_FLOAT_EQ(d.moveTime, 0.5f + 0.5f * Peeked(0));
}

}  // namespace
