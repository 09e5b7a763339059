// The child ghosts' event macros, mini game, pad control and starting
// values, through their whole trees (one typed suite over the three
// kinds): keys set directly, one Decide, the draws scripted.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_lists.h"
#include "support/act/child_ghost_decision_rig.h"
#include "support/act/child_ghost_kinds.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Child = CharacterAct::ChildGhost;
namespace ChildAct = Child::ChildAct;
using Bb = Act::Blackboard;

// Each macro of a kind's list with the act it requests without a limit.
struct MacroAct {
    const char* macro;
    const char* act;
};
const std::vector<MacroAct>& MacroActsOf(const std::string& kind)
{
    static const std::vector<MacroAct> boy = {
        {"CMN_ENEMY_STAND", "CMN_ENEMY_STAND"},
        {"CMN_ENEMY_STAND_TURN", "CMN_ENEMY_STAND_TURN"},
        {"BOY_K_POS_RUN_IN", "EV_POS_RUN_IN"},
        {"BOY_K_WALK_ATTACK", "EV_WALK_ATTACK"},
        {"BOY_K_SIT", "EV_BOY_K_SIT"},
        {"CHILD_RUN_AWAY", "EV_CHILD_RUN_AWAY"},
        {"BOY_K_JIDOU_M12A_ZARNE_ESCAPE", "JIDOU_M12A_ZARNE_ESCAPE"},
        {"BOY_K_JIDOU_M06A_RUN_AWAY", "JIDOU_M12A_ZARNE_ESCAPE"},
        {"BOY_K_JIDOU_M09A_ZARNE_KAZAGURUMA_STAND", "JIDOU_M09A_ZARNE_KAZAGURUMA_STAND"},
        {"BOY_K_JIDOU_M08A_NINGY_RUN_AWAY", "JIDOU_M12A_ZARNE_ESCAPE"},
        {"BOY_K_JIDOU_M08A_NINGY_YUUKON_LOOK_LOOP", "CMN_ENEMY_STAND_TURN"},
        {"BOY_K_JIDOU_M08A_NINGY_TOBIRA_OPEN_RUN", "JIDOU_M08A_NINGY_TOBIRA_OPEN_RUN"},
        {"BOY_K_ZARNE_KAKURENBO", "ZARNE_KAKURENBO"},
    };
    static const std::vector<MacroAct> girlG = {
        {"CMN_ENEMY_STAND", "CMN_ENEMY_STAND"},
        {"CMN_ENEMY_STAND_TURN", "CMN_ENEMY_STAND_TURN"},
        {"GIRL_G_POS_RUN_IN", "EV_POS_RUN_IN"},
        {"GIRL_G_WALK_ATTACK", "EV_WALK_ATTACK"},
        {"GIRL_G_SIT", "EV_GIRL_G_SIT"},
        {"CHILD_RUN_AWAY", "EV_CHILD_RUN_AWAY"},
        {"GIRL_G_JIDOU_M12A_ZARNE_BEHIND_STAND", "CMN_ENEMY_STAND_TURN"},
        {"GIRL_G_JIDOU_M06A_RUN_AWAY", "JIDOU_M06A_RUN_AWAY"},
        {"GIRL_G_JIDOU_M08A_NINGY_RUN_AWAY_01", "JIDOU_M06A_RUN_AWAY"},
        {"GIRL_G_JIDOU_M08A_NINGY_RUN_AWAY_02", "JIDOU_M06A_RUN_AWAY"},
        {"GIRL_G_ZARNE_KAKURENBO", "ZARNE_KAKURENBO"},
        {"GIRL_G_JIDOU_M08A_NINGY_YUUKON_TAIIKU_SIT", "JIDOU_M08A_NINGY_YUUKON_TAIIKU_SIT"},
    };
    static const std::vector<MacroAct> girlK = {
        {"CMN_ENEMY_STAND", "CMN_ENEMY_STAND"},
        {"CMN_ENEMY_STAND_TURN", "CMN_ENEMY_STAND_TURN"},
        {"GIRL_K_POS_RUN_IN", "EV_POS_RUN_IN"},
        {"GIRL_K_WALK_ATTACK", "EV_WALK_ATTACK"},
        {"GIRL_K_SIT", "EV_GIRL_K_SIT"},
        {"CHILD_RUN_AWAY", "EV_CHILD_RUN_AWAY"},
        {"GIRL_K_JIDOU_M03A_JYUKA_JINJA_STAND", "CMN_ENEMY_STAND"},
        {"GIRL_K_JIDOU_M03A_JYUKA_JINJA_STAND_OMIOKURI", "CMN_ENEMY_STAND"},
        {"GIRL_K_JIDOU_M12A_ZARNE_ESCAPE", "JIDOU_M12A_ZARNE_ESCAPE"},
        {"GIRL_K_JIDOU_M06A_RUN_AWAY", "JIDOU_M12A_ZARNE_ESCAPE"},
        {"GIRL_K_JIDOU_M09A_ZARNE_SUNAHAMA_ROCK", "JIDOU_M09A_ZARNE_SUNAHAMA_ROCK"},
        {"GIRL_K_JIDOU_M08A_NINGY_RUN_AWAY_01", "EV_CHILD_RUN_AWAY"},
        {"GIRL_K_JIDOU_M08A_NINGY_RUN_AWAY_02", "EV_CHILD_RUN_AWAY"},
        {"GIRL_K_ZARNE_KAKURENBO", "ZARNE_KAKURENBO"},
    };
    return kind == "BOY_K" ? boy : kind == "GIRL_G" ? girlG : girlK;
}

