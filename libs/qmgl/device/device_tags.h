// Allocation tags of the graphics device.
#pragma once
#include "qmgl/core/allocation_tag.h"

namespace qmgl {

// Everything of the device and its contexts.
constexpr int32_t kTagCategoryDevice = 5;
// The state caches' entry arrays.
constexpr int32_t kTagCategoryStateCache = 1;

inline constexpr S_ALLOCATION_TAG kDeviceTag{kTagCategoryDevice, 0};
inline constexpr S_ALLOCATION_TAG kStateCacheTag{kTagCategoryStateCache, 0};

}  // namespace qmgl
