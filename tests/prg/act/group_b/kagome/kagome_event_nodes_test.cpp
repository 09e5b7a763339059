#include <gtest/gtest.h>

#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "act/group_bc_keys.h"
#include "support/arena_scope.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
using namespace CharacterAct::KAGOME_ComBehavior;

// A macro past KAGOME's list is dropped: the event goes on to its end check,
// which (time run out) makes KAGOME angry and lets the decision go on.
TEST(KagomeEventNodes, AnUnknownMacroIsClearedAndTheEventEndsAngry)
{
    testsupport::ArenaScope arenas;
    auto* event = Act::NewBehaviorNode<EVENT>();
    ASSERT_NE(event, nullptr);
    Act::AddBehaviorChild<CHECK_EVENT_BEGIN>(event);
    Act::AddBehaviorChild<GRASP>(event);
    Act::AddBehaviorChild<CHECK_EVENT_END>(event);
    Act::Blackboard bb;
    bb.GetInt(KeysBC::ActMacro) = kKagomeMacroCount;
    bb.GetInt(KeysBC::Mode) = KagomeMode::NORMAL;
    bb.GetInt(KeysBC::MoveState) = KagomeState::MOVE_UP;
    ASSERT_TRUE(event->Check(bb));
    EXPECT_EQ(event->Run(bb), Act::kBehaviorFailure);
    EXPECT_EQ(bb.FindInt(KeysBC::ActMacro), -1);
    EXPECT_EQ(bb.FindInt(KeysBC::Mode), KagomeMode::ANGRY);
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), KagomeState::MOVE_UP);
    // Nothing pending and not in the event mode: the event is not asked.
    EXPECT_FALSE(event->Check(bb));
    // In the event mode with time left the event holds the decision.
    bb.GetInt(KeysBC::Mode) = KagomeMode::EVENT;
    bb.GetFloat(KeysBC::MoveTime) = 3.0f;
    ASSERT_TRUE(event->Check(bb));
    EXPECT_EQ(event->Run(bb), Act::kBehaviorSuccess);
    EXPECT_EQ(bb.FindInt(KeysBC::Mode), KagomeMode::EVENT);
    Act::DeleteBehaviorNode(event);
}

TEST(KagomeEventNodes, MacrosBecomeStatesAndAllButThePainMakeKagomeAngry)
{
    struct Row {
        int32_t macro;
        int32_t state;
        float distance, angle;  // the fixed placements
        bool angry;
    };
    constexpr float kUnset = -7.0f;
    const Row rows[] = {
        {KagomeMacro::CMN_ENEMY_STAND, KagomeState::EVENT_CMN_STAND, kUnset, kUnset, true},
        {KagomeMacro::CMN_ENEMY_STAND_TURN, KagomeState::EVENT_CMN_STAND_TURN, kUnset, kUnset, true},
        {KagomeMacro::CMN_ENEMY_COMBAT, KagomeState::STAND, kUnset, kUnset, true},
        {KagomeMacro::CMN_ENEMY_WARP_BACK_APPEAR, KagomeState::EVENT_CMN_WARP_APPEAR, 150.0f, 180.0f, true},
        {KagomeMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR, KagomeState::EVENT_CMN_WARP_APPEAR, 150.0f, 0.0f, true},
        {KagomeMacro::KAGOME_KINDAN, KagomeState::PAIN, kUnset, kUnset, false},
        {KagomeMacro::CMN_SNEAK_WANDERING_WALK, KagomeState::CMN_SNEAK_WANDERING_WALK, kUnset, kUnset, true},
        {KagomeMacro::CMN_SNEAK_WANDERING_STAND, KagomeState::EVENT_CMN_STAND, kUnset, kUnset, true},
        {KagomeMacro::CMN_SNEAK_WANDERING_LOOK, KagomeState::CMN_SNEAK_WANDERING_LOOK, kUnset, kUnset, true},
        {KagomeMacro::CMN_SNEAK_WATCHMOVE_TURN, KagomeState::CMN_SNEAK_WATCHMOVE_TURN, kUnset, kUnset, true},
        {KagomeMacro::CMN_SNEAK_WATCHMOVE_WALK, KagomeState::CMN_SNEAK_WATCHMOVE_WALK, kUnset, kUnset, true},
        {KagomeMacro::CMN_SNEAK_COMBAT_MODE, KagomeState::STAND, kUnset, kUnset, true},
        {KagomeMacro::CMN_SNEAK_DAMAGE_STUN, KagomeState::CMN_SNEAK_DAMAGE_STUN, kUnset, kUnset, true},
    };
    testsupport::ArenaScope arenas;
    CHECK_EVENT_BEGIN begin;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.macro);
        Act::Blackboard bb;
        bb.GetInt(KeysBC::ActMacro) = row.macro;
        bb.GetInt(KeysBC::Mode) = KagomeMode::SAVAGE;
        bb.GetFloat(KeysBC::MoveDistance) = kUnset;
        bb.GetFloat(KeysBC::MoveAngle) = kUnset;
        ASSERT_TRUE(begin.Check(bb));
        EXPECT_EQ(begin.Run(bb), Act::kBehaviorSuccess);
        EXPECT_EQ(bb.FindInt(KeysBC::MoveState), row.state);
        EXPECT_EQ(bb.FindFloat(KeysBC::MoveDistance), row.distance);
        EXPECT_EQ(bb.FindFloat(KeysBC::MoveAngle), row.angle);
        EXPECT_EQ(bb.FindInt(KeysBC::Mode), row.angry ? KagomeMode::ANGRY : KagomeMode::SAVAGE);
        EXPECT_EQ(bb.FindInt(KeysBC::ActMacro), -1);
    }
}

}  // namespace
