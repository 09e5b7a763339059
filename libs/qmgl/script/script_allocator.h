// The allocator of the behaviour script machine: every script object and
// stack comes from it or from an allocator named in its creation record.
// Installed while the application is built, reset while it is torn down;
// between the two it does not change, so readers need no lock.
//
// Every allocation the script runtime makes carries kScriptAllocationTag, so
// that all of its memory is counted under one category of the arena.
#pragma once
#include <cstdint>

#include "qmgl/core/allocation_tag.h"

namespace qmgl {

class IMemoryAllocator;

// The statistics category of all script runtime memory.
constexpr int32_t kTagCategoryScript = 30;
inline constexpr S_ALLOCATION_TAG kScriptAllocationTag{kTagCategoryScript, 0};

// Stores the allocator the reference names; true when it is not null.
bool SetScriptAllocator(IMemoryAllocator* const& allocator);
// Sets the script allocator back to none.
void ResetScriptAllocator();
// The installed allocator, or null.
IMemoryAllocator* GetScriptAllocator();

// A block from the script allocator with the script tag; null when none is
// installed or the allocation fails.
void* ScriptAllocate(uint64_t size);
// Frees through the script allocator; nothing when none is installed.
void ScriptFree(void* block);

// Allocations through a given allocator with the script tag (null when the
// allocator is null). Every script object is freed through the allocator
// stored in it, never through the script allocator.
void* ScriptAllocate(IMemoryAllocator* allocator, uint64_t size);
void* ScriptAllocateAligned(IMemoryAllocator* allocator, uint64_t size, uint64_t alignment);
void ScriptFree(IMemoryAllocator* allocator, void* block);

}  // namespace qmgl
