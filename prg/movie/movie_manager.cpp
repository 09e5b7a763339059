#include "movie/movie_manager.h"

namespace {

MovieManager g_movieManager;
std::atomic<MovieManager*> g_instance{nullptr};

}  // namespace

MovieManager* MovieManager::GetInstance()
{
    return g_instance.load(std::memory_order_acquire);
}

uint32_t MovieManager::RequestStop()
{
    return m_stops.fetch_add(1, std::memory_order_relaxed) + 1;
}

void MovieManager::HoldActiveFor(uint32_t renderSteps)
{
    m_activeSteps.store(renderSteps, std::memory_order_release);
}

void CreateMovieManager(qmgl::CEngineContext* /*context*/, Graphics::Renderer* /*renderer*/,
                        void* /*audioEngine*/)
{
    g_movieManager.HoldActiveFor(0);
    g_instance.store(&g_movieManager, std::memory_order_release);
}

void ReleaseMovieManager()
{
    g_instance.store(nullptr, std::memory_order_release);
}

void MovieRenderStep(Graphics::Renderer* /*renderer*/)
{
    MovieManager* manager = MovieManager::GetInstance();
    if (manager == nullptr)
        return;
    uint32_t steps = manager->m_activeSteps.load(std::memory_order_acquire);
    while (steps > 0 && !manager->m_activeSteps.compare_exchange_weak(
                            steps, steps - 1, std::memory_order_acq_rel)) {
    }
}

void DrawMovie3D(Graphics::Renderer* /*renderer*/, Graphics::RenderFrame* /*frame*/)
{
}

void DrawMovie2D(Graphics::Renderer* /*renderer*/, Graphics::RenderFrame* /*frame*/)
{
}

void QueueMovieRequests(Graphics::RenderFrame* /*frame*/)
{
}
