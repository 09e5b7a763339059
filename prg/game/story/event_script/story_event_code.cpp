#include "game/story/event_script/story_event_code.h"

#include "game/story/story_data/data_manage.h"

namespace Game::Story::EventScript {

EventCode GetStoryEventCode(int32_t eventId)
{
    const DataManage* data = DataManage::GetInstance();
    const uint8_t* code = data->GetEventCode(eventId);
    if (code == nullptr)
        return EventCode{};
    return EventCode{code, data->GetEventCodeSize(eventId)};
}

}  // namespace Game::Story::EventScript
