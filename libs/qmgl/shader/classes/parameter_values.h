// Reading a parameter's current value back out of a parameter set, for the
// shader classes that derive constants from other constants.
// Thread rules: the set's (the recording thread).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CShaderParameterSet;

// Up to the first four floats of parameter `index` (inline or bound
// memory); zero for a missing set, an index outside it, or unbound memory.
Math::Vector4 ReadParameterVector(const CShaderParameterSet* set, int32_t index);
// The same by name.
Math::Vector4 ReadParameterVector(const CShaderParameterSet* set, const char* name);
// True when the parameter's dirty bit is set (false for a missing set or index).
bool IsParameterDirty(const CShaderParameterSet* set, int32_t index);

}  // namespace qmgl
