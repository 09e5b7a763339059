// Test instructions for the event-script machine, put into the handler
// table by scoped guards (EventScriptProbes) so that the machine's tests
// keep their own opcodes whatever the table holds:
// - kMark (operand 1: a value): records the value, goes on (result 1);
// - kMarkYield: records the value and yields (result 3);
// - kStepTime: records the thread's step time and clock, goes on;
// (starting, killing, variables and trigger lists use the real rows);
// - condition kLiteral (operands 2, 3: a tag, a value): records the tag in
//   the call list and tests value != 0;
// - condition kEquals (operands 2, 3: a variable, a value): tests
//   variable == value.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "support/game/event_script_rig.h"

namespace testsupport {

struct EventScriptProbeLog {
    std::vector<int32_t> marks;
    std::vector<int32_t> conditionCalls;
    std::vector<double> stepTimes;
    std::vector<double> clocks;
};

inline EventScriptProbeLog& ProbeLog()
{
    static EventScriptProbeLog log;
    return log;
}

class EventScriptProbes {
public:
    // Opcodes and conditions the probes take while installed.
    static constexpr uint16_t kMark = 360;
    static constexpr uint16_t kMarkYield = 361;
    static constexpr uint16_t kStepTime = 362;
    static constexpr int32_t kLiteral = 110;
    static constexpr int32_t kEquals = 111;

    EventScriptProbes()
    {
        ProbeLog() = {};
        using Game::Story::EventScript::ConditionEntry;
        using Game::Story::EventScript::OpcodeEntry;
        Put(OpcodeEntry(kMark), ScopedHandlerEntry::Opcode(Mark));
        Put(OpcodeEntry(kMarkYield), ScopedHandlerEntry::Opcode(MarkYield));
        Put(OpcodeEntry(kStepTime), ScopedHandlerEntry::Opcode(StepTime));
        Put(ConditionEntry(kLiteral), ScopedHandlerEntry::Condition(Literal));
        Put(ConditionEntry(kEquals), ScopedHandlerEntry::Condition(Equals));
    }

private:
    using Thread = Game::Story::EventScript::ScriptThread;

    void Put(int32_t index, const Game::Story::EventScript::HandlerEntry& entry)
    {
        m_guards.push_back(std::make_unique<ScopedHandlerEntry>(index, entry));
    }

    static uint32_t Mark(Thread* thread)
    {
        ProbeLog().marks.push_back(thread->GetOperand(1));
        return 1;
    }
    static uint32_t MarkYield(Thread* thread)
    {
        ProbeLog().marks.push_back(thread->GetOperand(1));
        return 3;
    }
    static uint32_t StepTime(Thread* thread)
    {
        ProbeLog().stepTimes.push_back(thread->GetStepTime());
        ProbeLog().clocks.push_back(thread->GetClock());
        return 1;
    }
    static bool Literal(Thread* thread, const uint8_t** pc)
    {
        ProbeLog().conditionCalls.push_back(thread->OperandAt(*pc, 2));
        return thread->OperandAt(*pc, 3) != 0;
    }
    static bool Equals(Thread* thread, const uint8_t** pc)
    {
        return Game::Story::EventScript::GetVariable(thread->OperandAt(*pc, 2)) == thread->OperandAt(*pc, 3);
    }

    std::vector<std::unique_ptr<ScopedHandlerEntry>> m_guards;
};

}  // namespace testsupport
