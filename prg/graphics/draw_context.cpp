#include "graphics/draw_context.h"

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {

void DrawContext::BindTexture(qmgl::CGraphicsDevice* device, uint32_t slot, qmgl::CTexture* texture)
{
    if (device != nullptr)
        device->SetPixelTexture(slot, texture != nullptr ? &texture->Record() : nullptr);
}

}  // namespace Graphics
