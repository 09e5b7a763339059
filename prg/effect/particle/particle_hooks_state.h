// What the particle hooks of the tool kinds read: the user data that the
// control objects install with ToolColourHook and GhostMaskHook
// (particle_hooks.h) and keep up to date in their updates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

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

// What the particle fog's distance fade reads: the view-projection and the
// camera position of the fog's last update. Before any view the matrix
// puts every particle on the near side of the far plane.
struct DistanceFadeState {
    Math::Matrix44 viewProjection{{{1.0f, 0.0f, 0.0f, 0.0f},
                                   {0.0f, 1.0f, 0.0f, 0.0f},
                                   {0.0f, 0.0f, 0.0f, 0.0f},
                                   {0.0f, 0.0f, 0.0f, 1.0f}}};
    float cameraPosition[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace Effect
