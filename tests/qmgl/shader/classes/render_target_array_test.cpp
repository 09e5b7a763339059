// The render-target array: all targets made together, and a failure part
// way through releases the ones already made.
#include "qmgl/shader/classes/render_target_array.h"

#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;

TEST(RenderTargetArray, MakesEveryTargetAndReleasesThemTogether)
{
    devicetest::DeviceRig rig;
    const uint32_t live = rig.hostDevice->LiveObjectCount();
    CRenderTargetArray* array = CRenderTargetArray::Create(rig.device, 3, 64, 32, 1, 0, 0, false, &rig.allocator);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(array->GetTarget(i), nullptr) << i;
        EXPECT_EQ(array->GetTarget(i)->Record().width, 64) << i;
    }
    EXPECT_EQ(array->GetTarget(3), nullptr);
    array->ReleaseReference();
    rig.device->DrainPendingReleases();
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), live);
}

TEST(RenderTargetArray, AFailedTargetReleasesTheOnesMade)
{
    devicetest::DeviceRig rig;
    const uint32_t live = rig.hostDevice->LiveObjectCount();
    const int32_t blocks = rig.allocator.LiveCount();
    rig.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory, 2);
    EXPECT_EQ(CRenderTargetArray::Create(rig.device, 3, 64, 32, 1, 0, 0, false, &rig.allocator), nullptr);
    rig.device->DrainPendingReleases();
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), live) << "the two targets made are released";
    EXPECT_EQ(rig.allocator.LiveCount(), blocks) << "and the array freed";

    struct Case {
        const char* name;
        uint32_t count;
        int32_t width;
        int32_t height;
    } refused[] = {{"no targets", 0, 64, 64}, {"no width", 2, 0, 64}, {"negative height", 2, 64, -1}};
    for (const Case& c : refused)
        EXPECT_EQ(CRenderTargetArray::Create(rig.device, c.count, c.width, c.height, 1, 0, 0, false, &rig.allocator),
                  nullptr)
            << c.name;
}

}  // namespace
