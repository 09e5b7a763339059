// The machine's own opcodes: the trigger arm, ends and restarts, the
// branches and loops, the condition opcodes reached directly, and the clock
// and wait opcodes. A skip that runs off the code, or a loop stack that is
// empty where a loop ends, ends the thread.
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_thread.h"

namespace Game::Story::EventScript {
namespace {

constexpr uint32_t kDone = kResultAdvance;
constexpr uint32_t kDoneYield = kResultAdvance | kResultYield;
constexpr uint32_t kJumped = 0;  // the handler has set the counter itself

// Continues at `at` when a skip found its place, else ends the thread.
uint32_t JumpOrEnd(ScriptThread* thread, const uint8_t* at)
{
    if (at == nullptr)
        return thread->End();
    thread->SetProgramCounter(at);
    return kJumped;
}

// From the first instruction of a branch whose test failed: the start of
// the branch that runs next (after an else, after the endif, or after an
// elseif whose conditions hold), or null at the code end.
const uint8_t* SkipFalseBranch(ScriptThread* thread, const uint8_t* at)
{
    int64_t depth = 0;
    while (thread->HasInstructionAt(at)) {
        const uint32_t opcode = thread->OpcodeAt(at);
        const uint8_t* next = thread->NextInstruction(at);
        if (opcode == kOpIf) {
            ++depth;
        } else if (opcode == kOpEndIf) {
            if (depth == 0)
                return next;
            --depth;
        } else if (depth == 0 && opcode == kOpElse) {
            return next;
        } else if (depth == 0 && opcode == kOpElseIf) {
            const uint8_t* body = next;
            if (EvaluateConditionList(thread, &body))
                return thread->HasInstructionAt(body) ? body : nullptr;
            at = body;
            continue;
        }
        at = next;
    }
    return nullptr;
}

// The instruction after the `close` that matches, counting `open` and
// `close` from `at` on; null at the code end.
const uint8_t* SkipPastMatching(ScriptThread* thread, const uint8_t* at, uint32_t open, uint32_t close)
{
    int64_t depth = 0;
    while (thread->HasInstructionAt(at)) {
        const uint32_t opcode = thread->OpcodeAt(at);
        const uint8_t* next = thread->NextInstruction(at);
        if (opcode == open) {
            ++depth;
        } else if (opcode == close) {
            if (depth == 0)
                return next;
            --depth;
        }
        at = next;
    }
    return nullptr;
}

// From inside a branch that ran: the instruction after its endif.
const uint8_t* SkipPastEndIf(ScriptThread* thread, const uint8_t* at)
{
    return SkipPastMatching(thread, at, kOpIf, kOpEndIf);
}

// From inside a loop: the instruction after its end-while, popping the
// loop's entry; null at the code end or with an empty loop stack.
const uint8_t* LeaveLoop(ScriptThread* thread, const uint8_t* at)
{
    const uint8_t* after = SkipPastMatching(thread, at, kOpWhile, kOpEndWhile);
    return after != nullptr && thread->PopLoop() != nullptr ? after : nullptr;
}

const uint8_t* Next(ScriptThread* thread) { return thread->NextInstruction(thread->GetProgramCounter()); }

uint32_t ArmTrigger(ScriptThread* thread)
{
    const uint8_t* next = Next(thread);
    thread->SetStarted(false);
    thread->SetRestartPoint(next);
    thread->SetProgramCounter(next);
    return kResultYield | kResultKeepClock;
}

uint32_t EndThread(ScriptThread* thread) { return thread->End(); }

uint32_t Halt(ScriptThread*) { return kResultYield; }

uint32_t RestartThread(ScriptThread* thread)
{
    thread->Restart();
    return kJumped;
}

uint32_t If(ScriptThread* thread)
{
    const uint8_t* at = Next(thread);
    if (EvaluateConditionList(thread, &at))
        return JumpOrEnd(thread, at);
    return JumpOrEnd(thread, SkipFalseBranch(thread, at));
}

// Reached by running off the end of a branch that was taken.
uint32_t ElseOrElseIf(ScriptThread* thread) { return JumpOrEnd(thread, SkipPastEndIf(thread, Next(thread))); }

uint32_t While(ScriptThread* thread)
{
    if (!thread->PushLoop(thread->GetProgramCounter()))
        return thread->End();
    const uint8_t* at = Next(thread);
    if (EvaluateConditionList(thread, &at))
        return JumpOrEnd(thread, at);
    return JumpOrEnd(thread, LeaveLoop(thread, at));
}

uint32_t EndWhile(ScriptThread* thread) { return JumpOrEnd(thread, thread->PopLoop()); }

uint32_t Break(ScriptThread* thread) { return JumpOrEnd(thread, LeaveLoop(thread, Next(thread))); }

uint32_t WaitUntil(ScriptThread* thread)
{
    const uint8_t* at = Next(thread);
    if (EvaluateConditionList(thread, &at))
        return JumpOrEnd(thread, at);
    return kResultYield;
}

uint32_t Continue(ScriptThread*) { return kDone; }

uint32_t ClearClock(ScriptThread* thread)
{
    thread->SetClock(0.0);
    return kDone;
}

uint32_t SetClock(ScriptThread* thread)
{
    thread->SetClock(thread->GetOperand(1));
    return kDone;
}

uint32_t Wait(ScriptThread* thread)
{
    thread->SetWaitUntil(thread->GetClock() + thread->GetOperand(1));
    return kDoneYield;
}

uint32_t WaitUntilTime(ScriptThread* thread)
{
    thread->SetWaitUntil(thread->GetOperand(1));
    return kDoneYield;
}

uint32_t SetRepeat(ScriptThread* thread)
{
    thread->SetFlags(thread->GetFlags() | kThreadFlagRepeat);
    return kDone;
}

}  // namespace

void InstallFlowHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpArmTrigger, ArmTrigger},
        {kOpEnd, EndThread},
        {kOpEnd2, EndThread},
        {kOpHalt, Halt},
        {kOpRestart, RestartThread},
        {kOpIf, If},
        {kOpElseIf, ElseOrElseIf},
        {kOpElse, ElseOrElseIf},
        {kOpEndIf, Continue},
        {kOpWhile, While},
        {kOpEndWhile, EndWhile},
        {kOpBreak, Break},
        {kOpWaitUntil, WaitUntil},
        {kOpAnd, Continue},
        {kOpOr, Continue},
        {kOpNot, Continue},
        {kOpTest, Continue},
        {kOpClearClock, ClearClock},
        {kOpSetClock, SetClock},
        {kOpWait, Wait},
        {kOpWaitUntilTime, WaitUntilTime},
        {kOpSetRepeat, SetRepeat},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
