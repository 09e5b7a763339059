// The TALL_WOMAN's decisions on an installed behaviour: keys set directly,
// one Decide, the draws scripted and counted.
#include "act/group_d/tall_woman_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/kagome_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Tw = CharacterAct::TALL_WOMAN_ComBehavior;
namespace TallWomanAct = Tw::TallWomanAct;
using testsupport::DrawRange;

constexpr int32_t kTallWomanNodesType = 68;

std::string TallWomanNodeName(const char* node) { return std::string("CharacterAct::TALL_WOMAN_ComBehavior::") + node; }

class TallWomanNodesTest : public testsupport::GroupDDecisionRig<kTallWomanNodesType> {
protected:
    // Standing with no time left, 100 hit points (0 is death), the target
    // 1000 away in front; the urge as Initialize leaves it.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::CurrentAct) = TallWomanAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetFloat(ActKey::TargetDistance) = 1000.0f;
        bb.GetInt(ActKey::CounterA) = 5;
    }

public:
    // The combat selector's range selector of type T.
    template <class T>
    T* Find()
    {
        return testsupport::FindNode<T>(HostOf(ghost)->comRoot);
    }
};

TEST_F(TallWomanNodesTest, InstallationStartsItsEntranceWithTheSeizureUrge)
{
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), TallWomanAct::INIT);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 5.0f);
    EXPECT_EQ(bb().FindInt(ActKey::CounterA), 5);
}

TEST_F(TallWomanNodesTest, DistanceBandsAndReactions)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        const char* node;
        int32_t act;
        std::function<void(const Decision&, TallWomanNodesTest&)> expect;
    };
    const Row rows[] = {
        {"from 650 she approaches",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 650.0f; }, {{30000, 30000}}, "MOVE_TO_TARGET",
         TallWomanAct::MOVE_TO_TARGET,
         [](const Decision& d, TallWomanNodesTest& t) {
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) * 2.0f + 10.0f);
             EXPECT_EQ(d.draws, 1);
         }},
        {"at 350 the middle band weighs approach and stand",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 350.0f; }, {{0, 0}, {0, 0}}, "MOVE_TO_TARGET",
         TallWomanAct::MOVE_TO_TARGET,
         [](const Decision& d, TallWomanNodesTest& t) {
             EXPECT_EQ(d.actionCounter, 6);
             EXPECT_EQ(testsupport::WeightsOf(t.Find<Tw::MIDDLE_RANGE_ACTION>()), (std::vector<int32_t>{50, 5}));
             EXPECT_EQ(d.draws, 2);
         }},
        {"just inside 350 a high draw seizes",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 349.9f; }, {{65535, 65535}}, "GRAPPLE",
         TallWomanAct::GRAPPLE,
         [](const Decision& d, TallWomanNodesTest& t) {
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(testsupport::WeightsOf(t.Find<Tw::SHORT_RANGE_ACTION>()), (std::vector<int32_t>{30, 15}));
         }},
        {"and a low one strikes",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 349.9f; }, {{0, 0}}, "ATTACK", TallWomanAct::ATTACK,
         [](const Decision& d, TallWomanNodesTest&) {
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.actionCounter, 8);
         }},
        {"closer than 190 she warps away",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetDistance) = 189.9f; }, {{1000, 1000}, {0, 65535}, {0, 65535}},
         "WARP_RANDOM", TallWomanAct::WARP_RANDOM,
         [](const Decision& d, TallWomanNodesTest& t) {
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) * 0.5f + 1.0f);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(1) * 50.0f + 300.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(2) * 30.0f - 15.0f);
             // Through the combat selector's last child.
             auto* combat = t.Find<Tw::COMBAT_MODE>();
             EXPECT_EQ(d.chosen, combat->GetChild(combat->GetChildCount() - 1));
         }},
        {"a target behind on the right at exactly 135",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 400.0f;
             bb.GetFloat(ActKey::TargetAngle) = 136.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = 135.0f;
         },
         {}, "TURN_RIGHT", TallWomanAct::TURN_RIGHT,
         [](const Decision& d, TallWomanNodesTest&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"a target behind on the left",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 400.0f;
             bb.GetFloat(ActKey::TargetAngle) = 136.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = -150.0f;
         },
         {}, "TURN_LEFT", TallWomanAct::TURN_LEFT, nullptr},
        {"no second turn while turning",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = TallWomanAct::TURN_LEFT;
             bb.GetFloat(ActKey::TargetDistance) = 400.0f;
             bb.GetFloat(ActKey::TargetAngle) = 136.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = -150.0f;
         },
         {{0, 0}, {0, 0}}, "MOVE_TO_TARGET", TallWomanAct::MOVE_TO_TARGET, nullptr},
        {"death after a strong hit",
         [](Bb& bb) {
             bb.GetInt(ActKey::HitPoints) = 0;
             bb.GetBool(ActKey::StrongHit) = true;
         },
         {}, "DEAD_REACTION", TallWomanAct::DEAD_REACTION2,
         [](const Decision& d, TallWomanNodesTest&) { EXPECT_EQ(d.moveTime, 100.0f); }},
        {"death without one",
         [](Bb& bb) { bb.GetInt(ActKey::HitPoints) = 0; }, {}, "DEAD_REACTION", TallWomanAct::DEAD_REACTION,
         [](const Decision& d, TallWomanNodesTest&) { EXPECT_EQ(d.moveTime, 100.0f); }},
        {"a small hit swallows the decision",
         [](Bb& bb) {
             bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
             bb.GetBool(ActKey::ShotHit) = true;
         },
         {}, "DAMAGE_REACTION_S", TallWomanAct::STAND,
         [](const Decision& d, TallWomanNodesTest&) {
             EXPECT_EQ(d.moveTime, 5.0f - 1.0f / 60.0f);
             EXPECT_EQ(d.draws, 0);
         }},
        {"after a grasp she warps",
         [](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = TallWomanAct::GRASP; }, {}, "WARP_RANDOM",
         TallWomanAct::WARP_RANDOM, nullptr},
        {"after a warp she stands",
         [](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = TallWomanAct::WARP_RANDOM; }, {{0, 0}}, "STAND",
         TallWomanAct::STAND,
         [](const Decision& d, TallWomanNodesTest& t) { EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) * 0.5f + 1.5f); }},
        {"the back appearance macro",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_WARP_BACK_APPEAR"); }, {}, "EVENT",
         TallWomanAct::EVENT_CMN_WARP_APPEAR,
         [](const Decision& d, TallWomanNodesTest&) {
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.distance, 150.0f);
             EXPECT_EQ(d.angle, 180.0f);
             EXPECT_EQ(d.draws, 0);
         }},
        {"the turn reaction macro",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("TALL_WOMAN_TURN_REACTION"); }, {}, "EVENT",
         TallWomanAct::EV_TURN_REACTION,
         [](const Decision& d, TallWomanNodesTest&) { EXPECT_EQ(d.macro, -1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change, row.draws);
        EXPECT_EQ(d.node, TallWomanNodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        if (row.expect)
            row.expect(d, *this);
    }
}

