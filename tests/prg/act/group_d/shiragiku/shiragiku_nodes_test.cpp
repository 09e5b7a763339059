// SHIRAGIKU's decisions on an installed behaviour: keys set directly, one
// Decide, the draws scripted and counted. Every row starts in the solo
// mode with no time left, 100 hit points at full ratio, the face cover
// shown, the target 500 away straight ahead, alone in the group, standing
// with the hidden face (act 12).
#include "act/group_d/shiragiku/shiragiku_behavior.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "act/group_d/group_d_keys.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "support/act/group_d_decision_rig.h"
#include "support/act/kagome_tree_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Shira = CharacterAct::SHIRAGIKU_ComBehavior;
namespace Acts = CharacterAct::SHIRAGIKU_ComBehavior::ShiragikuAct;
using testsupport::DrawRange;

constexpr int32_t kShiragikuNodesType = 60;
constexpr DrawRange kAnyDraw{0, 65535};
constexpr DrawRange kLowDraw{0, 0};
constexpr DrawRange kHighDraw{65535, 65535};

std::string ShiragikuNode(const char* node) { return std::string("CharacterAct::SHIRAGIKU_ComBehavior::") + node; }

class ShiragikuNodesTest : public testsupport::GroupDDecisionRig<kShiragikuNodesType> {
protected:
    void WriteBase(Act::Blackboard& bb) const override
    {
        bb.GetInt(ActKey::Mode) = ModeId("SHIRAGIKU_SOLO_MODE");
        bb.GetInt(ActKey::CurrentAct) = Acts::HIDE_STAND;
        bb.GetFloat(ActKey::ActTimeLimit) = 0.0f;
        bb.GetInt(ActKey::HitPoints) = 100;
        bb.GetFloat(ActKey::HitPointRatio) = 1.0f;
        bb.GetFloat(ActKey::TargetDistance) = 500.0f;
        bb.GetUInt(ActKey::ActiveEnemyCount) = 1;
        bb.GetInt(ActKey::CounterA) = 0;
        bb.GetInt(ActKey::CounterB) = 0;
        bb.GetInt(ActKey::CounterC) = 0;
        bb.GetInt(ActKey::CounterD) = 0;
        bb.GetBool(ActKey::MorrowHit) = false;
        bb.GetBool(ActKey::ActLinkActive) = false;
        bb.GetBool(ActKey::SummonSuppressed) = false;
    }

    // A decision with the face cover shown or hidden.
    Decision Row(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws = {},
                 bool covered = true)
    {
        Character::FadeEquipmentObject(ghost, Shira::kFaceCover, covered, 0.0f);
        return DecideFrom(change, draws);
    }
    template <class T>
    T* Find()
    {
        return testsupport::FindNode<T>(HostOf(ghost)->comRoot);
    }
    void SetMode(Act::Blackboard& bb, const char* mode) const { bb.GetInt(ActKey::Mode) = ModeId(mode); }
};

TEST_F(ShiragikuNodesTest, InstallationStartsInTheFirstSummonModeWithTheCoverOn)
{
    EXPECT_EQ(bb().FindInt(ActKey::CurrentAct), Acts::INIT);
    EXPECT_EQ(bb().FindFloat(ActKey::ActTimeLimit), 1.0f);
    EXPECT_EQ(bb().FindInt(ActKey::Mode), ModeId("SHIRAGIKU_SOLO_MODE_FAKE_1ST"));
    EXPECT_EQ(bb().FindInt(ActKey::CounterC), 0);
    EXPECT_TRUE(Character::IsEquipmentVisible(ghost, Shira::kFaceCover));
}

