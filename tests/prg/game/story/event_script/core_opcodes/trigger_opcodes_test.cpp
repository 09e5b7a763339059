// The trigger rows: zone, step and stage lists, the stage substitute under
// story flag 562, the marks, and what opcode 33 clears and keeps.
#include <gtest/gtest.h>

#include <vector>

#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using TriggerRowAsm = testsupport::EventScriptAssembler;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;

bool g_triggerRowsStepActive = false;
// The story flag under which opcode 30 substitutes stage ids.
constexpr int32_t kSubstituteFlag = 562;

class TriggerOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedZone = Game::ZoneManager::GetInstance()->GetCurrentZone();
        es::ClearVariables();
        es::SetStoryFlag(kSubstituteFlag, false);
        g_triggerRowsStepActive = false;
    }
    void TearDown() override
    {
        Game::ZoneManager::GetInstance()->SetCurrentZone(m_savedZone);
        es::ClearVariables();
        es::SetStoryFlag(kSubstituteFlag, false);
        g_triggerRowsStepActive = false;
    }
    es::ScriptThread* Start(const TriggerRowAsm& code)
    {
        return testsupport::EventScriptControlRig::Start(m_codes, 1, code.Bytes());
    }
    static es::ControlHooks Hooks()
    {
        es::ControlHooks hooks;
        hooks.isStepActive = [] { return g_triggerRowsStepActive; };
        return hooks;
    }

    int32_t m_savedZone = 0;
    testsupport::EventCodeTable m_codes;
    testsupport::EventScriptControlRig m_rig{&m_codes, Hooks()};
    EventScriptProbes m_probes;
};

TEST_F(TriggerOpcodesTest, ListsAndMarksFill)
{
    TriggerRowAsm code;
    code.Op(TriggerRowAsm::kAddTriggerZone, {5});
    code.Op(TriggerRowAsm::kAddTriggerZone, {6});
    code.Op(TriggerRowAsm::kAddTriggerStep, {9});
    code.Op(TriggerRowAsm::kAddTriggerAnyStep);
    code.Op(TriggerRowAsm::kSetMark6);
    code.Op(TriggerRowAsm::kSetMark7);
    code.Op(TriggerRowAsm::kSetMark3);
    code.Op(TriggerRowAsm::kHalt);
    es::ScriptThread* thread = Start(code);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->ZoneList(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(thread->StepList(), (std::vector<int32_t>{9, -1}));
    EXPECT_TRUE(thread->StageList().empty());
    EXPECT_EQ(thread->GetFlags(), es::kThreadFlagMark3 | es::kThreadFlagMark6 | es::kThreadFlagMark7);
    EXPECT_TRUE(thread->IsStarted());
}

// With story flag 562 a key of the substitute table is stored as its
// result; other ids, and every id without the flag, as they stand.
TEST_F(TriggerOpcodesTest, StageIdIsSubstitutedUnderFlag562)
{
    struct Case {
        const char* name;
        bool flag;
        uint32_t id;
        uint32_t stored;
    };
    const Case cases[] = {
        {"flag set, a key", true, 0x60631965u, 0x5F24EEC5u},
        {"flag set, the last key", true, 0x22FDAC85u, 0x21BF81E5u},
        {"flag set, no key", true, 0x12345678u, 0x12345678u},
        {"flag clear, a key", false, 0x60631965u, 0x60631965u},
    };
    for (const Case& c : cases) {
        es::SetStoryFlag(kSubstituteFlag, c.flag);
        testsupport::EventScriptControlRig::Control()->Stop();
        TriggerRowAsm code;
        code.Op(TriggerRowAsm::kAddTriggerStage, {static_cast<int32_t>(c.id)});
        code.Op(TriggerRowAsm::kHalt);
        es::ScriptThread* thread = Start(code);
        ASSERT_NE(thread, nullptr) << c.name;
        EXPECT_EQ(thread->StageList(), (std::vector<uint32_t>{c.stored})) << c.name;
        EXPECT_EQ(thread->GetFlags(), es::kThreadFlagStageList) << c.name;
    }
}

// 33 empties the zone and stage lists and clears bits 2, 4 and 5; the step
// list and bit 3 stay, and a trigger built on the step still holds.
TEST_F(TriggerOpcodesTest, ClearTriggersKeepsStepsAndMark3)
{
    Game::ZoneManager::GetInstance()->SetCurrentZone(1);
    TriggerRowAsm code;
    code.Op(TriggerRowAsm::kWait, {1});
    code.Op(TriggerRowAsm::kSetMark3);
    code.Op(TriggerRowAsm::kSetRepeat);
    code.Op(TriggerRowAsm::kAddTriggerZone, {5});
    code.Op(TriggerRowAsm::kAddTriggerStage, {0x777});
    code.Op(TriggerRowAsm::kAddTriggerStep, {9});
    code.Op(TriggerRowAsm::kClearTriggers);
    code.Op(TriggerRowAsm::kArmTrigger);
    code.Op(EventScriptProbes::kMark, {1});
    code.Op(TriggerRowAsm::kHalt);
    es::ScriptThread* thread = Start(code);
    ASSERT_NE(thread, nullptr);
    thread->SetFlags(thread->GetFlags() | es::kThreadFlagMark4 | es::kThreadFlagMark7);
    testsupport::EventScriptControlRig::Control()->Update(1.0);  // the wait ends, the lists fill and clear
    EXPECT_TRUE(thread->ZoneList().empty());
    EXPECT_TRUE(thread->StageList().empty());
    EXPECT_EQ(thread->StepList(), (std::vector<int32_t>{9}));
    EXPECT_EQ(thread->GetFlags(), es::kThreadFlagMark3 | es::kThreadFlagMark7);
    EXPECT_FALSE(thread->IsStarted());
    EXPECT_TRUE(ProbeLog().marks.empty());
    // Zone 1 is not the cleared 5: only the step decides.
    es::SetVariable(es::kStoryStepVariable, 9);
    g_triggerRowsStepActive = true;
    testsupport::EventScriptControlRig::Control()->Update(0.5);
    EXPECT_TRUE(thread->GetTriggerState());
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
}

}  // namespace
