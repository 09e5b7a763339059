// TOBIORI_K's combat tree decided whole with scripted draws: the chain of
// the attack from above, the short range alternating by AttackPressure,
// the status node's attack from a back-off, the distance and height edges,
// the turns away and the small-hit counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/tobiori_k/tobiori_k_tree_nodes.h"
#include "act/group_f/tobiori_k_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysKT = CharacterAct::KeysF;
namespace ActKT = CharacterAct::GroupF::TobioriKAct;
namespace NodesK = CharacterAct::TOBIORI_K_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class TobioriKTreeTest : public testsupport::GroupFTreeRig<NodesK::Root> {
protected:
    // The target at `distance`, behind the ghost so that no turn away passes.
    void Far(float distance, float signedAngle = 150.0f)
    {
        bb.GetFloat(KeysKT::TargetHorizontalDistance) = distance;
        bb.GetFloat(KeysKT::TargetDistance) = distance;
        bb.GetFloat(KeysKT::TargetSignedAngle) = signedAngle;
        bb.GetFloat(KeysKT::TargetAngle) = signedAngle < 0.0f ? -signedAngle : signedAngle;
    }
    int32_t DecideAfter(int32_t ended)
    {
        bb.GetInt(KeysKT::CurrentAct) = ended;
        Decide();
        return ChosenAct();
    }
};

TEST_F(TobioriKTreeTest, BackOffLeadsThroughTheAttackFromAboveIntoTheCrouch)
{
    Far(450.0f);
    // The middle range: a first draw at the bottom picks the back-off (90 of 100).
    testsupport::ScriptNextRandomValue(0);
    EXPECT_EQ(DecideAfter(ActKT::STAND), ActKT::MOVE_AWAY);
    EXPECT_GE(Timer(), 5.6169f);
    EXPECT_LE(Timer(), 7.1671f);
    struct Step {
        int32_t act;
        float timer;
    };
    const Step chain[] = {
        {ActKT::BREAKDOWN, 999.0f}, {ActKT::KEEP_ABOVE, 3.0f}, {ActKT::DROP_GRAPPLE, 999.0f}, {ActKT::CROUCH, -1.0f}};
    bb.GetInt(KeysKT::AttackPressure) = 1;
    for (const Step& s : chain) {
        SCOPED_TRACE(s.act);
        Decide();
        EXPECT_EQ(ChosenAct(), s.act);
        if (s.timer >= 0.0f) {
            EXPECT_EQ(Timer(), s.timer);
        }
    }
    EXPECT_EQ(bb.GetInt(KeysKT::AttackPressure), 0) << "the drop grapple clears it";
    EXPECT_GE(Timer(), 16.3329f);
    EXPECT_LE(Timer(), 21.334f);
}

TEST_F(TobioriKTreeTest, TransitionsFollowTheActThatEnded)
{
    struct Case {
        int32_t ended;
        int32_t next;
        float timer;  // < 0: not checked
    };
    const Case cases[] = {
        {ActKT::ATTACK, ActKT::KEEP_ABOVE, 3.0f},
        {ActKT::RISE_ABOVE, ActKT::KEEP_ABOVE, 3.0f},
        {ActKT::LOOK_BACK_WARP_ATTACK, ActKT::RISE_ABOVE, 999.0f},
        {ActKT::WARP_RANDOM, ActKT::DROP_GRAPPLE, 999.0f},
        {ActKT::DOWN_GRAPPLE, ActKT::CROUCH, -1.0f},
        {ActKT::DAMAGE_REACTION_FLYING, ActKT::STANDUP, 10.0f},
        {ActKT::MORROW_REACTION_FLYING, ActKT::STANDUP, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ended);
        Far(450.0f);
        EXPECT_EQ(DecideAfter(c.ended), c.next);
        if (c.timer >= 0.0f) {
            EXPECT_EQ(Timer(), c.timer);
        }
    }
    // After a standing grapple: the turn away, unless the target is 135 or
    // more to the right, when the root goes on to the later nodes.
    for (const int32_t grapple : {ActKT::STAND_GRAPPLE_FRONT, ActKT::STAND_GRAPPLE_BACK}) {
        Far(450.0f, 0.0f);
        EXPECT_EQ(DecideAfter(grapple), ActKT::TURN_RIGHT_AWAY);
        EXPECT_EQ(bb.GetInt(KeysKT::SecondaryPressure), 0);
        Far(650.0f, 150.0f);
        EXPECT_EQ(DecideAfter(grapple), ActKT::BREAKDOWN) << "the long range";
    }
}

