#include "item/accentuate_light.h"

namespace Item {

const WorkTypeTag AccentuateLight::kTypeTag{"AccentuateLight"};

AccentuateLight::AccentuateLight(const AccentuateLightRecord& record)
    : active(record.active), touchPoint(record.touchPoint),
      position{record.position[0], record.position[1], record.position[2], 1.0f}
{
}

void AccentuateLight::UpdateNearness(const Math::Vector4& playerPosition)
{
    calls += 'N';
    lastNearnessPosition = playerPosition;
}

void AccentuateLight::CheckSeen() { calls += 'S'; }

void AccentuateLight::CheckFlashLight() { calls += 'F'; }

}  // namespace Item
