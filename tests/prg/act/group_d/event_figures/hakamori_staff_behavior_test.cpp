// The HAKAMORI_STAFF's tree and decisions on an installed behaviour: keys
// set directly, one Decide, a HAKAMORI in the world unless a test says not.
#include "act/group_d/event_figures/hakamori_staff_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/group_d/event_figures/hakamori_staff_move_root.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/tree_shape.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Staff = CharacterAct::HAKAMORI_STAFF_ComBehavior;
namespace StaffAct = Staff::HakamoriStaffAct;

constexpr int32_t kStaffNodesType = 74;
constexpr int32_t kStaffHakamoriType = 37;

std::string StaffNodeName(const char* node) { return std::string("CharacterAct::HAKAMORI_STAFF_ComBehavior::") + node; }

class HakamoriStaffBehaviorTest : public testsupport::GroupDDecisionRig<kStaffNodesType> {
public:
    using GroupDDecisionRig::HoldActionList;

protected:
    // Standing in the wait mode, one second of the first wait left, the
    // target near.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::CurrentAct) = StaffAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 1.0f;
        bb.GetInt(ActKey::Mode) = ModeId("HAKAMORI_STAFF_WAIT_MODE");
        bb.GetFloat(ActKey::TargetHorizontalDistance) = 300.0f;
    }
    void AddHakamori()
    {
        ASSERT_NE(SpawnWithoutBehavior(kStaffHakamoriType, Math::Vector4{800.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    }
};

TEST_F(HakamoriStaffBehaviorTest, TreesAndStart)
{
    const Character::ActMacroDataBehavior* host = HostOf(ghost);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(
        (testsupport::HasShape<Staff::Root, Staff::CHECK_STATUS, Staff::DEAD_REACTION, Staff::STAND>(host->comRoot)));
    EXPECT_TRUE((testsupport::HasShape<Staff::PadControl, Staff::PAD_CONTROL>(host->padControlRoot)));
    EXPECT_TRUE(testsupport::HasShape<Staff::Initialize>(host->initializeRoot));
    EXPECT_TRUE(testsupport::HasShape<CharacterAct::HAKAMORI_STAFF_MoveBehavior::Root>(host->moveRoot));
    EXPECT_EQ(testsupport::CountHostNodes(*host), 8);
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), StaffAct::STAND);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 2.0f);
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("HAKAMORI_STAFF_WAIT_MODE"));
    for (const auto* key : {&ActKey::CounterA, &ActKey::CounterB, &ActKey::CounterD})
        EXPECT_EQ(bb().FindInt(*key), 0);
}

TEST_F(HakamoriStaffBehaviorTest, WithoutAHakamoriItRevivesThenDies)
{
    const Decision first = Decide(ghost);
    EXPECT_EQ(first.node, StaffNodeName("CHECK_STATUS"));
    EXPECT_EQ(first.moveState, StaffAct::STAND);
    EXPECT_EQ(first.mode, ModeId("HAKAMORI_STAFF_REVIVE_MODE"));
    EXPECT_EQ(first.moveTime, 2.0f);
    const Decision next = Decide(ghost);
    EXPECT_EQ(next.node, StaffNodeName("DEAD_REACTION"));
    EXPECT_EQ(next.moveState, StaffAct::DEAD);
    EXPECT_EQ(next.moveTime, Act::kNoTimeLimit);
}

TEST_F(HakamoriStaffBehaviorTest, HoldsPhotographsDistancesAndTheReviveMode)
{
    AddHakamori();
    using Bb = Act::Blackboard;
    const auto waitOver = [](Bb& b, float distance, bool blocked) {
        b.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        b.GetFloat(ActKey::TargetHorizontalDistance) = distance;
        b.GetBool(ActKey::PlayerViewBlocked) = blocked;
    };
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        const char* node;
        int32_t act;
        float time;
    };
    const Row rows[] = {
        {"the wait holds", {}, "CHECK_STATUS", StaffAct::STAND, 1.0f - 1.0f / 60.0f},
        {"a photograph in the wait", [](Bb& b) { b.GetBool(ActKey::ShotHit) = true; }, "DEAD_REACTION",
         StaffAct::DEAD, Act::kNoTimeLimit},
        {"the revive mode with time left",
         [](Bb& b) { b.GetInt(ActKey::Mode) = ModeId("HAKAMORI_STAFF_REVIVE_MODE"); }, "DEAD_REACTION",
         StaffAct::DEAD, Act::kNoTimeLimit},
        {"far at the wait's end", [=](Bb& b) { waitOver(b, 1500.0f, false); }, "DEAD_REACTION", StaffAct::DEAD,
         Act::kNoTimeLimit},
        {"just short of far", [=](Bb& b) { waitOver(b, 1499.9f, false); }, "STAND", StaffAct::STAND,
         Act::kNoTimeLimit},
        {"blocked and 750 away", [=](Bb& b) { waitOver(b, 750.0f, true); }, "DEAD_REACTION", StaffAct::DEAD,
         Act::kNoTimeLimit},
        {"blocked and nearer", [=](Bb& b) { waitOver(b, 749.9f, true); }, "STAND", StaffAct::STAND,
         Act::kNoTimeLimit},
        {"750 away in view", [=](Bb& b) { waitOver(b, 750.0f, false); }, "STAND", StaffAct::STAND,
         Act::kNoTimeLimit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change);
        EXPECT_EQ(d.node, StaffNodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.time);
    }
    // No macro is ever consumed.
    const int32_t macro = MacroId("SHADOW_MOVE");
    EXPECT_EQ(DecideFrom([=](Bb& b) { b.GetInt(ActKey::RequestedMacro) = macro; }).macro, macro);
}

TEST_F(HakamoriStaffBehaviorTest, PadControlKeepsStandsOrWaits)
{
    AddHakamori();
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
        const char* mode;
    };
    const Row rows[] = {
        {"keep", {6}, StaffAct::DEAD, "HAKAMORI_STAFF_REVIVE_MODE"},
        {"choose with the modifier", {9, 8}, StaffAct::STAND, "HAKAMORI_STAFF_REVIVE_MODE"},
        {"keep, choose and the modifier", {6, 9, 8}, StaffAct::STAND, "HAKAMORI_STAFF_REVIVE_MODE"},
        {"choose alone", {9}, StaffAct::STAND, "HAKAMORI_STAFF_WAIT_MODE"},
        {"keep and choose", {6, 9}, StaffAct::DEAD, "HAKAMORI_STAFF_WAIT_MODE"},
        {"nothing held", {}, StaffAct::STAND, "HAKAMORI_STAFF_REVIVE_MODE"},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActionList(row.held);
        const Decision d = DecideFrom([](Act::Blackboard& b) {
            b.GetInt(ActKey::CurrentAct) = StaffAct::DEAD;
            b.GetInt(ActKey::Mode) = ModeId("HAKAMORI_STAFF_REVIVE_MODE");
        });
        EXPECT_EQ(d.node, StaffNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.mode, ModeId(row.mode));
    }
}

}  // namespace
