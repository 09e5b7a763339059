// NURE_MIKO's decision tree built alone in the behaviour arena: its shape,
// the band checks and the weights its composites give at every Run.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_behavior.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"
#include "support/arena_scope.h"
#include "support/act/kagome_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace Nure = CharacterAct::NURE_MIKO_ComBehavior;
using testsupport::FindNode;
using testsupport::WeightsOf;

class NureMikoTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = Act::NewBehaviorNode<Nure::Root>();
        ASSERT_NE(root, nullptr);
        Nure::BuildRootTree(root);
    }
    void TearDown() override { Act::DeleteBehaviorNode(root); }

    testsupport::ArenaScope arenas;
    Nure::Root* root = nullptr;
    Act::Blackboard bb;
};

template <class... T>
std::vector<std::string> NureNames()
{
    return {typeid(T).name()...};
}

std::vector<std::string> NureChildNames(const Act::CompositeBehaviorNode* node)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
        names.push_back(typeid(*node->GetChild(i)).name());
    return names;
}

TEST_F(NureMikoTreeTest, TheRootAndCombatModeHoldTheirChildrenInOrder)
{
    EXPECT_EQ(NureChildNames(root),
              (NureNames<Nure::EVENT, Nure::GRASP, Nure::BUDDY_GRASP_TRANSITION, Nure::CHECK_STATUS, Nure::DAMAGE_REACTION_L, Nure::DEAD_REACTION,
                     Nure::DAMAGE_REACTION_S, Nure::KAGURA_TRANSITION, Nure::KAGURA_WARP_TRANSITION, Nure::KAGURA_STAND_TRANSITION,
                     Nure::ATTACK_TRANSITION, Nure::WARP_TRANSITION, Nure::LOCKON_REACT, Nure::SAFE_WARP, Nure::BUDDY_GRAPPLE, Nure::COMBAT_MODE, Nure::MOVE_WARP,
                     Nure::MOVE_TO_TARGET, Nure::STAND>()));
    auto* combat = FindNode<Nure::COMBAT_MODE>(root);
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(NureChildNames(combat), (NureNames<Nure::TURN, Nure::DOWN_GRAPPLE, Nure::MOVE_BACK, Nure::LONG_RANGE_ACTION, Nure::MIDDLE_RANGE_ACTION,
                                         Nure::SHORT_RANGE_ACTION>()));
    EXPECT_EQ(NureChildNames(FindNode<Nure::MIDDLE_RANGE_ACTION>(root)),
              (NureNames<Nure::MOVE_TO_TARGET, Nure::MOVE_WARP, Nure::MOVE_TO_TARGET_SLIDE, Nure::KAGURA_RANDOM, Nure::ATTACK>()));
    EXPECT_EQ(NureChildNames(FindNode<Nure::SHORT_RANGE_ACTION>(root)), (NureNames<Nure::ATTACK, Nure::STAND_GRAPPLE, Nure::PUSH_ATTACK>()));
    EXPECT_EQ(NureChildNames(FindNode<Nure::KAGURA_STAND_TRANSITION>(root)), (NureNames<Nure::KAGURA_ATTACK, Nure::KAGURA_GRAPPLE>()));
    EXPECT_EQ(NureChildNames(FindNode<Nure::ATTACK_TRANSITION>(root)), (NureNames<Nure::WARP_RANDOM, Nure::MOVE_BACK>()));
    EXPECT_EQ(WeightsOf(FindNode<Nure::ATTACK_TRANSITION>(root)), (std::vector<int32_t>{50, 50}));
    EXPECT_EQ(WeightsOf(FindNode<Nure::KAGURA_RANDOM>(root)), (std::vector<int32_t>{10, 10, 10}));
    EXPECT_EQ(NureChildNames(FindNode<Nure::WARP_TRANSITION>(root)), (NureNames<Nure::STAND>()));
    EXPECT_EQ(NureChildNames(FindNode<Nure::LOCKON_REACT>(root)), (NureNames<Nure::SHOW_EYE>()));
}

