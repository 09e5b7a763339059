#include "effect/frame/effect_frame_queues.h"

#include "graphics/frame/render_frame.h"
#include "qmgl/effect/effect_handle.h"

namespace Effect {
namespace {

void ReleaseListedHandle(void* handle)
{
    static_cast<qmgl::CEffectHandle*>(handle)->ReleaseReference();
}

}  // namespace

void PushEffectHandle(Graphics::RenderFrame* frame, EffectQueue queue, void* handle)
{
    if (frame == nullptr || handle == nullptr || queue < 0 || queue >= Graphics::kEffectListCount)
        return;
    // The list holds its own reference: a kind may let its handle go later
    // in the same pass (a scene that ends), before the frame records it.
    static_cast<qmgl::CEffectHandle*>(handle)->AddReference();
    frame->effectItemRelease = &ReleaseListedHandle;
    frame->effectLists[queue].push_back(handle);
}

void PushEffectRecord(Graphics::RenderFrame* frame, const float record[16])
{
    if (frame == nullptr || record == nullptr)
        return;
    Graphics::PointLightEntry entry;
    for (int32_t row = 0; row < 4; ++row)
        entry.record[row] = Math::Vector4{record[row * 4], record[row * 4 + 1], record[row * 4 + 2],
                                          record[row * 4 + 3]};
    frame->pendingPointLights.push_back(entry);
}

}  // namespace Effect
