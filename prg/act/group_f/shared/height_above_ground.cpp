#include "act/group_f/shared/height_above_ground.h"

#include "character/navigation/ground_probes.h"

namespace CharacterAct {

float HeightAboveGround(const Math::Vector4& point) { return point.y - Character::SampleGround(point).y; }

}  // namespace CharacterAct
