// KILLER's combat tree at the top level: installation, death and burning,
// the damage reactions, running away, the event entry, the transitions
// and the pad (Decide on an installed KILLER, keys set directly).
#include "act/group_e/killer/killer_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "act/act_time.h"
#include "act/group_e/killer/killer_mode_nodes.h"
#include "system/input/input.h"
#include "prg/act/group_e/killer/killer_tree_rig.h"

namespace {

using namespace killertest;
using CharacterAct::KILLER_ComBehavior::AVOID_TRANSITION;
using CharacterAct::KILLER_ComBehavior::DASH_TRANSITION;

class KillerTreeTest : public KillerTreeRig {};

TEST_F(KillerTreeTest, InstallationStartsWithTheInitActInCombatWithTheTorchLit)
{
    const Bb& bb = killer->blackboard;
    EXPECT_EQ(bb.FindInt(KeysE::kAct), KillerAct::INIT);
    EXPECT_EQ(bb.FindFloat(KeysE::kActTimer), 1.0f);
    EXPECT_EQ(bb.FindInt(KeysE::kAttackUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kApproachUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kWaitUrge), 0);
    EXPECT_EQ(bb.FindInt(KeysE::kMode), Mode("KILLER_COMBAT_MODE"));
    EXPECT_EQ(bb.FindInt(KeysE::kKindState), 1);
    // Initialize answered 1: the install ran one Move, which counted.
    EXPECT_EQ(bb.FindInt(KeysE::kBuddyGrappleSteps), 901);
    EXPECT_EQ(bb.FindInt(KeysE::kSafeWarpSteps), 1);
}

TEST_F(KillerTreeTest, NoHitPointsBurnsThenDiesOnlyFromTheBurningMode)
{
    Decision d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) { bb.GetInt(KeysE::kHitPoints) = 0; });
    EXPECT_EQ(d.node, KillerNodeName("BURN"));
    EXPECT_EQ(d.moveState, KillerAct::BURN);
    EXPECT_EQ(d.moveTime, 5.0f);
    EXPECT_EQ(d.mode, Mode("KILLER_BURN_MODE"));
    d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kHitPoints) = 0;
        bb.GetInt(KeysE::kMode) = Mode("KILLER_BURN_MODE");
    });
    EXPECT_EQ(d.node, KillerNodeName("DEAD_REACTION"));
    EXPECT_EQ(d.moveState, KillerAct::DEAD_REACTION);
    EXPECT_EQ(d.moveTime, 10.0f);
    // The burn's end is followed by the burnt death, whatever the points.
    d = DecideKiller(KillerAct::BURN, 400.0f, {});
    EXPECT_EQ(d.moveState, KillerAct::BURN_DEAD);
    EXPECT_EQ(d.moveTime, 10.0f);
}

TEST_F(KillerTreeTest, LargeHitsPickAReactionByModeAndRaiseTheWait)
{
    Decision d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) { bb.GetBool(KeysE::kLargeDamage) = true; }, {kHighHalf});
    EXPECT_EQ(d.node, KillerNodeName("DAMAGE_REACTION_L"));
    EXPECT_EQ(d.moveState, KillerAct::DAMAGE_REACTION_L);
    EXPECT_EQ(d.moveTime, 10.0f);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 12);
    EXPECT_EQ(d.draws, 1);
    d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) { bb.GetBool(KeysE::kLargeDamage) = true; }, {kLowHalf});
    EXPECT_EQ(d.moveState, KillerAct::DAMAGE_REACTION_L2);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 24);
    d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) {
        bb.GetBool(KeysE::kLargeDamage) = true;
        bb.GetInt(KeysE::kMode) = Mode("KILLER_HIDE_MODE");
    }, {kDrawOne});
    EXPECT_EQ(d.moveState, KillerAct::HIDE_DAMAGE_REACTION_L) << "a draw of 1 gives the first of the pair";
    // A small hit in hiding plays the hide reaction for a second.
    d = DecideKiller(KillerAct::HIDE_MOVE, 400.0f, [](Bb& bb) {
        bb.GetBool(KeysE::kLargeDamage) = false;
        bb.GetBool(KeysE::kSmallDamage) = true;
        bb.GetInt(KeysE::kMode) = Mode("KILLER_HIDE_MODE");
    });
    EXPECT_EQ(d.moveState, KillerAct::HIDE_DAMAGE_REACTION_S);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_EQ(d.draws, 0);
}