// The bands of DistanceToTarget leave no gap: 750 is long, 300 middle.
TEST_F(NureMikoTreeTest, TheDistanceBandsMeetWithoutAGap)
{
    struct Case {
        float distance;
        bool longBand, middle, shortBand;
    };
    const Case cases[] = {
        {750.0f, true, false, false},
        {749.9f, false, true, false},
        {300.0f, false, true, false},
        {299.9f, false, false, true},
    };
    auto* longBand = FindNode<Nure::LONG_RANGE_ACTION>(root);
    auto* middle = FindNode<Nure::MIDDLE_RANGE_ACTION>(root);
    auto* shortBand = FindNode<Nure::SHORT_RANGE_ACTION>(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        bb.GetFloat(KeysBC::DistanceToTarget) = c.distance;
        EXPECT_EQ(longBand->Check(bb), c.longBand);
        EXPECT_EQ(middle->Check(bb), c.middle);
        EXPECT_EQ(shortBand->Check(bb), c.shortBand);
    }
}

// The band selectors step their counters and weigh their children by
// role; the two ATTACK nodes are separate, so each keeps its own weight.
TEST_F(NureMikoTreeTest, BandSelectorsWeighTheirChildrenFromTheCounters)
{
    auto* middle = FindNode<Nure::MIDDLE_RANGE_ACTION>(root);
    auto* shortBand = FindNode<Nure::SHORT_RANGE_ACTION>(root);
    bb.GetInt(KeysBC::ActionCounter) = 10;
    bb.GetInt(KeysBC::ModeCounter) = 0;
    bb.GetBool(KeysBC::PlayerZoneFlag) = true;
    bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
    testsupport::ScriptNextRandomValue(0);
    middle->Run(bb);
    // The kagura dances are out of the draw with the counter at 0.
    EXPECT_EQ(WeightsOf(middle), (std::vector<int32_t>{15, 30, 5, 0, 15}));
    EXPECT_EQ(bb.GetInt(KeysBC::ActionCounter), 18);
    EXPECT_EQ(bb.GetInt(KeysBC::ModeCounter), 2);
    testsupport::ScriptNextRandomValue(65535);
    shortBand->Run(bb);
    EXPECT_EQ(WeightsOf(shortBand), (std::vector<int32_t>{38, 38, 48}));
    EXPECT_EQ(bb.GetInt(KeysBC::ActionCounter), 26);
    EXPECT_EQ(middle->GetChild(4)->GetPriority(), 15) << "the middle band's ATTACK keeps its weight";
    EXPECT_NE(middle->GetChild(4), shortBand->GetChild(0));

    // At the top of the range the counters and weights stay there.
    bb.GetInt(KeysBC::ActionCounter) = INT32_MAX - 1;
    bb.GetInt(KeysBC::ModeCounter) = INT32_MAX;
    bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
    middle->Run(bb);
    EXPECT_EQ(bb.GetInt(KeysBC::ActionCounter), INT32_MAX);
    EXPECT_EQ(bb.GetInt(KeysBC::ModeCounter), INT32_MAX);
    EXPECT_EQ(middle->GetChild(4)->GetPriority(), INT32_MAX);
    EXPECT_EQ(middle->GetChild(3)->GetPriority(), INT32_MAX);
}

// The eye's chance: min(0.9, locked decisions / 100) x min(0.9, 1 - ratio).
TEST_F(NureMikoTreeTest, LockOnChanceFollowsTheLockedDecisionsAndLostHitPoints)
{
    struct Case {
        const char* name;
        int32_t locked;
        float ratio;
        uint16_t draw;
        bool opens;
    };
    const Case cases[] = {
        {"no locked decision never opens", 0, 0.0f, 0, false},
        {"full hit points never open", 90, 1.0f, 0, false},
        {"the cap is 0.81", 200, 0.0f, 53000, true},
        {"just above 0.81 stays shut", 200, 0.0f, 53150, false},
        {"half of each gives a quarter", 50, 0.5f, 16000, true},
        {"a quarter is not reached by 0.26", 50, 0.5f, 17040, false},
    };
    auto* lockOn = FindNode<Nure::LOCKON_REACT>(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb.GetInt(KeysBC::ActionRepeatCount) = c.locked;
        bb.GetFloat(KeysBC::HitPointRatio) = c.ratio;
        bb.GetInt(KeysBC::MoveState) = Nure::NureState::STAND;
        testsupport::ScriptNextRandomValue(c.draw);
        EXPECT_EQ(lockOn->Run(bb) == Act::kBehaviorSuccess, c.opens);
        EXPECT_EQ(bb.GetInt(KeysBC::MoveState) == Nure::NureState::SHOW_EYE, c.opens);
    }
}

