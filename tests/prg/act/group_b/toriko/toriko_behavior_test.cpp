// TORIKO's decision tree on the fake world: one decision from a base state
// with one change and scripted draws.
#include "act/group_b/toriko/toriko_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_b/toriko/toriko_names.h"
#include "act/group_b/toriko/toriko_selectors.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"
#include "support/act/fake_character_world.h"
#include "support/act/kagome_tree_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace TkState = CharacterAct::TORIKO_ComBehavior::TorikoState;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;

constexpr int32_t kTorikoType = 30;
// Flags of a counted enemy.
constexpr uint32_t kCountedFlags = 0x1 | 0x10;

float TorikoDraw(uint16_t v) { return static_cast<float>(v) / 65535.0f; }
std::string TorikoNode(const char* node) { return std::string("CharacterAct::TORIKO_ComBehavior::") + node; }

class TorikoBehaviorTest : public FakeCharacterWorld {
public:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        toriko = Spawn(kTorikoType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(toriko, nullptr);
        ASSERT_NE(HostOf(toriko), nullptr);
    }

    // Combat, last state STAND, no time left, 600 hit points, the target
    // 1000 away, the only enemy, the counters as Initialize leaves them.
    void WriteBase(Act::Blackboard& bb) const
    {
        bb.GetInt(KeysBC::Mode) = ModeId("TORIKO_COMBAT_MODE");
        bb.GetInt(KeysBC::LastMoveState) = TkState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::DistanceToPlayer) = 1000.0f;
        bb.GetUInt(KeysBC::EnemyCount) = 1;
        bb.GetInt(KeysBC::ActionCounter) = 100;
        bb.GetInt(KeysBC::ActionRepeatCount) = 0;
        bb.GetInt(KeysBC::ModeCounter) = 0;
        bb.GetInt(KeysBC::ElapsedFrames) = 0;
    }

    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()) + 3);
        return Decide(toriko, [&](Act::Blackboard& bb) {
            WriteBase(bb);
            if (change)
                change(bb);
        });
    }
    float Peeked(size_t i) const { return TorikoDraw(peeked.at(i)); }

    std::vector<int32_t> Weights(Act::CompositeBehaviorNode* node) { return testsupport::WeightsOf(node); }
    template <class T>
    T* Node()
    {
        return testsupport::FindNode<T>(HostOf(toriko)->comRoot);
    }

    Character::CharacterObject* toriko = nullptr;
    std::vector<uint16_t> peeked;
};

TEST_F(TorikoBehaviorTest, InstallationProwlsWithTheStartCounters)
{
    const Act::Blackboard& bb = toriko->blackboard;
    EXPECT_EQ(bb.FindInt(KeysBC::Mode), ModeId("TORIKO_PROWL_MODE"));
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), TkState::INIT);
    EXPECT_EQ(bb.FindFloat(KeysBC::MoveTime), 2.0f);
    EXPECT_EQ(bb.FindInt(KeysBC::ActionCounter), 100);
    EXPECT_EQ(bb.FindInt(KeysBC::FramesSinceWarp), 1) << "one Move ran at installation";
    EXPECT_EQ(bb.FindInt(KeysBC::ElapsedFrames), 901);
}

