// Runs creators against an injected device failure, each on a fresh device:
// the creator must return null, report the code once, leave no stand-in
// object alive and no video memory counted.
#pragma once
#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"

namespace devicetest {

struct CreationFailureCase {
    const char* name;
    host::gpu::Call call;
    uint32_t skip;  // calls of that kind that still pass
    bool (*create)(qmgl::CGraphicsDevice* device);
};

template <size_t N>
void ExpectFailuresLeaveNothing(const CreationFailureCase (&cases)[N])
{
    for (const CreationFailureCase& item : cases) {
        DeviceRig rig;
        const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
        rig.hostDevice->Failures().Inject(item.call, host::gpu::kErrorOutOfMemory, item.skip);
        EXPECT_FALSE(item.create(rig.device)) << item.name;
        ASSERT_EQ(rig.errors.codes.size(), 1u) << item.name;
        EXPECT_EQ(rig.errors.codes[0], host::gpu::kErrorOutOfMemory) << item.name;
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << item.name;
        for (uint32_t counter = 0; counter < qmgl::kVideoMemoryCounterCount; ++counter)
            EXPECT_EQ(rig.device->GetVideoMemory(static_cast<qmgl::VideoMemoryCounter>(counter)), 0) << item.name;
    }
}

}  // namespace devicetest
