// System::ParticleRainRenderResource: a graphics resource without a file that
// the rain code queues for set-up; its parse step makes the particle-rain
// simulation in the graphics arena, initialises it and publishes it as the
// renderer's rain renderer, which its destructor clears again.
//
// The simulation and the renderer's rain slot are the floors above: the
// rain code installs the hooks that build, publish and withdraw the
// simulation at start-up (SetParticleRainHooks). Without them the parse
// step makes nothing.
//
// Thread rules: parse step and destructor on the render thread; the hooks
// are installed before the render thread sets up resources.
#pragma once
#include <cstdint>

#include "system/resource/particle_rain_simulation_base.h"
#include "system/resource/resource_bases.h"

namespace System {

struct ParticleRainHooks {
    // The simulation's size and alignment in the graphics arena (0: none).
    uint64_t size = 0;
    uint64_t alignment = 0;
    // Builds the simulation in `memory` and initialises it with the renderer
    // (null: none) and the renderer's engine context.
    ParticleRainSimulationBase* (*create)(void* memory, GraphicsSetupContext* renderer) = nullptr;
    // Stores the simulation in the renderer's rain slot; clears the slot
    // when it still holds that simulation.
    void (*publish)(GraphicsSetupContext* renderer, ParticleRainSimulationBase* simulation) = nullptr;
    void (*withdraw)(GraphicsSetupContext* renderer, ParticleRainSimulationBase* simulation) = nullptr;
};

void SetParticleRainHooks(const ParticleRainHooks& hooks);

class ParticleRainRenderResource final : public GraphicsResource {
public:
    ParticleRainRenderResource();
    ~ParticleRainRenderResource() override;

    void Parse(GraphicsSetupContext* renderer) override;

    ParticleRainSimulationBase* GetSimulation() const { return m_simulation; }

private:
    void DestroySimulation();

    ParticleRainSimulationBase* m_simulation = nullptr;
    void* m_simulationMemory = nullptr;
    qmgl::IMemoryAllocator* m_simulationAllocator = nullptr;
    GraphicsSetupContext* m_renderer = nullptr;
};

}  // namespace System
