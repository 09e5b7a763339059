// The text console's drawing through the graphics device: every cell is a
// recorded 2D quad, the font binding a recorded pixel-slot-0 texture (both
// only between the device's 2D begin and end, as the statistics text and
// the HUD line run). Used on the thread that records the display list.
#pragma once
#include <cstdint>

#include "qmgl/device/console/text_console.h"

namespace qmgl {

class CGraphicsDevice;

class CConsole2DTarget final : public ITextConsoleTarget {
public:
    explicit CConsole2DTarget(CGraphicsDevice& device) : m_device(device) {}

    void BindFontTexture(CTextureSet* set, int32_t row) override;
    void DrawQuad(const S_TEXT_QUAD& quad) override;
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) override;
    uint32_t Select2DPixelShader(uint32_t index) override;
    uint32_t GetRefreshRate() const override;

private:
    CGraphicsDevice& m_device;
};

}  // namespace qmgl
