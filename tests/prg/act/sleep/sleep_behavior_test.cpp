#include "act/sleep/sleep_behavior.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "act/sleep/sleep_names.h"
#include "act/sleep/sleep_nodes.h"
#include "support/act/story_actor_rig.h"
#include "support/input/virtual_button_feed.h"

namespace {

namespace Sl = CharacterAct::SLEEP_ComBehavior;
namespace Keys = Act::Keys;
using testsupport::MotionTablePack;

class SleepBehaviorTest : public testsupport::StoryActorRigTest {
protected:
    void SetUp() override
    {
        StoryActorRigTest::SetUp();
        MakeStoryActor(21);
    }
};

TEST_F(SleepBehaviorTest, EventGivesMacroMAsActMAndClearsIt)
{
    Sl::EVENT event;
    for (int32_t m = 0; m <= Sl::kSleepMacroCount; ++m) {
        SCOPED_TRACE(m);
        Act::Blackboard bb;
        bb.GetInt(Keys::NextAct) = 4;
        bb.GetFloat(Keys::ActTimer) = 3.0f;
        bb.GetInt(Keys::MacroIndex) = m;
        ASSERT_TRUE(event.Check(bb));
        const bool handled = m < Sl::kSleepMacroCount;
        EXPECT_EQ(event.Run(bb), handled ? 1 : 0);
        EXPECT_EQ(bb.FindInt(Keys::MacroIndex), -1);
        EXPECT_EQ(bb.FindInt(Keys::NextAct), handled ? m : 4);
        EXPECT_EQ(bb.FindFloat(Keys::ActTimer), !handled ? 3.0f : m == 0 ? 10.0f : FLT_MAX);
    }
}

TEST_F(SleepBehaviorTest, VudSitSleepNeverRunsOutAndKeepsRequestingItsMotion)
{
    // The fresh behaviour stands on motion 0.
    EXPECT_EQ(Board().FindInt(Keys::CurrentAct), 0);
    EXPECT_EQ(Board().FindFloat(Keys::ActTimer), 2.0f);
    EXPECT_EQ(RequestedMotion(), -1);

    PostMacro(Sl::SleepAct::VUD_SIT_SLEEP);
    Step(0.1f);
    EXPECT_EQ(Board().FindInt(Keys::NextAct), Sl::SleepAct::VUD_SIT_SLEEP);
    EXPECT_EQ(PostedMacro(), -1);
    EXPECT_EQ(Moves().mode, 14) << "rest mode";
    EXPECT_EQ(Moves().maximumSpeed, 500.0f);
    EXPECT_EQ(RequestedMotion(), 5) << "key act + 2";
    MotionTablePack::Start(actor);
    for (int32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Step(1000.0f);
        EXPECT_EQ(Board().FindInt(Keys::NextAct), Sl::SleepAct::VUD_SIT_SLEEP);
        EXPECT_EQ(Board().FindFloat(Keys::ActTimer), FLT_MAX);
        EXPECT_EQ(RequestedMotion(), -1) << "motion 5 plays on";
    }
    // Every run asks again: an ended or another motion gives way to key 5.
    MotionTablePack::End(actor);
    Step(0.1f);
    EXPECT_EQ(RequestedMotion(), 5);
    MotionTablePack::Play(actor, 2);
    Moves().mode = 0;
    Step(0.1f);
    EXPECT_EQ(RequestedMotion(), 5);
    EXPECT_EQ(Moves().mode, 0) << "rest mode only on entry";
}

TEST_F(SleepBehaviorTest, SleepActsRequestTheirKeysAndDaviPlaysMotion8OnceOnEntry)
{
    for (int32_t act : {1, 2, 3, 4, 5, 7, 8, 9}) {
        SCOPED_TRACE(act);
        MotionTablePack::Play(actor, 0);
        RunMove(act, false);
        EXPECT_EQ(RequestedMotion(), act + 2);
    }
    MotionTablePack::Play(actor, 0);
    Moves().mode = 0;
    RunMove(Sl::SleepAct::DAVI_SLEEP_WITH_DIZ, true);
    EXPECT_EQ(Moves().mode, 14);
    EXPECT_EQ(RequestedMotion(), 8);
    EXPECT_EQ(actor->animation.GetPendingRootMotionKind(), 1);
    MotionTablePack::Start(actor);
    MotionTablePack::End(actor);
    RunMove(Sl::SleepAct::DAVI_SLEEP_WITH_DIZ, false);
    EXPECT_EQ(RequestedMotion(), -1) << "only on entry";
}

TEST_F(SleepBehaviorTest, StandTakesMotion1UnlessMotion0Or1Plays)
{
    struct Case {
        int32_t playing;
        int32_t requested;
    };
    for (const Case& c : {Case{5, 1}, Case{0, -1}, Case{1, -1}, Case{8, 1}}) {
        SCOPED_TRACE(c.playing);
        MotionTablePack::Play(actor, c.playing);
        Moves().mode = 0;
        Moves().facingRule = 3;
        RunMove(Sl::SleepAct::STAND, true);
        EXPECT_EQ(RequestedMotion(), c.requested);
        EXPECT_EQ(Moves().mode, 13);
        EXPECT_EQ(Moves().facingRule, 0);
    }
    MotionTablePack::Play(actor, 1);
    RunMove(10, true);  // past the list: nothing
    EXPECT_EQ(RequestedMotion(), -1);
}

TEST_F(SleepBehaviorTest, PadControlPicksTheActAndZeroesTheTimer)
{
    testsupport::VirtualButtonFeed feed(Entry()->pad);
    struct Case {
        std::vector<int32_t> held;
        int32_t act;
    };
    const Case cases[] = {
        {{}, 0},      {{9}, 6},      {{9, 15}, 1}, {{9, 8}, 0},  {{9, 15, 8}, 1},
        {{10}, 5},    {{10, 8}, 0},  {{9, 10}, 6}, {{10, 15}, 5}, {{8}, 0}, {{15}, 0},
    };
    Sl::PAD_CONTROL pad;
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
