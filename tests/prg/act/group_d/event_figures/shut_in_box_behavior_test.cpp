// The SHUT_IN_BOX's tree and decisions on an installed behaviour: keys set
// directly, one Decide.
#include "act/group_d/event_figures/shut_in_box_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/group_d/event_figures/shut_in_box_move_root.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/tree_shape.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Box = CharacterAct::SHUT_IN_BOX_ComBehavior;
namespace BoxAct = Box::ShutInBoxAct;

constexpr int32_t kBoxNodesType = 75;

std::string BoxNodeName(const char* node) { return std::string("CharacterAct::SHUT_IN_BOX_ComBehavior::") + node; }

class ShutInBoxBehaviorTest : public testsupport::GroupDDecisionRig<kBoxNodesType> {
public:
    using GroupDDecisionRig::HoldActionList;

protected:
    // Standing in the normal mode.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::CurrentAct) = BoxAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = Act::kNoTimeLimit;
        bb.GetInt(ActKey::Mode) = ModeId("SHUT_IN_BOX_NORMAL_MODE");
    }
    Box::EVENT* EventNode()
    {
        auto* root = dynamic_cast<Act::CompositeBehaviorNode*>(HostOf(ghost)->comRoot);
        return root != nullptr ? dynamic_cast<Box::EVENT*>(root->GetChild(0)) : nullptr;
    }
};

TEST_F(ShutInBoxBehaviorTest, TreesAndAStartThatRunsNoMove)
{
    Character::ActMacroDataBehavior* host = HostOf(ghost);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE((testsupport::HasShape<Box::Root, Box::EVENT, Box::STAND>(host->comRoot)));
    EXPECT_TRUE((testsupport::HasShape<Box::EVENT, Box::CHECK_EVENT_BEGIN, Box::CHECK_EVENT_END>(EventNode())));
    EXPECT_TRUE((testsupport::HasShape<Box::PadControl, Box::PAD_CONTROL>(host->padControlRoot)));
    EXPECT_TRUE(testsupport::HasShape<Box::Initialize>(host->initializeRoot));
    EXPECT_TRUE(testsupport::HasShape<CharacterAct::SHUT_IN_BOX_MoveBehavior::Root>(host->moveRoot));
    EXPECT_EQ(testsupport::CountHostNodes(*host), 9);
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), BoxAct::STAND);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), Act::kNoTimeLimit);
    for (const auto* key : {&ActKey::CounterA, &ActKey::CounterB, &ActKey::CounterD})
        EXPECT_EQ(bb().FindInt(*key), 0);
    // The Initialize root answers failure: the install runs no Move.
    EXPECT_FALSE(host->Initialize(&ghost->blackboard));
}

TEST_F(ShutInBoxBehaviorTest, MacrosHoldsAndTheEndOfAnEvent)
{
    using Bb = Act::Blackboard;
    struct Row {
        std::string name;
        std::function<void(Bb&)> change;
        const char* node;
        int32_t act;
        float time;
        const char* mode;
    };
    std::vector<Row> rows;
    const char* macros[] = {"BOX_OPEN_LOOP",         "BOX_OPEN_TO_MIDCLOSE", "BOX_MIDCLOSE_LOOP",
                            "BOX_MIDCLOSE_TO_CLOSE", "BOX_OPEN_TO_CLOSE",    "BOX_FADEOUT"};
    for (int32_t m = 0; m < 6; ++m) {
        const int32_t id = MacroId(macros[m]);
        rows.push_back({macros[m], [=](Bb& b) { b.GetInt(ActKey::RequestedMacro) = id; }, "CHECK_EVENT_BEGIN", m + 1,
                        Act::kNoTimeLimit, "SHUT_IN_BOX_EVENT_MODE"});
    }
    const auto inEvent = [](Bb& b, float time) {
        b.GetInt(ActKey::CurrentAct) = BoxAct::BOX_MIDCLOSE_LOOP;
        b.GetInt(ActKey::Mode) = ModeId("SHUT_IN_BOX_EVENT_MODE");
        b.GetFloat(ActKey::ActTimeLimit) = time;
    };
    rows.push_back({"an event act is held", [=](Bb& b) { inEvent(b, Act::kNoTimeLimit); }, "CHECK_EVENT_END",
                    BoxAct::BOX_MIDCLOSE_LOOP, Act::kNoTimeLimit, "SHUT_IN_BOX_EVENT_MODE"});
    rows.push_back({"an ended event act stands in the normal mode",
                    [=](Bb& b) {
                        inEvent(b, Act::kNoTimeLimit);
                        b.GetBool(ActKey::EndActRequest) = true;
                    },
                    "STAND", BoxAct::STAND, Act::kNoTimeLimit, "SHUT_IN_BOX_NORMAL_MODE"});
    rows.push_back({"the normal mode stands", {}, "STAND", BoxAct::STAND, Act::kNoTimeLimit, "SHUT_IN_BOX_NORMAL_MODE"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change);
        EXPECT_EQ(d.node, BoxNodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, row.time);
        EXPECT_EQ(d.mode, ModeId(row.mode));
        EXPECT_EQ(d.macro, -1);
    }
}

