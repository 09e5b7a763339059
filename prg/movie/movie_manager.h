// MovieManager: the game's one owner of movie playback. Game code posts
// requests on the update thread and polls the state; the render thread runs
// the playback. What exists so far is its creation and release, the stop
// request, the idle query and the per-frame calls of the application, with
// no player behind them: the manager is idle unless it was told to hold a
// movie (HoldActiveFor), which it then plays for that many render steps,
// whatever stop is requested meanwhile.
//
// Thread rules: created and released on the render thread while the
// application is built and torn down; requests and IsIdle on the update
// thread; MovieRenderStep, DrawMovie3D and DrawMovie2D on the render thread.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {
class CEngineContext;
}

namespace Graphics {
class Renderer;
class RenderFrame;
}  // namespace Graphics

class MovieManager {
public:
    // The live manager, or null.
    static MovieManager* GetInstance();

    // Posts a stop request; returns its serial.
    uint32_t RequestStop();
    // True when no movie is active.
    bool IsIdle() const { return m_activeSteps.load(std::memory_order_acquire) == 0; }
    // A movie that stays active for `renderSteps` render steps.
    void HoldActiveFor(uint32_t renderSteps);
    uint32_t GetStopRequestCount() const { return m_stops.load(std::memory_order_relaxed); }

private:
    friend void MovieRenderStep(Graphics::Renderer* renderer);
    std::atomic<uint32_t> m_activeSteps{0};
    std::atomic<uint32_t> m_stops{0};
};

void CreateMovieManager(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                        void* audioEngine);
void ReleaseMovieManager();

// Render thread, once per drawn frame before the clear.
void MovieRenderStep(Graphics::Renderer* renderer);
// Render thread: the movie layers under the 3D pass and under the 2D pass.
void DrawMovie3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);
void DrawMovie2D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);
// Update thread: the frame's movie requests into the record.
void QueueMovieRequests(Graphics::RenderFrame* frame);
