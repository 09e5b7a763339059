#include "qmgl/scl/render/device_model_node.h"

#include "qmgl/device/graphics_device.h"

namespace qmgl::scl {

void CDeviceModelNodeDevice::BlitToTarget0(void* texture, const int32_t sourceRect[4])
{
    m_device->BlitToRenderTarget(0, sourceRect, static_cast<CRenderTarget*>(texture), nullptr);
}

void CDeviceModelNodeDevice::RecordDrawCommand(const uint32_t* words, uint32_t count)
{
    m_device->RecordDrawCommand(words, count);
}

}  // namespace qmgl::scl
