#include "game/story/story_value_slots.h"

namespace Game::Story {
namespace {

int32_t g_valueSlots[kValueSlotCount] = {};

bool IsValueSlot(int32_t slot)
{
    return slot >= 0 && slot < kValueSlotCount;
}

}  // namespace

void SetValueSlot(int32_t slot, int32_t value)
{
    if (IsValueSlot(slot))
        g_valueSlots[slot] = value;
}

int32_t GetValueSlot(int32_t slot)
{
    return IsValueSlot(slot) ? g_valueSlots[slot] : 0;
}

}  // namespace Game::Story