TEST_F(ShiragikuNodesTest, TheLongBandWeighsByTheUrgesFromBeforeItsRise)
{
    const Decision d = Row({}, {kLowDraw, kAnyDraw});
    EXPECT_EQ(d.node, ShiragikuNode("HIDE_MOVE_TO_TARGET"));
    EXPECT_EQ(d.moveState, Acts::HIDE_MOVE_TO_TARGET);
    EXPECT_FLOAT_EQ(d.moveTime, 1.5f * Peeked(1) + 5.0f);
    EXPECT_EQ(d.draws, 2);
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()), (std::vector<int32_t>{20, 12, 20, 5, 5, 5}));
    EXPECT_EQ(bb().FindInt(ActKey::CounterA), 7);
    EXPECT_EQ(bb().FindInt(ActKey::CounterD), 3);
    EXPECT_EQ(bb().FindInt(ActKey::CounterB), 2);

    // The next decision weighs by 7 and 3.
    Row([](Act::Blackboard& bb) {
        bb.GetInt(ActKey::CounterA) = 7;
        bb.GetInt(ActKey::CounterD) = 3;
    }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()), (std::vector<int32_t>{20, 12, 27, 12, 12, 8}));
}

TEST_F(ShiragikuNodesTest, FakesAreNotSummonedOutsideTheSoloModeNorWhileADollLives)
{
    Row([this](Act::Blackboard& bb) { SetMode(bb, "SHIRAGIKU_SOLO_MODE_FAKE_1ST"); }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()).back(), 0);
    Row([](Act::Blackboard& bb) { bb.GetBool(ActKey::SummonSuppressed) = true; }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()).back(), 0);
    Row({}, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()).back(), 5);

    Character::CharacterObject* doll = SpawnRootless(66, Math::Vector4{3000.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(doll, nullptr);
    doll->hitPoints = 10;
    Row({}, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()).back(), 0);
    // A doll without hit points does not count.
    doll->hitPoints = 0;
    Row({}, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_LONG_RANGE_ACTION>()).back(), 5);
}

TEST_F(ShiragikuNodesTest, TheFinalBattleBelowHalfLifeAddsToTheSummonUrge)
{
    Row([](Act::Blackboard& bb) {
        bb.GetInt(ActKey::CounterC) = 1;
        bb.GetFloat(ActKey::HitPointRatio) = 0.5f;
    }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(bb().FindInt(ActKey::CounterD), 8);
    Row([](Act::Blackboard& bb) {
        bb.GetInt(ActKey::CounterC) = 1;
        bb.GetFloat(ActKey::HitPointRatio) = 0.51f;
    }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(bb().FindInt(ActKey::CounterD), 3);
}

TEST_F(ShiragikuNodesTest, TheDistanceBandsMeetWithoutAGap)
{
    struct Case {
        float distance;
        int32_t attackRise;  // +7 long, +9 middle, +10 short
    };
    for (const Case c : {Case{450.0f, 7}, Case{449.9f, 9}, Case{300.0f, 9}, Case{299.9f, 10}}) {
        SCOPED_TRACE(c.distance);
        Row([&](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetDistance) = c.distance; }, {kLowDraw, kAnyDraw});
        EXPECT_EQ(bb().FindInt(ActKey::CounterA), c.attackRise);
    }
    // Between 250 and 300 the short band leaves the plain attack out.
    Row([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetDistance) = 260.0f; }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_SHORT_RANGE_ACTION>()),
              (std::vector<int32_t>{10, 10, 10, 10, 10, 0, 20, 20, 20, 10}));
    Row([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetDistance) = 249.0f; }, {kLowDraw, kAnyDraw});
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::HIDE_SHORT_RANGE_ACTION>())[5], 20);
}

TEST_F(ShiragikuNodesTest, AStrongHitWhileExposedInTheHiddenFaceIsAFaceDown)
{
    for (const int32_t act : {13, 14, 16, 17, 22, 23, 24, 25}) {
        SCOPED_TRACE(act);
        const Decision d = Row(
            [act](Act::Blackboard& bb) {
                bb.GetInt(ActKey::CurrentAct) = act;
                bb.GetBool(ActKey::StrongHit) = true;
                bb.GetInt(ActKey::CounterD) = 2;
            },
            {kAnyDraw, kAnyDraw, kAnyDraw});
        EXPECT_EQ(d.node, ShiragikuNode("FACE_DOWN"));
        EXPECT_EQ(d.moveState, Acts::FACE_DOWN);
        EXPECT_FLOAT_EQ(d.moveTime, Peeked(0) + 10.6f);
        EXPECT_FLOAT_EQ(d.distance, 350.0f + 50.0f * Peeked(1));
        EXPECT_FLOAT_EQ(d.angle, 340.0f * Peeked(2) - 170.0f);
        EXPECT_EQ(bb().FindInt(ActKey::CounterD), 12);
    }
}

