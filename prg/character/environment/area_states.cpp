#include "character/environment/area_states.h"

#include "character/environment/area_references.h"

namespace Game::LightArea {

Math::Vector4 LightAreaState::GetColour() const
{
    if (areas[0] < 0 && areas[1] < 0)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const float t = blend < 0.0f ? 0.0f : (blend > 1.0f ? 1.0f : blend);
    const Math::Vector4& a = colours[0];
    const Math::Vector4& b = colours[1];
    return Math::Vector4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                         a.w + (b.w - a.w) * t};
}

void LightAreaState::Release()
{
    for (LightAreaObject*& slot : slots)
        Character::AssignLightAreaReference(slot, nullptr);
    *this = LightAreaState{};
}

void LightAreaState::AssignSlot(int32_t slot, LightAreaObject* area)
{
    if (slot >= 0 && slot < kLightAreaStateSlots)
        Character::AssignLightAreaReference(slots[slot], area);
}

}  // namespace Game::LightArea