template <class K>
using ChildEvents = testsupport::ChildGhostDecisionRig<K>;
TYPED_TEST_SUITE(ChildEvents, testsupport::ChildKinds);

TYPED_TEST(ChildEvents, EveryMacroRequestsItsActWithoutALimit)
{
    auto& t = *this;
    const std::string kind = TestFixture::Case::name;
    const auto& macros = CharacterAct::GroupD::ListsOf(TypeParam::kConstants.lists).macros;
    // Every macro of the list but the combat and the three appearances.
    EXPECT_EQ(static_cast<size_t>(macros.end - macros.first), MacroActsOf(kind).size() + 4);
    for (const MacroAct& row : MacroActsOf(kind)) {
        SCOPED_TRACE(row.macro);
        const int32_t id = t.MacroId(row.macro);
        ASSERT_GE(id, 0);
        const auto d = t.DecideFrom([id](Bb& bb) { bb.GetInt(ActKey::RequestedMacro) = id; });
        EXPECT_EQ(d.moveStateName, row.act) << d.node;
        EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
        EXPECT_EQ(d.macro, -1);
        EXPECT_EQ(d.draws, 0);
    }
}

TYPED_TEST(ChildEvents, TheCombatAndAppearanceMacros)
{
    auto& t = *this;
    const int32_t free = t.ModeId(t.Own("_FREE_MODE").c_str());
    const auto macro = [&t](const char* name, int32_t current = ChildAct::MOVE_LEFT) {
        return [&t, name, current](Bb& bb) {
            bb.GetInt(ActKey::RequestedMacro) = t.MacroId(name);
            bb.GetInt(ActKey::CurrentAct) = current;
            bb.GetFloat(ActKey::ActTimeLimit) = 3.0f;
            bb.GetInt(ActKey::Mode) = t.ModeId(t.Own("_CRY_MODE").c_str());
            bb.GetFloat(ActKey::WarpHeightOffset) = 40.0f;
        };
    };
    auto d = t.DecideFrom(macro("CMN_ENEMY_COMBAT"));
    EXPECT_EQ(d.moveState, ChildAct::MOVE_LEFT) << d.node;
    EXPECT_EQ(d.mode, free);
    EXPECT_TRUE(t.bb().FindBool(ActKey::EndActRequest));
    EXPECT_EQ(d.macro, -1);

    const struct {
        const char* name;
        bool drawn;
        float distance, angle;
    } appearances[] = {
        {"CMN_ENEMY_WARP_APPEAR", true, 0.0f, 0.0f},
        {"CMN_ENEMY_WARP_BACK_APPEAR", false, 150.0f, 180.0f},
        {"CMN_ENEMY_WARP_SURPRISE_APPEAR", false, 150.0f, 0.0f},
    };
    for (const auto& row : appearances) {
        SCOPED_TRACE(row.name);
        d = t.DecideFrom(macro(row.name), row.drawn ? std::vector<testsupport::DrawRange>{{0, 65535}, {0, 65535}}
                                                    : std::vector<testsupport::DrawRange>{});
        EXPECT_EQ(d.moveStateName, "EVENT_CMN_WARP_APPEAR") << d.node;
        EXPECT_EQ(d.moveTime, 1.0f);
        EXPECT_FLOAT_EQ(d.distance, row.drawn ? 350.0f + 50.0f * t.P(0) : row.distance);
        EXPECT_FLOAT_EQ(d.angle, row.drawn ? 40.0f * t.P(1) - 20.0f : row.angle);
        EXPECT_EQ(t.bb().FindFloat(ActKey::WarpHeightOffset), 0.0f);
        EXPECT_EQ(d.mode, free);
        EXPECT_EQ(d.draws, row.drawn ? 2 : 0);
    }
}

