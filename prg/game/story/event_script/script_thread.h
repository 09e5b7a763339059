// Game::Story::EventScript::ScriptThread: one running event script. The
// thread walks its event's code, dispatching each instruction through the
// handler table until a handler yields; it can wait for a time, wait until a
// condition list holds, loop, branch, and lie dormant until its trigger
// (current zone, enabled stages, story step) holds.
//
// Instruction layout (little-endian words, an event's code may start at any
// byte, so words are read with memcpy): word 0 holds the opcode in bits 0-15
// and the length in words (word 0 included) in bits 16-31; operands follow.
// Every thread knows where its code ends: an instruction that does not fit,
// an empty or unknown opcode, or a length of 0 ends the thread.
//
// Times are ticks of 1/30 s, kept in double so that clocks still move after
// hours of play.
//
// Thread rules: update thread only; stepped by EventScriptControl.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Game::Story::EventScript {

// An 8-byte object key: a character (category 1) or a placed object
// (category 4) that the selection opcodes collect.
struct ObjectKey {
    int32_t typeOrValue = 0;
    int16_t category = 0;
    int16_t id = 0;
};
static_assert(sizeof(ObjectKey) == 8);

// Thread flag bits.
constexpr uint32_t kThreadFlagRepeat = 1u << 2;      // restart whenever the trigger turns true again
constexpr uint32_t kThreadFlagMark3 = 1u << 3;       // a script's mark (opcode 274); nothing here reads it
constexpr uint32_t kThreadFlagMark4 = 1u << 4;       // cleared with the trigger lists; nothing here sets it
constexpr uint32_t kThreadFlagStageList = 1u << 5;   // the stage list takes part in the trigger test
constexpr uint32_t kThreadFlagMark6 = 1u << 6;       // a script's mark (opcode 31); nothing here reads it
constexpr uint32_t kThreadFlagMark7 = 1u << 7;       // a script's mark (opcode 32); nothing here reads it
constexpr uint32_t kThreadFlagCopied = 1u << 10;     // made as a copy of another thread

// The wait-until and start-parameter value meaning "none".
constexpr double kNoTime = -1.0;

class ScriptThread {
public:
    // A thread over `size` bytes of code at `code` (the code outlives it).
    ScriptThread(int32_t eventId, const uint8_t* code, uint32_t size, double startParameter);

    // One step of `t` ticks; returns the active flag (true when already
    // inactive). A step that dispatches 100,000 instructions without
    // yielding ends the thread; `sharedBudget` (may be null), which the
    // step draws on too, bounds the instructions of all steps of one update.
    bool Step(double t, int64_t* sharedBudget = nullptr);

    // --- code access for handlers ---
    const uint8_t* GetProgramCounter() const { return m_pc; }
    void SetProgramCounter(const uint8_t* pc) { m_pc = pc; }
    const uint8_t* GetCodeStart() const { return m_codeStart; }
    const uint8_t* GetCodeEnd() const { return m_codeEnd; }
    const uint8_t* GetRestartPoint() const { return m_restartPoint; }
    bool IsAtRestartPoint() const { return m_pc == m_restartPoint; }
    void SetRestartPoint(const uint8_t* at) { m_restartPoint = at; }
    // Whether a whole instruction starts at `at`: its word 0 and its
    // `length` words lie inside the code and the length is not 0.
    bool HasInstructionAt(const uint8_t* at) const
    {
        if (!HasWordAt(at))
            return false;
        const uint64_t length = ReadWord(at) >> 16;
        return length != 0 && length * 4 <= static_cast<uint64_t>(m_codeEnd - at);
    }
    // The opcode and length of the instruction at `at` (0 when no word fits).
    uint32_t OpcodeAt(const uint8_t* at) const { return HasWordAt(at) ? ReadWord(at) & 0xFFFFu : 0; }
    uint32_t LengthAt(const uint8_t* at) const { return HasWordAt(at) ? ReadWord(at) >> 16 : 0; }
    // The instruction after the one at `at`, or null when none fits.
    const uint8_t* NextInstruction(const uint8_t* at) const
    {
        return HasInstructionAt(at) ? at + static_cast<size_t>(ReadWord(at) >> 16) * 4 : nullptr;
    }
    // Operand i (1 = the word after word 0) of the current instruction as a
    // signed integer, or as 16.16 fixed point; 0 when the instruction has no
    // such operand.
    int32_t GetOperand(int32_t i) const;
    float GetFixedOperand(int32_t i) const;
    // Operand i of the instruction at `at`, 0 when it has none.
    int32_t OperandAt(const uint8_t* at, int32_t i) const;