TEST_F(ShiragikuNodesTest, StrongAndSmallHitsByMode)
{
    using Bb = Act::Blackboard;
    struct Case {
        const char* name;
        std::function<void(Bb&)> change;
        const char* node;
        int32_t act;
        float time;
        const char* mode;
    };
    const Case cases[] = {
        {"a strong hit on a fake", [this](Bb& bb) { SetMode(bb, "FAKE_SHIRAGIKU_ACT_MODE1"); bb.GetBool(ActKey::StrongHit) = true; },
         "DAMAGE_REACTION_L", Acts::FAKE_SHIRAGIKU_DEAD_REACTION, 10.0f, "FAKE_SHIRAGIKU_ACT_MODE1"},
        {"a strong hit while summoning", [this](Bb& bb) { SetMode(bb, "SHIRAGIKU_FAKE_SUMMON_MODE"); bb.GetBool(ActKey::StrongHit) = true; },
         "DAMAGE_REACTION_L", Acts::DAMAGE_HATE_LIGHT, 10.0f, "SHIRAGIKU_SOLO_MODE"},
        {"the heaviest hit", [](Bb& bb) { bb.GetBool(ActKey::StrongHit) = true; bb.GetBool(ActKey::MorrowHit) = true; },
         "DAMAGE_REACTION_L", Acts::MORROW_REACTION, 10.0f, "SHIRAGIKU_SOLO_MODE"},
        {"a strong hit", [](Bb& bb) { bb.GetBool(ActKey::StrongHit) = true; }, "DAMAGE_REACTION_L",
         Acts::DAMAGE_REACTION_L, 10.0f, "SHIRAGIKU_SOLO_MODE"},
        {"a small hit on a fake", [this](Bb& bb) { SetMode(bb, "FAKE_SHIRAGIKU_ACT_MODE2"); bb.GetBool(ActKey::ShotHit) = true; },
         "DAMAGE_REACTION_S", Acts::FAKE_SHIRAGIKU_DEAD_REACTION, 10.0f, "FAKE_SHIRAGIKU_ACT_MODE2"},
        {"a small hit while summoning", [this](Bb& bb) { SetMode(bb, "SHIRAGIKU_FAKE_SUMMON_MODE"); bb.GetBool(ActKey::ShotHit) = true; },
         "DAMAGE_REACTION_S", Acts::DAMAGE_HATE_LIGHT, 10.0f, "SHIRAGIKU_SOLO_MODE"},
        {"a small hit writes nothing", [](Bb& bb) { bb.GetBool(ActKey::ShotHit) = true; }, "DAMAGE_REACTION_S",
         Acts::HIDE_STAND, 0.0f, "SHIRAGIKU_SOLO_MODE"},
        {"a fake's death", [this](Bb& bb) { SetMode(bb, "FAKE_SHIRAGIKU_ACT_MODE1"); bb.GetInt(ActKey::HitPoints) = 0; },
         "DEAD_REACTION", Acts::FAKE_SHIRAGIKU_DEAD_REACTION, 10.0f, "FAKE_SHIRAGIKU_ACT_MODE1"},
        {"death", [](Bb& bb) { bb.GetInt(ActKey::HitPoints) = 0; }, "DEAD_REACTION", Acts::DEAD_REACTION, 10.0f,
         "SHIRAGIKU_SOLO_MODE"},
        {"the grasp", [](Bb& bb) { bb.GetBool(ActKey::ActLinkActive) = true; }, "GRASP", Acts::GRASP, 0.0f,
         "SHIRAGIKU_SOLO_MODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decision d = Row(c.change);
        EXPECT_EQ(d.node, ShiragikuNode(c.node));
        EXPECT_EQ(d.moveState, c.act);
        EXPECT_EQ(d.moveTime, c.time);
        EXPECT_EQ(d.mode, ModeId(c.mode));
        EXPECT_EQ(d.draws, 0);
    }
}

TEST_F(ShiragikuNodesTest, EventMacros)
{
    struct Case {
        const char* macro;
        int32_t act;
        float time;
        const char* mode;
        bool endRequest;
        int32_t finalBattle;
    };
    const Case cases[] = {
        {"CMN_ENEMY_STAND_TURN", Acts::CMN_ENEMY_STAND_TURN, FLT_MAX, "SHIRAGIKU_SOLO_MODE", false, 0},
        {"SHIRAGIKU_JIDOU_M08A_NINGY_HONDEN_STAND_01", Acts::CMN_ENEMY_STAND_TURN, FLT_MAX, "SHIRAGIKU_SOLO_MODE", false, 0},
        {"SHIRAGIKU_JIDOU_M08A_NINGY_HONDEN_STAND_02", Acts::CMN_ENEMY_STAND_TURN, FLT_MAX, "SHIRAGIKU_SOLO_MODE", false, 0},
        {"CMN_ENEMY_STAND", Acts::CMN_ENEMY_STAND, FLT_MAX, "SHIRAGIKU_SOLO_MODE", false, 0},
        {"SHIRAGIKU_FINAL_BATTLE_COMBAT", Acts::HIDE_STAND, 0.0f, "SHIRAGIKU_SOLO_MODE_FAKE_1ST", true, 1},
        {"CMN_ENEMY_COMBAT", Acts::HIDE_STAND, 0.0f, "SHIRAGIKU_SOLO_MODE_FAKE_1ST", true, 0},
        {"SHIRAGIKU_SIT_SAIDAN_OUT", Acts::SIT_SAIDAN_OUT, FLT_MAX, "SHIRAGIKU_SOLO_MODE_FAKE_1ST", false, 0},
        {"SHIRAGIKU_SIT_SAIDAN_LOOP", Acts::SIT_SAIDAN_LOOP, FLT_MAX, "SHIRAGIKU_SOLO_MODE", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const Decision d = Row([&](Act::Blackboard& bb) { bb.GetInt(ActKey::RequestedMacro) = MacroId(c.macro); });
        EXPECT_EQ(d.node, ShiragikuNode("EVENT"));
        EXPECT_EQ(d.moveState, c.act);
        EXPECT_EQ(d.moveTime, c.time);
        EXPECT_EQ(d.mode, ModeId(c.mode));
        EXPECT_EQ(bb().FindBool(ActKey::EndActRequest), c.endRequest);
        EXPECT_EQ(bb().FindInt(ActKey::CounterC), c.finalBattle);
        EXPECT_EQ(d.macro, -1);
    }
    // The appearance puts the ghost in the solo mode in front of the target.
    const Decision d = Row([this](Act::Blackboard& bb) {
        SetMode(bb, "SHIRAGIKU_SOLO_MODE_FAKE_1ST");
        bb.GetInt(ActKey::RequestedMacro) = MacroId("CMN_ENEMY_WARP_APPEAR");
    }, {kAnyDraw, kAnyDraw});
    EXPECT_EQ(d.moveState, Acts::EVENT_CMN_WARP_APPEAR);
    EXPECT_EQ(d.moveTime, 1.0f);
    EXPECT_EQ(d.mode, ModeId("SHIRAGIKU_SOLO_MODE"));
    EXPECT_FLOAT_EQ(d.distance, 350.0f + 50.0f * Peeked(0));
    EXPECT_FLOAT_EQ(d.angle, 40.0f * Peeked(1) - 20.0f);
}

TEST_F(ShiragikuNodesTest, TheFirstSummonNeedsTheFinalBattleOrHalfLife)
{
    using Bb = Act::Blackboard;
    for (const auto& change : std::vector<std::function<void(Bb&)>>{
             [](Bb& bb) { bb.GetInt(ActKey::CounterC) = 1; },
             [](Bb& bb) { bb.GetFloat(ActKey::HitPointRatio) = 0.5f; },
         }) {
        const Decision d = Row([&](Bb& bb) {
            bb.GetInt(ActKey::Mode) = ModeId("SHIRAGIKU_SOLO_MODE_FAKE_1ST");
            bb.GetInt(ActKey::CounterD) = 9;
            bb.GetFloat(ActKey::TargetAngleSigned) = 30.0f;
            change(bb);
        }, {kAnyDraw});
        EXPECT_EQ(d.node, ShiragikuNode("SUMMON_FAKE_1ST"));
        EXPECT_EQ(d.moveState, Acts::SUMMON_FAKE_1ST);
        EXPECT_EQ(d.moveTime, 10.0f);
        EXPECT_EQ(d.angle, 0.0f);
        EXPECT_FLOAT_EQ(d.distance, 350.0f + 50.0f * Peeked(0));
        EXPECT_EQ(bb().FindInt(ActKey::CounterD), 0);
    }
    const Decision d = Row([](Bb& bb) {
        bb.GetInt(ActKey::Mode) = ModeId("SHIRAGIKU_SOLO_MODE_FAKE_1ST");
        bb.GetFloat(ActKey::HitPointRatio) = 0.51f;
    }, {kLowDraw, kAnyDraw});
    EXPECT_NE(d.moveState, Acts::SUMMON_FAKE_1ST);
}

TEST_F(ShiragikuNodesTest, LaterSummonsComeFromTheRangeBands)
{
    // The long band's last child, drawn at the top.
    const Decision outside = Row({}, {kHighDraw, kAnyDraw, kAnyDraw});
    EXPECT_EQ(outside.node, ShiragikuNode("SUMMON_FAKE"));
    EXPECT_EQ(outside.moveState, Acts::SUMMON_FAKE_1ST);
    EXPECT_FLOAT_EQ(outside.angle, 90.0f * Peeked(1) - 45.0f);
    EXPECT_FLOAT_EQ(outside.distance, 350.0f + 50.0f * Peeked(2));
    const Decision final = Row([](Act::Blackboard& bb) { bb.GetInt(ActKey::CounterC) = 1; },
                               {kHighDraw, kAnyDraw, kAnyDraw});
    EXPECT_EQ(final.moveState, Acts::SUMMON_FAKE);
    EXPECT_EQ(final.moveTime, 10.0f);
    EXPECT_FLOAT_EQ(final.angle, 360.0f * Peeked(1) - 180.0f);
}

TEST_F(ShiragikuNodesTest, TheDollUrgeStartsADollCreationWhileAlone)
{
    struct Case {
        int32_t urge;
        uint32_t group;
        DrawRange coin;
        int32_t act;
        int32_t dolls;
    };
    const Case cases[] = {
        {16, 1, {0, 30000}, Acts::HIDE_CREATE_DOLL_WARP, 4},
        {16, 1, {35000, 65535}, Acts::HIDE_CREATE_DOLL_WARP, 5},
        {16, 2, kAnyDraw, Acts::HIDE_MOVE_TO_TARGET, 18},
        {15, 1, kAnyDraw, Acts::HIDE_MOVE_TO_TARGET, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urge * 10 + static_cast<int32_t>(c.group));
        const Decision d = Row([&](Act::Blackboard& bb) {
            bb.GetInt(ActKey::CounterB) = c.urge;
            bb.GetUInt(ActKey::ActiveEnemyCount) = c.group;
        }, {c.act == Acts::HIDE_MOVE_TO_TARGET ? DrawRange{0, 500} : kAnyDraw, kAnyDraw, c.coin});
        EXPECT_EQ(d.moveState, c.act);
        EXPECT_EQ(bb().FindInt(ActKey::CounterB), c.dolls);
        if (c.act == Acts::HIDE_CREATE_DOLL_WARP) {
            EXPECT_EQ(d.moveTime, FLT_MAX);
            EXPECT_FLOAT_EQ(d.distance, 300.0f + 50.0f * Peeked(0));
            EXPECT_FLOAT_EQ(d.angle, 360.0f * Peeked(1) - 180.0f);
        }
    }
    // The shown face creates them as well.
    const Decision shown = Row([](Act::Blackboard& bb) { bb.GetInt(ActKey::CounterB) = 16; },
                               {kAnyDraw, kAnyDraw, kAnyDraw}, false);
    EXPECT_EQ(shown.moveState, Acts::SHOW_CREATE_DOLL_WARP);
}

TEST_F(ShiragikuNodesTest, TheFakeProtocol)
{
    struct Case {
        const char* mode;
        int32_t current;
        int32_t act;
        float time;
        const char* newMode;
    };
    const Case cases[] = {
        {"FAKE_SHIRAGIKU_LEFT_BORN_MODE", Acts::HIDE_STAND, Acts::FAKE_SHIRAGIKU_LEFT_MOVE, 5.0f,
         "FAKE_SHIRAGIKU_ACT_MODE1"},
        {"FAKE_SHIRAGIKU_RIGHT_BORN_MODE", Acts::HIDE_STAND, Acts::FAKE_SHIRAGIKU_RIGHT_MOVE, 5.0f,
         "FAKE_SHIRAGIKU_ACT_MODE2"},
        {"FAKE_SHIRAGIKU_LEFT_BORN_WARP_MODE", Acts::HIDE_STAND, Acts::FAKE_SHIRAGIKU_LEFT_MOVE_WARP, 5.0f,
         "FAKE_SHIRAGIKU_ACT_MODE1"},
        {"FAKE_SHIRAGIKU_RIGHT_BORN_WARP_MODE", Acts::HIDE_STAND, Acts::FAKE_SHIRAGIKU_RIGHT_MOVE_WARP, 5.0f,
         "FAKE_SHIRAGIKU_ACT_MODE2"},
        {"SHIRAGIKU_FAKE_SUMMON_MODE", Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, Acts::SHOW_STAND, 1.0f,
         "SHIRAGIKU_SOLO_MODE"},
        {"FAKE_SHIRAGIKU_ACT_MODE1", Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, Acts::FAKE_SHIRAGIKU_DEAD_REACTION, 100.0f,
         "FAKE_SHIRAGIKU_ACT_MODE1"},
        {"FAKE_SHIRAGIKU_ACT_MODE1", Acts::HIDE_STAND, Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, 100.0f,
         "FAKE_SHIRAGIKU_ACT_MODE1"},
        {"SHIRAGIKU_FAKE_SUMMON_MODE", Acts::HIDE_STAND, Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, 100.0f,
         "SHIRAGIKU_FAKE_SUMMON_MODE"},
        {"SHIRAGIKU_SOLO_MODE_FAKE_1ST", Acts::SUMMON_FAKE_1ST, Acts::HIDE_STAND, 2.0f, "SHIRAGIKU_FAKE_SUMMON_MODE"},
        {"SHIRAGIKU_SOLO_MODE", Acts::SUMMON_FAKE, Acts::HIDE_STAND_FADE_IN, 2.0f, "SHIRAGIKU_FAKE_SUMMON_MODE"},
        {"SHIRAGIKU_SOLO_MODE", Acts::SHOW_CREATE_DOLL_WARP, Acts::FAKE_SHIRAGIKU_MOVE_TO_ATTACK, 100.0f,
         "SHIRAGIKU_SOLO_MODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " in act " + std::to_string(c.current));
        const Decision d = Row(
            [&](Act::Blackboard& bb) {
                SetMode(bb, c.mode);
                bb.GetInt(ActKey::CurrentAct) = c.current;
            },
            {kAnyDraw, kAnyDraw});
        EXPECT_EQ(d.moveState, c.act);
        EXPECT_EQ(d.moveTime, c.time);
        EXPECT_EQ(d.mode, ModeId(c.newMode));
    }
}

TEST_F(ShiragikuNodesTest, AFakeDiesOnceItsSummonerIsBackInTheSoloMode)
{
    const auto fake = [this](Act::Blackboard& bb) {
        SetMode(bb, "FAKE_SHIRAGIKU_ACT_MODE1");
        bb.GetFloat(ActKey::ActTimeLimit) = 50.0f;
    };
    const Decision holding = Row(fake);
    EXPECT_EQ(holding.node, ShiragikuNode("CHECK_STATUS"));
    EXPECT_EQ(holding.moveState, Acts::HIDE_STAND);
    Character::CharacterObject* summoner = SpawnRootless(60, Math::Vector4{2000.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(summoner, nullptr);
    summoner->blackboard.GetInt(ActKey::Mode) = ModeId("SHIRAGIKU_SOLO_MODE");
    const Decision d = Row(fake);
    EXPECT_EQ(d.node, ShiragikuNode("CHECK_STATUS"));
    EXPECT_EQ(d.moveState, Acts::FAKE_SHIRAGIKU_DEAD_REACTION);
    EXPECT_EQ(d.moveTime, 10.0f);
}

TEST_F(ShiragikuNodesTest, TheHalvesTurnAtTheirOwnAngles)
{
    const Decision shown = Row([](Act::Blackboard& bb) {
        bb.GetFloat(ActKey::TargetAngle) = 61.0f;
        bb.GetFloat(ActKey::TargetAngleSigned) = -61.0f;
    }, {}, false);
    EXPECT_EQ(shown.moveState, Acts::SHOW_TURN_LEFT);
    EXPECT_EQ(shown.moveTime, 10.0f);
    const Decision shownRight = Row([](Act::Blackboard& bb) {
        bb.GetFloat(ActKey::TargetAngle) = 61.0f;
        bb.GetFloat(ActKey::TargetAngleSigned) = 61.0f;
    }, {}, false);
    EXPECT_EQ(shownRight.moveState, Acts::SHOW_TURN_RIGHT);
    const Decision hidden = Row([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetAngle) = 121.0f; });
    EXPECT_EQ(hidden.moveState, Acts::HIDE_TURN_MOVE_LEFT);
    EXPECT_EQ(hidden.moveTime, 20.0f);
    const Decision notYet = Row([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetAngle) = 120.0f; },
                                {kLowDraw, kAnyDraw});
    EXPECT_EQ(notYet.moveState, Acts::HIDE_MOVE_TO_TARGET);
}

TEST_F(ShiragikuNodesTest, TheShownShortBandWeighsTheDollGetByTheSummonUrge)
{
    Row([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetDistance) = 260.0f; }, {kLowDraw, kAnyDraw}, false);
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::SHOW_SHORT_RANGE_ACTION>()),
              (std::vector<int32_t>{20, 10, 10, 10, 5, 0, 20, 10}));
    Row([](Act::Blackboard& bb) {
        bb.GetFloat(ActKey::TargetDistance) = 200.0f;
        bb.GetInt(ActKey::CounterA) = 3;
    }, {kLowDraw, kAnyDraw}, false);
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::SHOW_SHORT_RANGE_ACTION>()),
              (std::vector<int32_t>{20, 10, 10, 10, 5, 23, 23, 0}));
    Row([](Act::Blackboard& bb) {
        bb.GetFloat(ActKey::TargetDistance) = 300.0f;
        bb.GetInt(ActKey::CounterA) = 3;
        bb.GetInt(ActKey::CounterD) = 4;
    }, {kLowDraw, kAnyDraw}, false);
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::SHOW_MIDDLE_RANGE_ACTION>()),
              (std::vector<int32_t>{23, 13, 12, 12, 5, 9}));
    // The long band draws between its two at fixed weights and raises nothing.
    Row([](Act::Blackboard& bb) { bb.GetFloat(ActKey::TargetDistance) = 450.0f; }, {kAnyDraw, kAnyDraw}, false);
    EXPECT_EQ(testsupport::WeightsOf(Find<Shira::SHOW_LONG_RANGE_ACTION>()), (std::vector<int32_t>{10, 10}));
    EXPECT_EQ(bb().FindInt(ActKey::CounterA), 0);
}