TEST_F(KillerTreeTest, ASmallHitKeepsAnAttackAndCountersOtherwiseByDistance)
{
    Decision d = DecideKiller(KillerAct::ATTACK, 200.0f, [](Bb& bb) { bb.GetBool(KeysE::kSmallDamage) = true; });
    EXPECT_EQ(d.node, KillerNodeName("DAMAGE_REACTION_S"));
    EXPECT_EQ(d.moveState, KillerAct::ATTACK);
    EXPECT_EQ(Int(KeysE::kWaitUrge), 6);
    EXPECT_EQ(d.draws, 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        float d;
        DrawRange pick;
        int32_t act;
        float time;  // 0: 1 + the second draw
    };
    const Row rows[] = {
        {"250 attacks", 250.0f, kAnyDraw, KillerAct::ATTACK, 10.0f},
        {"250.1 charges", 250.1f, kHighHalf, KillerAct::SLASH_CHARGE, 0.0f},
        {"350 charges", 350.0f, kLowHalf, KillerAct::THRUST_CHARGE, 0.0f},
        {"350.1 moves", 350.1f, kHighHalf, KillerAct::MOVE_TO_TARGET, 5.0f},
        {"NaN moves", nan, kLowHalf, KillerAct::RUN_TO_TARGET, 5.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ignore draw, the selector's single child, the pick.
        const bool attacks = row.act == KillerAct::ATTACK;
        std::vector<DrawRange> draws{kBelowFourFifths, kAnyDraw};
        if (!attacks)
            draws.push_back(row.pick);
        d = DecideKiller(KillerAct::STAND, row.d, [](Bb& bb) { bb.GetBool(KeysE::kSmallDamage) = true; }, draws);
        EXPECT_EQ(d.node, KillerNodeName("COUNTER_ATTACK"));
        EXPECT_EQ(d.moveState, row.act);
        if (row.time == 0.0f) {
            EXPECT_FLOAT_EQ(d.moveTime, 1.0f + Peeked(3));
            EXPECT_EQ(d.draws, 4);
        } else {
            EXPECT_EQ(d.moveTime, row.time);
            EXPECT_EQ(d.draws, attacks ? 2 : 3);
        }
    }
}

TEST_F(KillerTreeTest, TheDisarmedModeTurnsAwayOnlyBelowNinetyDegrees)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float angle;
        int32_t act;
        float time;
    };
    for (const Row& row : {Row{89.9f, KillerAct::RUN_AWAY_TURN, 10.0f}, Row{90.0f, KillerAct::RUN_AWAY, 15.0f},
                           Row{nan, KillerAct::RUN_AWAY, 15.0f}}) {
        SCOPED_TRACE(row.angle);
        const Decision d = DecideKiller(KillerAct::STAND, 400.0f, [&](Bb& bb) {
            bb.GetInt(KeysE::kMode) = Mode("KILLER_NO_WEAPON_MODE");
            bb.GetFloat(KeysE::kTargetAngle) = row.angle;
        });
        EXPECT_EQ(d.node, KillerNodeName("RUN_AWAY_TURN"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, row.time);
    }
    // A fleeing KILLER at 0 hit points dies without burning.
    const Decision d = DecideKiller(KillerAct::RUN_AWAY, 400.0f, [](Bb& bb) { bb.GetInt(KeysE::kHitPoints) = 0; });
    EXPECT_EQ(d.moveState, KillerAct::BURN_DEAD);
}

TEST_F(KillerTreeTest, TheFireHitbackLosesTheTargetUnlessTheHitPointsAreGone)
{
    Decision d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("KILLER_FIRE_HITBACK");
    }, {kHighHalf, kAnyDraw});
    EXPECT_EQ(d.node, KillerNodeName("EVENT"));
    EXPECT_EQ(d.moveState, KillerAct::DAMAGE_REACTION_FIRE_HITBACK);
    EXPECT_EQ(d.moveTime, 10.0f);
    EXPECT_EQ(d.mode, Mode("KILLER_FIRE_HITBACK_MODE"));
    EXPECT_GE(Int(KeysE::kKindCounter), 200);
    EXPECT_LE(Int(KeysE::kKindCounter), 400);
    EXPECT_EQ(Int(KeysE::kKindCounter), 200 + std::min(static_cast<int32_t>(201.0f * Peeked(1)), 200));
    EXPECT_EQ(d.macro, -1);
    // At 0 hit points the request goes, nothing else is decided.
    d = DecideKiller(KillerAct::HIDE_MOVE, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kHitPoints) = 0;
        bb.GetInt(KeysE::kMacroRequest) = MacroId("KILLER_FIRE_HITBACK");
    });
    EXPECT_EQ(d.node, KillerNodeName("EVENT"));
    EXPECT_EQ(d.moveState, KillerAct::HIDE_MOVE);
    EXPECT_EQ(d.mode, Mode("KILLER_COMBAT_MODE"));
    EXPECT_EQ(d.macro, -1);
    EXPECT_EQ(d.draws, 0);
}