TEST_F(TorikoBehaviorTest, DecisionsFromTheBaseState)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        std::function<void(const Decision&, TorikoBehaviorTest&)> expect;
    };
    const int32_t combat = ModeId("TORIKO_COMBAT_MODE");
    const Row rows[] = {
        {"far away: a random warp",
         nullptr,
         {{0, 65535}},
         [](const Decision& d, TorikoBehaviorTest& t) {
             EXPECT_EQ(d.node, TorikoNode("WARP_RANDOM"));
             EXPECT_EQ(d.moveState, TkState::WARP_RANDOM);
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) * 2.5f + 0.5f);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(1) * 150.0f + 400.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(2) * 90.0f - 45.0f);
             EXPECT_EQ(d.draws, 3);
         }},
        {"short range weighs from the start counters",
         [](Bb& bb) { bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f; },
         {{0, 0}},
         [](const Decision& d, TorikoBehaviorTest& t) {
             EXPECT_EQ(t.Weights(t.Node<CharacterAct::TORIKO_ComBehavior::SHORT_RANGE_ACTION>()),
                       (std::vector<int32_t>{5, -30, 150, 0, 8, 8, 100, -8}));
             EXPECT_EQ(d.node, TorikoNode("MOVE_TO_TARGET"));
             EXPECT_EQ(d.moveState, TkState::MOVE_TO_TARGET);
             EXPECT_EQ(d.actionCounter, 118);
             EXPECT_EQ(t.toriko->blackboard.FindInt(KeysBC::ActionRepeatCount), 0);
             EXPECT_EQ(d.modeCounter, 4);
         }},
        {"an attack at 300 with the counter up is the second attack",
         [](Bb& bb) { bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f; },
         {{30000, 30000}},
         [](const Decision& d, TorikoBehaviorTest& t) {
             EXPECT_EQ(d.node, TorikoNode("ATTACK"));
             EXPECT_EQ(d.moveState, TkState::ATTACK2);
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(t.toriko->blackboard.FindInt(KeysBC::ActionRepeatCount), 0);
         }},
        {"an attack within 280 is the first",
         [](Bb& bb) { bb.GetFloat(KeysBC::DistanceToTarget) = 279.9f; },
         {{30000, 30000}},
         [](const Decision& d, TorikoBehaviorTest&) { EXPECT_EQ(d.moveState, TkState::ATTACK); }},
        {"an attack off to the side is refused and the combat mode approaches",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::DistanceToTarget) = 200.0f;
             bb.GetFloat(KeysBC::AngleToTarget) = 90.0f;
         },
         {{30000, 30000}},
         [](const Decision& d, TorikoBehaviorTest&) {
             EXPECT_EQ(d.node, TorikoNode("MOVE_TO_TARGET"));
             EXPECT_EQ(d.moveState, TkState::MOVE_TO_TARGET);
             EXPECT_EQ(d.draws, 2) << "the selector's pick and the approach's time";
         }},
        {"middle range behind a wall",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
             bb.GetBool(KeysBC::PlayerViewBlocked) = true;
         },
         {{0, 0}},
         [](const Decision& d, TorikoBehaviorTest& t) {
             EXPECT_EQ(t.Weights(t.Node<CharacterAct::TORIKO_ComBehavior::MIDDLE_RANGE_ACTION>()),
                       (std::vector<int32_t>{12, 12, 102, 90, -8, 0}));
             EXPECT_EQ(d.actionCounter, 116);
             EXPECT_EQ(t.toriko->blackboard.FindInt(KeysBC::ActionRepeatCount), 1);
             EXPECT_EQ(d.modeCounter, 4);
             EXPECT_EQ(d.moveState, TkState::MOVE_LEFT);
         }},
        {"a prowler becomes a combatant on detecting the target",
         [](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_PROWL_MODE");
             bb.GetFloat(KeysBC::HeadAngleToTarget) = 30.0f;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 400.0f;
         },
         {},
         [combat](const Decision& d, TorikoBehaviorTest&) {
             EXPECT_EQ(d.node, TorikoNode("CHECK_DETECT"));
             EXPECT_EQ(d.mode, combat);
             EXPECT_EQ(d.moveState, TkState::STAND);
             EXPECT_EQ(d.draws, 0);
         }},
        {"a prowler looks around",
         [](Bb& bb) { bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_PROWL_MODE"); },
         {{0, 0}},
         [](const Decision& d, TorikoBehaviorTest&) {
             EXPECT_EQ(d.moveState, TkState::LOOK_AROUND);
             EXPECT_EQ(d.moveTime, 10.0f);
         }},
        {"or stands",
         [](Bb& bb) { bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_PROWL_MODE"); },
         {{65535, 65535}},
         [](const Decision& d, TorikoBehaviorTest& t) {
             EXPECT_EQ(d.node, TorikoNode("STAND"));
             EXPECT_EQ(d.moveState, TkState::STAND);
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(1) + 1.0f);
         }},
        {"locked on at 300: no approach, the second attack",
         [](Bb& bb) {
             bb.GetBool(KeysBC::LockedOn) = true;
             bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f;
             bb.GetInt(KeysBC::ActionCounter) = 50;
             bb.GetInt(KeysBC::ActionRepeatCount) = 3;
         },
         {},
         [](const Decision& d, TorikoBehaviorTest& t) {
             EXPECT_EQ(d.node, TorikoNode("LOCKED_ATTACK"));
             EXPECT_EQ(d.moveState, TkState::ATTACK2);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(t.toriko->blackboard.FindInt(KeysBC::ActionRepeatCount), 0);
             EXPECT_EQ(d.draws, 0);
         }},
        {"a disabled TORIKO stands",
         [](Bb& bb) { bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("DISABLED"); },
         {{0, 65535}},
         [](const Decision& d, TorikoBehaviorTest&) {
             EXPECT_EQ(d.node, TorikoNode("STAND"));
             EXPECT_EQ(d.moveState, TkState::STAND);
         }},
        {"the pending jidou stand is answered and stays pending",
         [](Bb& bb) { bb.GetInt(KeysBC::ActMacro) = FakeCharacterWorld::MacroId("TORIKO_JIDOU_STAND"); },
         {},
         [](const Decision& d, TorikoBehaviorTest&) {
             EXPECT_EQ(d.node, TorikoNode("EVENT"));
             EXPECT_EQ(d.moveState, TkState::EV_JIDOU_STAND);
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.macro, FakeCharacterWorld::MacroId("TORIKO_JIDOU_STAND"));
         }},
        {"an event warp appears in combat mode",
         [](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_PROWL_MODE");
             bb.GetInt(KeysBC::ActMacro) = FakeCharacterWorld::MacroId("CMN_ENEMY_WARP_APPEAR");
         },
         {{0, 0}, {65535, 65535}},
         [combat](const Decision& d, TorikoBehaviorTest&) {
             EXPECT_EQ(d.mode, combat);
             EXPECT_EQ(d.moveState, TkState::EVENT_CMN_WARP_APPEAR);
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.distance, 350.0f);
             EXPECT_EQ(d.angle, 20.0f);
             EXPECT_EQ(d.height, 0.0f);
             EXPECT_EQ(d.macro, -1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Decision d = DecideFrom(row.change, row.draws);
        row.expect(d, *this);
    }
}

