// Group F's plain movement leaves over the kinds that have them: the stand
// timers, the moves' checks and timers, the turns.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "support/arena_scope.h"
#include "support/act/group_f_node_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysF = CharacterAct::KeysF;
namespace CA = CharacterAct;
using testsupport::DrawValueOf;
using testsupport::GroupFNodeRunner;
using testsupport::RunGroupFNode;

TEST(GroupFMoveNodes, StandLastsLongerTheFartherBehindTheTarget)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t act;
        float time;  // at SignedAngleFromTarget -180
        bool clearsSecondary;
    };
    const Case cases[] = {
        {"HAKOME_K", &RunGroupFNode<HAKOME_K_ComBehavior::STAND>, 0, 3.5f, false},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::STAND>, 1, 3.5f, false},
        {"JISHOU_K", &RunGroupFNode<JISHOU_K_ComBehavior::STAND>, 1, 3.5f, false},
        {"KUBITSURI_G", &RunGroupFNode<KUBITSURI_G_ComBehavior::STAND>, 1, 3.0f, true},
        {"KUBITSURI_K", &RunGroupFNode<KUBITSURI_K_ComBehavior::STAND>, 1, 3.0f, false},
        {"TOBIORI_G", &RunGroupFNode<TOBIORI_G_ComBehavior::STAND>, 1, 3.0f, false},
        {"TOBIORI_K", &RunGroupFNode<TOBIORI_K_ComBehavior::STAND>, 1, 3.0f, true},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetFloat(KeysF::SignedAngleFromTarget) = -180.0f;
        bb.GetInt(KeysF::SecondaryPressure) = 4;
        const uint32_t seed = qmx::math::GetRandomSeed();
        const auto result = c.run(bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(result.answer, Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), c.time);
        EXPECT_EQ(bb.FindInt(KeysF::SecondaryPressure), c.clearsSecondary ? 0 : 4);
        EXPECT_EQ(testsupport::DrawsSince(seed), 0);
    }
}

TEST(GroupFMoveNodes, YuukonKStandsOnlyInFront)
{
    testsupport::ArenaScope arenas;
    Act::Blackboard bb;
    bb.GetInt(KeysF::BehaviorMode) = 1;
    EXPECT_FALSE(RunGroupFNode<CA::YUUKON_K_ComBehavior::STAND>(bb).checked);
    bb.GetInt(KeysF::BehaviorMode) = 0;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_TRUE(RunGroupFNode<CA::YUUKON_K_ComBehavior::STAND>(bb).checked);
    EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), 0);
    EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), 2.0f);
}

TEST(GroupFMoveNodes, MovesPickTheirActAndTimer)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t mode;
        uint16_t draw;
        int32_t act;
        float time;
        int32_t backOff;
        int32_t draws;
    };
    const float r = DrawValueOf(40000);
    const Case cases[] = {
        {"HAKOME_G to", &RunGroupFNode<HAKOME_G_ComBehavior::MOVE_TO_TARGET>, 0, 40000, 17, (r + 1.5f) + 4.667f, 0, 1},
        {"HAKOME_G back", &RunGroupFNode<HAKOME_G_ComBehavior::MOVE_BACK>, 0, 40000, 18, (3.0f * r + 2.0f) + 1.667f, 0, 1},
        {"HAKOME_K to", &RunGroupFNode<HAKOME_K_ComBehavior::MOVE_TO_TARGET>, 0, 40000, 12, (3.0f * r + 3.0f) + 4.667f, 0, 1},
        {"HAKOME_K back", &RunGroupFNode<HAKOME_K_ComBehavior::MOVE_BACK>, 0, 40000, 13, (3.0f * r + 3.0f) + 1.667f, 0, 1},
        {"JISHOU_G to, living: no draw", &RunGroupFNode<JISHOU_G_ComBehavior::MOVE_TO_TARGET>, 0, 0, 10, 4.433f, 0, 0},
        {"JISHOU_G to, dead", &RunGroupFNode<JISHOU_G_ComBehavior::MOVE_TO_TARGET>, 1, 32768, 10, 2.067f + 3.667f, 0, 1},
        {"JISHOU_G back, living", &RunGroupFNode<JISHOU_G_ComBehavior::MOVE_BACK>, 0, 32768, 11, 2.133f + 4.833f, 1, 1},
        {"JISHOU_G back, dead", &RunGroupFNode<JISHOU_G_ComBehavior::MOVE_BACK>, 1, 32767, 11, 2.0f, 0, 1},
        {"JISHOU_K to at one half", &RunGroupFNode<JISHOU_K_ComBehavior::MOVE_TO_TARGET>, 0, 32768, 11, 5.734f, 0, 1},
        {"JISHOU_K to below", &RunGroupFNode<JISHOU_K_ComBehavior::MOVE_TO_TARGET>, 0, 32111, 11, 2.067f, 0, 1},
        {"JISHOU_K back", &RunGroupFNode<JISHOU_K_ComBehavior::MOVE_BACK>, 0, 65535, 12, 2.0f + 3.7f, 0, 1},
        {"YUUKON_K to", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_TO_TARGET>, 0, 40000, 1, r + 6.0f, 0, 1},
        {"YUUKON_K back", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_BACK>, 1, 40000, 9, r + 6.0f, 0, 1},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetInt(KeysF::BehaviorMode) = c.mode;
        bb.GetFloat(KeysF::TargetDistance) = 1000.0f;
        testsupport::ScriptNextRandomValue(c.draw);
        const uint32_t seed = qmx::math::GetRandomSeed();
        const auto result = c.run(bb);
        EXPECT_TRUE(result.checked);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.act);
        EXPECT_FLOAT_EQ(bb.FindFloat(KeysF::ActTimer), c.time);
        EXPECT_EQ(bb.FindInt(KeysF::BackOffCount), c.backOff);
        EXPECT_EQ(testsupport::DrawsSince(seed), c.draws);
    }
}

