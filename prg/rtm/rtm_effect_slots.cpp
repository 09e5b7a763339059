#include "rtm/rtm_effect_slots.h"

namespace Rtm {

namespace {

struct EffectSlotRow {
    int32_t type;
    int32_t slot;
};
constexpr EffectSlotRow kCharacterEffectSlots[] = {
    {1, 98},   {28, 99},  {30, 100}, {36, 105}, {40, 109}, {45, 114},
    {48, 117}, {50, 119}, {51, 120}, {54, 123}, {55, 124},
};

}  // namespace

int32_t CharacterEffectDataSlot(int32_t characterType)
{
    for (const EffectSlotRow& row : kCharacterEffectSlots)
        if (row.type == characterType)
            return row.slot;
    return -1;
}

}  // namespace Rtm
