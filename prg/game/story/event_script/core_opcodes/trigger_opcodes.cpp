// The trigger rows: they fill and clear a thread's zone, stage and step
// lists and set its marks. They only prepare the thread: the lists count
// once opcode 0 has made it trigger-driven. A list that cannot grow keeps
// what it holds, in place of throwing out of the step.
#include <new>

#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"

namespace Game::Story::EventScript {
namespace {

template <typename List, typename Value>
void AppendTriggerEntry(List& list, Value value)
{
    try {
        list.push_back(value);
    } catch (const std::bad_alloc&) {
    }
}

uint32_t SetThreadFlags(ScriptThread* thread, uint32_t bits)
{
    thread->SetFlags(thread->GetFlags() | bits);
    return kResultAdvance;
}

uint32_t AddTriggerZone(ScriptThread* thread)
{
    AppendTriggerEntry(thread->ZoneList(), thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t AddTriggerStep(ScriptThread* thread)
{
    AppendTriggerEntry(thread->StepList(), thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t AddTriggerAnyStep(ScriptThread* thread)
{
    AppendTriggerEntry(thread->StepList(), kNoStoryStep);
    return kResultAdvance;
}

uint32_t AddTriggerStage(ScriptThread* thread)
{
    uint32_t stage = static_cast<uint32_t>(thread->GetOperand(1));
    if (GetStoryFlag(kStageSubstituteFlag))
        stage = MapSubstituteId(stage);
    AppendTriggerEntry(thread->StageList(), stage);
    return SetThreadFlags(thread, kThreadFlagStageList);
}

uint32_t SetMark6(ScriptThread* thread) { return SetThreadFlags(thread, kThreadFlagMark6); }
uint32_t SetMark7(ScriptThread* thread) { return SetThreadFlags(thread, kThreadFlagMark7); }
uint32_t SetMark3(ScriptThread* thread) { return SetThreadFlags(thread, kThreadFlagMark3); }

// The step list and mark 3 stay.
uint32_t ClearTriggers(ScriptThread* thread)
{
    thread->ZoneList().clear();
    thread->StageList().clear();
    thread->SetFlags(thread->GetFlags() & ~(kThreadFlagRepeat | kThreadFlagMark4 | kThreadFlagStageList));
    return kResultAdvance;
}

}  // namespace

void InstallTriggerHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpAddTriggerZone, AddTriggerZone},
        {kOpAddTriggerStep, AddTriggerStep},
        {kOpAddTriggerAnyStep, AddTriggerAnyStep},
        {kOpAddTriggerStage, AddTriggerStage},
        {kOpSetMark6, SetMark6},
        {kOpSetMark7, SetMark7},
        {kOpClearTriggers, ClearTriggers},
        {kOpSetMark3, SetMark3},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
