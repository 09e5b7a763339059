// Fuzzes the cutscene motion pack's parse step: the whole input is the
// pack. Every slot is touched, the image must be gone afterwards, and
// destroying the pack must give back every block.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine_allocator.h"
#include "package_fuzz_image.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "rtm/rtm_motion_pack_resource.h"

namespace {

volatile float g_rtmMotionPackSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    fuzzsupport::CheckPackage(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    {
        Rtm::RtmMotionPackResource pack("RES:/fuzz_Motion.motpack", allocator);
        fuzzsupport::GivePackageImage(&pack, allocator, data, size);
        pack.Parse();
        fuzzsupport::CheckPackage(pack.image == nullptr);
        float sum = 0.0f;
        for (uint32_t i = 0; i < pack.GetMotionCount(); ++i)
            sum += pack.GetMotion(i) != nullptr ? pack.GetMotion(i)->GetDuration() : 0.0f;
        g_rtmMotionPackSink = sum;
    }
    fuzzsupport::CheckPackage(allocator->GetAllocationCount() == before);
    return 0;
}
