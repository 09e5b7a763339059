// Allocation tags of the shader framework.
#pragma once
#include "qmgl/core/allocation_tag.h"

namespace qmgl {

// Shader files, shaders, parameter sets, the render context and shadow mappers.
constexpr int32_t kTagCategoryShader = 6;
inline constexpr S_ALLOCATION_TAG kShaderTag{kTagCategoryShader, 0};

}  // namespace qmgl
