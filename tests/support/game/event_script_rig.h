// The event-script machine under test: a code source that holds event code
// by id (each event may start at any byte, as in the story data), scoped
// swaps of single handler-table entries (the original comes back when the
// guard ends), and a rig that points the control at the code and leaves it
// empty afterwards.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "game/story/event_script/event_code_source.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "support/game/event_script_assembler.h"

namespace testsupport {

class EventCodeTable final : public Game::Story::EventScript::EventCodeSource {
public:
    // Holds `code` for `eventId`, placed `misalign` bytes into its storage.
    void Add(int32_t eventId, const std::vector<uint8_t>& code, size_t misalign = 0)
    {
        std::vector<uint8_t>& storage = m_codes[eventId];
        storage.assign(misalign, 0xCD);
        storage.insert(storage.end(), code.begin(), code.end());
        m_misalign[eventId] = misalign;
    }
    Game::Story::EventScript::EventCode GetEventCode(int32_t eventId) const override
    {
        const auto found = m_codes.find(eventId);
        if (found == m_codes.end())
            return {};
        const size_t skip = m_misalign.at(eventId);
        return {found->second.data() + skip, static_cast<uint32_t>(found->second.size() - skip)};
    }
    const uint8_t* CodeOf(int32_t eventId) const { return GetEventCode(eventId).code; }

private:
    std::map<int32_t, std::vector<uint8_t>> m_codes;
    std::map<int32_t, size_t> m_misalign;
};

// Swaps one handler-table entry for the guard's lifetime.
class ScopedHandlerEntry {
public:
    ScopedHandlerEntry(int32_t index, const Game::Story::EventScript::HandlerEntry& entry)
        : m_index(index), m_old(Game::Story::EventScript::SwapHandlerEntry(index, entry))
    {
    }
    ~ScopedHandlerEntry() { Game::Story::EventScript::SwapHandlerEntry(m_index, m_old); }
    ScopedHandlerEntry(const ScopedHandlerEntry&) = delete;
    ScopedHandlerEntry& operator=(const ScopedHandlerEntry&) = delete;

    static Game::Story::EventScript::HandlerEntry Opcode(Game::Story::EventScript::OpcodeHandler handler)
    {
        Game::Story::EventScript::HandlerEntry entry;
        entry.opcode = handler;
        return entry;
    }
    static Game::Story::EventScript::HandlerEntry Condition(Game::Story::EventScript::ConditionHandler handler)
    {
        Game::Story::EventScript::HandlerEntry entry;
        entry.condition = handler;
        return entry;
    }

private:
    int32_t m_index;
    Game::Story::EventScript::HandlerEntry m_old;
};

// The control reads `codes` while the rig lives; the list is emptied and
// the hooks cleared before and after.
class EventScriptControlRig {
public:
    explicit EventScriptControlRig(const EventCodeTable* codes,
                                   const Game::Story::EventScript::ControlHooks& hooks = {})
    {
        Control()->Stop();
        Control()->SetEventCodeSource(codes);
        Control()->SetHooks(hooks);
    }
    ~EventScriptControlRig()
    {
        Control()->Stop();
        Control()->SetEventCodeSource(nullptr);
        Control()->SetHooks({});
    }
    EventScriptControlRig(const EventScriptControlRig&) = delete;
    EventScriptControlRig& operator=(const EventScriptControlRig&) = delete;

    static Game::Story::EventScript::EventScriptControl* Control()
    {
        return Game::Story::EventScript::EventScriptControl::GetInstance();
    }

    // Puts `code` into `codes` as event `eventId` and starts it: as the
    // mission's main event while the control is not running, else as one
    // more event. The thread, or null when it is gone after its first step.
    static Game::Story::EventScript::ScriptThread* Start(EventCodeTable& codes, int32_t eventId,
                                                         const std::vector<uint8_t>& code, size_t misalign = 0)
    {
        codes.Add(eventId, code, misalign);
        if (!Control()->IsRunning()) {
            Control()->StartMissionEvents(eventId, 0);
            return Control()->FindThread(eventId);
        }
        return Control()->StartEvent(eventId, -1.0, nullptr);
    }
};

// Runs instructions through the control the rig points at `codes`: each
// as a program of its own (the instruction, then a halt) started as a new
// event, whose first step runs at its start.
class EventProgramRunner {
public:
    explicit EventProgramRunner(EventCodeTable& codes) : m_codes(codes) {}

    void Run(uint16_t opcode, const std::vector<int32_t>& operands = {})
    {
        EventScriptAssembler code;
        code.OpWords(opcode, operands);
        code.Op(EventScriptAssembler::kHalt);
        EventScriptControlRig::Start(m_codes, m_nextEventId++, code.Bytes());
    }

private:
    EventCodeTable& m_codes;
    int32_t m_nextEventId = 1;
};

// One instruction on a thread of its own (in no control's list), to call
// the table's handler of its opcode directly.
class SingleInstruction {
public:
    SingleInstruction(uint16_t opcode, const std::vector<int32_t>& operands) : m_opcode(opcode)
    {
        EventScriptAssembler code;
        code.OpWords(opcode, operands);
        m_bytes = code.Bytes();
        m_thread.emplace(1, m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), -1.0);
    }
    SingleInstruction(const SingleInstruction&) = delete;
    SingleInstruction& operator=(const SingleInstruction&) = delete;

    Game::Story::EventScript::ScriptThread& Thread() { return *m_thread; }
    // The handler's result bits (0 for an empty entry, which is not run).
    uint32_t Run()
    {
        const Game::Story::EventScript::OpcodeHandler handler = Game::Story::EventScript::FindOpcodeHandler(m_opcode);
        return handler != nullptr ? handler(&*m_thread) : 0;
    }

private:
    uint16_t m_opcode;
    std::vector<uint8_t> m_bytes;
    std::optional<Game::Story::EventScript::ScriptThread> m_thread;
};

}  // namespace testsupport
