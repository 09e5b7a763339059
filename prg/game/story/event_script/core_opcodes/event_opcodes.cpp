// The rows that act on other events: start, kill, pause and resume by
// event id.
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"

namespace Game::Story::EventScript {
namespace {

// The started thread takes this thread's step time; a refusal leaves this
// thread as it was.
uint32_t RunEvent(ScriptThread* thread)
{
    EventScriptControl::GetInstance()->StartEvent(thread->GetOperand(1), thread->GetStepTime(), nullptr);
    return kResultAdvance;
}

// A kill of a thread whose step is running (this one, or one that started
// this one further up) only marks it: the control destroys it once its
// step has ended. Killing this thread ends its step at once.
uint32_t StopEvent(ScriptThread* thread)
{
    EventScriptControl::GetInstance()->KillEvent(thread->GetOperand(1));
    return thread->IsActive() ? kResultAdvance : kResultYield;
}

// The first thread of the id in list order, one that has ended in this
// update and waits for its removal included.
uint32_t PauseEventById(ScriptThread* thread)
{
    EventScriptControl::GetInstance()->PauseEvent(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t ResumeEventById(ScriptThread* thread)
{
    EventScriptControl::GetInstance()->ResumeEvent(thread->GetOperand(1));
    return kResultAdvance;
}

}  // namespace

void InstallEventHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpRunEvent, RunEvent},
        {kOpStopEvent, StopEvent},
        {kOpPauseEvent, PauseEventById},
        {kOpResumeEvent, ResumeEventById},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
