#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "act/ante_mortem/ante_mortem_names.h"
#include "act/ante_mortem/ante_mortem_nodes.h"
#include "support/act/story_actor_rig.h"
#include "support/input/virtual_button_feed.h"

namespace {

namespace Am = CharacterAct::ANTE_MORTEM_ComBehavior;
namespace Keys = Act::Keys;

class AnteMortemDecisionsTest : public testsupport::StoryActorRigTest {};

TEST_F(AnteMortemDecisionsTest, EventTurnsEachMacroIntoItsActAndTimer)
{
    constexpr float kNever = FLT_MAX;
    constexpr int32_t kOldAct = 5;
    constexpr float kOldTimer = 3.0f;
    struct Case {
        int32_t macro;
        int32_t result;
        int32_t act;
        float timer;
        bool stepsReset;
        int32_t macroAfter;
    };
    const Case cases[] = {
        {0, 1, 0, 10.0f, true, 0},        // ANTE_MORTEM_STAND
        {1, 1, 6, 10.0f, true, 1},        // WALK_IN
        {2, 1, 7, kNever, true, 2},       // WALK_OUT
        {3, 1, 8, kNever, true, 3},       // the turns: m + 5
        {6, 1, 11, kNever, true, 6},
        {10, 1, 15, kNever, true, 10},
        {11, 1, 0, 0.033333335f, true, -1},  // RESET: consumed
        {12, 1, 16, kNever, false, 12},   // PATH_MOVE keeps the steps
        {13, 1, 18, kNever, true, 13},    // WALK_01: THINKING_WALK
        {17, 1, 17, 10.0f, true, 17},     // ROOM_FRONT: EVENT_STAND
        {19, 1, 19, kNever, false, 19},   // DIRU_CAM_EQUIP
        {14, 0, kOldAct, kOldTimer, false, -1},  // without a row: cleared
        {15, 0, kOldAct, kOldTimer, false, -1},
        {16, 0, kOldAct, kOldTimer, false, -1},
        {18, 0, kOldAct, kOldTimer, false, -1},
        {20, 0, kOldAct, kOldTimer, false, -1},
    };
    Am::EVENT event;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        Act::Blackboard bb;
        bb.GetInt(Keys::NextAct) = kOldAct;
        bb.GetFloat(Keys::ActTimer) = kOldTimer;
        bb.GetInt(Keys::StepCounter) = 9;
        bb.GetInt(Keys::MacroIndex) = c.macro;
        ASSERT_TRUE(event.Check(bb));
        EXPECT_EQ(event.Run(bb), c.result);
        EXPECT_EQ(bb.FindInt(Keys::NextAct), c.act);
        EXPECT_EQ(bb.FindFloat(Keys::ActTimer), c.timer);
        EXPECT_EQ(bb.FindInt(Keys::StepCounter), c.stepsReset ? 0 : 9);
        EXPECT_EQ(bb.FindInt(Keys::MacroIndex), c.macroAfter);
    }
    // Check reads without inserting; -1 (none) and absent do not pass.
    Act::Blackboard empty;
    EXPECT_FALSE(event.Check(empty));
    EXPECT_EQ(empty.Find(Keys::MacroIndex), nullptr);
    empty.GetInt(Keys::MacroIndex) = -1;
    EXPECT_FALSE(event.Check(empty));
}

TEST_F(AnteMortemDecisionsTest, ResetStandsForOneFrameThenStandDecides)
{
    MakeStoryActor(11);
    PostMacro(Am::AnteMortemMacro::ANTE_MORTEM_RESET);
    Step(0.1f);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), 0);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 0.033333335f);
    EXPECT_EQ(PostedMacro(), -1);
    Step(1.0f / 30.0f);
    const float timer = Board().FindFloat(Keys::ActTimer);
    EXPECT_GE(timer, 1.0f) << "STAND's fresh timer";
    EXPECT_LE(timer, 2.0f);
}

TEST_F(AnteMortemDecisionsTest, AnUnhandledMacroIsClearedAndTheRestDecidesInTheSameDecide)
{
    MakeStoryActor(12);
    const int32_t walk02 = 14;
    // A running timer: CHECK_STATUS keeps the act.
    PostMacro(Am::AnteMortemMacro::ANTE_MORTEM_WALK_OUT);
    Step(0.1f);
    ASSERT_EQ(Board().FindInt(Keys::CurrentAct), Am::AnteMortemAct::ANTE_MORTEM_WALK_OUT);
    PostMacro(walk02);
    Step(0.1f);
    EXPECT_EQ(PostedMacro(), -1);
    EXPECT_EQ(Board().FindInt(Keys::CurrentAct), Am::AnteMortemAct::ANTE_MORTEM_WALK_OUT);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), FLT_MAX);
    // No time left: STAND in the same decide.
    Board().GetFloat(Keys::ActTimer) = 0.0f;
    PostMacro(walk02);
    Step(0.1f);
    EXPECT_EQ(PostedMacro(), -1);
    EXPECT_EQ(Board().FindInt(Keys::CurrentAct), 0);
    EXPECT_GE(Board().FindFloat(Keys::ActTimer), 1.0f);
}

TEST_F(AnteMortemDecisionsTest, AHandledMacroKeepsWinningAndRewritesItsTimer)
{
    MakeStoryActor(13);
    PostMacro(Am::AnteMortemMacro::ANTE_MORTEM_STAND);
    Step(0.1f);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 10.0f);
    for (int32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Step(4.0f);
        EXPECT_EQ(PostedMacro(), Am::AnteMortemMacro::ANTE_MORTEM_STAND);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), 0);
        EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 10.0f) << "rewritten every decide";
    }
}

TEST_F(AnteMortemDecisionsTest, PadControlPicksTheActAndZeroesTheTimer)
{
    testsupport::VirtualButtonFeed feed(Entry()->pad);
    struct Case {
        std::vector<int32_t> held;
        int32_t act;
    };
    const Case cases[] = {
        {{}, 0},          {{9}, 19},        {{9, 15}, 18}, {{9, 8}, 0},
        {{9, 15, 8}, 18}, {{15}, 0},        {{8}, 0},      {{10, 15}, 0},
    };
    Am::PAD_CONTROL pad;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.held));
        Act::Blackboard bb;
        bb.GetInt(Keys::NextAct) = 3;
        bb.GetFloat(Keys::ActTimer) = 4.0f;
        feed.Frame(c.held);
        EXPECT_EQ(pad.Run(bb), 1);
        EXPECT_EQ(bb.FindInt(Keys::NextAct), c.act);
        EXPECT_EQ(bb.FindFloat(Keys::ActTimer), 0.0f);
    }
}

}  // namespace
