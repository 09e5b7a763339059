#include "qmgl/scl/shader/device_render_state.h"

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/context/state_keys.h"

namespace qmgl::scl {

void CDeviceRenderStateRecorder::ReadRecordedState(S_LAYOUT_RENDER_STATE* out) const
{
    const uint64_t blend = m_device->GetBlendKey();
    const uint64_t depthStencil = m_device->GetDepthStencilKey();
    // Render target 0's switches: the blend enable bit and the low nibble
    // of the write masks (red, green, blue, then alpha).
    out->blendEnable = (blend >> blend_key::kEnable & 1) != 0 ? 1 : 0;
    out->colourChannels = static_cast<uint8_t>(blend & 7);
    out->alphaChannel = (blend & 8) != 0 ? 1 : 0;
    out->alphaTest = m_device->IsAlphaTestEnabled() ? 1 : 0;
    out->stencilEnable = (depthStencil & depth_stencil_key::kStencilTest) != 0 ? 1 : 0;
    out->depthTest = (depthStencil & depth_stencil_key::kDepthTest) != 0 ? 1 : 0;
    out->depthWrite = (depthStencil & depth_stencil_key::kDepthWrite) != 0 ? 1 : 0;
    out->blendWord = m_device->GetBlendFunction(0);
    out->alphaFunction = m_device->GetAlphaFunction();
    out->alphaReference = m_device->GetAlphaReference();
    out->cullMode = m_device->GetCullMode();
}

void CDeviceRenderStateRecorder::RecordState(const uint32_t* words, uint32_t count)
{
    m_device->RecordStateCommand(words, count);
}

void RecordTargetClear(CGraphicsDevice* device, uint32_t flags, uint32_t colour, float depth)
{
    if (device == nullptr || (flags & 0x3F) == 0)
        return;
    // Command 4: the flags in the low argument byte, the stencil value (0)
    // in the high one; colour and depth behind.
    const uint32_t words[3] = {MakeCommand(DL_CLEAR, flags & 0x3F), colour, FloatWord(depth)};
    device->RecordDrawCommand(words, 3);
    device->InvalidateShadersAfterClear(flags);
}

}  // namespace qmgl::scl