TEST_F(NureMikoTreeTest, TurnsTakeTheSideOfTheSignedAngle)
{
    auto* turn = FindNode<Nure::TURN>(root);
    bb.GetFloat(KeysBC::AngleToTarget) = 120.0f;
    EXPECT_FALSE(turn->Check(bb)) << "120 degrees off is not enough";
    bb.GetFloat(KeysBC::AngleToTarget) = 150.0f;
    ASSERT_TRUE(turn->Check(bb));
    for (float signedAngle : {-150.0f, 150.0f}) {
        bb.GetFloat(KeysBC::SignedAngleToTarget) = signedAngle;
        EXPECT_EQ(turn->Run(bb), Act::kBehaviorSuccess);
        EXPECT_EQ(bb.GetInt(KeysBC::MoveState), signedAngle < 0.0f ? Nure::NureState::TURN_LEFT : Nure::NureState::TURN_RIGHT);
        EXPECT_EQ(bb.GetFloat(KeysBC::MoveTime), 10.0f);
    }
}

// A running state holds the decision and counts the locked decisions; a
// hit lets the reactions through without counting.
TEST_F(NureMikoTreeTest, CheckStatusHoldsTheStateAndCountsLockedDecisions)
{
    auto* status = FindNode<Nure::CHECK_STATUS>(root);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->Check(bb)) << "no time left";
    bb.GetFloat(KeysBC::MoveTime) = 0.5f;
    ASSERT_TRUE(status->Check(bb));
    bb.GetBool(KeysBC::LockedOn) = true;
    EXPECT_EQ(status->Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(status->Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.GetInt(KeysBC::ActionRepeatCount), 2);
    bb.GetBool(KeysBC::ShotHit) = true;
    EXPECT_EQ(status->Run(bb), Act::kBehaviorFailure);
    EXPECT_EQ(bb.GetInt(KeysBC::ActionRepeatCount), 2);
}

// An act-macro index NURE_MIKO does not know is cleared and fails, so the
// decision goes on below EVENT.
TEST_F(NureMikoTreeTest, AnUnknownMacroIndexIsClearedAndFails)
{
    auto* event = FindNode<Nure::EVENT>(root);
    ASSERT_NE(event, nullptr);
    bb.GetInt(KeysBC::ActMacro) = Nure::kNureMikoMacroCount;
    ASSERT_TRUE(event->Check(bb));
    EXPECT_EQ(event->Run(bb), Act::kBehaviorFailure);
    EXPECT_EQ(bb.GetInt(KeysBC::ActMacro), -1);
    EXPECT_FALSE(event->Check(bb));
    // A combat macro ends the current state without choosing another.
    bb.GetInt(KeysBC::MoveState) = Nure::NureState::KAGURA_B;
    bb.GetInt(KeysBC::Mode) = Nure::NureMode::SHOW_EYE;
    bb.GetInt(KeysBC::ActMacro) = Nure::NureMacro::CMN_SNEAK_COMBAT_MODE;
    EXPECT_EQ(event->Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.GetInt(KeysBC::MoveState), Nure::NureState::KAGURA_B);
    EXPECT_EQ(bb.GetInt(KeysBC::Mode), Nure::NureMode::COMBAT);
    EXPECT_TRUE(bb.GetBool(KeysBC::MoveStateFinished));
}

}  // namespace