TEST(GroupFMoveNodes, MoveChecksOfHakomeKAndYuukonK)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner run;
        int32_t mode;
        float distance;
        bool passes;
    };
    const Case cases[] = {
        {"HAKOME_K approaches from 400", &RunGroupFNode<HAKOME_K_ComBehavior::MOVE_TO_TARGET>, 0, 400.0f, true},
        {"HAKOME_K not nearer", &RunGroupFNode<HAKOME_K_ComBehavior::MOVE_TO_TARGET>, 0, 399.9f, false},
        {"HAKOME_K backs off always", &RunGroupFNode<HAKOME_K_ComBehavior::MOVE_BACK>, 0, 0.0f, true},
        {"YUUKON_K to in front", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_TO_TARGET>, 0, 200.5f, true},
        {"YUUKON_K to at 200", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_TO_TARGET>, 0, 200.0f, false},
        {"YUUKON_K to from the back", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_TO_TARGET>, 1, 300.0f, false},
        {"YUUKON_K back", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_BACK>, 1, 300.0f, true},
        {"YUUKON_K back in front", &RunGroupFNode<YUUKON_K_ComBehavior::MOVE_BACK>, 0, 300.0f, false},
        {"JISHOU_G always", &RunGroupFNode<JISHOU_G_ComBehavior::MOVE_TO_TARGET>, 5, 0.0f, true},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act::Blackboard bb;
        bb.GetInt(KeysF::BehaviorMode) = c.mode;
        bb.GetFloat(KeysF::TargetDistance) = c.distance;
        EXPECT_EQ(c.run(bb).checked, c.passes);
    }
}

TEST(GroupFMoveNodes, TurnsAreForATargetFarToASide)
{
    using namespace CA;
    struct Case {
        const char* name;
        GroupFNodeRunner left;
        GroupFNodeRunner right;
        int32_t leftAct;
        int32_t rightAct;
    };
    const Case cases[] = {
        {"HAKOME_G", &RunGroupFNode<HAKOME_G_ComBehavior::TURN_LEFT>, &RunGroupFNode<HAKOME_G_ComBehavior::TURN_RIGHT>, 15, 16},
        {"HAKOME_K", &RunGroupFNode<HAKOME_K_ComBehavior::TURN_LEFT>, &RunGroupFNode<HAKOME_K_ComBehavior::TURN_RIGHT>, 10, 11},
        {"JISHOU_G", &RunGroupFNode<JISHOU_G_ComBehavior::TURN_LEFT>, &RunGroupFNode<JISHOU_G_ComBehavior::TURN_RIGHT>, 8, 9},
        {"JISHOU_K", &RunGroupFNode<JISHOU_K_ComBehavior::TURN_LEFT>, &RunGroupFNode<JISHOU_K_ComBehavior::TURN_RIGHT>, 9, 10},
        {"KUBITSURI_K", &RunGroupFNode<KUBITSURI_K_ComBehavior::TURN_LEFT>, &RunGroupFNode<KUBITSURI_K_ComBehavior::TURN_RIGHT>, 19, 20},
        {"TOBIORI_G", &RunGroupFNode<TOBIORI_G_ComBehavior::TURN_LEFT>, &RunGroupFNode<TOBIORI_G_ComBehavior::TURN_RIGHT>, 12, 13},
    };
    testsupport::ArenaScope arenas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool tobiori = c.leftAct == 12;
        Act::Blackboard bb;
        bb.GetFloat(KeysF::TargetSignedAngle) = -60.0f;
        EXPECT_FALSE(c.left(bb).checked);
        bb.GetFloat(KeysF::TargetSignedAngle) = -60.5f;
        testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
        EXPECT_TRUE(c.left(bb).checked);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.leftAct);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), tobiori ? 2.0f + 3.6999998f : 999.0f);
        EXPECT_FALSE(c.right(bb).checked);
        bb.GetFloat(KeysF::TargetSignedAngle) = 60.0f;
        EXPECT_FALSE(c.right(bb).checked);
        bb.GetFloat(KeysF::TargetSignedAngle) = 60.5f;
        testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
        EXPECT_TRUE(c.right(bb).checked);
        EXPECT_EQ(bb.FindInt(KeysF::CurrentAct), c.rightAct);
        EXPECT_EQ(bb.FindFloat(KeysF::ActTimer), tobiori ? 2.0f : 999.0f);
    }
}

}  // namespace
