// System::ParticleRainRenderResource: a graphics resource without a file that
// the rain code queues for set-up; its parse step makes the particle rain
// context in the graphics arena, initialises it and publishes it as the
// renderer's rain renderer, which its destructor clears again.
//
// Thread rules: parse step and destructor on the render thread.
#pragma once
#include "system/resource/resource_bases.h"

namespace Game::Environment {
class ParticleRainContext;
}

namespace System {

class ParticleRainRenderResource final : public GraphicsResource {
public:
    ParticleRainRenderResource();
    ~ParticleRainRenderResource() override;

    void Parse(Graphics::Renderer* renderer) override;

    Game::Environment::ParticleRainContext* GetSimulation() const { return m_simulation; }

private:
    void DestroySimulation();

    Game::Environment::ParticleRainContext* m_simulation = nullptr;
    qmgl::IMemoryAllocator* m_simulationAllocator = nullptr;
    Graphics::Renderer* m_renderer = nullptr;
};

}  // namespace System
