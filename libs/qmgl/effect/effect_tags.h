// Every effect and particle allocation carries this category.
#pragma once
#include "qmgl/core/allocation_tag.h"

namespace qmgl {

constexpr int32_t kTagCategoryEffect = 9;
inline constexpr S_ALLOCATION_TAG kEffectTag{kTagCategoryEffect, 0};

}  // namespace qmgl
