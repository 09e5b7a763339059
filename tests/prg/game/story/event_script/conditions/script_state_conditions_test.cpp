// The comparing conditions and the conditions on the machine's own state.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "support/game/event_script_probes.h"
#include "support/game/story_rig.h"

namespace {

using testsupport::EventScriptAssembler;
namespace ES = Game::Story::EventScript;

class ScriptStateConditionsTest : public testsupport::StoryRig {
protected:
    void TearDown() override
    {
        ES::ClearVariables();
        Item::ItemState::GetInstance()->SetItemCount(kItemSlot, 0);
        StoryRig::TearDown();
    }
    static constexpr int32_t kItemSlot = 3;
};

// Each comparing condition with quantity 5 against value 5, 4 and 6, under
// codes 0-4, 5 and -1: the codes keep their meaning and any other is false.
TEST_F(ScriptStateConditionsTest, ComparisonCodesHoldAcrossTheComparingConditions)
{
    struct Expect {
        int32_t code;
        bool equal, above, below;  // quantity 5 against value 5, 4, 6
    };
    const Expect expects[] = {
        {0, false, true, false}, {1, true, true, false}, {2, true, false, false}, {3, true, false, true},
        {4, false, false, true}, {5, false, false, false}, {-1, false, false, false},
    };
    ES::SetVariable(10, 5);
    Item::ItemState::GetInstance()->SetItemCount(kItemSlot, 5);
    for (int i = 0; i < 5; ++i)
        Thread().Selection().push_back(ES::ObjectKey{1, 4, static_cast<int16_t>(i)});
    Thread().SetClock(5.0);
    struct Condition {
        const char* name;
        std::function<bool(int32_t code, int32_t value)> test;
    };
    const Condition conditions[] = {
        {"1 clock", [&](int32_t code, int32_t value) { return Test(1, {code, value}); }},
        {"7 variable", [&](int32_t code, int32_t value) { return Test(7, {code, 10, value}); }},
        {"8 variables",
         [&](int32_t code, int32_t value) {
             ES::SetVariable(11, value);
             return Test(8, {code, 10, 11});
         }},
        {"30 item count", [&](int32_t code, int32_t value) { return Test(30, {code, kItemSlot, value}); }},
        {"37 selection count", [&](int32_t code, int32_t value) { return Test(37, {code, value}); }},
    };
    for (const Condition& c : conditions)
        for (const Expect& e : expects) {
            const std::string where = std::string(c.name) + " code " + std::to_string(e.code);
            EXPECT_EQ(c.test(e.code, 5), e.equal) << where << " value 5";
            EXPECT_EQ(c.test(e.code, 4), e.above) << where << " value 4";
            EXPECT_EQ(c.test(e.code, 6), e.below) << where << " value 6";
        }
}

// Operand 30 under code 1 holds from the step in which the clock reaches
// 30.0 ticks: a wait on it lets the thread on in that step.
TEST_F(ScriptStateConditionsTest, ClockConditionTurnsTrueInTheStepThatReaches30)
{
    testsupport::EventScriptProbes probes;
    EventScriptAssembler code;
    code.Op(EventScriptAssembler::kWaitUntil);
    code.Test(1, {1, 30});
    code.Op(testsupport::EventScriptProbes::kStepTime);
    code.Op(EventScriptAssembler::kEnd);
    codes.Add(7, code.Bytes());
    ES::EventScriptControl::GetInstance()->StartMissionEvents(7, 0);
    ASSERT_NE(ES::EventScriptControl::GetInstance()->FindThread(7), nullptr);
    for (int step = 0; step < 40 && testsupport::ProbeLog().clocks.empty(); ++step) {
        const ES::ScriptThread* thread = ES::EventScriptControl::GetInstance()->FindThread(7);
        ASSERT_NE(thread, nullptr);
        ES::EventScriptControl::GetInstance()->Update(1.0);
    }
    // The first test that passes sees the clock at 30.0; the one before saw 29.
    ASSERT_EQ(testsupport::ProbeLog().clocks.size(), 1u);
    EXPECT_EQ(testsupport::ProbeLog().clocks[0], 30.0);

    Thread().SetClock(29.999);
    EXPECT_FALSE(Test(1, {1, 30}));
    Thread().SetClock(30.0);
    EXPECT_TRUE(Test(1, {1, 30}));
}

TEST_F(ScriptStateConditionsTest, EventActiveNeedsAnActiveThreadOfTheId)
{
    EventScriptAssembler waiting;
    waiting.Op(EventScriptAssembler::kWait, {1000});
    waiting.Op(EventScriptAssembler::kEnd);
    EventScriptAssembler ending;
    ending.Op(EventScriptAssembler::kEnd);
    codes.Add(3, waiting.Bytes());
    codes.Add(4, ending.Bytes());
    ES::EventScriptControl* control = ES::EventScriptControl::GetInstance();
    control->StartMissionEvents(3, 0);
    ASSERT_NE(control->FindThread(3), nullptr);
    ES::ScriptThread* ended = control->StartEvent(4, -1.0, nullptr);
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(control->FindThread(4), nullptr) << "the ended thread is still listed";
    EXPECT_FALSE(control->FindThread(4)->IsActive());

    EXPECT_TRUE(Test(2, {3}));
    EXPECT_FALSE(Test(2, {4})) << "inactive, still in the list";
    EXPECT_FALSE(Test(2, {5})) << "no thread";
    EXPECT_FALSE(Test(2, {-1}));
}

// Flag numbers outside their sets read false instead of raising.
TEST_F(ScriptStateConditionsTest, FlagConditionsReadTheirSetsAndRefuseOutOfRange)
{
    ES::SetStoryFlag(26623, true);
    ES::SetPersistentFlag(1279, true);
    Thread().SetLocalFlag(7, true);
    EXPECT_TRUE(Test(4, {26623}));
    EXPECT_FALSE(Test(4, {26624}));
    EXPECT_FALSE(Test(4, {-1}));
    EXPECT_TRUE(Test(6, {1279}));
    EXPECT_FALSE(Test(6, {1280}));
    EXPECT_TRUE(Test(5, {7}));
    EXPECT_FALSE(Test(5, {8}));
    EXPECT_FALSE(Test(5, {-1}));
    EXPECT_TRUE(Test(0));
    ES::SetStoryFlag(26623, false);
    ES::SetPersistentFlag(1279, false);
}

TEST_F(ScriptStateConditionsTest, StoryManagerMarksAndDifficulty)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->SetDifficulty(2);
    EXPECT_TRUE(Test(95, {2}));
    EXPECT_FALSE(Test(95, {1}));
    story->SetDifficulty(1);
    EXPECT_FALSE(Test(91));
    story->SetLensSwitched(true);
    EXPECT_TRUE(Test(91));
    story->SetLensSwitched(false);
    EXPECT_FALSE(Test(3, {9})) << "no progress record is cleared";
    EXPECT_FALSE(Test(3, {100})) << "not a mission";
}

TEST_F(ScriptStateConditionsTest, SelectionConditionsCountKeys)
{
    EXPECT_FALSE(Test(36));
    Thread().Selection().push_back(ES::ObjectKey{12, 4, 3});
    EXPECT_TRUE(Test(36)) << "keys of any kind count";
}

}  // namespace