TEST_F(ShiragikuNodesTest, TheStandsDoNotRepeat)
{
    // Shown face, standing already, the target within the back-off range:
    // the back warp comes first; far away the long band.
    const Decision back = Row([](Act::Blackboard& bb) {
        bb.GetInt(ActKey::CurrentAct) = Acts::SHOW_STAND;
        bb.GetFloat(ActKey::TargetDistance) = 100.0f;
    }, {kAnyDraw, kAnyDraw, kAnyDraw}, false);
    EXPECT_EQ(back.moveState, Acts::SHOW_BACK_MOVE_WARP);
    EXPECT_FLOAT_EQ(back.moveTime, Peeked(0) + 9.5f);
    // A hidden stand after a shown one.
    const Decision hidden = Row([](Act::Blackboard& bb) {
        bb.GetInt(ActKey::CurrentAct) = Acts::SHOW_STAND;
        bb.GetFloat(ActKey::TargetDistance) = 270.0f;
        bb.GetUInt(ActKey::OthersAttacking) = 1;
    }, {{26000, 26000}, kAnyDraw});
    EXPECT_EQ(hidden.node, ShiragikuNode("HIDE_STAND"));
    EXPECT_FLOAT_EQ(hidden.moveTime, Peeked(1) + 2.5f);
}

