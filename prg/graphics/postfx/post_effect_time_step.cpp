#include "graphics/postfx/post_effect_manager.h"

namespace Graphics::PostEffect {
namespace {

// Update thread only.
float g_postEffectTimeStep = 0.0f;

}  // namespace

void SetTimeStep(float dt)
{
    g_postEffectTimeStep = dt;
}

float GetTimeStep()
{
    return g_postEffectTimeStep;
}

}  // namespace Graphics::PostEffect
