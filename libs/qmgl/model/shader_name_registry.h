// The optional process-wide table of mesh shader names by their x31 hash,
// filled as models load. Nothing creates it yet: while it is absent,
// registration and lookup do nothing.
#pragma once
#include <cstdint>

namespace qmgl::ShaderNameRegistry {

void Register(uint32_t nameHash, const char* name);
// The registered name, or null.
const char* Find(uint32_t nameHash);

}  // namespace qmgl::ShaderNameRegistry
