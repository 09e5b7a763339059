// HAKOME_K's combat tree as a decision table: the range actions' weights
// as the pressures grow, the bounds of the transitions, the counter
// attack, the spacing from a crowding member and the fall-back to STAND,
// each decided by the whole tree with scripted draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "act/group_f/group_f_numbers.h"
#include "act/group_f/hakome_k/hakome_k_leaves.h"
#include "act/group_f/hakome_k/hakome_k_selectors.h"
#include "act/group_f/hakome_k_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace HKTA = CharacterAct::GroupF::HakomeKAct;
namespace HKTM = CharacterAct::GroupF::HakomeKMode;
namespace HKT = CharacterAct::HAKOME_K_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class HakomeKTreeTest : public testsupport::GroupFTreeRig<HKT::Root> {
protected:
    // The next draw picks unit t of a random selection over a sum of s.
    static void PickUnit(int32_t t, int32_t s)
    {
        testsupport::ScriptNextRandomValue(
            static_cast<uint16_t>((static_cast<double>(t) + 0.5) / static_cast<double>(s) * 65535.0));
    }
};

TEST_F(HakomeKTreeTest, PressuresGrowWithEveryRangeDecision)
{
    struct Case {
        float distance;
        bool longRange;
    };
    for (const Case c : {Case{500.0f, true}, Case{250.0f, false}}) {
        SCOPED_TRACE(c.distance);
        bb.GetFloat(K::TargetDistance) = c.distance;
        bb.GetInt(K::AttackPressure) = 0;
        bb.GetInt(K::SecondaryPressure) = 0;
        for (int32_t n = 0; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const int32_t a = 5 * n;
            const int32_t b = 10 * n;
            bb.GetInt(K::CurrentAct) = HKTA::STAND;
            // Unit 0: the move, which neither attacks nor warps.
            testsupport::ScriptNextRandomValue(0);
            EXPECT_EQ(Decide(), 1);
            if (c.longRange) {
                EXPECT_EQ(WeightsOf(FindNode<HKT::FLYING_LONG_RANGE_ACTION>(root)),
                          (std::vector<int32_t>{b + 20, 40, 10, a, b}));
            } else {
                EXPECT_EQ(WeightsOf(FindNode<HKT::FLYING_SHORT_RANGE_ACTION>(root)),
                          (std::vector<int32_t>{10, 50, b + 10, b + 20}));
            }
            EXPECT_EQ(bb.GetInt(K::AttackPressure), a + 5);
            EXPECT_EQ(bb.GetInt(K::SecondaryPressure), b + 10);
        }
    }
}