TEST_F(ShutInBoxBehaviorTest, AMacroPastTheListIsConsumedAndTheEventEndIsTriedInTheSameRun)
{
    Box::EVENT* event = EventNode();
    ASSERT_NE(event, nullptr);
    struct Case {
        const char* name;
        float time;
        int32_t result;
        int32_t mode;
    };
    for (const Case& k : {Case{"act over", 0.0f, Act::kBehaviorFailure, Box::ShutInBoxMode::NORMAL},
                          Case{"act held", 5.0f, Act::kBehaviorSuccess, Box::ShutInBoxMode::EVENT}}) {
        SCOPED_TRACE(k.name);
        Act::Blackboard b;
        b.GetInt(ActKey::RequestedMacro) = 6;
        b.GetInt(ActKey::Mode) = Box::ShutInBoxMode::EVENT;
        b.GetFloat(ActKey::ActTimeLimit) = k.time;
        b.GetInt(ActKey::RequestedAct) = BoxAct::BOX_OPEN_LOOP;
        ASSERT_TRUE(event->Check(b));
        EXPECT_EQ(event->Run(b), k.result);
        EXPECT_EQ(b.FindInt(ActKey::RequestedMacro), -1);
        EXPECT_EQ(b.FindInt(ActKey::Mode), k.mode);
        EXPECT_EQ(b.FindInt(ActKey::RequestedAct), BoxAct::BOX_OPEN_LOOP);
    }
}

TEST_F(ShutInBoxBehaviorTest, PadControlChoosesTheBoxActs)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
    };
    const Row rows[] = {
        {"open", {9}, BoxAct::BOX_OPEN_LOOP},
        {"open with 16", {9, 16}, BoxAct::STAND},
        {"open with 15", {9, 15}, BoxAct::STAND},
        {"open with 8", {9, 8}, BoxAct::STAND},
        {"open with 6", {9, 6}, BoxAct::STAND},
        {"half closed", {10}, BoxAct::BOX_MIDCLOSE_LOOP},
        {"close", {10, 16}, BoxAct::BOX_OPEN_TO_CLOSE},
        {"close wins over the fade", {10, 16, 15}, BoxAct::BOX_OPEN_TO_CLOSE},
        {"fade", {10, 15}, BoxAct::BOX_FADEOUT},
        {"10 with 8", {10, 8}, BoxAct::STAND},
        {"10 with 6", {10, 6}, BoxAct::STAND},
        {"open to half", {11}, BoxAct::BOX_OPEN_TO_MIDCLOSE},
        {"open to half with 15", {11, 15}, BoxAct::STAND},
        {"half to closed", {12}, BoxAct::BOX_MIDCLOSE_TO_CLOSE},
        {"half to closed with 6", {12, 6}, BoxAct::STAND},
        {"9 wins over 10", {9, 10}, BoxAct::BOX_OPEN_LOOP},
        {"a modifier alone", {16}, BoxAct::STAND},
        {"nothing held", {}, BoxAct::STAND},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActionList(row.held);
        const Decision d = DecideFrom({});
        EXPECT_EQ(d.node, BoxNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
    }
}

}  // namespace
