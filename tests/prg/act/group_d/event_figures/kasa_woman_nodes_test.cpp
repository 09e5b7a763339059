// The KASA_WOMAN's tree and decisions on an installed behaviour: keys set
// directly, one Decide, the draws scripted and counted.
#include "act/group_d/event_figures/kasa_woman_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/group_d/event_figures/kasa_woman_move_root.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/group_d_decision_rig.h"
#include "support/random_script.h"
#include "support/act/tree_shape.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Kasa = CharacterAct::KASA_WOMAN_ComBehavior;
namespace KasaAct = Kasa::KasaWomanAct;
using testsupport::DrawRange;

constexpr int32_t kKasaNodesType = 67;
const char* const kKasaModeNames[] = {"KASA_WOMAN_ACT1_MODE", "KASA_WOMAN_ACT2_MODE", "KASA_WOMAN_ACT3_MODE",
                                      "KASA_WOMAN_ACT4_MODE", "KASA_WOMAN_ACT5_MODE"};

std::string KasaNodeName(const char* node) { return std::string("CharacterAct::KASA_WOMAN_ComBehavior::") + node; }

class KasaWomanNodesTest : public testsupport::GroupDDecisionRig<kKasaNodesType> {
public:
    using GroupDDecisionRig::HoldActionList;

protected:
    // Standing with no time left in the first scene, the target far.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::CurrentAct) = KasaAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::Mode) = ModeId(kKasaModeNames[0]);
        bb.GetFloat(ActKey::TargetHorizontalDistance) = 1000.0f;
        bb.GetFloat(ActKey::TargetDistance) = 1000.0f;
        bb.GetBool(ActKey::ActLinkActive) = false;
    }
};

TEST_F(KasaWomanNodesTest, TreesAndStart)
{
    const Character::ActMacroDataBehavior* host = HostOf(ghost);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE((testsupport::HasShape<Kasa::Root, Kasa::EVENT, Kasa::GRASP, Kasa::CHECK_STATUS, Kasa::ACT1_MODE,
                                       Kasa::ACT2_MODE, Kasa::ACT3_MODE, Kasa::ACT4_MODE, Kasa::ACT5_MODE,
                                       Kasa::STAND>(host->comRoot)));
    const auto* root = dynamic_cast<const Act::CompositeBehaviorNode*>(host->comRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE((testsupport::HasShape<Kasa::ACT1_MODE, Kasa::ACT1_DEAD, Kasa::ACT1_TURN_RIGHT, Kasa::ACT1_STAND>(
        root->GetChild(3))));
    EXPECT_TRUE((testsupport::HasShape<Kasa::ACT2_MODE, Kasa::ACT2_TURN_RIGHT_MOVE, Kasa::ACT2_TURN_RIGHT,
                                       Kasa::ACT2_STAND>(root->GetChild(4))));
    EXPECT_TRUE(
        (testsupport::HasShape<Kasa::ACT3_MODE, Kasa::ACT3_MOVE_TO_TARGET, Kasa::ACT3_STAND>(root->GetChild(5))));
    EXPECT_TRUE((testsupport::HasShape<Kasa::ACT4_MODE, Kasa::ACT4_STAND2, Kasa::ACT4_TURN_GRAPPLE, Kasa::ACT4_FLOWER,
                                       Kasa::ACT4_STAND>(root->GetChild(6))));
    EXPECT_TRUE((testsupport::HasShape<Kasa::ACT5_MODE, Kasa::ACT5_UMBRELLA_SUCCESS, Kasa::ACT5_UMBRELLA_TIME_OUT,
                                       Kasa::ACT5_UMBRELLA_START>(root->GetChild(7))));
    EXPECT_TRUE((testsupport::HasShape<Kasa::PadControl, Kasa::PAD_CONTROL>(host->padControlRoot)));
    EXPECT_TRUE(testsupport::HasShape<Kasa::Initialize>(host->initializeRoot));
    EXPECT_TRUE(testsupport::HasShape<CharacterAct::KASA_WOMAN_MoveBehavior::Root>(host->moveRoot));
    EXPECT_EQ(testsupport::CountHostNodes(*host), 29);
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), KasaAct::STAND);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 2.0f);
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId(kKasaModeNames[0]));
    for (const auto* key : {&ActKey::CounterA, &ActKey::CounterB, &ActKey::CounterD})
        EXPECT_EQ(bb().FindInt(*key), 0);
}

