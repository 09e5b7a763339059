// Game::Story::EventScript: the machine's own opcodes (flow, timing and the
// condition list) and the walk over a condition list.
//
// A condition list follows the instruction that consumes it: 15 and, 16 or,
// 17 not, 18 test (operand 1: the condition number). The walk is a
// left-to-right fold without precedence: "a and b or c" is (a and b) or c;
// after a false result an "and" skips exactly the next test, after a true
// result an "or" ends the list.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

class ScriptThread;
struct HandlerEntry;

constexpr uint32_t kOpArmTrigger = 0;
constexpr uint32_t kOpEnd = 1;
constexpr uint32_t kOpEnd2 = 2;
constexpr uint32_t kOpHalt = 3;
constexpr uint32_t kOpRestart = 4;
constexpr uint32_t kOpIf = 7;
constexpr uint32_t kOpElseIf = 8;
constexpr uint32_t kOpElse = 9;
constexpr uint32_t kOpEndIf = 10;
constexpr uint32_t kOpWhile = 11;
constexpr uint32_t kOpEndWhile = 12;
constexpr uint32_t kOpBreak = 13;
constexpr uint32_t kOpWaitUntil = 14;
constexpr uint32_t kOpAnd = 15;
constexpr uint32_t kOpOr = 16;
constexpr uint32_t kOpNot = 17;
constexpr uint32_t kOpTest = 18;
constexpr uint32_t kOpClearClock = 19;
constexpr uint32_t kOpSetClock = 20;
constexpr uint32_t kOpWait = 21;
constexpr uint32_t kOpWaitUntilTime = 22;
constexpr uint32_t kOpSetRepeat = 23;

inline bool IsConditionOpcode(uint32_t opcode) { return opcode >= kOpAnd && opcode <= kOpTest; }

// Walks the condition list at *pc and leaves *pc on the first instruction
// after it (or on the code end). A condition number outside 0 .. 120, or an
// empty entry, tests false.
bool EvaluateConditionList(ScriptThread* thread, const uint8_t** pc);

// Puts the machine's own handlers into `table` (497 entries).
void InstallFlowHandlers(HandlerEntry* table);

}  // namespace Game::Story::EventScript
