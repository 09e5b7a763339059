#include "system/resource/particle_rain_render_resource.h"

#include <new>

#include "graphics/particle_rain_simulation.h"
#include "graphics/renderer.h"
#include "system/resource/package_image.h"

namespace System {

ParticleRainRenderResource::ParticleRainRenderResource() : GraphicsResource(nullptr) {}

ParticleRainRenderResource::~ParticleRainRenderResource()
{
    if (m_renderer != nullptr && m_renderer->GetParticleRain() == m_simulation)
        m_renderer->SetParticleRain(nullptr);
    DestroySimulation();
}

void ParticleRainRenderResource::DestroySimulation()
{
    if (m_simulation == nullptr)
        return;
    m_simulation->~ParticleRainSimulation();
    m_simulationAllocator->Free(m_simulation);
    m_simulation = nullptr;
}

void ParticleRainRenderResource::Parse(Graphics::Renderer* renderer)
{
    DestroySimulation();
    static constexpr qmgl::S_ALLOCATION_TAG kTag{kPackageTagCategory, 0};
    qmgl::IMemoryAllocator* arena = get_graphics_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Graphics::ParticleRainSimulation),
                                                             alignof(Graphics::ParticleRainSimulation), &kTag)
                                    : nullptr;
    if (memory != nullptr) {
        m_simulation = ::new (memory) Graphics::ParticleRainSimulation();
        m_simulationAllocator = arena;
        m_simulation->Initialize(renderer, renderer != nullptr ? renderer->GetEngineContext() : nullptr);
    }
    // A failed allocation leaves the slot null.
    if (renderer != nullptr) {
        renderer->SetParticleRain(m_simulation);
        m_renderer = renderer;
    }
}

}  // namespace System