TEST_F(KasaWomanNodesTest, EachSceneChoosesItsAct)
{
    using Bb = Act::Blackboard;
    const auto scene = [](Bb& b, int32_t mode) { b.GetInt(ActKey::Mode) = ModeId(kKasaModeNames[mode]); };
    const auto current = [](Bb& b, int32_t act) { b.GetInt(ActKey::CurrentAct) = act; };
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        const char* node;
        int32_t act;
        float time;
    };
    const Row rows[] = {
        {"scene 1: a shot with time left",
         [](Bb& b) {
             b.GetFloat(ActKey::ActTimeLimit) = 3.0f;
             b.GetBool(ActKey::ShotHit) = true;
         },
         "ACT1_DEAD", KasaAct::STAND_DEAD, 10.0f},
        {"scene 1: a strong shot",
         [](Bb& b) {
             b.GetFloat(ActKey::ActTimeLimit) = 3.0f;
             b.GetBool(ActKey::ShotHit) = true;
             b.GetBool(ActKey::StrongHit) = true;
         },
         "ACT1_TURN_RIGHT", KasaAct::ACT1_TURN_RIGHT, 11.667f},
        {"scene 1: a strong hit alone", [](Bb& b) { b.GetBool(ActKey::StrongHit) = true; }, "ACT1_TURN_RIGHT",
         KasaAct::ACT1_TURN_RIGHT, 11.667f},
        {"scene 1: nothing", {}, "ACT1_STAND", KasaAct::STAND, 10.0f},
        {"scene 2: near",
         [=](Bb& b) {
             scene(b, 1);
             b.GetFloat(ActKey::TargetHorizontalDistance) = 399.9f;
         },
         "ACT2_TURN_RIGHT", KasaAct::ACT2_TURN_RIGHT, 11.667f},
        {"scene 2: at 400",
         [=](Bb& b) {
             scene(b, 1);
             b.GetFloat(ActKey::TargetHorizontalDistance) = 400.0f;
         },
         "ACT2_STAND", KasaAct::ACT2_STAND, 10.0f},
        {"scene 2: strong",
         [=](Bb& b) {
             scene(b, 1);
             b.GetBool(ActKey::StrongHit) = true;
         },
         "ACT2_TURN_RIGHT_MOVE", KasaAct::ACT2_TURN_RIGHT_MOVE, 30.0f},
        {"scene 3: after standing",
         [=](Bb& b) {
             scene(b, 2);
             current(b, KasaAct::ACT3_STAND);
         },
         "ACT3_MOVE_TO_TARGET", KasaAct::ACT3_MOVE_TO_TARGET, 10.0f},
        {"scene 3: after walking",
         [=](Bb& b) {
             scene(b, 2);
             current(b, KasaAct::ACT3_MOVE_TO_TARGET);
         },
         "ACT3_STAND", KasaAct::ACT3_STAND, 5.0f},
        {"scene 4: behind and near",
         [=](Bb& b) {
             scene(b, 3);
             b.GetFloat(ActKey::TargetAngle) = 135.1f;
             b.GetFloat(ActKey::TargetDistance) = 149.9f;
         },
         "ACT4_TURN_GRAPPLE", KasaAct::ACT4_TURN_GRAPPLE, 10.0f},
        {"scene 4: at 135 degrees",
         [=](Bb& b) {
             scene(b, 3);
             b.GetFloat(ActKey::TargetAngle) = 135.0f;
             b.GetFloat(ActKey::TargetDistance) = 149.9f;
         },
         "ACT4_STAND", KasaAct::ACT4_STAND, 5.0f},
        {"scene 4: after standing",
         [=](Bb& b) {
             scene(b, 3);
             current(b, KasaAct::ACT4_STAND);
         },
         "ACT4_FLOWER", KasaAct::ACT4_FLOWER, Act::kNoTimeLimit},
        {"scene 4: after the grapple",
         [=](Bb& b) {
             scene(b, 3);
             current(b, KasaAct::ACT4_TURN_GRAPPLE);
         },
         "ACT4_STAND2", KasaAct::ACT4_STAND2, 10.0f},
        {"scene 4: after a grasp",
         [=](Bb& b) {
             scene(b, 3);
             current(b, KasaAct::GRASP);
         },
         "ACT4_STAND2", KasaAct::ACT4_STAND2, 10.0f},
        {"scene 5: after the umbrella",
         [=](Bb& b) {
             scene(b, 4);
             current(b, KasaAct::ACT5_UMBRELLA_START);
         },
         "ACT5_UMBRELLA_TIME_OUT", KasaAct::ACT5_UMBRELLA_TIME_OUT, 10.0f},
        {"scene 5: a photograph as the umbrella ends",
         [=](Bb& b) {
             scene(b, 4);
             current(b, KasaAct::ACT5_UMBRELLA_START);
             b.GetBool(ActKey::ShotHit) = true;
         },
         "ACT5_UMBRELLA_SUCCESS", KasaAct::ACT5_UMBRELLA_SUCCESS, 10.0f},
        {"a joint act", [](Bb& b) { b.GetBool(ActKey::ActLinkActive) = true; }, "GRASP", KasaAct::GRASP, 0.0f},
        {"time left and no shot",
         [=](Bb& b) {
             current(b, KasaAct::ACT4_FLOWER);
             b.GetFloat(ActKey::ActTimeLimit) = 3.0f;
         },
         "CHECK_STATUS", KasaAct::ACT4_FLOWER, 3.0f - 1.0f / 60.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change);
        EXPECT_EQ(d.node, KasaNodeName(row.node));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_FLOAT_EQ(d.moveTime, row.time);
        EXPECT_EQ(d.draws, 0);
    }
    // The umbrella is placed 200 behind the target.
    const Decision umbrella = DecideFrom([=](Bb& b) { scene(b, 4); });
    EXPECT_EQ(umbrella.node, KasaNodeName("ACT5_UMBRELLA_START"));
    EXPECT_EQ(umbrella.moveState, KasaAct::ACT5_UMBRELLA_START);
    EXPECT_EQ(umbrella.moveTime, 12.0f);
    EXPECT_EQ(umbrella.distance, 200.0f);
    EXPECT_EQ(umbrella.angle, 180.0f);
}

