// Graphics::ClothNodeBlock: where a drawn cloth mesh part's node values go,
// constant block 13 of the render context (its cloth node rows), with the
// block's changed flag and changed range. The renderer keeps the one over
// its render context; a cloth model's draw begin fills it.
//
// Thread rules: the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Graphics {

struct ClothNodeBlock {
    Math::Vector4* rows = nullptr;
    uint32_t capacity = 0;
    bool changed = false;
    uint32_t changedFirst = 0;
    uint32_t changedCount = 0;
};

}  // namespace Graphics
