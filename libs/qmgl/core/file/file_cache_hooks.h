// Space the file system's block reserves for the read and mirror caches
// (set-up bits 19 and 20). The caches themselves are not built yet: their
// areas are carved and left unused, and the hooks in file_cache_hooks.cpp do
// nothing, exactly as when a cache cannot be set up.
#pragma once
#include <cstdint>

namespace qmgl {

// The read cache's control record, ahead of its memory.
constexpr uint64_t kReadCacheControlBytes = 128;
// The mirror cache's control record and each of its entries (a 1,024-unit
// key and the entry's bookkeeping).
constexpr uint64_t kMirrorCacheControlBytes = 128;
constexpr uint64_t kMirrorEntryBytes = 2176;

}  // namespace qmgl
