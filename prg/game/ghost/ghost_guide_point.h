// The point the ghost manager would have the guide turn to when nothing
// else offers one. Until the ghost code that picks it exists, whoever
// knows the point (or a test) sets it.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Game::Ghost {

// Null clears it.
void SetGuidePoint(const Math::Vector4* point);
// False, `out` untouched, while none is set.
bool GetGuidePoint(Math::Vector4* out);

}  // namespace Game::Ghost
