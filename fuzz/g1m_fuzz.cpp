// Fuzzes the G1M model loader on the GPU stand-in: the whole input is the
// file. A loaded model's tables are walked (every count against its table,
// every pointer touched), and releasing it must free every block and bring
// the engine allocator (the device's objects) and the stand-in's live
// objects back to where they were.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "fuzz_exact_heap_allocator.h"
#include "fuzz_gpu_rig.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace {

using fuzz::Check;

// Every index the draw and pose code follows stays inside its table.
void WalkModel(const qmgl::CG1MModel& model)
{
    uint64_t sum = 0;
    if (const qmgl::S_G1M_SKELETON_TABLE* skeletons = model.GetSkeletons()) {
        Check(skeletons->count <= 8);
        for (uint32_t s = 0; s < skeletons->count; ++s) {
            const qmgl::S_G1M_SKELETON_ENTRY& entry = (*skeletons)[s];
            for (uint32_t j = 0; j < entry.header->jointCount; ++j) {
                const auto parent = static_cast<uint32_t>(entry.joints[j].parent);
                Check((parent & 0x80000000u) != 0 || parent < j);
            }
        }
    }
    const qmgl::S_G1M_SUBMESH_TABLE* submeshes = model.GetSubmeshes();
    if (const qmgl::S_G1M_MESH_DIRECTORY* directory = model.GetMeshGroups()) {
        Check(directory->listCount[0] + directory->listCount[1] == directory->groupCount);
        for (uint32_t g = 0; g < directory->groupCount; ++g) {
            const qmgl::S_G1M_MESH_GROUP& group = *directory->Groups()[g];
            sum += group.paletteSize + group.skeleton->jointCount;
            for (uint32_t e = 0; e < group.countA + group.countB; ++e) {
                const qmgl::S_G1M_MESH& mesh = *group.Entries()[e];
                for (uint32_t s = 0; s < mesh.submeshCount; ++s) {
                    Check(submeshes != nullptr && mesh.Submeshes()[s] < submeshes->count);
                    const qmgl::S_G1M_SUBMESH& submesh = *(*submeshes)[mesh.Submeshes()[s]];
                    Check(submesh.jointMapIndex < model.GetJointMaps()->count);
                    Check(submesh.layoutIndex < model.GetVertexLayouts()->count);
                    Check(submesh.indexBufferIndex < model.GetIndexBuffers()->count);
                    sum += submesh.rangeCount;
                }
            }
        }
    }
    if (const qmgl::S_G1M_PARAM_LIST_TABLE* lists = model.GetParamLists()) {
        for (uint32_t l = 0; l < lists->count; ++l) {
            const qmgl::S_G1M_PARAM_LIST& list = *(*lists)[l];
            for (uint32_t p = 0; p < list.count; ++p) {
                fuzz::ReadAll(list[p].name, list[p].nameLength + 1);  // the terminator is ours
                if (list[p].dataSize != 0)
                    fuzz::ReadAll(list[p].data, list[p].dataSize);
            }
        }
    }
    Check(sum != 0xFFFFFFFFFFFFFFFFull);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    Check(rig.device != nullptr);
    static fuzzsupport::ExactHeapAllocator heap;
    qmgl::IMemoryAllocator* engineAllocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t engineBefore = engineAllocator->GetAllocationCount();
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();

    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, rig.device, &heap, nullptr);
    if (model != nullptr) {
        WalkModel(*model);
        model->ReleaseReference();
    }
    Check(heap.GetAllocationCount() == 0);
    Check(engineAllocator->GetAllocationCount() == engineBefore);
    Check(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
