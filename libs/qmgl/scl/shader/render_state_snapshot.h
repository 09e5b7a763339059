// The part of the device's render state that layout drawing changes and
// puts back: a snapshot taken before drawing and restored after it. Restoring
// records a state command only for each value that differs from what the
// display list has set, so an unchanged state costs nothing.
//
// The device is seen through IRenderStateRecorder, which reads the recorded
// values (the device's state cache) and records one state command while
// updating that cache.
//
// Thread rules: the recording thread of the device.
#pragma once
#include <cstdint>

namespace qmgl::scl {

struct S_LAYOUT_RENDER_STATE {
    uint8_t blendEnable = 0;    // blending of target 0 (command 11)
    uint8_t alphaTest = 0;      // state 23
    uint8_t stencilEnable = 0;  // state 25
    uint8_t depthTest = 0;      // state 21
    uint8_t depthWrite = 0;     // state 6
    // State 7, the colour write mask of target 0: the colour channels
    // (bits 0-2) and the alpha bits (bits 0-3).
    uint8_t colourChannels = 0;
    uint8_t alphaChannel = 0;
    uint32_t blendWord = 0;          // the blend function of all eight targets (command 10)
    uint32_t alphaFunction = 0;      // state 24: the comparison...
    uint32_t alphaReference = 0;     // ...and its reference value
    uint32_t cullMode = 0;           // state 29
    bool operator==(const S_LAYOUT_RENDER_STATE&) const = default;
};

class IRenderStateRecorder {
public:
    virtual ~IRenderStateRecorder() = default;
    // The values the display list has set so far.
    virtual void ReadRecordedState(S_LAYOUT_RENDER_STATE* out) const = 0;
    // Records one state command; its value becomes the recorded one.
    virtual void RecordState(const uint32_t* words, uint32_t count) = 0;
};

void CaptureRenderState(S_LAYOUT_RENDER_STATE* out, const IRenderStateRecorder* device);
void RestoreRenderState(IRenderStateRecorder* device, const S_LAYOUT_RENDER_STATE& state);

}  // namespace qmgl::scl
