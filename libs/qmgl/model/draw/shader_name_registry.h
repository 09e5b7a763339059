// The optional process-wide table of mesh shader names by their x31 hash,
// filled as models bind to shader slots. Nothing creates it by default:
// while it is absent, registration and lookup do nothing. Every operation
// runs under the engine context's reference-count lock.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::ShaderNameRegistry {

// Longest name kept; longer names are cut and always terminated.
constexpr uint32_t kMaxNameLength = 31;

// create: a table of max(capacity, 1) names from `allocator` (the engine
// context's when null); false when one exists or the allocation fails.
// !create: frees the table; true.
bool CreateOrDestroy(bool create, uint32_t capacity, IMemoryAllocator* allocator);
// Adds the name when its hash is new and the table has room.
void Register(uint32_t nameHash, const char* name);
// The registered name, or null. The pointer stays valid until the table is
// destroyed.
const char* Find(uint32_t nameHash);

}  // namespace qmgl::ShaderNameRegistry
