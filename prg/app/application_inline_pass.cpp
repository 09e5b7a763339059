// One update pass and its draw on a single thread, for tests that walk the
// scene flow deterministically: the same update, hand-off and draw as the
// two threads run, in the order they take in lock step (or with the render
// side's choice to draw made before the update pass, as when the render
// thread comes round first).
#include "app/application.h"

#include "graphics/frame/render_frame.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmx/system/event.h"

namespace Game {

bool Application::RunInlinePass(bool renderFirst)
{
    if (m_scene.scene == nullptr || m_stop == nullptr || m_updateLock == nullptr || m_frameLock == nullptr ||
        m_frameProduced == nullptr || m_frameDone == nullptr || m_updateFrame == nullptr ||
        m_sharedFrame == nullptr || m_renderFrame == nullptr)
        return false;
    // The draw takes the record only while the update side counts as running.
    m_running.store(true, std::memory_order_release);
    // The render pass that comes round first decides whether to draw before
    // the update pass runs, and then waits for the record that pass hands
    // over.
    bool sceneTornDown = renderFirst && BeginRenderLoopPass();
    m_updateLock->Enter();
    m_updateStart = qmgl::GetTimerTicks();
    // A stop (the window's close) is taken as the update thread takes it.
    RunUpdateSide(TakeStopSignal());
    m_passes.fetch_add(1, std::memory_order_relaxed);
    m_updateLock->Leave();

    // Frame-done is set at the start and by every render pass, and the record
    // handed back was marked ready by the last draw: the exchange never waits.
    ExchangeUpdateFrame();
    m_frameProduced->Set();
    if (!renderFirst)
        sceneTornDown = BeginRenderLoopPass();
    EndRenderLoopPass(sceneTornDown);
    {
        std::lock_guard<std::mutex> lock(m_drawnMutex);
        m_frameDrawn = false;
    }
    m_running.store(false, std::memory_order_release);
    return m_scene.scene != nullptr;
}

}  // namespace Game
