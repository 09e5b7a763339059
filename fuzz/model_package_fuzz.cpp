// Fuzzes the model package's parse step on the GPU stand-in: the whole input
// is the package. Every entry it builds is touched, and destroying the
// resource must bring the engine allocator and the stand-in's live objects
// back to where they were.
#include <cstddef>
#include <cstdint>

#include "fuzz_gpu_rig.h"
#include "package_fuzz_image.h"
#include "qmgl/device/texture/texture.h"
#include "system/resource/model_package_resource.h"

namespace {

volatile uint64_t g_modelPackageSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    fuzzsupport::CheckPackage(rig.device != nullptr);
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t before = allocator->GetAllocationCount();
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    {
        System::ModelPackageResource resource("RES:/fuzz.gmpk", allocator);
        fuzzsupport::GivePackageImage(&resource, allocator, data, size);
        resource.Build(rig.device, nullptr);
        fuzzsupport::CheckPackage(resource.image == nullptr);
        uint64_t sum = 0;
        for (uint64_t i = 0; i < resource.GetEntryCount(); ++i) {
            const System::ModelPackageResource::Entry* entry = resource.GetEntry(i);
            sum += static_cast<uint32_t>(entry->id);
            if (entry->textures != nullptr)
                sum += entry->textures->GetCount();
        }
        fuzzsupport::CheckPackage(resource.GetValidEntryCount() <= static_cast<int64_t>(resource.GetEntryCount()));
        g_modelPackageSink = sum;
    }
    fuzzsupport::CheckPackage(allocator->GetAllocationCount() == before);
    fuzzsupport::CheckPackage(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
