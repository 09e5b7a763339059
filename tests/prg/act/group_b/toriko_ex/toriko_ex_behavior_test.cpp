// TORIKO_EX's decision tree on the fake world: one decision from a base
// state with one change.
#include "act/group_b/toriko_ex/toriko_ex_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko_ex/toriko_ex_selectors.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace ExState = CharacterAct::TORIKO_EX_ComBehavior::TorikoExState;
using testsupport::FakeCharacterWorld;

constexpr int32_t kTorikoExType = 35;

std::string TorikoExNode(const char* node) { return std::string("CharacterAct::TORIKO_EX_ComBehavior::") + node; }

class TorikoExBehaviorTest : public FakeCharacterWorld {
public:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        ex = Spawn(kTorikoExType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(ex, nullptr);
        ASSERT_NE(HostOf(ex), nullptr);
    }
    // Combat, last state STAND, no time left, 600 hit points, the target
    // 1000 away, the only enemy, the counters at 0.
    void WriteExBase(Act::Blackboard& bb) const
    {
        bb.GetInt(KeysBC::Mode) = ModeId("TORIKO_COMBAT_MODE");
        bb.GetInt(KeysBC::LastMoveState) = ExState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        bb.GetUInt(KeysBC::EnemyCount) = 1;
        bb.GetInt(KeysBC::ActionCounter) = 0;
        bb.GetInt(KeysBC::ActionRepeatCount) = 0;
        bb.GetInt(KeysBC::ModeCounter) = 0;
    }
    Decision DecideEx(const std::function<void(Act::Blackboard&)>& change)
    {
        return Decide(ex, [&](Act::Blackboard& bb) {
            WriteExBase(bb);
            if (change)
                change(bb);
        });
    }

    Character::CharacterObject* ex = nullptr;
};

TEST_F(TorikoExBehaviorTest, InstallationFightsFromTheStart)
{
    const Act::Blackboard& bb = ex->blackboard;
    EXPECT_EQ(bb.FindInt(KeysBC::Mode), ModeId("TORIKO_COMBAT_MODE"));
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), ExState::INIT);
    EXPECT_EQ(bb.FindFloat(KeysBC::MoveTime), 2.0f);
    EXPECT_EQ(bb.FindInt(KeysBC::ActionCounter), 0);
    EXPECT_EQ(bb.FindInt(KeysBC::ModeCounter), 0);
}

// The squeal joins the middle-range draw only on the fourth run.
TEST_F(TorikoExBehaviorTest, TheMiddleRangeWeighsTheSquealInLate)
{
    auto* middle = testsupport::FindNode<CharacterAct::TORIKO_EX_ComBehavior::MIDDLE_RANGE_ACTION>(HostOf(ex)->comRoot);
    ASSERT_NE(middle, nullptr);
    const int32_t squeal[] = {-8, -4, 0, 4};
    for (int32_t run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        Decide(ex, [&](Act::Blackboard& bb) {
            const int32_t modeCounter = bb.GetInt(KeysBC::ModeCounter);
            WriteExBase(bb);
            bb.GetInt(KeysBC::ModeCounter) = modeCounter;
            bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
        });
        EXPECT_EQ(testsupport::WeightsOf(middle), (std::vector<int32_t>{12, 12, 2, squeal[run]}));
    }
}

TEST_F(TorikoExBehaviorTest, DecisionsOfTheDrillsAndTheLockOn)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        const char* node;
        int32_t state;
        float time;
    };
    const Row rows[] = {
        {"the lock-on drill steps the other way",
         [](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_EX_TUTO_LOCKON_MODE");
             bb.GetInt(KeysBC::LastMoveState) = ExState::EV_MOVE_LEFT;
         },
         "EV_MOVE_RIGHT", ExState::EV_MOVE_RIGHT, 5.0f},
        {"the special-shot drill between its ranges stands",
         [](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_EX_TUTO_MORROW_MODE");
             bb.GetFloat(KeysBC::DistanceToTarget) = 285.0f;
         },
         "STAND", ExState::STAND, -1.0f},
        {"locked on at 200: the approach, counters kept",
         [](Bb& bb) {
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetInt(KeysBC::ActionCounter) = 50;
             bb.GetFloat(KeysBC::DistanceToTarget) = 200.0f;
         },
         "LOCKED_ATTACK", ExState::MOVE_TO_TARGET, 10.0f},
        {"locked on within 200: the grapple",
         [](Bb& bb) {
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetInt(KeysBC::ActionCounter) = 50;
             bb.GetFloat(KeysBC::DistanceToTarget) = 199.9f;
         },
         "LOCKED_ATTACK", ExState::STAND_GRAPPLE, 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideEx(row.change);
        EXPECT_EQ(d.node, TorikoExNode(row.node));
        EXPECT_EQ(d.moveState, row.state);
        if (row.time >= 0.0f) {
            EXPECT_EQ(d.moveTime, row.time);
        }
        if (row.state == ExState::MOVE_TO_TARGET) {
            EXPECT_EQ(d.actionCounter, 50);
        } else if (row.state == ExState::STAND_GRAPPLE) {
            EXPECT_EQ(d.actionCounter, 0);
        }
    }
}

class TorikoExPadControlTest : public TorikoExBehaviorTest {
public:
    using TorikoExBehaviorTest::HoldActions;
};

// Pad control always succeeds: a posted drill waits for the first decision
// without pad control.
TEST_F(TorikoExPadControlTest, APostedDrillWaitsForTheTree)
{
    SetPadControl(ex, true);
    HoldActions({9, 8});
    const Decision d = DecideEx(nullptr);
    EXPECT_EQ(d.node, TorikoExNode("PAD_CONTROL"));
    EXPECT_EQ(d.moveState, ExState::STAND);
    EXPECT_EQ(d.moveTime, 0.0f);
    EXPECT_EQ(d.macro, MacroId("TORIKO_EX_TUTO_MORROW"));
    SetPadControl(ex, false);
    HoldActions({});
    const Decision next = Decide(ex);
    EXPECT_EQ(next.mode, ModeId("TORIKO_EX_TUTO_MORROW_MODE"));
    EXPECT_EQ(next.macro, -1);
}

}  // namespace
