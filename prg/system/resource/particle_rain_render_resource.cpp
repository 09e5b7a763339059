#include "system/resource/particle_rain_render_resource.h"

#include "system/resource/package_image.h"

namespace System {
namespace {

// Installed once at start-up, before the render thread sets up resources.
ParticleRainHooks g_rainHooks;

}  // namespace

void SetParticleRainHooks(const ParticleRainHooks& hooks)
{
    g_rainHooks = hooks;
}

ParticleRainRenderResource::ParticleRainRenderResource() : GraphicsResource(nullptr) {}

ParticleRainRenderResource::~ParticleRainRenderResource()
{
    if (m_renderer != nullptr && m_simulation != nullptr && g_rainHooks.withdraw != nullptr)
        g_rainHooks.withdraw(m_renderer, m_simulation);
    DestroySimulation();
}

void ParticleRainRenderResource::DestroySimulation()
{
    if (m_simulation == nullptr)
        return;
    m_simulation->~ParticleRainSimulationBase();
    m_simulationAllocator->Free(m_simulationMemory);
    m_simulation = nullptr;
    m_simulationMemory = nullptr;
}

void ParticleRainRenderResource::Parse(GraphicsSetupContext* renderer)
{
    DestroySimulation();
    if (g_rainHooks.size == 0 || g_rainHooks.create == nullptr)
        return;
    static constexpr qmgl::S_ALLOCATION_TAG kTag{kPackageTagCategory, 0};
    qmgl::IMemoryAllocator* arena = get_graphics_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(g_rainHooks.size, g_rainHooks.alignment, &kTag) : nullptr;
    if (memory != nullptr) {
        m_simulation = g_rainHooks.create(memory, renderer);
        if (m_simulation == nullptr) {
            arena->Free(memory);
        } else {
            m_simulationMemory = memory;
            m_simulationAllocator = arena;
        }
    }
    // A failed allocation leaves the slot as it was.
    if (renderer != nullptr && m_simulation != nullptr && g_rainHooks.publish != nullptr) {
        g_rainHooks.publish(renderer, m_simulation);
        m_renderer = renderer;
    }
}

}  // namespace System
