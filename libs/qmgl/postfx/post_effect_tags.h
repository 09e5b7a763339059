// Every post-effect object is allocated with this category.
#pragma once
#include "qmgl/core/allocation_tag.h"

namespace qmgl {

constexpr int32_t kTagCategoryPostEffect = 25;
inline constexpr S_ALLOCATION_TAG kPostEffectTag{kTagCategoryPostEffect, 0};

}  // namespace qmgl
