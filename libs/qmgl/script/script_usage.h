// Which instructions the script machine has run: a figure of the run's
// statistics, telling how much of the instruction set the loaded programs
// exercise.
#pragma once
#include <cstdint>

namespace qmgl {

// The instruction set's size: opcodes 1 to 82, some of them unassigned.
constexpr uint32_t kScriptOpcodeRange = 82;

// Distinct opcodes run since the start (or the last reset).
uint32_t GetScriptOpcodesRun();
bool HasScriptOpcodeRun(uint32_t opcode);
void ResetScriptOpcodesRun();

// Called by the run loop for each instruction it fetches; an opcode outside
// 1 .. kScriptOpcodeRange marks nothing. Once an opcode is marked this is
// one relaxed load.
void MarkScriptOpcodeRun(uint32_t opcode);

}  // namespace qmgl
