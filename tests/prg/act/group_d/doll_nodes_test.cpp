// The DOLL's decisions on an installed behaviour: keys set directly, one
// Decide, the draws scripted and counted.
#include "act/group_d/doll_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_d/group_d_keys.h"
#include "system/input/input.h"
#include "support/act/group_d_decision_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace DollAct = CharacterAct::DOLL_ComBehavior::DollAct;
using testsupport::DrawRange;

constexpr int32_t kDollNodesType = 65;

std::string DollNodeName(const char* node) { return std::string("CharacterAct::DOLL_ComBehavior::") + node; }

class DollNodesTest : public testsupport::GroupDDecisionRig<kDollNodesType> {
protected:
    // Combat mode, standing with no time left, 100 hit points (0 is death),
    // the target 1000 away.
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::Mode) = ModeId("DOLL_COMBAT_MODE");
        bb.GetInt(ActKey::CurrentAct) = DollAct::STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetFloat(ActKey::TargetDistance) = 1000.0f;
        bb.GetInt(ActKey::CounterA) = 0;
        bb.GetInt(ActKey::CounterB) = 0;
        bb.GetInt(ActKey::CounterD) = 0;
    }
};

TEST_F(DollNodesTest, InstallationStandsInCombatMode)
{
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), DollAct::STAND);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 2.0f);
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("DOLL_COMBAT_MODE"));
    EXPECT_EQ(bb().FindInt(ActKey::PassesSinceSafeWarp), 1);  // the installation's Move counted one pass
}

TEST_F(DollNodesTest, CombatDecisions)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        const char* node;
        int32_t act;
        std::function<void(const Decision&, DollNodesTest&)> expect;
    };
    const Row rows[] = {
        {"a down target within reach is seized",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 279.9f;
             bb.GetBool(ActKey::TargetDown) = true;
             bb.GetInt(ActKey::CounterA) = 4;
         },
         {}, "DOWN_GRAPPLE", DollAct::DOWN_GRAPPLE,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 0);
             EXPECT_EQ(d.draws, 0);
         }},
        {"at 280 the DOLL approaches",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 280.0f;
             bb.GetInt(ActKey::CounterD) = 3;
         },
         {{40000, 40000}}, "MOVE_TO_TARGET", DollAct::MOVE_TO_TARGET,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) + 2.5f);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 0);
             EXPECT_EQ(d.draws, 1);
         }},
        {"a standing target within reach is seized",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 279.9f;
             bb.GetInt(ActKey::CounterA) = 7;
         },
         {{20000, 20000}}, "STAND_GRAPPLE", DollAct::STAND_GRAPPLE,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 0);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), 1);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterD), 1);
             EXPECT_EQ(d.draws, 1);
         }},
        {"while another attacks, a standing DOLL keeps its stand",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetDistance) = 279.9f;
             bb.GetUInt(ActKey::OthersAttacking) = 1;
         },
         {{20000, 20000}}, "", DollAct::STAND,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_EQ(d.moveTime, 0.0f);
             EXPECT_EQ(t.bb().FindInt(ActKey::CounterA), 1);
         }},
        {"far below the target the DOLL warps",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHeightOffset) = 250.1f; },
         {{10000, 10000}, {0, 65535}, {0, 65535}}, "WARP_RANDOM", DollAct::WARP_RANDOM,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) * 1.5f + 1.5f);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(1) * 150.0f + 450.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(2) * 270.0f - 135.0f);
             EXPECT_EQ(d.draws, 3);
         }},
        {"a large height difference strands the DOLL",
         [](Bb& bb) { bb.GetFloat(ActKey::TargetHeightOffset) = 500.1f; }, {}, "SAFE_WARP", DollAct::SAFE_WARP,
         [](const Decision& d, DollNodesTest&) { EXPECT_EQ(d.moveTime, 2.0f); }},
        {"241 passes out of sight strand it",
         [](Bb& bb) {
             bb.GetBool(ActKey::PlayerViewBlocked) = true;
             bb.GetInt(ActKey::PassesSinceSafeWarp) = 241;
         },
         {}, "SAFE_WARP", DollAct::SAFE_WARP, [](const Decision& d, DollNodesTest&) { EXPECT_EQ(d.moveTime, 2.0f); }},
        {"240 passes do not",
         [](Bb& bb) {
             bb.GetBool(ActKey::PlayerViewBlocked) = true;
             bb.GetInt(ActKey::PassesSinceSafeWarp) = 240;
         },
         {}, "MOVE_TO_TARGET", DollAct::MOVE_TO_TARGET, nullptr},
        {"a hit while the act has time kills",
         [](Bb& bb) {
             bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
             bb.GetBool(ActKey::ShotHit) = true;
         },
         {}, "DAMAGE_REACTION_S", DollAct::DEAD_REACTION,
         [](const Decision& d, DollNodesTest&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"the instant death mode ignores the time left",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("DOLL_INSTANT_DEAD_MODE");
             bb.GetFloat(ActKey::ActTimeLimit) = 5.0f;
         },
         {}, "INSTANT_DEAD_REACTION", DollAct::INSTANT_DEAD_REACTION,
         [](const Decision& d, DollNodesTest&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"the summon mode appears and turns to combat",
         [](Bb& bb) { bb.GetInt(ActKey::Mode) = ModeId("DOLL_SUMMON_ATTACK_MODE"); }, {}, "SUMMON_STAND",
         DollAct::SUMMON_STAND,
         [](const Decision& d, DollNodesTest&) {
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.mode, ModeId("DOLL_COMBAT_MODE"));
         }},
        {"the event mode approaches",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("DOLL_EVENT_MODE");
             bb.GetInt(ActKey::CurrentAct) = DollAct::EV_STAND_GRAPPLE;
         },
         {}, "EV_MOVE_TO_TARGET", DollAct::EV_MOVE_TO_TARGET,
         [](const Decision& d, DollNodesTest&) { EXPECT_EQ(d.moveTime, 5.0f); }},
        {"and seizes after its approach",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("DOLL_EVENT_MODE");
             bb.GetInt(ActKey::CurrentAct) = DollAct::EV_MOVE_TO_TARGET;
         },
         {}, "EV_STAND_GRAPPLE", DollAct::EV_STAND_GRAPPLE,
         [](const Decision& d, DollNodesTest&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"the still pose macro",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("DOLL_JIDOU_M06A_NINGY_NO_MOVE_STAND"); }, {},
         "EVENT", DollAct::STAND_NO_INTERPOLATE,
         [](const Decision& d, DollNodesTest&) {
             EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
             EXPECT_EQ(d.macro, -1);
         }},
        {"the walk attack macro",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("DOLL_WALK_ATTACK"); }, {}, "EVENT", DollAct::STAND,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_EQ(d.mode, ModeId("DOLL_EVENT_MODE"));
             EXPECT_TRUE(t.bb().FindBool(ActKey::EndActRequest));
         }},
        {"the drawn appearance macro turns to combat",
         [](Bb& bb) {
             bb.GetInt(ActKey::Mode) = ModeId("DOLL_EVENT_MODE");
             bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_WARP_APPEAR");
             bb.GetFloat(ActKey::WarpHeightOffset) = 30.0f;
         },
         {{20000, 20000}, {0, 65535}}, "EVENT", DollAct::EVENT_CMN_WARP_APPEAR,
         [](const Decision& d, DollNodesTest& t) {
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(0) * 50.0f + 350.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(1) * 40.0f - 20.0f);
             EXPECT_EQ(d.height, 0.0f);
             EXPECT_EQ(d.mode, ModeId("DOLL_COMBAT_MODE"));
             EXPECT_EQ(d.draws, 2);
         }},
        {"the surprise appearance macro",
         [](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_WARP_SURPRISE_APPEAR"); }, {}, "EVENT",
         DollAct::EVENT_CMN_WARP_APPEAR,
         [](const Decision& d, DollNodesTest&) {
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.distance, 150.0f);
             EXPECT_EQ(d.angle, 0.0f);
             EXPECT_EQ(d.height, 0.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change, row.draws);
        if (*row.node != '\0') {
            EXPECT_EQ(d.node, DollNodeName(row.node));
        }
        EXPECT_EQ(d.moveState, row.act);
        if (row.expect)
            row.expect(d, *this);
    }
}