TEST_F(KillerTreeTest, EventMacrosSetTheirActsModesAndWarps)
{
    Decision d = DecideKiller(KillerAct::ATTACK, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMode) = Mode("KILLER_HIDE_MODE");
        bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_ENEMY_COMBAT");
    });
    EXPECT_EQ(d.mode, Mode("KILLER_COMBAT_MODE"));
    EXPECT_TRUE(killer->blackboard.FindBool(KeysE::kActTimerExpire) ||
                killer->blackboard.FindFloat(KeysE::kActTimer) <= 0.0f);
    d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_SNEAK_WATCHMOVE_WARP");
    }, {kAnyDraw, kAnyDraw});
    EXPECT_EQ(d.moveState, KillerAct::CMN_SNEAK_WATCHMOVE_WARP);
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    EXPECT_FLOAT_EQ(d.distance, 400.0f + 50.0f * Peeked(0));
    EXPECT_FLOAT_EQ(d.angle, 90.0f * Peeked(1) - 45.0f);
    d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("KILLER_WEAPON_HITBACK");
    }, {kLowHalf});
    EXPECT_EQ(d.moveState, KillerAct::DAMAGE_REACTION_WEAPON_HITBACK2);
    EXPECT_EQ(d.mode, Mode("KILLER_NO_WEAPON_MODE"));
    d = DecideKiller(KillerAct::STAND, 400.0f, [](Bb& bb) {
        bb.GetInt(KeysE::kMacroRequest) = MacroId("CMN_ENEMY_WARP_BACK_APPEAR");
    });
    EXPECT_EQ(d.moveState, KillerAct::EVENT_CMN_WARP_APPEAR);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_EQ(d.distance, 150.0f);
    EXPECT_EQ(d.angle, 180.0f);
    EXPECT_EQ(d.draws, 0);
}

