// Fuzzes the terrain file's parse step on the GPU stand-in: the whole input
// is the ".trd" file. Whatever it builds is touched, and destroying the
// resource must bring the engine allocator and the stand-in's live objects
// back to where they were.
#include <cstddef>
#include <cstdint>

#include "fuzz_gpu_rig.h"
#include "package_fuzz_image.h"
#include "qmgl/terrain/terrain_data.h"
#include "system/resource/terrain_data_resource.h"

namespace {

volatile uint64_t g_terrainPackageSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    fuzzsupport::CheckPackage(rig.device != nullptr);
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t before = allocator->GetAllocationCount();
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    {
        System::TerrainDataResource resource("RES:/fuzz.trd", allocator);
        fuzzsupport::GivePackageImage(&resource, allocator, data, size);
        resource.Build(rig.device);
        fuzzsupport::CheckPackage(resource.image == nullptr);
        if (resource.GetTerrain() != nullptr) {
            fuzzsupport::CheckPackage(resource.GetDrawState(0) != nullptr || resource.GetDrawState(1) == nullptr);
            g_terrainPackageSink = resource.GetTerrain()->GetLeafCount();
        }
    }
    fuzzsupport::CheckPackage(allocator->GetAllocationCount() == before);
    fuzzsupport::CheckPackage(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
