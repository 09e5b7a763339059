// TOBIORI_G's combat tree as a decision table: the long-range weights as
// AttackPressure grows, the ground-or-air split of the reactions, the
// drop-cycle transitions, the distance edges and the small-hit counters,
// each decided by the whole tree with scripted draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/tobiori_g/tobiori_g_tree_nodes.h"
#include "act/group_f/tobiori_g_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace TgAct = CharacterAct::GroupF::TobioriGAct;
namespace TgTree = CharacterAct::TOBIORI_G_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class TobioriGTreeTest : public testsupport::GroupFTreeRig<TgTree::Root> {
protected:
    void Far(float distance)
    {
        bb.GetFloat(K::TargetHorizontalDistance) = distance;
        bb.GetFloat(K::TargetDistance) = distance;
    }
};

TEST_F(TobioriGTreeTest, LongRangeWeightsShiftWithAttackPressure)
{
    struct Case {
        int32_t pressure;
        float angle;
        std::vector<int32_t> weights;  // turn, front, pushed, breakdown, fake
    };
    const Case cases[] = {
        {0, 30.0f, {20, 50, -15, -30, -5}},
        {30, 30.0f, {20, 20, 15, 0, 25}},
        {40, 120.0f, {50, 10, 25, 10, 35}},
        {60, -120.0f, {50, -10, 45, 30, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        Far(600.0f);
        bb.GetInt(K::CurrentAct) = TgAct::STAND;
        bb.GetInt(K::AttackPressure) = c.pressure;
        bb.GetFloat(K::TargetSignedAngle) = c.angle;
        EXPECT_EQ(Decide(), 1);
        EXPECT_EQ(WeightsOf(FindNode<TgTree::LONG_RANGE_ACTION>(root)), c.weights);
        const int32_t after = bb.GetInt(K::AttackPressure);
        const int32_t act = ChosenAct();
        if (act == TgAct::MOVE_PUSHED || act == TgAct::MOVE_PUSHED_FAKE) {
            EXPECT_EQ(after, 0) << "the pushed walks clear it";
        } else {
            EXPECT_EQ(after, c.pressure + 5);
        }
        EXPECT_TRUE(act == TgAct::STAND || act == TgAct::TURN_LEFT || act == TgAct::TURN_RIGHT || act == TgAct::MOVE_FRONT ||
                    act == TgAct::MOVE_PUSHED || act == TgAct::BREAKDOWN || act == TgAct::MOVE_PUSHED_FAKE)
            << act;
        if (c.pressure == 60) {
            EXPECT_NE(act, TgAct::MOVE_FRONT);
        }
    }
}

TEST_F(TobioriGTreeTest, FirstChoiceWithNoPressureTurnsToTheStandOrWalksWithEitherTimer)
{
    Far(600.0f);
    bb.GetFloat(K::TargetSignedAngle) = 30.0f;
    // Of 70: the first 20 are the turn (a stand, the target being ahead).
    testsupport::ScriptNextRandomValue(0);
    Decide();
    EXPECT_EQ(ChosenAct(), TgAct::STAND);
    for (const auto& [draw, timer] : {std::pair<uint16_t, float>{0, 1.533f}, {65535, 8.166f}}) {
        bb.GetInt(K::AttackPressure) = 0;
        bb.GetInt(K::CurrentAct) = TgAct::STAND;
        const uint16_t front[] = {65535, draw};
        testsupport::DrawRange ranges[] = {{front[0], front[0]}, {front[1], front[1]}};
        ASSERT_TRUE(testsupport::FindDraws(ranges));
        Decide();
        EXPECT_EQ(ChosenAct(), TgAct::MOVE_FRONT);
        EXPECT_NEAR(Timer(), timer, 1e-4f);
    }
}

TEST_F(TobioriGTreeTest, ReactionsSplitAtOneHundredAboveTheGround)
{
    struct Case {
        const char* name;
        int32_t hitPoints;
        bool damage, morrow;
        float clearance, angle;
        int32_t act;
    };
    const Case cases[] = {
        {"dead at 100 is on the ground", 0, false, false, 100.0f, 0.0f, TgAct::DEAD_REACTION_GROUND},
        {"dead at 100.5 flies", 0, false, false, 100.5f, 0.0f, TgAct::DEAD_REACTION_FLYING},
        {"morrow on the ground", 10, false, true, 100.0f, 0.0f, TgAct::MORROW_REACTION_GROUND},
        {"morrow in the air", 10, false, true, 100.5f, 0.0f, TgAct::MORROW_REACTION_FLYING},
        {"damage from in front", 10, true, false, 0.0f, 89.9f, TgAct::DAMAGE_REACTION_FRONT},
        {"damage from behind", 10, true, false, 0.0f, -90.0f, TgAct::DAMAGE_REACTION_BACK},
        {"damage in the air", 10, true, false, 100.5f, 170.0f, TgAct::DAMAGE_REACTION_FLYING},
        {"morrow before damage", 10, true, true, 0.0f, 0.0f, TgAct::MORROW_REACTION_GROUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.GetInt(K::CurrentAct) = TgAct::STAND;
        bb.GetInt(K::HitPoints) = c.hitPoints;
        bb.GetBool(K::DamageHit) = c.damage;
        bb.GetBool(K::MorrowHit) = c.morrow;
        bb.GetFloat(K::GroundClearance) = c.clearance;
        bb.GetFloat(K::TargetSignedAngle) = c.angle;
        Decide();
        EXPECT_EQ(ChosenAct(), c.act);
        EXPECT_EQ(Timer(), 999.0f);
    }
    // Hit again while dying on the ground: straight to the last drop.
    bb.GetInt(K::HitPoints) = 0;
    bb.GetBool(K::DamageHit) = true;
    bb.GetFloat(K::GroundClearance) = 0.0f;
    bb.GetInt(K::CurrentAct) = TgAct::DEAD_REACTION_GROUND;
    Decide();
    EXPECT_EQ(ChosenAct(), TgAct::FINAL_DROP_ATTACK);
}

TEST_F(TobioriGTreeTest, TransitionsLeadThroughTheDropCycle)
{
    struct Case {
        int32_t ended;
        int32_t next;
        float timer;  // < 0: not checked
    };
    const Case cases[] = {
        {TgAct::SPEEDUP_GRAPPLE, TgAct::WARP_ABOVE, -1.0f},
        {TgAct::DAMAGE_REACTION_FRONT, TgAct::WARP_ABOVE, -1.0f},
        {TgAct::DAMAGE_REACTION_BACK, TgAct::WARP_ABOVE, -1.0f},
        {TgAct::BREAKDOWN, TgAct::WARP_ABOVE, -1.0f},
        {TgAct::WARP_ABOVE, TgAct::KEEP_ABOVE, 2.0f},
        {TgAct::KEEP_ABOVE, TgAct::DROP_ATTACK, 999.0f},
        {TgAct::DROP_ATTACK, TgAct::STANDUP, 10.0f},
        {TgAct::DAMAGE_REACTION_FLYING, TgAct::STANDUP, 10.0f},
        {TgAct::MORROW_REACTION_FLYING, TgAct::STANDUP, 10.0f},
        {TgAct::DOWN_GRAPPLE, TgAct::STANDUP, 10.0f},
        {TgAct::EV_JYUKA_GAKE_FALL, TgAct::STANDUP, 10.0f},
        {TgAct::EV_JYUKA_GAKE_FALL_TO_COMBAT, TgAct::STAND, -1.0f},
    };
    Far(600.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ended);
        bb.GetInt(K::CurrentAct) = c.ended;
        bb.GetInt(K::AttackPressure) = 7;
        bb.GetFloat(K::SignedAngleFromTarget) = -90.0f;
        EXPECT_EQ(Decide(), 1);
        EXPECT_EQ(ChosenAct(), c.next);
        if (c.timer >= 0.0f) {
            EXPECT_EQ(Timer(), c.timer);
        }
        if (c.next == TgAct::WARP_ABOVE) {
            EXPECT_FLOAT_EQ(Timer(), 2.0f) << "90 degrees off the facing: 0.5 + 1.5";
            EXPECT_EQ(bb.GetInt(K::AttackPressure), 0);
            EXPECT_GE(bb.GetFloat(K::ActDistance), 200.0f);
            EXPECT_LE(bb.GetFloat(K::ActDistance), 500.0f);
            EXPECT_GE(bb.GetFloat(K::ActAngle), -30.0f);
            EXPECT_LE(bb.GetFloat(K::ActAngle), 30.0f);
        }
    }
}

TEST_F(TobioriGTreeTest, DistanceEdgesOfTheResetWarpTheDownGrappleAndTheRanges)
{
    struct Case {
        const char* name;
        float distance;
        bool targetDown;
        int32_t act;
    };
    const Case cases[] = {
        {"reset warp at 1000 exactly", 1000.0f, false, TgAct::WARP_RANDOM},
        {"approach just inside 1000", 999.9f, false, -1},
        {"down grapple below 300", 299.9f, true, TgAct::DOWN_GRAPPLE},
        {"no down grapple at 300", 300.0f, true, -1},
        {"the rush below 300", 299.9f, false, TgAct::SPEEDUP_GRAPPLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Far(c.distance);
        bb.GetBool(K::TargetDown) = c.targetDown;
        bb.GetInt(K::CurrentAct) = TgAct::STAND;
        bb.GetInt(K::AttackPressure) = 0;
        Decide();
        if (c.act >= 0) {
            EXPECT_EQ(ChosenAct(), c.act);
        } else {
            EXPECT_NE(ChosenAct(), TgAct::WARP_RANDOM);
            EXPECT_NE(ChosenAct(), TgAct::DOWN_GRAPPLE);
            EXPECT_EQ(bb.GetInt(K::AttackPressure), ChosenAct() == TgAct::MOVE_FRONT || ChosenAct() == TgAct::STAND ||
                                                                ChosenAct() == TgAct::TURN_LEFT ||
                                                                ChosenAct() == TgAct::TURN_RIGHT
                                                            ? 5
                                                            : 0)
                << "the long-range choice";
        }
    }
    Far(1200.0f);
    bb.GetInt(K::CurrentAct) = TgAct::STAND;
    Decide();
    EXPECT_EQ(ChosenAct(), TgAct::WARP_RANDOM);
    EXPECT_GE(bb.GetFloat(K::ActDistance), 600.0f);
    EXPECT_LE(bb.GetFloat(K::ActDistance), 700.0f);
    EXPECT_EQ(bb.GetFloat(K::ActHeight), 0.0f);
}

TEST_F(TobioriGTreeTest, SmallHitCountersOnlyWithNobodyElseEngaging)
{
    // The small-hit reaction runs its counter on int(r x 3) = 0: a first
    // draw of 0; then the far counter's only child.
    bb.GetInt(K::CurrentAct) = TgAct::STAND;
    bb.GetInt(K::AttackPressure) = 0;
    bb.GetBool(K::ShotHit) = true;
    Far(600.0f);
    const uint32_t seed = qmx::math::GetRandomSeed();
    testsupport::ScriptNextRandomValue(0);
    (void)seed;
    Decide();
    const int32_t freeAct = ChosenAct();
    bb.GetInt(K::CurrentAct) = TgAct::STAND;
    bb.GetUInt(K::EngagingCount) = 1;
    testsupport::ScriptNextRandomValue(0);
    Decide();
    EXPECT_NE(ChosenAct(), TgAct::BREAKDOWN) << "another character engages the target";
    EXPECT_TRUE(freeAct == TgAct::BREAKDOWN || freeAct != TgAct::STAND);
}

}  // namespace
