// The frame-based animation format as the camera reads it: a frame rate, a
// frame count and camera channels evaluated at a 16.16 fixed-point frame
// position. Its reader and track decoding come with the animation formats;
// the camera needs only this face of it.
#pragma once
#include <cstdint>

namespace qmgl {

class CFrameAnimation {
public:
    virtual ~CFrameAnimation() = default;
    // Channels of kind 0 write the eye, kind 1 the target, kind 2 roll,
    // field of view and the additional value; answers the channels written.
    virtual int32_t EvaluateCamera(uint32_t entry, float* eye3, float* target3, float* roll, float* fieldOfView,
                                   float* additional, uint32_t index, uint32_t framePosition) const = 0;
    float GetFrameRate() const { return m_frameRate; }
    uint16_t GetFrameCount() const { return m_frameCount; }

protected:
    float m_frameRate = 0.0f;
    uint16_t m_frameCount = 0;
};

}  // namespace qmgl
