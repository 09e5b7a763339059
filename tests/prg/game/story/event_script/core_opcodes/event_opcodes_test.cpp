// The rows that act on other events: a start that is refused, kills of a
// thread whose step is running (under ASan: no use after free), and pause
// and resume of the first thread of an id.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using EventRowAsm = testsupport::EventScriptAssembler;
using testsupport::EventScriptControlRig;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;

// An opcode that runs the real 35 and records its result as a mark.
constexpr uint16_t kRecordedStop = 300;

uint32_t RecordedStop(es::ScriptThread* thread)
{
    const uint32_t result = es::FindOpcodeHandler(es::kOpStopEvent)(thread);
    ProbeLog().marks.push_back(static_cast<int32_t>(result));
    return result;
}

class EventOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { es::ClearVariables(); }
    void TearDown() override { es::ClearVariables(); }

    std::vector<int32_t> ThreadIds() const
    {
        std::vector<int32_t> ids;
        for (const es::ScriptThread& thread : EventScriptControlRig::Control()->GetThreads())
            if (!thread.IsRemoved())
                ids.push_back(thread.GetEventId());
        return ids;
    }

    testsupport::EventCodeTable m_codes;
    EventScriptControlRig m_rig{&m_codes};
    EventScriptProbes m_probes;
};

// A starts B with 34; B's first instruction kills A, whose step is still
// running below B's. A is only marked: its step ends once B's first step
// returns, and the control takes it out after. Both in A's own first step
// and in an update.
TEST_F(EventOpcodesTest, KillOfTheStarterUpTheChainWaitsForItsStep)
{
    for (const bool inUpdate : {false, true}) {
        ProbeLog() = {};
        EventScriptControlRig::Control()->Stop();
        EventRowAsm starter;
        if (inUpdate)
            starter.Op(EventScriptProbes::kMarkYield, {10});
        starter.Op(EventRowAsm::kRunEvent, {2});
        starter.Op(EventScriptProbes::kMark, {11});
        starter.Op(EventRowAsm::kHalt);
        EventRowAsm started;
        started.Op(EventRowAsm::kStopEvent, {1});
        started.Op(EventScriptProbes::kMark, {20});
        started.Op(EventRowAsm::kHalt);
        m_codes.Add(2, started.Bytes());
        EventScriptControlRig::Start(m_codes, 1, starter.Bytes());
        if (inUpdate) {
            EXPECT_TRUE(EventScriptControlRig::Control()->Update(0.5));
        }
        const std::vector<int32_t> marks = inUpdate ? std::vector<int32_t>{10, 20} : std::vector<int32_t>{20};
        EXPECT_EQ(ProbeLog().marks, marks) << "in update " << inUpdate;
        EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{2})) << "in update " << inUpdate;
        EXPECT_EQ(EventScriptControlRig::Control()->GetThreads().size(), 1u) << "in update " << inUpdate;
    }
}

// 35 naming its own event ends the step at once with result 2; naming
// another goes on with 1.
TEST_F(EventOpcodesTest, StopOfItsOwnEventEndsTheStep)
{
    testsupport::ScopedHandlerEntry recorded(es::OpcodeEntry(kRecordedStop),
                                             testsupport::ScopedHandlerEntry::Opcode(RecordedStop));
    EventRowAsm other;
    other.Op(EventRowAsm::kHalt);
    m_codes.Add(2, other.Bytes());
    EventRowAsm self;
    self.Op(EventRowAsm::kRunEvent, {2});
    self.Op(kRecordedStop, {2});
    self.Op(kRecordedStop, {1});
    self.Op(EventScriptProbes::kMark, {99});
    self.Op(EventRowAsm::kHalt);
    EventScriptControlRig::Start(m_codes, 1, self.Bytes());
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(EventScriptControlRig::Control()->GetThreads().empty());
}

// A refused start (the event runs already) leaves both threads alone and
// the starter goes on.
TEST_F(EventOpcodesTest, RefusedStartIsIgnored)
{
    EventRowAsm started;
    started.Op(EventScriptProbes::kMarkYield, {20});
    started.Op(EventRowAsm::kHalt);
    m_codes.Add(2, started.Bytes());
    EventRowAsm starter;
    starter.Op(EventRowAsm::kRunEvent, {2});
    starter.Op(EventRowAsm::kRunEvent, {2});
    starter.Op(EventRowAsm::kRunEvent, {77});  // no code
    starter.Op(EventScriptProbes::kMark, {11});
    starter.Op(EventRowAsm::kHalt);
    EventScriptControlRig::Start(m_codes, 1, starter.Bytes());
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{20, 11}));
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{1, 2}));
}

// Two threads of event 2: the first ends in its first step and waits in
// the list, the second runs on. 36 pauses the first in list order, the
// ended one; an unknown id changes nothing.
TEST_F(EventOpcodesTest, PauseTakesTheFirstThreadOfTheIdEndedOrNot)
{
    constexpr int32_t kCounter = 5;
    EventRowAsm started;
    started.Op(EventRowAsm::kIncVar, {kCounter});
    started.Op(EventRowAsm::kIf);
    started.Test(EventScriptProbes::kEquals, {kCounter, 1});
    started.Op(EventRowAsm::kEnd);
    started.Op(EventRowAsm::kEndIf);
    started.Op(EventRowAsm::kHalt);
    m_codes.Add(2, started.Bytes());
    EventRowAsm pauser;
    pauser.Op(EventRowAsm::kRunEvent, {2});
    pauser.Op(EventRowAsm::kRunEvent, {2});
    pauser.Op(EventRowAsm::kPauseEvent, {2});
    pauser.Op(EventRowAsm::kPauseEvent, {99});
    pauser.Op(EventRowAsm::kHalt);
    EventScriptControlRig::Start(m_codes, 1, pauser.Bytes());
    const auto& threads = EventScriptControlRig::Control()->GetThreads();
    ASSERT_EQ(threads.size(), 3u);
    auto it = threads.begin();
    EXPECT_FALSE((++it)->IsActive());
    EXPECT_TRUE(it->IsPaused()) << "the ended thread, first in the list";
    EXPECT_TRUE((++it)->IsActive());
    EXPECT_FALSE(it->IsPaused()) << "the running one";
}

// 36 and 37 by id: a paused thread is not stepped until resumed.
TEST_F(EventOpcodesTest, PauseAndResumeHoldAThread)
{
    EventRowAsm counting;
    counting.Op(EventScriptProbes::kMarkYield, {1});
    counting.Op(EventScriptProbes::kMarkYield, {2});
    counting.Op(EventRowAsm::kHalt);
    m_codes.Add(3, counting.Bytes());
    EventRowAsm control;
    control.Op(EventRowAsm::kRunEvent, {3});
    control.Op(EventRowAsm::kPauseEvent, {3});
    control.Op(EventRowAsm::kWait, {2});
    control.Op(EventRowAsm::kResumeEvent, {3});
    control.Op(EventRowAsm::kResumeEvent, {99});
    control.Op(EventRowAsm::kHalt);
    EventScriptControlRig::Start(m_codes, 1, control.Bytes());
    EXPECT_TRUE(EventScriptControlRig::Control()->FindThread(3)->IsPaused());
    EventScriptControlRig::Control()->Update(1.0);  // held
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
    EventScriptControlRig::Control()->Update(1.0);  // the wait ends: resumed, then stepped
    EXPECT_FALSE(EventScriptControlRig::Control()->FindThread(3)->IsPaused());
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1, 2}));
}

}  // namespace
