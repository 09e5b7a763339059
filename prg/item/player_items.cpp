#include "item/player_items.h"

namespace Item {

const WorkTypeTag CharacterEquipment::kTypeTag{"CharacterEquipment"};
const WorkTypeTag SpiritualCamera::kTypeTag{"SpiritualCamera"};
const WorkTypeTag FlashLight::kTypeTag{"FlashLight"};
const WorkTypeTag SpiritualLight::kTypeTag{"SpiritualLight"};

void HandLightWork::SetEnabled(bool on)
{
    const uint8_t value = on ? 1 : 0;
    if (enabled == value)
        return;
    enabled = value;
    if (!on) {
        lit = 0;
        beam = 0;
    }
}

}  // namespace Item
