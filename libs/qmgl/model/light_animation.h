// The track evaluators of a light animation (direction, matrix and spot
// light tracks) as the light helpers reach them. The animation itself comes
// with the light code; this is the part of it the helpers call.
#pragma once
#include <cstdint>

namespace qmgl {

class CLightAnimation {
public:
    virtual ~CLightAnimation() = default;

    // The animation's length in seconds.
    virtual float GetLength() const = 0;
    // Each writes the track's value at time t for one object of the animation.
    virtual void EvaluateDirectionTrack(int32_t objectIndex, float* out, int32_t trackIndex, float t) = 0;
    virtual void EvaluateMatrixTrack(int32_t objectIndex, float* out, int32_t trackIndex, float t) = 0;
    virtual void EvaluateSpotTrack(int32_t objectIndex, float* out, int32_t trackIndex, float t) = 0;
};

}  // namespace qmgl
