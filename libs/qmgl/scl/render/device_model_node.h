// The graphics device seen as an IModelNodeDevice. The backdrop blit is the
// device's blit from colour target 0 of the recorded target set, over the
// node's rectangle, with the node's texture as the render target it lands in;
// draws go through the device's draw recording, which counts them toward its
// batch limit.
//
// Thread rules: the recording thread of the device.
#pragma once
#include <cstdint>

#include "qmgl/scl/render/model_node_draw.h"

namespace qmgl {
class CGraphicsDevice;
}

namespace qmgl::scl {

class CDeviceModelNodeDevice final : public IModelNodeDevice {
public:
    explicit CDeviceModelNodeDevice(CGraphicsDevice* device) : m_device(device) {}

    // `texture` is a CRenderTarget; null records nothing.
    void BlitToTarget0(void* texture, const int32_t sourceRect[4]) override;
    void RecordDrawCommand(const uint32_t* words, uint32_t count) override;

private:
    CGraphicsDevice* m_device;
};

}  // namespace qmgl::scl
