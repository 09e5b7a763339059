// The allocation tag of the collision system, its pool blocks, arrays and
// worlds. Shape resources use kTagCategoryCollisionData (height_map_resource.h).
#pragma once
#include "qmgl/core/allocation_tag.h"

namespace qmgl {

constexpr int32_t kTagCategoryCollision = 17;
inline constexpr S_ALLOCATION_TAG kCollisionSystemTag{kTagCategoryCollision, 0};

}  // namespace qmgl
