#include "game/story/area/event_shapes.h"

#include "game/story/story_bytes.h"

namespace Game::Story {

void BuildBox(EventBox& record, const uint8_t* entry)
{
    record.id = LoadStoryWord(entry);
    record.value = LoadStoryWord(entry + 4);
    record.shape.InitBoxValues(LoadStoryFloat(entry + 8), LoadStoryFloat(entry + 12), LoadStoryFloat(entry + 16),
                               LoadStoryFloat(entry + 20), LoadStoryFloat(entry + 24), LoadStoryFloat(entry + 28),
                               LoadStoryFloat(entry + 32), LoadStoryFloat(entry + 36), LoadStoryFloat(entry + 40),
                               false);
}

void BuildCylinder(EventCylinder& record, const uint8_t* entry)
{
    record.id = LoadStoryWord(entry);
    record.value = LoadStoryWord(entry + 4);
    record.shape.base = {LoadStoryFloat(entry + 8), LoadStoryFloat(entry + 12), LoadStoryFloat(entry + 16), 1.0f};
    record.shape.radius = LoadStoryFloat(entry + 20);
    record.shape.height = LoadStoryFloat(entry + 24);
    record.shape.yaw = LoadStoryFloat(entry + 28);
    record.shape.sectorAngle = LoadStoryFloat(entry + 32);
}

}  // namespace Game::Story