// A shot hit: combat mode, and beyond 350 an approach with n + 1 chances in
// 15 (n = int(d / 60)).
TEST_F(TorikoBehaviorTest, AShotHitApproachesByDistance)
{
    struct Case {
        const char* name;
        float distance;
        std::vector<DrawRange> draws;
        bool approach;
        int32_t draws_;
    };
    const Case cases[] = {
        {"350: nothing, no draw", 350.0f, {}, false, 0},
        {"600, pick 10 of 15", 600.0f, {{45874, 45874}}, true, 2},
        {"600, pick 11 of 15", 600.0f, {{49151, 49151}}, false, 1},
        {"900, the last pick", 900.0f, {{65535, 65535}}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decision d = DecideFrom(
            [&](Act::Blackboard& bb) {
                bb.GetInt(KeysBC::Mode) = ModeId("TORIKO_PROWL_MODE");
                bb.GetBool(KeysBC::ShotHit) = true;
                bb.GetFloat(KeysBC::MoveTime) = 5.0f;
                bb.GetFloat(KeysBC::DistanceToTarget) = c.distance;
            },
            c.draws);
        EXPECT_EQ(d.mode, ModeId("TORIKO_COMBAT_MODE"));
        EXPECT_EQ(d.draws, c.draws_);
        EXPECT_EQ(d.moveState, c.approach ? TkState::MOVE_TO_TARGET : TkState::STAND);
        if (!c.approach) {
            EXPECT_EQ(d.node, TorikoNode("DAMAGE_REACTION_S"));
        }
    }
}

TEST_F(TorikoBehaviorTest, TheLockOnTutorialStepsAside)
{
    const Decision first = DecideFrom(
        [](Act::Blackboard& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("TORIKO_EV_TUTO_LOCKON"); }, {});
    EXPECT_EQ(first.mode, ModeId("TORIKO_TUTO_LOCKON_MODE"));
    EXPECT_EQ(first.moveState, TkState::STAND) << "no state";
    EXPECT_EQ(first.macro, -1);
    const Decision second = Decide(toriko);
    EXPECT_EQ(second.node, TorikoNode("EV_MOVE_LEFT"));
    EXPECT_EQ(second.moveState, TkState::MOVE_LEFT);
    EXPECT_EQ(second.moveTime, 5.0f);
}

TEST_F(TorikoBehaviorTest, AnotherSquealingEnemyAlertsAProwler)
{
    Character::CharacterObject* other = Spawn(kTorikoType, Math::Vector4{2000.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(other, nullptr);
    other->flags |= kCountedFlags;
    other->blackboard.GetInt(KeysBC::Mode) = ModeId("TORIKO_SQUEAL_MODE");
    const Decision d = DecideFrom(
        [](Act::Blackboard& bb) {
            bb.GetInt(KeysBC::Mode) = FakeCharacterWorld::ModeId("TORIKO_PROWL_MODE");
            bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 900.0f;
        },
        {});
    EXPECT_EQ(d.node, TorikoNode("CHECK_SQUEAL"));
    EXPECT_EQ(d.moveState, TkState::SQUEAL_REACT);
    EXPECT_EQ(d.moveTime, 10.0f);
    EXPECT_EQ(d.mode, ModeId("TORIKO_COMBAT_MODE"));
}

// Right after the start-up, the stand grapple holds back on one pick in two.
TEST_F(TorikoBehaviorTest, TheFirstStandGrappleMayHoldBack)
{
    const auto change = [](Act::Blackboard& bb) {
        bb.GetInt(KeysBC::LastMoveState) = TkState::INIT;
        bb.GetFloat(KeysBC::DistanceToTarget) = 150.0f;
    };
    const Decision refused = DecideFrom(change, {{0, 0}});
    EXPECT_NE(refused.moveState, TkState::STAND_GRAPPLE);
    EXPECT_NE(refused.node, TorikoNode("STAND_GRAPPLE"));
    const Decision taken = DecideFrom(change, {{65535, 65535}});
    EXPECT_EQ(taken.node, TorikoNode("STAND_GRAPPLE"));
    EXPECT_EQ(taken.moveState, TkState::STAND_GRAPPLE);
    EXPECT_EQ(taken.moveTime, 10.0f);
    EXPECT_EQ(taken.actionCounter, 0);
}

class TorikoPadControlTest : public TorikoBehaviorTest {
public:
    using TorikoBehaviorTest::HoldActions;
};

// Action 9 alone posts the walk test, which the decision tree answers in
// the same decision.
TEST_F(TorikoPadControlTest, TheWalkTestGoesThroughTheDecisionTree)
{
    SetPadControl(toriko, true);
    HoldActions({9});
    const Decision d = DecideFrom(nullptr, {});
    EXPECT_EQ(d.node, TorikoNode("EVENT"));
    EXPECT_EQ(d.moveState, TkState::TEST_EV_MOVE_TO_POSITION);
    EXPECT_EQ(d.macro, -1);
    const Math::Vector4 goal = toriko->blackboard.FindVector(KeysBC::ActTargetPosition);
    EXPECT_EQ(goal.x, 5000.0f);
    EXPECT_EQ(goal.y, 0.0f);
    EXPECT_EQ(goal.z, 5000.0f);
    EXPECT_EQ(goal.w, 0.0f);
}

TEST_F(TorikoPadControlTest, HeldActionsPickTheState)
{
    struct Case {
        const char* name;
        std::function<void(TorikoPadControlTest&)> hold;
        int32_t state;
        const char* macro;
    };
    const Case cases[] = {
        {"nothing held", [](TorikoPadControlTest& t) { t.HoldActions({}); }, TkState::STAND, nullptr},
        {"11 alone", [](TorikoPadControlTest& t) { t.HoldActions({11}); }, TkState::ATTACK, nullptr},
        {"12 with 15", [](TorikoPadControlTest& t) { t.HoldActions({12, 15}); }, TkState::MOVE_RIGHT, nullptr},
        {"10 with 8", [](TorikoPadControlTest& t) { t.HoldActions({10, 8}); }, TkState::DOWN_GRAPPLE, nullptr},
        {"10 alone", [](TorikoPadControlTest& t) { t.HoldActions({10}); }, TkState::STAND, "TORIKO_CHANGE_STATE_COMBAT"},
        {"9 with 8", [](TorikoPadControlTest& t) { t.HoldActions({9, 8}); }, TkState::EV_FUJOU, "TORIKO_JIDOU_M03A_JYUKA_RIVET_TEMANEKI"},
    };
    SetPadControl(toriko, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold(*this);
        const Decision d = DecideFrom(nullptr, {});
        EXPECT_EQ(d.moveState, c.state);
        EXPECT_EQ(d.macro, c.macro != nullptr ? MacroId(c.macro) : -1);
        EXPECT_EQ(d.moveTime, 0.0f);
    }
}

}  // namespace
