// The event-script control's update over 100 and 1,024 threads, a third
// each of timed waiters (a loop around a wait), condition-list waiters (a
// wait-until over a three-test list that stays false) and dormant triggers
// (armed on a zone that is not current), against a loop that calls an empty
// handler through the same table as many times as the update dispatches
// instructions and conditions. Reported as thread steps per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using Asm = testsupport::EventScriptAssembler;

constexpr uint16_t kBenchAddZone = 364;   // appends operand 1 to the zone list
constexpr uint16_t kBenchEmpty = 365;     // does nothing
constexpr int32_t kBenchCondition = 100;  // variable (operand 2) equals operand 3
constexpr int32_t kQuietZone = 77;        // a zone that is never current

int64_t g_dispatches = 0;
bool g_counting = false;

uint32_t AddZone(es::ScriptThread* thread)
{
    g_dispatches += g_counting;
    thread->ZoneList().push_back(thread->GetOperand(1));
    return 1;
}

uint32_t Empty(es::ScriptThread* thread)
{
    benchmark::DoNotOptimize(thread);
    return 1;
}

bool VariableEquals(es::ScriptThread* thread, const uint8_t** pc)
{
    g_dispatches += g_counting;
    return es::GetVariable(thread->OperandAt(*pc, 2)) == thread->OperandAt(*pc, 3);
}

// Counts the machine's own opcodes while a counting run goes.
es::OpcodeHandler g_machine[es::kOpcodeCount];

uint32_t CountingMachineOpcode(es::ScriptThread* thread)
{
    g_dispatches += g_counting;
    return g_machine[thread->OpcodeAt(thread->GetProgramCounter())](thread);
}

std::vector<uint8_t> TimedWaiter()
{
    Asm c;
    c.Op(Asm::kWhile);
    c.Not().Test(kBenchCondition, {40, 1});
    c.Op(Asm::kWait, {2});
    c.Op(Asm::kEndWhile);
    c.Op(Asm::kHalt);
    return c.Bytes();
}

std::vector<uint8_t> ListWaiter()
{
    Asm c;
    c.Op(Asm::kWaitUntil);
    c.Test(kBenchCondition, {41, 1}).And().Test(kBenchCondition, {42, 0}).Or().Not().Test(kBenchCondition, {43, 0});
    c.Op(Asm::kHalt);
    return c.Bytes();
}

std::vector<uint8_t> DormantTrigger()
{
    Asm c;
    c.Op(kBenchAddZone, {kQuietZone});
    c.Op(Asm::kArmTrigger);
    c.Op(Asm::kHalt);
    return c.Bytes();
}

// The handlers and the threads of one benchmark; the table is put back
// when it ends.
class Workload {
public:
    explicit Workload(int32_t threads)
        : m_addZone(es::OpcodeEntry(kBenchAddZone), testsupport::ScopedHandlerEntry::Opcode(AddZone)),
          m_empty(es::OpcodeEntry(kBenchEmpty), testsupport::ScopedHandlerEntry::Opcode(Empty)),
          m_condition(es::ConditionEntry(kBenchCondition), testsupport::ScopedHandlerEntry::Condition(VariableEquals)),
          m_rig(&m_codes)
    {
        Game::ZoneManager::GetInstance()->SetCurrentZone(1);
        es::ClearVariables();
        const std::vector<uint8_t> kinds[] = {TimedWaiter(), ListWaiter(), DormantTrigger()};
        std::vector<int32_t> ids;
        for (int32_t id = 0; id < threads; ++id) {
            m_codes.Add(id, kinds[id % 3], static_cast<size_t>(id % 4));
            ids.push_back(id);
        }
        ids.push_back(-1);
        m_rig.Control()->RestoreEvents(ids.data());
    }
    ~Workload() { m_rig.Control()->Stop(); }

    // Instructions and conditions one update dispatches (the same in every
    // update once the waits are under way).
    int64_t CountDispatches()
    {
        for (uint32_t op = 0; op <= 23; ++op)
            g_machine[op] = es::FindOpcodeHandler(op);
        std::vector<std::unique_ptr<testsupport::ScopedHandlerEntry>> counting;
        for (uint32_t op = 0; op <= 23; ++op)
            if (g_machine[op] != nullptr)
                counting.push_back(std::make_unique<testsupport::ScopedHandlerEntry>(
                    es::OpcodeEntry(static_cast<int32_t>(op)),
                    testsupport::ScopedHandlerEntry::Opcode(CountingMachineOpcode)));
        int64_t total = 0;
        constexpr int32_t kUpdates = 8;  // a whole period of the 2-tick waits
        for (int32_t i = 0; i < kUpdates; ++i) {
            g_dispatches = 0;
            g_counting = true;
            m_rig.Control()->Update(0.5);
            g_counting = false;
            total += g_dispatches;
        }
        return total / kUpdates;
    }

    int32_t ThreadCount() const { return static_cast<int32_t>(m_rig.Control()->GetThreads().size()); }

private:
    testsupport::ScopedHandlerEntry m_addZone;
    testsupport::ScopedHandlerEntry m_empty;
    testsupport::ScopedHandlerEntry m_condition;
    testsupport::EventCodeTable m_codes;
    testsupport::EventScriptControlRig m_rig;
};

void BM_EventScriptUpdate(benchmark::State& state)
{
    const int32_t threads = static_cast<int32_t>(state.range(0));
    Workload work(threads);
    work.CountDispatches();
    es::EventScriptControl* control = es::EventScriptControl::GetInstance();
    for (auto _ : state) {
        if (!control->Update(0.5) || work.ThreadCount() != threads) {
            state.SkipWithError("the threads stopped running");
            break;
        }
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * threads,
                                                   benchmark::Counter::kIsRate);
}

void BM_EmptyHandlerLoop(benchmark::State& state)
{
    const int32_t threads = static_cast<int32_t>(state.range(0));
    Workload work(threads);
    const int64_t dispatches = work.CountDispatches();
    Asm code;
    code.Op(kBenchEmpty);
    es::ScriptThread thread(0, code.Bytes().data(), static_cast<uint32_t>(code.Size()), -1.0);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int64_t i = 0; i < dispatches; ++i) {
            const es::OpcodeHandler handler = es::FindOpcodeHandler(thread.OpcodeAt(thread.GetProgramCounter()));
            sum += handler(&thread);
        }
        if (sum != static_cast<uint64_t>(dispatches)) {
            state.SkipWithError("the empty handler did not run");
            break;
        }
    }
    state.counters["dispatches"] = static_cast<double>(dispatches);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * threads,
                                                   benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EventScriptUpdate)->Arg(100)->Arg(1024);
BENCHMARK(BM_EmptyHandlerLoop)->Arg(100)->Arg(1024);

}  // namespace
