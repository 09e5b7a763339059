// The small record every allocation carries: who made it.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_ALLOCATION_TAG {
    int32_t category = 0;   // statistics by category compare the low 16 bits
    uint64_t reserved = 0;  // 0 in every tag the system builds
};
static_assert(sizeof(S_ALLOCATION_TAG) == 16, "tags are copied into 16-byte header slots");

// The engine context's own objects: the context, its file system memory,
// thread and critical-section objects, events and semaphores.
constexpr int32_t kTagCategoryEngine = 2;
// The parallel inflater's buffers.
constexpr int32_t kTagCategoryInflater = 3;
// Containers, strings and general game objects.
constexpr int32_t kTagCategoryDefault = 48;

inline constexpr S_ALLOCATION_TAG kEngineTag{kTagCategoryEngine, 0};
inline constexpr S_ALLOCATION_TAG kDefaultTag{kTagCategoryDefault, 0};

}  // namespace qmgl