TEST_F(TallWomanNodesTest, AMacroIndexPastTheListIsClearedAndFails)
{
    Tw::EVENT event;
    for (int32_t index : {9, 40}) {
        SCOPED_TRACE(index);
        bb().GetInt(ActKey::RequestedMacro) = index;
        EXPECT_EQ(event.Run(bb()), Act::kBehaviorFailure);
        EXPECT_EQ(bb().FindInt(ActKey::RequestedMacro), -1);
    }
}

}  // namespace

namespace {

class TallWomanPadControlTest : public TallWomanNodesTest {
public:
    using TallWomanNodesTest::HoldActions;
};

// The pad keeps the current act (action 6) or stands her.
TEST_F(TallWomanPadControlTest, HeldActionsKeepTheActOrStand)
{
    using Hold = std::function<void(TallWomanPadControlTest&)>;
    struct Row {
        const char* name;
        Hold hold;
        int32_t act;
    };
    const Row rows[] = {
        {"keep", [](TallWomanPadControlTest& t) { t.HoldActions({6}); }, TallWomanAct::MOVE_TO_TARGET},
        {"keep and 9", [](TallWomanPadControlTest& t) { t.HoldActions({6, 9}); }, TallWomanAct::STAND},
        {"keep and 10", [](TallWomanPadControlTest& t) { t.HoldActions({6, 10}); }, TallWomanAct::STAND},
        {"keep and 11 alone", [](TallWomanPadControlTest& t) { t.HoldActions({6, 11}); }, TallWomanAct::MOVE_TO_TARGET},
        {"keep, 11 and 8", [](TallWomanPadControlTest& t) { t.HoldActions({6, 11, 8}); }, TallWomanAct::STAND},
        {"keep, 12 and 8", [](TallWomanPadControlTest& t) { t.HoldActions({6, 12, 8}); }, TallWomanAct::STAND},
        {"nothing held", [](TallWomanPadControlTest& t) { t.HoldActions({}); }, TallWomanAct::STAND},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.hold(*this);
        const Decision d =
            DecideFrom([](Act::Blackboard& bb) { bb.GetInt(ActKey::CurrentAct) = TallWomanAct::MOVE_TO_TARGET; });
        EXPECT_EQ(d.node, TallWomanNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.draws, 0);
    }
}

}  // namespace
