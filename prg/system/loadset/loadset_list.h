// System::LoadsetList: a list of load-set indices (bank request lists and
// the like) whose nodes come from the load-set arena. Appending throws
// std::bad_alloc when the arena is exhausted, as a standard container must.
#pragma once
#include <cstdint>
#include <list>

#include "system/memory/arenas.h"
#include "system/memory/byte_allocator.h"

namespace System {

using LoadsetList = std::list<int32_t, arena_allocator<int32_t, get_loadset_allocator>>;

}  // namespace System
