// Fuzzes the G1H container reader on the GPU stand-in: the whole input is
// the file, read without a base model (the embedded G1M files are the G1M
// target's subject). A loaded container's sets are walked and, released,
// must give back every block and every stand-in object.
#include <cstdint>
#include <cstdlib>

#include "fuzz_engine_allocator.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/morph/morph_set.h"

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
    qmgl::CG1HResource* resource = qmgl::LoadG1H(&stream, nullptr, rig.device, allocator, nullptr, false);
    if (resource != nullptr) {
        Check(resource->GetEntryCount() <= static_cast<int32_t>(qmgl::kG1HMaxEntries));
        for (int32_t i = 0; i < resource->GetEntryCount(); ++i) {
            const qmgl::CMorphSet* set = resource->GetEntry(i);
            for (int32_t t = 0; t < set->GetTargetCount(); ++t) {
                const qmgl::S_MORPH_STREAMS* target = set->GetTarget(t);
                if (target->positionCount > 0)
                    Check(target->positions[target->positionCount - 1].w == 0.0f);
            }
        }
        resource->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    Check(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
