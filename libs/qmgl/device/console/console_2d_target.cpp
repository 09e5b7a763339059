#include "qmgl/device/console/console_2d_target.h"

#include "qmgl/device/graphics_device.h"

namespace qmgl {

void CConsole2DTarget::BindFontTexture(CTextureSet* set, int32_t row)
{
    m_device.RecordOverlayTextureFromList(set, row);
}

void CConsole2DTarget::DrawQuad(const S_TEXT_QUAD& quad)
{
    const float position[4] = {static_cast<float>(quad.x0), static_cast<float>(quad.y0), static_cast<float>(quad.x1),
                               static_cast<float>(quad.y1)};
    const float texture[4] = {quad.u0, quad.v0, quad.u1, quad.v1};
    m_device.DrawQuad(position, texture, quad.colour, m_device.GetRecorded2DDepth());
}

void CConsole2DTarget::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    m_device.RecordOverlayLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                               static_cast<float>(y1), colour, m_device.GetRecorded2DDepth());
}

uint32_t CConsole2DTarget::Select2DPixelShader(uint32_t index)
{
    const uint32_t previous = m_device.GetRecorded2DPixelShaderIndex();
    m_device.Set2DPixelShader(index, nullptr);
    return previous;
}

uint32_t CConsole2DTarget::GetRefreshRate() const
{
    const float rate = m_device.GetRefreshRate();
    return rate > 0.0f ? static_cast<uint32_t>(rate) : 0u;
}

}  // namespace qmgl