TEST_F(KasaWomanNodesTest, MacrosSwitchTheSceneAndOtherModesStand)
{
    const Decision macro = DecideFrom([](Act::Blackboard& b) {
        b.GetInt(ActKey::CurrentAct) = KasaAct::ACT2_STAND;
        b.GetInt(ActKey::RequestedMacro) = MacroId("KASA_WOMAN_ACT3");
    });
    EXPECT_EQ(macro.node, KasaNodeName("EVENT"));
    EXPECT_EQ(macro.mode, ModeId(kKasaModeNames[2]));
    EXPECT_EQ(macro.moveState, KasaAct::ACT2_STAND);
    EXPECT_EQ(macro.moveTime, 0.0f);
    EXPECT_EQ(macro.macro, -1);
    // A mode her lists lack: no scene applies.
    const Decision stand = DecideFrom(
        [](Act::Blackboard& b) { b.GetInt(ActKey::Mode) = ModeId("SHUT_IN_BOX_EVENT_MODE"); }, {{0, 65535}});
    EXPECT_EQ(stand.node, KasaNodeName("STAND"));
    EXPECT_EQ(stand.moveState, KasaAct::STAND);
    EXPECT_FLOAT_EQ(stand.moveTime, 1.5f + 0.5f * Peeked(0));
    EXPECT_EQ(stand.draws, 1);
    EXPECT_EQ(stand.mode, ModeId("SHUT_IN_BOX_EVENT_MODE"));
    // A macro past the list is consumed and fails.
    Act::Blackboard b;
    b.GetInt(ActKey::RequestedMacro) = 5;
    b.GetInt(ActKey::Mode) = 1;
    Kasa::EVENT event;
    EXPECT_EQ(event.Run(b), Act::kBehaviorFailure);
    EXPECT_EQ(b.FindInt(ActKey::RequestedMacro), -1);
    EXPECT_EQ(b.FindInt(ActKey::Mode), 1);
}

TEST_F(KasaWomanNodesTest, PadControlChoosesActsAndScenes)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
        int32_t mode;  // a scene, -1 the base one
    };
    const Row rows[] = {
        {"nothing", {}, KasaAct::STAND, -1},
        {"keep", {6}, KasaAct::ACT3_STAND, -1},
        {"walk", {9, 8}, KasaAct::MOVE_TO_TARGET, -1},
        {"flower", {9, 6}, KasaAct::FLOWER, -1},
        {"umbrella", {9, 15}, KasaAct::UMBRELLA, -1},
        {"scene 2", {9}, KasaAct::STAND, 1},
        {"10 with 8", {10, 8}, KasaAct::STAND, -1},
        {"10 with 6", {10, 6}, KasaAct::STAND, -1},
        {"10 with 15", {10, 15}, KasaAct::STAND, -1},
        {"scene 3", {10}, KasaAct::STAND, 2},
        {"11 with 8", {11, 8}, KasaAct::STAND, -1},
        {"keep in scene 4", {11, 6}, KasaAct::ACT3_STAND, 3},
        {"dead", {12, 8}, KasaAct::DEAD, -1},
        {"scene 5", {12}, KasaAct::STAND, 4},
        {"9 wins over 12", {9, 12}, KasaAct::STAND, 1},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActionList(row.held);
        const Decision d = DecideFrom([](Act::Blackboard& b) { b.GetInt(ActKey::CurrentAct) = KasaAct::ACT3_STAND; });
        EXPECT_EQ(d.node, KasaNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.mode, ModeId(kKasaModeNames[row.mode < 0 ? 0 : row.mode]));
    }
}

}  // namespace
