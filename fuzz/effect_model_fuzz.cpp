// Fuzzes the effect model reader on the GPU stand-in: the whole input is the
// file. A loaded model's parts must name its meshes and index ranges inside
// them; releasing it, or any refusal, must give back every block and every
// stand-in object.
#include <cstdint>
#include <cstdlib>

#include "fuzz_engine_allocator.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/effect/effect_model.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    Check(rig.device != nullptr);
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t before = allocator->GetAllocationCount();
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CEffectModel* model = qmgl::LoadEffectModel(rig.device, &stream, allocator, nullptr);
    if (model != nullptr) {
        for (uint32_t i = 0; i < model->GetPartCount(); ++i) {
            const qmgl::EffectModelPart* part = model->GetPart(i);
            const uint64_t mesh = static_cast<uint64_t>(part->mesh - model->GetMeshes());
            Check(mesh < model->GetMeshCount());
            Check(uint64_t{part->values[3]} + part->values[4] <= part->mesh->indexBuffer->GetIndexCount() ||
                  part->mesh->indexBuffer->GetIndexCount() == 0);
        }
        qmgl::CSafeResource::Release(model);
    }
    Check(allocator->GetAllocationCount() == before);
    Check(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