TEST_F(TobioriKTreeTest, ShortRangeAlternatesTheStandingGrappleAndTheBackOff)
{
    Far(250.0f);
    bb.GetFloat(KeysKT::TargetAngle) = 90.0f;
    EXPECT_EQ(DecideAfter(ActKT::STAND), ActKT::STAND_GRAPPLE_FRONT) << "the first choice at short range";
    EXPECT_EQ(WeightsOf(FindNode<NodesK::SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(bb.GetInt(KeysKT::AttackPressure), 1);
    EXPECT_EQ(Timer(), 999.0f);
    EXPECT_EQ(DecideAfter(ActKT::STAND), ActKT::MOVE_AWAY);
    EXPECT_EQ(WeightsOf(FindNode<NodesK::SHORT_RANGE_ACTION>(root)), (std::vector<int32_t>{0, 1}));
    bb.GetInt(KeysKT::AttackPressure) = 0;
    bb.GetFloat(KeysKT::TargetAngle) = 90.5f;
    EXPECT_EQ(DecideAfter(ActKT::STAND), ActKT::STAND_GRAPPLE_BACK) << "the target behind";
}

TEST_F(TobioriKTreeTest, StatusAttacksFromABackOffOrATurnWithinTwoHundred)
{
    struct Case {
        const char* name;
        int32_t act;
        float distance;
        float angle;
        uint16_t draw;
        bool shot;
        int32_t chosen;
    };
    const Case cases[] = {
        {"behind beyond 120", ActKT::MOVE_AWAY, 199.9f, 120.5f, 0, false, ActKT::STAND_GRAPPLE_BACK},
        {"front grapple", ActKT::TURN_LEFT_AWAY, 199.9f, 120.0f, 0, false, ActKT::STAND_GRAPPLE_FRONT},
        {"attack", ActKT::TURN_RIGHT_AWAY, 10.0f, 0.0f, 65535, false, ActKT::ATTACK},
        {"at 200 the act goes on", ActKT::MOVE_AWAY, 200.0f, 0.0f, 0, false, ActKT::MOVE_AWAY},
        {"a stand goes on", ActKT::STAND, 10.0f, 0.0f, 0, false, ActKT::STAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.GetInt(KeysKT::CurrentAct) = c.act;
        bb.GetFloat(KeysKT::ActTimer) = 4.0f;
        bb.GetFloat(KeysKT::TargetHorizontalDistance) = c.distance;
        bb.GetFloat(KeysKT::TargetAngle) = c.angle;
        testsupport::ScriptNextRandomValue(c.draw);
        EXPECT_EQ(root->Run(bb), 1);
        EXPECT_EQ(ChosenAct(), c.chosen);
        EXPECT_EQ(Timer(), c.chosen == c.act ? 4.0f : 999.0f);
    }
}

TEST_F(TobioriKTreeTest, DistanceEdgesChooseTheRangeAndTheDownGrapple)
{
    struct Case {
        const char* name;
        float distance;
        bool down;
        uint16_t draw;
        int32_t act;
    };
    const Case cases[] = {
        {"600 is long", 600.0f, false, 0, ActKT::BREAKDOWN},
        {"599.9 is middle", 599.9f, false, 0, ActKT::MOVE_AWAY},
        {"middle's collapse", 599.9f, false, 65535, ActKT::BREAKDOWN},
        {"300 is middle", 300.0f, false, 0, ActKT::MOVE_AWAY},
        {"299.9 is short", 299.9f, false, 0, ActKT::STAND_GRAPPLE_FRONT},
        {"down grapple below 600", 599.9f, true, 0, ActKT::DOWN_GRAPPLE},
        {"no down grapple at 600", 600.0f, true, 0, ActKT::BREAKDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Far(c.distance);
        bb.GetFloat(KeysKT::TargetAngle) = 0.0f;
        bb.GetBool(KeysKT::TargetDown) = c.down;
        bb.GetInt(KeysKT::AttackPressure) = 0;
        testsupport::ScriptNextRandomValue(c.draw);
        EXPECT_EQ(DecideAfter(ActKT::STAND), c.act);
    }
    EXPECT_EQ(WeightsOf(FindNode<NodesK::MIDDLE_RANGE_ACTION>(root)), (std::vector<int32_t>{90, 10}));
    EXPECT_EQ(bb.GetInt(KeysKT::AttackPressure), 0) << "the collapse leaves it";
    Far(599.9f);
    bb.GetBool(KeysKT::TargetDown) = true;
    DecideAfter(ActKT::STAND);
    EXPECT_EQ(bb.GetInt(KeysKT::AttackPressure), 1);
}

TEST_F(TobioriKTreeTest, TurnAwayIsAlwaysTheLeftTurnWhenTheTargetIsNotBehind)
{
    for (const float angle : {0.0f, 134.9f, -134.9f}) {
        SCOPED_TRACE(angle);
        Far(450.0f, angle);
        bb.GetInt(KeysKT::SecondaryPressure) = 3;
        EXPECT_EQ(DecideAfter(ActKT::STAND), ActKT::TURN_LEFT_AWAY);
        EXPECT_EQ(bb.GetInt(KeysKT::SecondaryPressure), 0);
        EXPECT_EQ(Timer(), 999.0f);
    }
    Far(450.0f, -135.0f);
    testsupport::ScriptNextRandomValue(0);
    EXPECT_EQ(DecideAfter(ActKT::STAND), ActKT::MOVE_AWAY) << "135 is behind";
}

TEST_F(TobioriKTreeTest, ReactionsSplitAtOneHundredThirtyAboveTheGround)
{
    struct Case {
        const char* name;
        int32_t hitPoints;
        bool damage, morrow;
        float clearance, angle;
        int32_t act;
    };
    const Case cases[] = {
        {"dead at 130 is on the ground", 0, false, false, 130.0f, 0.0f, ActKT::DEAD_REACTION_GROUND},
        {"dead at 130.5 flies", 0, false, false, 130.5f, 0.0f, ActKT::DEAD_REACTION_FLYING},
        {"morrow before death", 0, false, true, 100.0f, 0.0f, ActKT::MORROW_REACTION_GROUND},
        {"morrow in the air", 10, false, true, 130.5f, 0.0f, ActKT::MORROW_REACTION_FLYING},
        {"damage from in front", 10, true, false, 0.0f, 89.9f, ActKT::DAMAGE_REACTION_FRONT},
        {"damage from behind", 10, true, false, 0.0f, -90.0f, ActKT::DAMAGE_REACTION_BACK},
        {"damage in the air", 10, true, false, 130.5f, 0.0f, ActKT::DAMAGE_REACTION_FLYING},
        {"-5 hit points do not die", -5, false, false, 0.0f, 150.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Far(450.0f, c.angle);
        bb.GetInt(KeysKT::HitPoints) = c.hitPoints;
        bb.GetBool(KeysKT::DamageHit) = c.damage;
        bb.GetBool(KeysKT::MorrowHit) = c.morrow;
        bb.GetFloat(KeysKT::GroundClearance) = c.clearance;
        testsupport::ScriptNextRandomValue(0);
        const int32_t act = DecideAfter(ActKT::STAND);
        if (c.act >= 0) {
            EXPECT_EQ(act, c.act);
            EXPECT_EQ(Timer(), 999.0f);
        } else {
            EXPECT_NE(act, ActKT::DEAD_REACTION_GROUND);
            EXPECT_NE(act, ActKT::DEAD_REACTION_FLYING);
        }
    }
    // The morrow reaction over, the death follows.
    bb.GetBool(KeysKT::MorrowHit) = false;
    bb.GetInt(KeysKT::HitPoints) = 0;
    bb.GetFloat(KeysKT::GroundClearance) = 100.0f;
    EXPECT_EQ(DecideAfter(ActKT::MORROW_REACTION_GROUND), ActKT::DEAD_REACTION_GROUND);
}

TEST_F(TobioriKTreeTest, SmallHitWhileBackingOffCountersOnlyWithNobodyElseEngaging)
{
    Far(450.0f);
    bb.GetBool(KeysKT::ShotHit) = true;
    // int(r x 3) at most 1 runs the counter; its draw in the lower half
    // picks the look-back attack.
    ASSERT_TRUE(testsupport::FindDraws({{0, 40000}, {0, 30000}}));
    EXPECT_EQ(DecideAfter(ActKT::MOVE_AWAY), ActKT::LOOK_BACK_WARP_ATTACK);
    EXPECT_EQ(bb.GetInt(KeysKT::AttackPressure), 1);

    bb.GetUInt(KeysKT::EngagingCount) = 1;
    testsupport::ScriptNextRandomValue(0);
    EXPECT_EQ(DecideAfter(ActKT::MOVE_AWAY), ActKT::MOVE_AWAY) << "another character engages: the act goes on";
    bb.GetUInt(KeysKT::EngagingCount) = 0;
    testsupport::ScriptNextRandomValue(65535);
    EXPECT_EQ(DecideAfter(ActKT::MOVE_AWAY), ActKT::MOVE_AWAY) << "a third of the hits are not countered";
}

}  // namespace
