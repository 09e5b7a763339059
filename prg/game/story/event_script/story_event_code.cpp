#include "game/story/event_script/story_event_code.h"

namespace Game::Story::EventScript {

// The story data are read in by the mission's set-up; until they are wired
// here, no event has code.
EventCode GetStoryEventCode(int32_t /*eventId*/) { return EventCode{}; }

}  // namespace Game::Story::EventScript
