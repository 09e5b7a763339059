#include "game/story/event_shapes.h"

#include <cstring>

namespace Game::Story {
namespace {

uint32_t ReadShapeWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

float ReadShapeFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

}  // namespace

void BuildBox(EventBox& record, const uint8_t* entry)
{
    record.id = ReadShapeWord(entry);
    record.value = ReadShapeWord(entry + 4);
    record.shape.InitBoxValues(ReadShapeFloat(entry + 8), ReadShapeFloat(entry + 12), ReadShapeFloat(entry + 16),
                               ReadShapeFloat(entry + 20), ReadShapeFloat(entry + 24), ReadShapeFloat(entry + 28),
                               ReadShapeFloat(entry + 32), ReadShapeFloat(entry + 36), ReadShapeFloat(entry + 40),
                               false);
}

void BuildCylinder(EventCylinder& record, const uint8_t* entry)
{
    record.id = ReadShapeWord(entry);
    record.value = ReadShapeWord(entry + 4);
    record.shape.base = {ReadShapeFloat(entry + 8), ReadShapeFloat(entry + 12), ReadShapeFloat(entry + 16), 1.0f};
    record.shape.radius = ReadShapeFloat(entry + 20);
    record.shape.height = ReadShapeFloat(entry + 24);
    record.shape.yaw = ReadShapeFloat(entry + 28);
    record.shape.sectorAngle = ReadShapeFloat(entry + 32);
}

}  // namespace Game::Story
