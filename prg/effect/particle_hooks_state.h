// What the particle hooks of the tool kinds read: the user data that the
// control objects install with ToolColourHook and GhostMaskHook
// (particle_hooks.h) and keep up to date in their updates.
#pragma once
#include <cstdint>

namespace Effect {

struct ToolColourState {
    int32_t colour[4] = {-1, -1, -1, -1};  // red, green, blue, alpha; -1 keeps
    bool fading = false;
    float ratio = 1.0f;
};

struct GhostMaskState {
    uint8_t maskId = 0;
    float opacity = 1.0f;
};

}  // namespace Effect
