// System::ParticleRainRenderResource: a graphics resource without a file that
// the rain code queues for set-up; its parse step makes the particle-rain
// simulation (16,688 bytes in the graphics arena) and publishes it in the
// renderer's rain slot, which its destructor clears again.
//
// Thread rules: parse step and destructor on the render thread.
#pragma once
#include "system/resource/resource_bases.h"

namespace Graphics {
class ParticleRainSimulation;
}

namespace System {

class ParticleRainRenderResource final : public GraphicsResource {
public:
    ParticleRainRenderResource();
    ~ParticleRainRenderResource() override;

    void Parse(Graphics::Renderer* renderer) override;

    Graphics::ParticleRainSimulation* GetSimulation() const { return m_simulation; }

private:
    void DestroySimulation();

    Graphics::ParticleRainSimulation* m_simulation = nullptr;
    qmgl::IMemoryAllocator* m_simulationAllocator = nullptr;
    Graphics::Renderer* m_renderer = nullptr;
};

}  // namespace System
