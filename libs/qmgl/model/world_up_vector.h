// The engine's world up vector, (0, 1, 0, 0) until set. Process-wide; set
// it before the threads that read it start.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

const Math::Vector4* GetWorldUpVector();
void SetWorldUpVector(const Math::Vector4& up);

}  // namespace qmgl
