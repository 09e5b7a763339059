#include "effect/control/fade_controller.h"

#include <algorithm>

#include "effect/effect_handle_ops.h"

namespace Effect {

void FadeController::Step(qmgl::CEffectHandle* handle, float newValue)
{
    if (handle == nullptr)
        return;
    if (delayFrames > 0) {
        --delayFrames;
        return;
    }
    value = std::clamp(newValue, 0.0f, 1.0f);
    SetEffectHandleFade(handle, std::max(threshold, value));
    SetEffectHandleShown(handle, value >= threshold && visible);
}

}  // namespace Effect
