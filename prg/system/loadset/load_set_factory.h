// The creation functions of the load sets: entry i of a factory table makes
// load set i (allocates it with NewLoadSet, constructs it with its file
// indices and calls its Load with `allocator`), or answers null when the
// load-set arena has no room. The manager calls a factory only after it has
// loaded the set's parent for the same instance.
#pragma once
#include <cstdint>

class LoadSet;

namespace qmgl {
class IMemoryAllocator;
}

namespace System {

// Load-set indices run from 0 to 943.
constexpr int32_t kLoadSetCount = 944;
// "None" for load-set indices.
constexpr int32_t kNoLoadSet = 0xFFFF;

using LoadSetFactory = LoadSet* (*)(qmgl::IMemoryAllocator* allocator, uint32_t instance);

}  // namespace System
