// Item::PutItem: places a new object on the stage. This build carries the
// one form the act commands use: a character (kind 1) created through the
// character manager with its resource instance, standing at the position
// and turned by the yaw about the vertical axis (a yaw of +90 degrees faces
// +x).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Item {

// The item kind of a character.
constexpr int32_t kPutKindCharacter = 1;

class PutItem {
public:
    // The new object, or null for another kind, a key in use or no memory.
    static Character::CharacterObject* PutAt(int32_t kind, int32_t type, uint16_t id, const Math::Vector4& position,
                                             float yaw, int32_t resourceInstance);
};

}  // namespace Item