TEST_F(HakomeKTreeTest, AtThreeHundredTheLongRangeDecidesAndTheRefusedApproachEndsInStand)
{
    bb.GetFloat(K::TargetDistance) = 300.0f;
    PickUnit(0, 20 + 40 + 10);
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(WeightsOf(FindNode<HKT::FLYING_LONG_RANGE_ACTION>(root)), (std::vector<int32_t>{20, 40, 10, 0, 0}));
    EXPECT_EQ(WeightsOf(FindNode<HKT::MOVE_NORMAL>(root)), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(ChosenAct(), HKTA::STAND) << "the approach's own Check wants 400";
}

TEST_F(HakomeKTreeTest, ABusyPlayerTurnsTheShortAttackIntoAStand)
{
    bb.GetFloat(K::TargetDistance) = 250.0f;
    bb.GetUInt(K::EngagingCount) = 1;
    PickUnit(10, 10 + 50 + 10 + 20);
    EXPECT_EQ(Decide(), 1);
    EXPECT_EQ(ChosenAct(), HKTA::STAND);
}

TEST_F(HakomeKTreeTest, TransitionsFireOnlyStrictlyBeyondTheirBounds)
{
    struct Case {
        const char* name;
        int32_t act;
        float angle;
        float horizontal;
        int32_t resets;
        int32_t chosen;
    };
    const Case cases[] = {
        {"attack left behind and far turns back", HKTA::FLYING_ATTACK, 121.0f, 301.0f, 0, HKTA::FLYING_ATTACK_BACK},
        {"at 120 degrees it does not", HKTA::FLYING_ATTACK, 120.0f, 301.0f, 0, -1},
        {"at 300 it does not", HKTA::FLYING_ATTACK, -150.0f, 300.0f, 0, -1},
        {"after a down grapple a warp", HKTA::FLYING_DOWN_GRAPPLE, 0.0f, 200.0f, 0, HKTA::MOVE_WARP},
        {"two attacks and a grapple warp", HKTA::FLYING_GRAPPLE, 0.0f, 200.0f, 2, HKTA::MOVE_WARP},
        {"two counted anywhere warp", HKTA::MOVE_LEFT, 0.0f, 200.0f, 2, HKTA::MOVE_WARP},
        {"far beyond 600 warps", HKTA::STAND, 0.0f, 601.0f, 0, HKTA::MOVE_WARP},
        {"600 itself does not", HKTA::STAND, 0.0f, 600.0f, 0, -1},
        {"turn beyond 60 degrees", HKTA::STAND, 61.0f, 200.0f, 0, HKTA::TURN_RIGHT},
        {"and the other way", HKTA::STAND, -61.0f, 200.0f, 0, HKTA::TURN_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.GetInt(K::CurrentAct) = c.act;
        bb.GetFloat(K::TargetSignedAngle) = c.angle;
        bb.GetFloat(K::TargetHorizontalDistance) = c.horizontal;
        bb.GetFloat(K::TargetDistance) = 200.0f;
        bb.GetInt(K::ResetCounter) = c.resets;
        bb.GetInt(K::SecondaryPressure) = 0;
        testsupport::ScriptNextRandomValue(0);
        Decide();
        if (c.chosen >= 0) {
            EXPECT_EQ(ChosenAct(), c.chosen);
        } else {
            EXPECT_NE(ChosenAct(), HKTA::FLYING_ATTACK_BACK);
            EXPECT_NE(ChosenAct(), HKTA::MOVE_WARP);
        }
    }
}

TEST_F(HakomeKTreeTest, InboxAnswersAStrongHitOnlyDuringTheAttackBack)
{
    HKT::INBOX* inbox = FindNode<HKT::INBOX>(root);
    ASSERT_NE(inbox, nullptr);
    struct Case {
        bool damage;
        bool morrow;
        int32_t act;
        bool fires;
    };
    const Case cases[] = {{true, false, HKTA::FLYING_ATTACK_BACK, true},
                          {true, false, HKTA::FLYING_ATTACK, false},
                          {false, true, HKTA::INBOX, true},
                          {false, true, HKTA::FLYING_ATTACK_BACK, false},
                          {true, false, HKTA::INBOX, false}};
    for (const Case& c : cases) {
        bb.GetBool(K::DamageHit) = c.damage;
        bb.GetBool(K::MorrowHit) = c.morrow;
        bb.GetInt(K::CurrentAct) = c.act;
        EXPECT_EQ(inbox->Check(bb), c.fires) << c.act;
    }
    bb.GetInt(K::ResetCounter) = 3;
    bb.GetInt(K::SecondaryPressure) = 40;
    testsupport::ScriptNextRandomValue(65535);
    inbox->Run(bb);
    EXPECT_EQ(ChosenAct(), HKTA::INBOX);
    EXPECT_EQ(Timer(), 15.0f);
    EXPECT_EQ(bb.GetInt(K::ResetCounter), 0);
    EXPECT_EQ(bb.GetInt(K::SecondaryPressure), 0);
}

TEST_F(HakomeKTreeTest, CrowdingMemberBearingPicksTheSpacingMove)
{
    struct Case {
        float bearing;
        std::vector<int32_t> weights;
        int32_t chosen;
    };
    const Case cases[] = {
        {30.0f, {1, 0, 0, 0}, HKTA::MOVE_BACK},  // the approach's own Check refuses at 200
        {-30.0f, {1, 0, 0, 0}, HKTA::MOVE_BACK},
        {-31.0f, {0, 0, 1, 0}, HKTA::MOVE_LEFT},
        {31.0f, {0, 0, 0, 1}, HKTA::MOVE_RIGHT},
        {150.0f, {0, 1, 0, 0}, HKTA::MOVE_BACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        bb.GetInt(K::CurrentAct) = HKTA::STAND;
        bb.GetUInt(K::GroupSize) = 2;
        bb.GetFloat(K::NearestMemberDistance) = 44.0f;
        bb.GetFloat(K::NearestMemberAngle) = c.bearing;
        bb.GetFloat(K::TargetDistance) = 200.0f;
        Decide();
        EXPECT_EQ(WeightsOf(FindNode<HKT::OVERLAP_CHECK>(root)), c.weights);
        EXPECT_EQ(ChosenAct(), c.chosen);
    }
}

TEST_F(HakomeKTreeTest, CounterAttackGoesStraightInOnlyNearAndAheadOfTheHead)
{
    HKT::COUNTER_ATTACK* counter = FindNode<HKT::COUNTER_ATTACK>(root);
    ASSERT_NE(counter, nullptr);
    struct Case {
        float horizontal;
        float head;
        std::vector<int32_t> weights;
        int32_t chosen;
    };
    const Case cases[] = {{399.0f, 59.0f, {0, 1}, HKTA::FLYING_ATTACK},
                          {400.0f, 59.0f, {1, 0}, HKTA::ATTACK_WARP},
                          {399.0f, 60.0f, {1, 0}, HKTA::ATTACK_WARP}};
    for (const Case& c : cases) {
        bb.GetFloat(K::TargetHorizontalDistance) = c.horizontal;
        bb.GetFloat(K::HeadSignedAngle) = c.head;
        EXPECT_EQ(counter->Run(bb), 1);
        EXPECT_EQ(WeightsOf(counter), c.weights);
        EXPECT_EQ(ChosenAct(), c.chosen);
    }
    bb.GetUInt(K::EngagingCount) = 1;
    EXPECT_FALSE(counter->Check(bb));
}

TEST_F(HakomeKTreeTest, TheFlyingGrappleIsNeverChosenByTheTreesOwnNodes)
{
    for (int32_t i = 0; i < 300; ++i) {
        // Any act before but the grapple itself, which CHECK_STATUS may keep.
        const int32_t before = i % HKTA::kCount;
        bb.GetInt(K::CurrentAct) = before == HKTA::FLYING_GRAPPLE ? HKTA::STAND : before;
        bb.GetInt(K::BehaviorMode) = i % 2;
        bb.GetFloat(K::TargetDistance) = static_cast<float>(100 + (i * 37) % 800);
        bb.GetFloat(K::TargetHorizontalDistance) = static_cast<float>(100 + (i * 53) % 800);
        bb.GetFloat(K::TargetSignedAngle) = static_cast<float>((i * 29) % 360 - 180);
        bb.GetBool(K::TargetDown) = i % 5 == 0;
        bb.GetBool(K::ShotHit) = i % 7 == 0;
        bb.GetInt(K::ResetCounter) = i % 3;
        Decide();
        EXPECT_NE(ChosenAct(), HKTA::FLYING_GRAPPLE) << i;
    }
}

}  // namespace
