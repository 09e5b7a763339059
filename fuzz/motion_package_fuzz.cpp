// Fuzzes the motion package's parse step: the whole input is the package.
// Every animation slot and the name index are touched, and destroying the
// resource must give back every block.
#include <cstddef>
#include <cstdint>

#include "fuzz_engine_allocator.h"
#include "package_fuzz_image.h"
#include "system/resource/motion_package_resource.h"

namespace {

volatile uint64_t g_motionPackageSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    fuzzsupport::CheckPackage(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    {
        System::MotionPackageResource resource("RES:/fuzz.gapk", allocator);
        fuzzsupport::GivePackageImage(&resource, allocator, data, size);
        resource.Parse();
        fuzzsupport::CheckPackage(resource.image == nullptr);
        uint64_t sum = resource.GetNameIndex().slotCount;
        for (uint64_t i = 0; i < resource.GetAnimationCount(); ++i)
            sum += resource.GetAnimation(i) != nullptr ? 1 : 0;
        g_motionPackageSink = sum;
    }
    fuzzsupport::CheckPackage(allocator->GetAllocationCount() == before);
    return 0;
}
