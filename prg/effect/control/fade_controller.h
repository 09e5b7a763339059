// Effect::FadeController: fades an effect handle in and out with a value
// that the owning effect sets from its target each frame. The first steps
// after creation only count down, so that a new effect does not flash at
// its target's first, unsettled value.
#pragma once
#include <cstdint>

namespace qmgl {
class CEffectHandle;
}

namespace Effect {

struct FadeController {
    float value = 1.0f;
    bool visible = true;
    float threshold = 0.01f;
    int32_t delayFrames = 2;

    // Nothing for a null handle; counts the delay down first; else stores
    // the clamped value, fades every emitter by max(threshold, value) and
    // shows the instances while value >= threshold and visible.
    void Step(qmgl::CEffectHandle* handle, float newValue);
};

}  // namespace Effect
