// The SHADOW's tree and decisions on an installed behaviour: keys set
// directly, one Decide.
#include "act/group_d/event_figures/shadow_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/group_d/event_figures/shadow_move_root.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/behavior_tree_dump.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/tree_shape.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Shadow = CharacterAct::SHADOW_ComBehavior;
namespace ShadowAct = Shadow::ShadowAct;

constexpr int32_t kShadowNodesType = 73;

class ShadowBehaviorTest : public testsupport::GroupDDecisionRig<kShadowNodesType> {
public:
    using GroupDDecisionRig::HoldActionList;

protected:
    // Standing with no time limit.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::CurrentAct) = ShadowAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = Act::kNoTimeLimit;
    }
};

TEST_F(ShadowBehaviorTest, TreesAndStart)
{
    const Character::ActMacroDataBehavior* host = HostOf(ghost);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE((testsupport::HasShape<Shadow::Root, Shadow::EVENT, Shadow::CHECK_STATUS, Shadow::STAND>(host->comRoot)));
    EXPECT_TRUE(testsupport::HasShape<Shadow::PadControl>(host->padControlRoot));
    EXPECT_TRUE(testsupport::HasShape<Shadow::Initialize>(host->initializeRoot));
    EXPECT_TRUE(testsupport::HasShape<CharacterAct::SHADOW_MoveBehavior::Root>(host->moveRoot));
    EXPECT_EQ(testsupport::CountHostNodes(*host), 7);
    // Installed standing for good.
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), ShadowAct::STAND);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), Act::kNoTimeLimit);
}

TEST_F(ShadowBehaviorTest, MacrosPhotographsAndTheFallback)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        const char* node;
        int32_t act;
    };
    const int32_t walkMacro = MacroId("SHADOW_MOVE");
    const Row rows[] = {
        {"stand macro", [](Bb& b) { b.GetInt(ActKey::RequestedMacro) = MacroId("SHADOW_STAND"); }, "EVENT",
         ShadowAct::STAND},
        {"walk macro", [=](Bb& b) { b.GetInt(ActKey::RequestedMacro) = walkMacro; }, "EVENT", ShadowAct::MOVE},
        {"fade macro", [](Bb& b) { b.GetInt(ActKey::RequestedMacro) = MacroId("SHADOW_FADEOUT"); }, "EVENT",
         ShadowAct::FADEOUT},
        {"clear macro", [](Bb& b) { b.GetInt(ActKey::RequestedMacro) = MacroId("SHADOW_CLEAR"); }, "EVENT",
         ShadowAct::CLEAR},
        {"the event wins over a hold with a photograph",
         [=](Bb& b) {
             b.GetInt(ActKey::RequestedMacro) = MacroId("SHADOW_STAND");
             b.GetBool(ActKey::ShotHit) = true;
         },
         "EVENT", ShadowAct::STAND},
        {"a photograph while standing walks", [](Bb& b) { b.GetBool(ActKey::ShotHit) = true; }, "CHECK_STATUS",
         ShadowAct::MOVE},
        {"a photograph while walking changes nothing",
         [](Bb& b) {
             b.GetInt(ActKey::CurrentAct) = ShadowAct::MOVE;
             b.GetBool(ActKey::ShotHit) = true;
         },
         "CHECK_STATUS", ShadowAct::MOVE},
        {"a held act is kept", [](Bb& b) { b.GetInt(ActKey::CurrentAct) = ShadowAct::FADEOUT; }, "CHECK_STATUS",
         ShadowAct::FADEOUT},
        {"an ended act falls back to standing",
         [](Bb& b) {
             b.GetInt(ActKey::CurrentAct) = ShadowAct::MOVE;
             b.GetBool(ActKey::EndActRequest) = true;
         },
         "STAND", ShadowAct::STAND},
        {"another kind's macro is not consumed",
         [](Bb& b) { b.GetInt(ActKey::RequestedMacro) = MacroId("KASA_WOMAN_ACT1"); }, "CHECK_STATUS",
         ShadowAct::STAND},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change);
        EXPECT_EQ(d.node, std::string("CharacterAct::SHADOW_ComBehavior::") + row.node);
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
        if (row.node == std::string("EVENT")) {
            EXPECT_EQ(d.macro, -1);
        }
    }
    // A foreign macro stays for whoever it is meant for.
    const Decision foreign =
        DecideFrom([](Bb& b) { b.GetInt(ActKey::RequestedMacro) = MacroId("KASA_WOMAN_ACT1"); });
    EXPECT_EQ(foreign.macro, MacroId("KASA_WOMAN_ACT1"));
}

TEST_F(ShadowBehaviorTest, AMacroPastTheListIsConsumedWithoutAnAct)
{
    Act::Blackboard b;
    b.GetInt(ActKey::RequestedMacro) = 4;
    b.GetInt(ActKey::RequestedAct) = ShadowAct::MOVE;
    Shadow::EVENT event;
    ASSERT_TRUE(event.Check(b));
    EXPECT_EQ(event.Run(b), Act::kBehaviorFailure);
    EXPECT_EQ(b.FindInt(ActKey::RequestedMacro), -1);
    EXPECT_EQ(b.FindInt(ActKey::RequestedAct), ShadowAct::MOVE);
}

TEST_F(ShadowBehaviorTest, PadControlWalksClearsOrStands)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
    };
    const Row rows[] = {
        {"walk", {9}, ShadowAct::MOVE},
        {"clear", {10}, ShadowAct::CLEAR},
        {"walk wins", {9, 10}, ShadowAct::MOVE},
        {"nothing held", {}, ShadowAct::STAND},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HoldActionList(row.held);
        const Decision d = DecideFrom([](Act::Blackboard& b) { b.GetInt(ActKey::CurrentAct) = ShadowAct::FADEOUT; });
        // The pad control root is the leaf itself: no child is chosen.
        EXPECT_EQ(d.node, "");
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    }
    // Without a pad nothing is held.
    System::Input::Shutdown();
    ASSERT_EQ(System::Input::GetPad(0), nullptr);
    EXPECT_EQ(DecideFrom([](Act::Blackboard& b) { b.GetInt(ActKey::CurrentAct) = ShadowAct::MOVE; }).moveState,
              ShadowAct::STAND);
}

TEST_F(ShadowBehaviorTest, OnlyASHADOWTakesAPath)
{
    EXPECT_TRUE(CharacterAct::SHADOW_MoveBehavior::SetPath(ghost, 3, 0));
    Character::CharacterObject* other = Spawn(74, Math::Vector4{500.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(CharacterAct::SHADOW_MoveBehavior::SetPath(other, 3, 0));
    EXPECT_FALSE(CharacterAct::SHADOW_MoveBehavior::SetPath(nullptr, 3, 0));
}

}  // namespace