// A position past the kind's list is dropped without reading the table.
TYPED_TEST(ChildEvents, AMacroPastTheListIsDropped)
{
    const auto& macros = CharacterAct::GroupD::ListsOf(TypeParam::kConstants.lists).macros;
    const auto count = static_cast<int32_t>(macros.end - macros.first);
    ASSERT_LE(count, Child::kMaxChildMacros);  // the kind's table covers its list
    for (const int32_t past : {count, Child::kMaxChildMacros, 1 << 30}) {
        SCOPED_TRACE(past);
        Bb bb;
        bb.GetInt(ActKey::RequestedMacro) = past;
        bb.GetInt(ActKey::RequestedAct) = ChildAct::MOVE_LEFT;
        Child::EVENT<TypeParam> node;
        ASSERT_TRUE(node.Check(bb));
        EXPECT_EQ(node.Run(bb), Act::kBehaviorFailure);
        EXPECT_EQ(bb.FindInt(ActKey::RequestedMacro), -1);
        EXPECT_EQ(bb.FindInt(ActKey::RequestedAct), ChildAct::MOVE_LEFT);
        EXPECT_EQ(bb.GetEntryCount(), 2u);
    }
}

TYPED_TEST(ChildEvents, TheMiniGamePlaysHideAndSeekAndHoldsIt)
{
    auto& t = *this;
    const int32_t miniGame = t.ModeId("MINI_GAME_MODE");
    auto d = t.DecideFrom([&](Bb& bb) { bb.GetInt(ActKey::Mode) = miniGame; });
    EXPECT_EQ(d.moveState, ChildAct::ZARNE_KAKURENBO) << d.node;
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
    EXPECT_EQ(d.mode, miniGame);
    const auto playing = [&](bool shot) {
        return [&, shot](Bb& bb) {
            bb.GetInt(ActKey::Mode) = miniGame;
            bb.GetInt(ActKey::CurrentAct) = ChildAct::ZARNE_KAKURENBO;
            bb.GetFloat(ActKey::ActTimeLimit) = Act::kNoTimeLimit;
            bb.GetBool(ActKey::ShotHit) = shot;
        };
    };
    d = t.DecideFrom(playing(false));
    EXPECT_NE(d.node.find("MINI_GAME_CHECK_STATUS"), std::string::npos) << d.node;
    EXPECT_EQ(d.moveState, ChildAct::ZARNE_KAKURENBO);
    d = t.DecideFrom(playing(true));
    EXPECT_NE(d.node.find("ZARNE_KAKURENBO"), std::string::npos) << d.node;
    EXPECT_EQ(d.node.find("CHECK_STATUS"), std::string::npos) << d.node;
    EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
}

