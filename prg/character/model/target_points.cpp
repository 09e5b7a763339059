#include "character/model/target_points.h"

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/character_types.h"

namespace Character {

int32_t GetPointJoint(const CharacterObject* character, int32_t n)
{
    if (character == nullptr)
        return 0;
    const int32_t joint = FindTargetPointJoint(static_cast<uint32_t>(character->GetType()), n);
    return joint < 0 ? 0 : joint;
}

Math::Vector4 GetPointPosition(const CharacterObject* character, int32_t n)
{
    if (character == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return GetTargetPointPosition(*character, n);
}

}  // namespace Character
