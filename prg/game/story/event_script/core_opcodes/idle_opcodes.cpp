// The rows that do nothing (5, 6, 24-26, 275, 278-281), the bare yield
// (277) and the random wait (282), and the one installer of every core row.
#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"

namespace Game::Story::EventScript {
namespace {

uint32_t NoEffect(ScriptThread*) { return kResultAdvance; }

uint32_t YieldStep(ScriptThread*) { return kResultAdvance | kResultYield; }

uint32_t WaitRandom(ScriptThread* thread)
{
    const int32_t ticks = DrawScriptRandom(thread->GetOperand(1), thread->GetOperand(2));
    thread->SetWaitUntil(thread->GetClock() + ticks);
    return kResultAdvance | kResultYield;
}

}  // namespace

void InstallIdleHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpYield, YieldStep},
        {kOpWaitRandom, WaitRandom},
    };
    InstallOpcodeRows(table, kRows);
    for (uint32_t opcode : kOpNoEffect) {
        const OpcodeRow row{opcode, NoEffect};
        InstallOpcodeRows(table, &row, 1);
    }
}

void InstallCoreHandlers(HandlerEntry* table)
{
    InstallTriggerHandlers(table);
    InstallEventHandlers(table);
    InstallVariableHandlers(table);
    InstallMarkHandlers(table);
    InstallIdleHandlers(table);
}

}  // namespace Game::Story::EventScript
