#include "item/light_equipment.h"

#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"

namespace Item {

LightEquipment::~LightEquipment()
{
    // The effect reads the equipment every step: it goes first, by handle.
    Effect::Manager::GetInstance()->DestroyEffect(m_effectHandle);
}

void LightEquipment::SwitchOn()
{
    off = false;
    Effect::Manager::GetInstance()->DestroyEffect(m_effectHandle);
    m_effectHandle = Effect::Manager::GetInstance()->CreateEffect(0, this, Effect::kFlashLight, 0, 0);
}

void LightEquipment::SwitchOff()
{
    off = true;
    Effect::Manager::GetInstance()->StopEffectsOfKind(Effect::kFlashLight);
}

}  // namespace Item
