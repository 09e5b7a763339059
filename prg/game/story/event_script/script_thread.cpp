#include "game/story/event_script/script_thread.h"

#include <algorithm>
#include <new>

#include "game/environment/zone/zone_manager.h"
#include "game/stage/stage_registry.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_tally.h"
#include "game/story/event_script/script_variables.h"

namespace Game::Story::EventScript {
namespace {

// A step that dispatches this many instructions without yielding is caught
// in a loop that never ends (a script fault): the thread ends instead of
// holding the update for ever.
constexpr int32_t kMaxInstructionsPerStep = 100000;

}  // namespace

ScriptThread::ScriptThread(int32_t eventId, const uint8_t* code, uint32_t size, double startParameter)
    : m_eventId(eventId),
      m_startParameter(startParameter),
      m_pc(code),
      m_codeStart(code),
      m_codeEnd(code + size),
      m_restartPoint(code)
{
}

int32_t ScriptThread::OperandAt(const uint8_t* at, int32_t i) const
{
    if (i < 1 || !HasInstructionAt(at) || static_cast<uint32_t>(i) >= LengthAt(at))
        return 0;
    return static_cast<int32_t>(ReadWord(at + static_cast<size_t>(i) * 4));
}

int32_t ScriptThread::GetOperand(int32_t i) const { return OperandAt(m_pc, i); }

float ScriptThread::GetFixedOperand(int32_t i) const { return static_cast<float>(GetOperand(i)) / 65536.0f; }

uint32_t ScriptThread::End()
{
    m_active = false;
    return kResultYield;
}

void ScriptThread::Restart()
{
    m_pc = m_restartPoint;
    m_clock = 0.0;
    m_waitUntil = kNoTime;
    m_loopStack.clear();
}

bool ScriptThread::GetLocalFlag(int32_t bit) const { return bit >= 0 && bit < 8 && (m_localFlags >> bit & 1) != 0; }

// A bit above 7 changes nothing, in place of raising an out-of-range error.
void ScriptThread::SetLocalFlag(int32_t bit, bool on)
{
    if (bit < 0 || bit >= 8)
        return;
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    m_localFlags = on ? static_cast<uint8_t>(m_localFlags | mask) : static_cast<uint8_t>(m_localFlags & ~mask);
}

bool ScriptThread::PushLoop(const uint8_t* at)
{
    try {
        m_loopStack.push_back(at);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const uint8_t* ScriptThread::PopLoop()
{
    if (m_loopStack.empty())
        return nullptr;
    const uint8_t* top = m_loopStack.back();
    m_loopStack.pop_back();
    return top;
}

void ScriptThread::CopyFrom(const ScriptThread& from)
{
    m_zones = from.m_zones;
    m_stages = from.m_stages;
    m_steps = from.m_steps;
    m_flags = from.m_flags | kThreadFlagCopied;
}

bool ScriptThread::TestTrigger() const
{
    if (!m_zones.empty()) {
        const int32_t zone = ZoneManager::GetInstance()->GetCurrentZone();
        if (std::find(m_zones.begin(), m_zones.end(), zone) == m_zones.end())
            return false;
    }
    if (!m_stages.empty() && (m_flags & kThreadFlagStageList) != 0) {
        if (std::none_of(m_stages.begin(), m_stages.end(), [](uint32_t id) { return ::Stage::IsStageEnabled(id); }))
            return false;
    }
    if (!m_steps.empty()) {
        const ControlHooks& hooks = EventScriptControl::GetInstance()->GetHooks();
        if (hooks.isStepActive == nullptr || !hooks.isStepActive())
            return false;
        const int32_t step = GetVariable(kStoryStepVariable);
        const bool match = std::any_of(m_steps.begin(), m_steps.end(), [step](int32_t entry) {
            return entry == kNoStoryStep ? step != kNoStoryStep : entry == step;
        });
        if (!match)
            return false;
    }
    return true;
}

uint32_t ScriptThread::RunInstructions(int64_t* sharedBudget)
{
    uint32_t result = 0;
    for (int32_t dispatched = 0;; ++dispatched) {
        if (dispatched >= kMaxInstructionsPerStep || !HasInstructionAt(m_pc))
            return End();
        if (sharedBudget != nullptr && (*sharedBudget)-- <= 0)
            return End();
        const uint32_t opcode = OpcodeAt(m_pc);
        const OpcodeHandler handler = FindOpcodeHandler(opcode);
        if (handler == nullptr)
            return End();
        TallyOpcodeRun(opcode);
        result = handler(this);
        // A handler that ended or removed its own thread ends the step.
        if (!m_active)
            return result | kResultYield;
        if ((result & kResultAdvance) != 0) {
            const uint8_t* next = NextInstruction(m_pc);
            if (next == nullptr)
                return End();
            m_pc = next;
        }
        if ((result & kResultYield) != 0)
            return result;
    }
}

bool ScriptThread::Step(double t, int64_t* sharedBudget)
{
    if (!m_active)
        return true;
    if (m_paused)
        return false;
    if (!m_started) {
        // A step of 0 (a thread's first step) never fires a trigger.
        if (t == 0.0)
            return false;
        const bool triggered = TestTrigger();
        if (triggered != m_triggerState) {
            m_triggerState = triggered;
            if (triggered && (m_flags & kThreadFlagRepeat) != 0)
                Restart();
        }
        if (!m_triggerState)
            return false;
    }
    m_stepTime = t;
    bool run = false;
    if (!m_started && m_startParameter > 0.0) {
        m_stepTime = m_startParameter;
        m_startParameter = kNoTime;
        run = true;
    } else if (m_waitUntil < 0.0) {
        run = true;
    } else if (m_waitUntil <= m_clock + t) {
        m_stepTime = m_clock + t - m_waitUntil;
        m_clock = m_waitUntil;
        m_waitUntil = kNoTime;
        run = true;
    }
    uint32_t result = 0;
    if (run) {
        m_waiting = false;
        result = RunInstructions(sharedBudget);
        if (m_active && OpcodeAt(m_pc) == kOpWaitUntil)
            m_waiting = true;
    } else {
        m_waiting = true;
    }
    if ((result & kResultKeepClock) == 0)
        m_clock += m_stepTime;
    return m_active;
}

}  // namespace Game::Story::EventScript
