// The few recorded operations of the overlay passes (the statistics text and
// the text console) that the general recorders do not offer: a line, and
// pixel slot 0 bound from a view or a texture list row.
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {

void CGraphicsDevice::RecordOverlayLine(float x0, float y0, float x1, float y1, uint32_t colour, float depth)
{
    const uint32_t line[7] = {DL_LINE,       FloatWord(x0), FloatWord(y0),   FloatWord(x1),
                              FloatWord(y1), colour,        FloatWord(depth)};
    RecordDrawCommand(line, 7);
}

void CGraphicsDevice::RecordOverlayPixelTexture(host::gpu::ShaderResourceView* view, uint64_t samplerKey,
                                                const host::gpu::Resource* resource)
{
    const StageBindings& pixel = m_stages[kStagePixel];
    if (view == pixel.views[0] && samplerKey == pixel.samplerKeys[0])
        return;
    RecordTexture(kStagePixel, 0, view, samplerKey, resource);
}

void CGraphicsDevice::RecordOverlayTextureFromList(CTextureSet* set, int32_t row)
{
    const S_TEXTURE* texture =
        set != nullptr && row >= 0 ? set->GetTexture(static_cast<uint32_t>(row)) : nullptr;
    SetPixelTexture(0, texture);
}

host::gpu::ShaderResourceView* CGraphicsDevice::GetRecordedPixelView0() const
{
    return m_stages[kStagePixel].views[0];
}

void CGraphicsDevice::ForgetRecordedOverlayTexture()
{
    m_stages[kStagePixel].views[0] = nullptr;
    m_stages[kStagePixel].samplerKeys[0] = kUnusedSamplerKey;
    m_recordedTextures[kStagePixel][0] = nullptr;
}

}  // namespace qmgl
