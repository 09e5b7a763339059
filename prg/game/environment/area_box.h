// The collision box of an environment area: centred on the scaled
// translation, turned by the Euler angles (degrees), half the scaled size,
// with the area kind's user kind and mask and the area as user pointer.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
}

namespace Game {

// Null without a collision system or room in it.
qmgl::CCollisionObject* MakeAreaBox(const Math::Vector4& rotation, const Math::Vector4& scaling,
                                    const Math::Vector4& translation, float scale, uint64_t kind, uint64_t mask,
                                    void* area);

}  // namespace Game