class ShiragikuPadControlTest : public ShiragikuNodesTest {
public:
    using ShiragikuNodesTest::HoldActionList;
};

TEST_F(ShiragikuPadControlTest, HeldActionsPickTheActTheModeOrTheFinalBattle)
{
    struct Case {
        const char* name;
        std::vector<int32_t> held;
        bool covered;
        int32_t act;
        const char* mode;
        const char* macro;  // null: none
    };
    const Case cases[] = {
        {"nothing, covered", {}, true, Acts::HIDE_STAND, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"nothing, uncovered", {}, false, Acts::SHOW_STAND, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"keep", {6}, true, Acts::HIDE_PEEK_LEFT, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"acts with the modifier", {9, 8}, true, Acts::SIT_SAIDAN_OUT, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"acts kept", {9, 6}, true, Acts::SIT_SAIDAN_LOOP, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"acts alternative", {9, 15}, true, Acts::FACE_DOWN, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"acts", {9}, true, Acts::HIDE_MOVE_TO_TARGET, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"modes kept", {10, 6}, true, Acts::HIDE_PEEK_LEFT, "SHIRAGIKU_SOLO_MODE", "SHIRAGIKU_FINAL_BATTLE_COMBAT"},
        {"modes alternative", {10, 15}, true, Acts::HIDE_STAND, "SHIRAGIKU_SOLO_MODE_FAKE_1ST", nullptr},
        {"modes", {10}, true, Acts::HIDE_MOVE_TO_TARGET, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"modes with the modifier", {10, 8}, true, Acts::HIDE_STAND, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"walk", {11}, true, Acts::HIDE_MOVE_TO_TARGET, "SHIRAGIKU_SOLO_MODE", nullptr},
        {"walk too", {12}, false, Acts::HIDE_MOVE_TO_TARGET, "SHIRAGIKU_SOLO_MODE", nullptr},
    };
    SetPadControl(ghost, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldActionList(std::span<const int32_t>(c.held.data(), c.held.size()));
        const Decision d = Row([](Act::Blackboard& bb) { bb.GetInt(ActKey::CurrentAct) = Acts::HIDE_PEEK_LEFT; }, {},
                               c.covered);
        EXPECT_EQ(d.node, ShiragikuNode("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, c.act);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.mode, ModeId(c.mode));
        EXPECT_EQ(d.macro, c.macro != nullptr ? MacroId(c.macro) : -1);
    }
}

}  // namespace
