// The flag and variable rows: story, local and persistent flags, and the
// variables with their arithmetic and random draws. Flag numbers and
// variable indices out of range go through the machine's operations, which
// read 0 and write nothing; arithmetic wraps in 32 bits.
#include <algorithm>

#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "qmx/math/random.h"

namespace Game::Story::EventScript {
namespace {

uint32_t StoryFlagOn(ScriptThread* thread)
{
    SetStoryFlag(thread->GetOperand(1), true);
    return kResultAdvance;
}

uint32_t StoryFlagOff(ScriptThread* thread)
{
    SetStoryFlag(thread->GetOperand(1), false);
    return kResultAdvance;
}

uint32_t LocalFlagOn(ScriptThread* thread)
{
    thread->SetLocalFlag(thread->GetOperand(1), true);
    return kResultAdvance;
}

uint32_t LocalFlagOff(ScriptThread* thread)
{
    thread->SetLocalFlag(thread->GetOperand(1), false);
    return kResultAdvance;
}

uint32_t PersistentFlagOn(ScriptThread* thread)
{
    SetPersistentFlag(thread->GetOperand(1), true);
    return kResultAdvance;
}

uint32_t PersistentFlagOff(ScriptThread* thread)
{
    SetPersistentFlag(thread->GetOperand(1), false);
    return kResultAdvance;
}

uint32_t SetVar(ScriptThread* thread)
{
    SetVariable(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t IncVar(ScriptThread* thread)
{
    IncrementVariable(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t DecVar(ScriptThread* thread)
{
    DecrementVariable(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t AddVar(ScriptThread* thread)
{
    AddVariable(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t SubVar(ScriptThread* thread)
{
    SubtractVariable(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t SumVars(ScriptThread* thread)
{
    SumVariables(thread->GetOperand(1), thread->GetOperand(2), thread->GetOperand(3));
    return kResultAdvance;
}

uint32_t DiffVars(ScriptThread* thread)
{
    DifferenceOfVariables(thread->GetOperand(1), thread->GetOperand(2), thread->GetOperand(3));
    return kResultAdvance;
}

uint32_t RandomVar(ScriptThread* thread)
{
    SetVariable(thread->GetOperand(1), DrawScriptRandom(thread->GetOperand(2), thread->GetOperand(3)));
    return kResultAdvance;
}

}  // namespace

// high - low + 1 is taken in 64 bits, in place of overflowing 32-bit
// arithmetic for wide bounds.
int32_t DrawScriptRandom(int32_t low, int32_t high)
{
    if (low >= high)
        return low;
    const int64_t spread = int64_t{high} - low;
    const double r = qmx::math::RandomFloat();
    const int64_t drawn = static_cast<int64_t>(r * static_cast<double>(spread + 1));
    return static_cast<int32_t>(low + std::min(spread, drawn));
}

void InstallVariableHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpStoryFlagOn, StoryFlagOn},
        {kOpStoryFlagOff, StoryFlagOff},
        {kOpLocalFlagOn, LocalFlagOn},
        {kOpLocalFlagOff, LocalFlagOff},
        {kOpPersistentFlagOn, PersistentFlagOn},
        {kOpPersistentFlagOff, PersistentFlagOff},
        {kOpSetVar, SetVar},
        {kOpIncVar, IncVar},
        {kOpDecVar, DecVar},
        {kOpAddVar, AddVar},
        {kOpSubVar, SubVar},
        {kOpSumVars, SumVars},
        {kOpDiffVars, DiffVars},
        {kOpRandomVar, RandomVar},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
