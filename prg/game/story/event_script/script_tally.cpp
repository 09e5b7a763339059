#include "game/story/event_script/script_tally.h"

#include "game/story/event_script/handler_table.h"
#include "qmgl/core/seen_bits.h"

namespace Game::Story::EventScript {
namespace {

// Opcodes and conditions as the dispatch and the condition walks meet them.
qmgl::SeenBits<kOpcodeCount> g_opcodes;
qmgl::SeenBits<kConditionCount> g_conditions;

}  // namespace

void TallyOpcodeRun(uint32_t opcode)
{
    g_opcodes.Mark(opcode);
}

void TallyConditionTested(int32_t condition)
{
    if (condition >= 0)
        g_conditions.Mark(static_cast<uint32_t>(condition));
}

ScriptTally GetScriptTally()
{
    ScriptTally tally;
    tally.opcodes = static_cast<int32_t>(g_opcodes.Count());
    tally.conditions = static_cast<int32_t>(g_conditions.Count());
    return tally;
}

void ResetScriptTally()
{
    g_opcodes.Clear();
    g_conditions.Clear();
}

}  // namespace Game::Story::EventScript