TEST_F(DollNodesTest, AMacroTheDollLacksIsNotConsumed)
{
    const int32_t foreign = MacroId("KAGOME_KINDAN");
    ASSERT_GE(foreign, 0);
    const Decision d = DecideFrom([foreign](Act::Blackboard& bb) { bb.GetInt(ActKey::RequestedMacro) = foreign; });
    EXPECT_EQ(d.macro, foreign);
    EXPECT_EQ(d.moveState, DollAct::MOVE_TO_TARGET);  // the tree went on to combat
}

// EVENT's Run on its own: an index outside the list clears the request.
TEST_F(DollNodesTest, AnUnknownMacroIndexIsClearedAndFails)
{
    CharacterAct::DOLL_ComBehavior::EVENT event;
    Act::Blackboard& b = bb();
    b.GetInt(ActKey::RequestedMacro) = 8;
    b.GetInt(ActKey::RequestedAct) = DollAct::STAND;
    EXPECT_EQ(event.Run(b), Act::kBehaviorFailure);
    EXPECT_EQ(b.FindInt(ActKey::RequestedMacro), -1);
    EXPECT_EQ(b.FindInt(ActKey::RequestedAct), DollAct::STAND);
}

class DollPadControlTest : public DollNodesTest {
public:
    using DollNodesTest::HoldActions;
};

TEST_F(DollPadControlTest, HeldActionsPickTheAct)
{
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        int32_t act;
        const char* mode;
    };
    const Row rows[] = {
        {"choose and seize", {9, 8}, DollAct::STAND_GRAPPLE, "DOLL_COMBAT_MODE"},
        {"choose and keep: the still pose", {9, 6}, DollAct::STAND_NO_INTERPOLATE, "DOLL_COMBAT_MODE"},
        {"choose alone: the event mode", {9}, DollAct::STAND, "DOLL_EVENT_MODE"},
        {"nothing held", {}, DollAct::STAND, "DOLL_COMBAT_MODE"},
    };
    SetPadControl(ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.held.empty())
            HoldActions({});
        else if (row.held.size() == 1)
            HoldActions({row.held[0]});
        else
            HoldActions({row.held[0], row.held[1]});
        const Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetInt(ActKey::CurrentAct) = DollAct::MOVE_TO_TARGET; });
        EXPECT_EQ(d.node, DollNodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.mode, ModeId(row.mode));
    }
}

// Without a pad nothing is held: pad control stands the DOLL.
TEST_F(DollPadControlTest, WithoutPadsNothingIsHeld)
{
    SetPadControl(ghost, true);
    System::Input::Shutdown();
    ASSERT_EQ(System::Input::GetPad(0), nullptr);
    const Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetInt(ActKey::CurrentAct) = DollAct::MOVE_TO_TARGET; });
    EXPECT_EQ(d.moveState, DollAct::STAND);
    EXPECT_EQ(d.moveTime, 0.0f);
}

}  // namespace