TEST_F(KillerTreeTest, TheWarpAttackChainFollowsItsCharge)
{
    Decision d = DecideKiller(KillerAct::WARP_ATTACK_CHARGE, 400.0f, {}, {kAnyDraw, kAnyDraw, kAnyDraw});
    EXPECT_EQ(d.moveState, KillerAct::WARP_ATTACK_WARP);
    EXPECT_FLOAT_EQ(d.moveTime, 0.5f + 1.5f * Peeked(0));
    EXPECT_FLOAT_EQ(d.distance, 230.0f + 50.0f * Peeked(1));
    EXPECT_FLOAT_EQ(d.angle, 45.0f + 90.0f * Peeked(2));
    d = DecideKiller(KillerAct::WARP_ATTACK_WARP, 400.0f, {}, {kAnyDraw});
    EXPECT_EQ(d.moveState, KillerAct::WARP_ATTACK_RECHARGE);
    EXPECT_FLOAT_EQ(d.moveTime, 2.5f + 0.5f * Peeked(0));
    killer->blackboard.GetInt(KeysE::kAttackUrge) = 7;
    d = DecideKiller(KillerAct::WARP_ATTACK_RECHARGE, 400.0f, {});
    EXPECT_EQ(d.moveState, KillerAct::WARP_ATTACK_SLASH);
    EXPECT_EQ(d.moveTime, 20.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
}

TEST_F(KillerTreeTest, TheAvoidTransitionWeighsByDistance)
{
    auto* avoid = FindInTree<AVOID_TRANSITION>();
    ASSERT_NE(avoid, nullptr);
    struct Row {
        float d;
        std::vector<int32_t> weights;
    };
    const Row rows[] = {
        {249.9f, {10, 35, 30, 0}}, {250.0f, {10, 35, 30, 25}}, {350.0f, {10, 0, 0, 25}}, {400.0f, {10, 0, 0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.d);
        DecideKiller(KillerAct::AVOID_RIGHT, row.d, {}, {kAnyDraw, kAnyDraw});
        EXPECT_EQ(WeightsOf(avoid), row.weights);
    }
}

TEST_F(KillerTreeTest, TheDashTransitionWithTheSlotTakenKeepsTheRunWhenItsDrawFails)
{
    auto* dash = FindInTree<DASH_TRANSITION>();
    ASSERT_NE(dash, nullptr);
    // Weights 5, 0, 0, 0, 0, 20: a draw of 1 lands in DOUBLE_ATTACK, whose
    // Check fails with the slot taken.
    const Decision d = DecideKiller(KillerAct::RUN_TO_TARGET, 300.0f, [](Bb& bb) {
        bb.GetUInt(KeysE::kAttackSlotWait) = 1;
        bb.GetBool(KeysE::kFullyLocked) = true;
    }, {kDrawOne});
    EXPECT_EQ(WeightsOf(dash), (std::vector<int32_t>{5, 0, 0, 0, 0, 20}));
    EXPECT_EQ(d.node, KillerNodeName("DASH_TRANSITION")) << "the transition still answered 1";
    EXPECT_EQ(d.moveState, KillerAct::RUN_TO_TARGET);
    EXPECT_EQ(d.draws, 1);
}

TEST_F(KillerTreeTest, ChargesAndHideChargesAreFollowedByTheirAttacks)
{
    killer->blackboard.GetInt(KeysE::kAttackUrge) = 9;
    Decision d = DecideKiller(KillerAct::SLASH_CHARGE, 200.0f, {}, {kLowHalf});
    EXPECT_EQ(d.node, KillerNodeName("SLASH_ATTACK"));
    EXPECT_EQ(d.moveState, KillerAct::SLASH_ATTACK_AFTER);
    EXPECT_EQ(d.moveTime, 20.0f);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 0);
    d = DecideKiller(KillerAct::THRUST_CHARGE, 200.0f, {}, {kHighHalf});
    EXPECT_EQ(d.moveState, KillerAct::THRUST_ATTACK);
    killer->blackboard.GetInt(KeysE::kAttackUrge) = 9;
    d = DecideKiller(KillerAct::HIDE_CHARGE, 200.0f, {}, {kHighHalf});
    EXPECT_EQ(d.node, KillerNodeName("HIDE_ATTACK_TRANSITION"));
    EXPECT_EQ(d.moveState, KillerAct::SLASH_ATTACK);
    EXPECT_EQ(Int(KeysE::kAttackUrge), 9) << "the hide charge's attack keeps the urge";
}

TEST_F(KillerTreeTest, UrgesSaturateInsteadOfWrapping)
{
    killer->blackboard.GetInt(KeysE::kWaitUrge) = std::numeric_limits<int32_t>::max() - 3;
    DecideKiller(KillerAct::ATTACK, 200.0f, [](Bb& bb) { bb.GetBool(KeysE::kSmallDamage) = true; });
    EXPECT_EQ(Int(KeysE::kWaitUrge), std::numeric_limits<int32_t>::max());
}

TEST_F(KillerTreeTest, PadControlPicksTheActByRowAndModifier)
{
    SetPadControl(killer, true);
    HoldActions({9});
    Decision d = DecideKiller(KillerAct::MOVE_LEFT, 400.0f, {});
    EXPECT_EQ(d.node, KillerNodeName("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, KillerAct::STAND);
    EXPECT_EQ(d.moveTime, 0.0f);
    EXPECT_EQ(d.macro, MacroId("KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO"));
    killer->blackboard.GetInt(KeysE::kMacroRequest) = -1;
    HoldActions({9, 8, 6});
    d = DecideKiller(KillerAct::MOVE_LEFT, 400.0f, {});
    EXPECT_EQ(d.moveState, KillerAct::MOVE_LEFT) << "6 held keeps the current act as the base";
    EXPECT_EQ(d.macro, MacroId("KILLER_JIDOU_M03A_OIRAN_POOL_STAND"));
    killer->blackboard.GetInt(KeysE::kMacroRequest) = -1;
    HoldActions({10, 15});
    d = DecideKiller(KillerAct::MOVE_LEFT, 400.0f, {});
    EXPECT_EQ(d.moveState, KillerAct::FIRE_OFF);
    EXPECT_EQ(d.moveTime, 0.0f);
    HoldActions({});
    d = DecideKiller(KillerAct::MOVE_LEFT, 400.0f, {});
    EXPECT_EQ(d.moveState, KillerAct::STAND);
    EXPECT_EQ(d.moveTime, 0.0f);
}

}  // namespace
