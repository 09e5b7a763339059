// Allocation tag of the cloth solver's CPU-side blocks.
#pragma once
#include "qmgl/core/allocation_tag.h"

namespace qmgl {

// The cloth solver's objects and buffers.
constexpr int32_t kTagCategoryCloth = 8;
inline constexpr S_ALLOCATION_TAG kClothTag{kTagCategoryCloth, 0};

}  // namespace qmgl
