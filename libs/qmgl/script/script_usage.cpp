#include "qmgl/script/script_usage.h"

#include "qmgl/core/seen_bits.h"

namespace qmgl {
namespace {

// One bit an opcode, bit 0 never set.
SeenBits<kScriptOpcodeRange + 1> g_opcodesRun;

}  // namespace

void MarkScriptOpcodeRun(uint32_t opcode)
{
    if (opcode != 0)
        g_opcodesRun.Mark(opcode);
}

uint32_t GetScriptOpcodesRun()
{
    return g_opcodesRun.Count();
}

bool HasScriptOpcodeRun(uint32_t opcode)
{
    return opcode != 0 && g_opcodesRun.Has(opcode);
}

void ResetScriptOpcodesRun()
{
    g_opcodesRun.Clear();
}

}  // namespace qmgl
