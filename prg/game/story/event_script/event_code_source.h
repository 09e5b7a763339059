// Game::Story::EventScript::EventCodeSource: where the control finds an
// event's code by event id, as a pointer and a size in bytes. The mission's
// story data answers by default; tests hand the control code of their own.
//
// Thread rules: update thread only; the code stays in place while threads
// run it.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

struct EventCode {
    const uint8_t* code = nullptr;  // null: the event has no code
    uint32_t size = 0;              // bytes from code to the end of the event
};

class EventCodeSource {
public:
    virtual ~EventCodeSource() = default;
    virtual EventCode GetEventCode(int32_t eventId) const = 0;
};

}  // namespace Game::Story::EventScript