    // Ends the thread (active 0); the value for a handler to return with it.
    uint32_t End();
    // Back to the restart point: clock 0, no wait, loop stack emptied.
    void Restart();

    // --- state ---
    int32_t GetEventId() const { return m_eventId; }
    bool IsActive() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    bool GetTriggerState() const { return m_triggerState; }
    bool IsWaiting() const { return m_waiting; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool on) { m_paused = on; }
    bool IsStarted() const { return m_started; }
    void SetStarted(bool on) { m_started = on; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    // Local flags: bits 0 .. 7; a bit above 7 reads false and writes nothing.
    bool GetLocalFlag(int32_t bit) const;
    void SetLocalFlag(int32_t bit, bool on);
    uint8_t GetLocalFlags() const { return m_localFlags; }

    double GetClock() const { return m_clock; }
    void SetClock(double ticks) { m_clock = ticks; }
    double GetWaitUntil() const { return m_waitUntil; }
    void SetWaitUntil(double ticks) { m_waitUntil = ticks; }
    double GetStepTime() const { return m_stepTime; }
    double GetStartParameter() const { return m_startParameter; }
    void SetStartParameter(double ticks) { m_startParameter = ticks; }

    // The loop stack of opcodes 11-13. Push returns false when it cannot grow.
    bool PushLoop(const uint8_t* at);
    // The top address popped, or null when the stack is empty.
    const uint8_t* PopLoop();
    size_t GetLoopDepth() const { return m_loopStack.size(); }

    // Trigger lists: zone ids, stage ids, story steps.
    std::vector<int32_t>& ZoneList() { return m_zones; }
    std::vector<uint32_t>& StageList() { return m_stages; }
    std::vector<int32_t>& StepList() { return m_steps; }
    const std::vector<int32_t>& ZoneList() const { return m_zones; }
    const std::vector<uint32_t>& StageList() const { return m_stages; }
    const std::vector<int32_t>& StepList() const { return m_steps; }
    std::vector<ObjectKey>& Selection() { return m_selection; }

    // Set when the control has taken the thread out during its update loop:
    // it is no longer stepped or found.
    bool IsRemoved() const { return m_removed; }
    void MarkRemoved()
    {
        m_removed = true;
        m_active = false;
    }

    // Takes the trigger lists and the flags (with bit 10) of `from`.
    void CopyFrom(const ScriptThread& from);

private:
    // Code words may start at any byte.
    static uint32_t ReadWord(const uint8_t* at)
    {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    bool HasWordAt(const uint8_t* at) const
    {
        return at != nullptr && at >= m_codeStart && at < m_codeEnd && m_codeEnd - at >= 4;
    }
    bool TestTrigger() const;
    uint32_t RunInstructions(int64_t* sharedBudget);

    int32_t m_eventId;
    bool m_active = true;
    bool m_triggerState = true;
    bool m_waiting = false;
    bool m_paused = false;
    bool m_started = true;
    bool m_removed = false;
    uint8_t m_localFlags = 0;
    uint32_t m_flags = 0;
    double m_clock = 0.0;
    double m_waitUntil = kNoTime;
    double m_stepTime = 1.0;
    double m_startParameter;
    const uint8_t* m_pc;
    const uint8_t* m_codeStart;
    const uint8_t* m_codeEnd;
    const uint8_t* m_restartPoint;
    std::vector<const uint8_t*> m_loopStack;
    std::vector<int32_t> m_zones;
    std::vector<uint32_t> m_stages;
    std::vector<int32_t> m_steps;
    std::vector<ObjectKey> m_selection;
};

}  // namespace Game::Story::EventScript
