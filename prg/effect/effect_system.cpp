#include "effect/effect_system.h"

#include <atomic>

namespace Effect {
namespace {

std::atomic<Graphics::Renderer*> g_renderer{nullptr};

}  // namespace

void CreateEffectSystem(Graphics::Renderer* renderer)
{
    g_renderer.store(renderer, std::memory_order_release);
}

void DestroyEffectSystem()
{
    g_renderer.store(nullptr, std::memory_order_release);
}

Graphics::Renderer* GetEffectSystemRenderer()
{
    return g_renderer.load(std::memory_order_acquire);
}

}  // namespace Effect
