// The event-script machine under test: a code source that holds event code
// by id (each event may start at any byte, as in the story data), scoped
// swaps of single handler-table entries (the original comes back when the
// guard ends), and a rig that points the control at the code and leaves it
// empty afterwards.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "game/story/event_script/event_code_source.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"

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
};

}  // namespace testsupport
