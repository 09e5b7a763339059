// The engine file system's set-up record.
#pragma once
#include <cstdint>

namespace qmgl {

struct S_FILE_SYSTEM_PARAM {
    // bit 0/1/2: optical, fixed and network drive threads; bit 16: slash
    // paths; bit 17: mount the start-up drive; bit 18: native paths; bit 19:
    // read cache; bit 20: mirror cache; bit 21: paths are UTF-8.
    uint32_t flags = 0;
    int32_t fileCount = 0;       // file and handle records; above 0
    int32_t mountCount = 0;      // mount records (bit 17 adds one)
    int32_t threadPriority = 0;  // drive threads, -2 (lowest) to 2 (highest)
    int32_t readCacheBytes = 0;
    int32_t mirrorEntryCount = 0;
};
static_assert(sizeof(S_FILE_SYSTEM_PARAM) == 24, "six 32-bit words");

}  // namespace qmgl
