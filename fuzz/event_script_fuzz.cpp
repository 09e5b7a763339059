// Fuzzes the event-script machine: the input is event code, run as event 1
// (the whole input) and as events 2 and 3 (its last two thirds and last
// third, so they start at any byte), for 200 updates. Every row the table holds stays (the machine's own, the
// core rows that start, kill, pause and resume events, fill the trigger
// lists and write flags and variables, and all 121 conditions, the
// candidate ones answering false through the test form); only the empty
// entries get a stand-in that reads its operands and
// answers from them. Whatever the code, no thread may read outside its
// event's code and every step must end. The game arenas exist, as in the
// game, for the rows that file records (hint points, room groups); every
// manager an input made goes after it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "system/singleton_ptr.h"
#include "game/story/event_script/event_code_source.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "qmgl/core/engine_context.h"
#include "system/memory/arenas.h"

namespace {

namespace es = Game::Story::EventScript;

constexpr int32_t kEventScriptUpdates = 200;
constexpr int32_t kEvents = 3;

class InputCode final : public es::EventCodeSource {
public:
    InputCode(const uint8_t* data, size_t size) : m_data(data, data + size) {}
    es::EventCode GetEventCode(int32_t eventId) const override
    {
        if (eventId < 1 || eventId > kEvents || m_data.empty())
            return {};
        const size_t from = m_data.size() * static_cast<size_t>(eventId - 1) / kEvents;
        return {m_data.data() + from, static_cast<uint32_t>(m_data.size() - from)};
    }

private:
    std::vector<uint8_t> m_data;
};

// A stand-in answers from its first operand: advance and yield bits, never
// a result that would leave the counter where it is.
uint32_t StandIn(es::ScriptThread* thread)
{
    uint32_t result = static_cast<uint32_t>(thread->GetOperand(1)) & 7u;
    if ((result & 3u) == 0)
        result |= 1u;
    return result;
}

bool StandInCondition(es::ScriptThread* thread, const uint8_t** pc)
{
    const int32_t operand = thread->OperandAt(*pc, 2);
    return (operand & 1) != 0 || thread->GetLocalFlag(operand >> 1) || es::GetVariable(operand >> 8) != 0;
}

// Swaps the stand-ins into the empty entries for one run and puts the
// table back.
class StandInTable {
public:
    StandInTable()
    {
        for (int32_t opcode = 0; opcode < es::kOpcodeCount; ++opcode) {
            if (es::FindOpcodeHandler(static_cast<uint32_t>(opcode)) != nullptr)
                continue;
            es::HandlerEntry entry;
            entry.opcode = StandIn;
            Put(es::OpcodeEntry(opcode), entry);
        }
        for (int32_t condition = 0; condition < es::kConditionCount; ++condition) {
            if (es::FindConditionHandler(condition) != nullptr ||
                es::GetHandlerTable()[es::ConditionEntry(condition)].candidate != nullptr)
                continue;
            es::HandlerEntry entry;
            entry.condition = StandInCondition;
            Put(es::ConditionEntry(condition), entry);
        }
    }
    ~StandInTable()
    {
        for (auto it = m_old.rbegin(); it != m_old.rend(); ++it)
            es::SwapHandlerEntry(it->first, it->second);
    }

private:
    void Put(int32_t index, const es::HandlerEntry& entry)
    {
        m_old.push_back({index, es::SwapHandlerEntry(index, entry)});
    }

    std::vector<std::pair<int32_t, es::HandlerEntry>> m_old;
};

bool StepActive() { return true; }

bool EventScriptArenasReady()
{
    static const bool ready = [] {
        fuzzsupport::Check(fuzzsupport::EngineAllocator() != nullptr);
        System::ArenaSizing sizing;
        sizing.divisor = 8;
        return System::InitializeArenas(qmgl::GetEngineContext(), sizing);
    }();
    return ready;
}

// Every manager an input made goes after it, as at the application's
// shutdown (which also keeps them from outliving each other at exit).
void ForgetInputState() { System::InvalidateAllSingletons(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(EventScriptArenasReady());
    StandInTable table;
    InputCode code(data, size);
    es::EventScriptControl* control = es::EventScriptControl::GetInstance();
    control->SetEventCodeSource(&code);
    es::ControlHooks hooks;
    hooks.isStepActive = StepActive;
    control->SetHooks(hooks);
    es::ClearVariables();
    control->StartMissionEvents(1, 0);
    control->StartEvent(2, -1.0, nullptr);
    for (int32_t i = 0; i < kEventScriptUpdates && control->Update(i % 7 == 3 ? 0.0 : 0.5); ++i) {
        if (i == kEventScriptUpdates / 2)
            control->StartEvent(3, 0.25, nullptr);
    }
    control->Stop();
    control->SetEventCodeSource(nullptr);
    control->SetHooks({});
    ForgetInputState();
    return 0;
}
