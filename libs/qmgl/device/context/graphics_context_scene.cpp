// A context's scene: the game image pushed as the first target set, the
// frame's counters closed at its end.
#include "host/os/thread.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

bool CGraphicsContext::BeginScene(uint32_t clearFlags, uint32_t clearColour, float clearDepth, uint32_t clearStencil)
{
    CGraphicsDevice* device = GetDevice();
    // Without a game image (no Create yet, or a failed one) there is nothing
    // to draw into: a null colour target would reach the device.
    CRenderTarget* image = device != nullptr ? device->GetGameImage() : nullptr;
    if (image == nullptr)
        return false;
    if (m_lock != nullptr)
        m_lock->Enter();
    m_ownerThread = static_cast<int32_t>(host::os::CurrentThreadId());
    if (m_immediate)
        device->BeginGpuFrameTiming();
    if (!PushTargetSetWithClear(&image, device->GetDepthTarget(), 1, clearFlags, clearColour, clearDepth,
                                clearStencil)) {
        if (m_lock != nullptr)
            m_lock->Leave();
        return false;
    }
    m_inScene = true;
    return true;
}

void CGraphicsContext::EndScene(uint32_t popFlags)
{
    // An end without a begun scene would leave a lock it does not hold.
    if (!m_inScene)
        return;
    m_inScene = false;
    FlushBatch();
    CGraphicsDevice* device = GetDevice();
    if (m_immediate && device != nullptr && device == this) {
        // The overlay and the final blit are recorded into the display list,
        // which the present runs after this frame's immediate work.
        device->BuildStatisticsText();
        device->BlitToBackBuffer();
    }
    PopTargets(popFlags);
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        for (uint32_t slot = 0; slot < kSamplerSlots; ++slot)
            SetShaderResourceView(stage, slot, nullptr);
    }
    m_lastDrawCalls = m_drawCalls;
    m_last2DBatches = m_2dBatches;
    m_lastDispatches = m_dispatches;
    m_drawCalls = m_2dBatches = m_dispatches = 0;
    if (m_immediate && device != nullptr && device == this) {
        device->ReadGpuTimings();
    } else if (!m_immediate) {
        // A command list does not keep the deferred context's state.
        InvalidateBindings();
        m_dirty |= kDirtyRasterizer | kDirtyBlend | kDirtyDepthStencil;
    }
    if (m_lock != nullptr)
        m_lock->Leave();
}

}  // namespace qmgl
