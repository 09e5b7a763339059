// The graphics device seen as an IRenderStateRecorder: the snapshot reads
// the device's recorded state (its shadow of what the display list has set)
// and restores through the device's state recording, which writes a command
// only when it changes that state.
//
// Thread rules: the recording thread of the device.
#pragma once
#include <cstdint>

#include "qmgl/scl/shader/render_state_snapshot.h"

namespace qmgl {
class CGraphicsDevice;
}

namespace qmgl::scl {

class CDeviceRenderStateRecorder final : public IRenderStateRecorder {
public:
    explicit CDeviceRenderStateRecorder(CGraphicsDevice* device) : m_device(device) {}

    void ReadRecordedState(S_LAYOUT_RENDER_STATE* out) const override;
    void RecordState(const uint32_t* words, uint32_t count) override;

private:
    CGraphicsDevice* m_device;
};

// Records a clear of the device's top target set (flags: bits 0-3 colour
// targets, bit 4 depth, bit 5 stencil) with the colour and depth, and lets
// the device forget the shaders a partial clear replaces.
void RecordTargetClear(CGraphicsDevice* device, uint32_t flags, uint32_t colour, float depth);

}  // namespace qmgl::scl
