#include "graphics/model/instance_stream_binding.h"

#include <algorithm>

#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/draw/instance_stream_set.h"
#include "qmgl/model/model_object.h"

namespace Graphics {

bool BindEntryInstanceStreams(qmgl::CGraphicsDevice* device, const qmgl::S_DRAW_ITEM& record, int32_t phase)
{
    if (record.rangeCounts[0] == 0 && record.rangeCounts[1] == 0)
        return true;
    const uint32_t range = phase != 0 ? 1 : 0;
    if (record.rangeCounts[range] == 0)
        return false;
    qmgl::CInstanceStreamSet* set = record.model != nullptr ? record.model->resourceB : nullptr;
    if (set == nullptr || device == nullptr)
        return true;
    const uint32_t frame = set->GetCurrentFrame();
    const uint32_t streams = std::min<uint32_t>(set->GetStreamCount(), qmgl::kInstanceStreams);
    const uint64_t offset = uint64_t{set->GetStride()} * record.rangeFirst[range];
    for (uint32_t s = 0; s < streams; ++s) {
        qmgl::CVertexBuffer* buffer = set->GetBuffer(frame, s);
        // An offset past 32 bits would wrap to another instance's rows.
        if (buffer == nullptr || offset > UINT32_MAX || !set->UploadPending(s))
            continue;
        device->BindInstanceBuffer(set->GetStreamSlot(s), buffer, set->GetStride(), static_cast<uint32_t>(offset));
    }
    return true;
}

}  // namespace Graphics