TYPED_TEST(ChildEvents, PadZeroDrivesTheChild)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const bool boy = t.IsBoy();
    const std::string kind = TestFixture::Case::name;
    const char* padMacro = boy ? "BOY_K_ZARNE_KAKURENBO" : kind == "GIRL_G" ? "GIRL_G_WALK_ATTACK" : "GIRL_K_ZARNE_KAKURENBO";
    const char* strike = boy ? "JIDOU_M12A_ZARNE_ESCAPE" : kind == "GIRL_G" ? "EV_CHILD_RUN_AWAY" : "ATTACK";
    struct Row {
        const char* name;
        std::vector<int32_t> held;
        const char* act;
        float time;
        const char* macro;  // the macro left pending (null: none)
    };
    const Row rows[] = {
        {"nothing held stands", {}, "STAND", 0.0f, nullptr},
        {"action 6 keeps the act", {6}, "MOVE_LEFT", 0.0f, nullptr},
        {"9 and 8: the pad macro", {9, 8}, "STAND", 0.0f, padMacro},
        {"9, 8 and 6: the pad macro, the act kept", {9, 8, 6}, "MOVE_LEFT", 0.0f, padMacro},
        {"10 and 8", {10, 8}, strike, 0.0f, nullptr},
        {"10 and 6", {10, 6}, "EV_CHILD_RUN_AWAY", 0.0f, nullptr},
        {"10 alone", {10}, "ATTACK", 0.0f, nullptr},
        // BOY_K runs in through his macro in the same update; the girls approach.
        {"9 alone", {9}, boy ? "EV_POS_RUN_IN" : "MOVE_TO_TARGET", boy ? Act::kNoTimeLimit : 0.0f, nullptr},
    };
    t.SetPadControl(t.ghost, true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.HoldActionList(std::span<const int32_t>(row.held.data(), row.held.size()));
        const auto d = t.DecideFrom([](Bb& bb) {
            bb.GetInt(ActKey::CurrentAct) = ChildAct::MOVE_LEFT;
            bb.GetVector(ActKey::MacroPosition) = Math::Vector4{};
        });
        EXPECT_EQ(d.moveStateName, row.act) << d.node;
        EXPECT_EQ(d.moveTime, row.time);
        EXPECT_EQ(d.macro, row.macro == nullptr ? -1 : t.MacroId(row.macro));
        const Math::Vector4 point = t.bb().FindVector(ActKey::MacroPosition);
        const bool runIn = boy && row.held.size() == 1 && *row.held.begin() == 9;
        EXPECT_EQ(point.x, runIn ? 5000.0f : 0.0f);
        EXPECT_EQ(point.z, runIn ? 5000.0f : 0.0f);
    }
    // BOY_K already running in: 9 alone lets the act of step 1 stand.
    if (boy) {
        t.HoldActions({9});
        const auto d = t.DecideFrom([&](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = k.evPosRunIn; });
        EXPECT_EQ(d.moveState, ChildAct::STAND) << d.node;
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.macro, -1);
    }
}

TYPED_TEST(ChildEvents, InitializeSetsTheStartingValues)
{
    auto& t = *this;
    Bb bb;
    Child::Initialize<TypeParam> node;
    EXPECT_EQ(node.Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.FindInt(ActKey::RequestedAct), ChildAct::STAND);
    EXPECT_EQ(bb.FindFloat(ActKey::ActTimeLimit), 2.0f);
    EXPECT_EQ(bb.FindInt(ActKey::CounterA), 0);
    EXPECT_EQ(bb.FindInt(ActKey::CounterD), 0);
    EXPECT_EQ(bb.FindInt(ActKey::CounterB), 10);
    EXPECT_EQ(bb.FindInt(ActKey::Mode), TypeParam::kConstants.freeMode);
    EXPECT_EQ(bb.FindInt(ActKey::FramesSinceBuddyGrapple), 900);
    EXPECT_EQ(bb.FindInt(ActKey::PassesSinceSafeWarp), 0);
    // The installed behaviour starts from them: the free mode by its id.
    EXPECT_EQ(t.bb().FindInt(ActKey::Mode), t.ModeId(t.Own("_FREE_MODE").c_str()));
    EXPECT_EQ(t.bb().FindInt(ActKey::CounterB), 10);
}

}  // namespace
