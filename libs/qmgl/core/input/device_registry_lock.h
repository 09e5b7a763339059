// The lock under which input devices open, close and count themselves: the
// engine's reference-count lock, held for one scope.
#pragma once
#include "qmgl/core/resource.h"

namespace qmgl {

class DeviceRegistryLock {
public:
    DeviceRegistryLock() { EnterReferenceCountLock(); }
    ~DeviceRegistryLock() { LeaveReferenceCountLock(); }
    DeviceRegistryLock(const DeviceRegistryLock&) = delete;
    DeviceRegistryLock& operator=(const DeviceRegistryLock&) = delete;
};

// The lowest clear bit of `mask` below `limit`, or -1.
inline int32_t LowestClearBit(uint32_t mask, uint32_t limit)
{
    for (uint32_t bit = 0; bit < limit; ++bit) {
        if ((mask & (1u << bit)) == 0)
            return static_cast<int32_t>(bit);
    }
    return -1;
}

}  // namespace qmgl
