// The event code of the mission's story data, as the control reads it when
// no other source is set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/story/event_script/event_code_source.h"

namespace Game::Story::EventScript {

// The code of event `eventId` up to the end of its code, or no code.
EventCode GetStoryEventCode(int32_t eventId);

}  // namespace Game::Story::EventScript
