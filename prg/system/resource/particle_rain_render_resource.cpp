#include "system/resource/particle_rain_render_resource.h"

#include <new>

#include "game/environment/particle_rain_context.h"
#include "graphics/renderer.h"
#include "system/resource/package_image.h"

namespace System {

ParticleRainRenderResource::ParticleRainRenderResource() : GraphicsResource(nullptr) {}

ParticleRainRenderResource::~ParticleRainRenderResource()
{
    if (m_renderer != nullptr && m_simulation != nullptr && m_renderer->GetRainRenderer() == m_simulation)
        m_renderer->SetRainRenderer(nullptr);
    DestroySimulation();
}

void ParticleRainRenderResource::DestroySimulation()
{
    if (m_simulation == nullptr)
        return;
    m_simulation->~ParticleRainContext();
    m_simulationAllocator->Free(m_simulation);
    m_simulation = nullptr;
}

void ParticleRainRenderResource::Parse(Graphics::Renderer* renderer)
{
    DestroySimulation();
    static constexpr qmgl::S_ALLOCATION_TAG kTag{kPackageTagCategory, 0};
    qmgl::IMemoryAllocator* arena = get_graphics_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Game::Environment::ParticleRainContext),
                                                             alignof(Game::Environment::ParticleRainContext), &kTag)
                                    : nullptr;
    if (memory != nullptr) {
        m_simulation = ::new (memory) Game::Environment::ParticleRainContext();
        m_simulationAllocator = arena;
        m_simulation->Initialize(renderer, renderer != nullptr ? renderer->GetEngineContext() : nullptr);
    }
    // A failed allocation leaves the slot as it was.
    if (renderer != nullptr && m_simulation != nullptr) {
        renderer->SetRainRenderer(m_simulation);
        m_renderer = renderer;
    }
}

}  // namespace System
