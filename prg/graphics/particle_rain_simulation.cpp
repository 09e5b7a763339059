#include "graphics/particle_rain_simulation.h"

#include <atomic>

namespace Graphics {

namespace {

std::atomic<int32_t> g_liveSimulations{0};

}  // namespace

ParticleRainSimulation::ParticleRainSimulation() : m_state{}
{
    g_liveSimulations.fetch_add(1, std::memory_order_relaxed);
}

ParticleRainSimulation::~ParticleRainSimulation()
{
    g_liveSimulations.fetch_sub(1, std::memory_order_relaxed);
}

void ParticleRainSimulation::Initialize(Renderer* renderer, qmgl::CEngineContext* context)
{
    m_renderer = renderer;
    m_context = context;
    m_initialized = true;
}

int32_t ParticleRainSimulation::GetLiveCount()
{
    return g_liveSimulations.load(std::memory_order_relaxed);
}

}  // namespace Graphics
