// Graphics::ParticleRainSimulation: the particle-rain simulation the rain
// resource publishes to the renderer. This build holds its shape (16,688
// bytes, made in place and destroyed without a free) and records the
// Initialize that prepares it for a renderer; the simulation itself comes
// with the environment areas.
//
// Thread rules: made and initialised on the render thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CEngineContext;
}

namespace Graphics {

class Renderer;

constexpr uint64_t kParticleRainSimulationSize = 16688;

class ParticleRainSimulation {
public:
    ParticleRainSimulation();
    ~ParticleRainSimulation();
    ParticleRainSimulation(const ParticleRainSimulation&) = delete;
    ParticleRainSimulation& operator=(const ParticleRainSimulation&) = delete;

    void Initialize(Renderer* renderer, qmgl::CEngineContext* context);

    Renderer* GetRenderer() const { return m_renderer; }
    bool IsInitialized() const { return m_initialized; }
    // Simulations alive in the process.
    static int32_t GetLiveCount();

private:
    Renderer* m_renderer = nullptr;
    qmgl::CEngineContext* m_context = nullptr;
    bool m_initialized = false;
    uint8_t m_state[kParticleRainSimulationSize - 2 * sizeof(void*) - 8];
};
static_assert(sizeof(ParticleRainSimulation) == kParticleRainSimulationSize, "the simulation is 16,688 bytes");

}  // namespace Graphics
