// The application object the program runs until the graphics device and the
// game's subsystems exist: it builds the achievement table, runs an
// "UpdateThread" that paces itself at one pass per 1/60 s, runs the platform
// callbacks each pass and ends the game when the stop event or the quit flag
// is seen, and hands each pass to the render thread through the
// frame-produced and frame-done events. Nothing is drawn. Its destruction
// runs the parts of the shutdown order that exist (singletons, platform,
// single-instance lock) and sets app-done last.
//
// Thread rules: those of IApplicationShell.
#pragma once
#include <atomic>
#include <cstdint>

#include "app/application_shell.h"

namespace qmgl {
class CEngineContext;
class CThreadObject;
}  // namespace qmgl

namespace qmx::system {
class CEvent;
}

namespace Game {

// One update pass: the update rate's period, in whole milliseconds.
constexpr uint32_t kIdleFrameMilliseconds = 16;

class IdleApplication final : public IApplicationShell {
public:
    void Construct(LaunchState& launch) override;
    void StartUpdateThread() override;
    bool IsRunning() const override { return m_running.load(std::memory_order_acquire); }
    void RenderLoopPass() override;
    void JoinUpdateThread() override;
    void Destroy() override;

    // Update passes run so far (any thread).
    uint64_t GetUpdatePasses() const { return m_passes.load(std::memory_order_relaxed); }

private:
    static uint32_t UpdateThreadEntry(qmgl::CThreadObject* thread, void* application);
    void UpdateThreadMain();

    qmx::system::CEvent* m_appDone = nullptr;
    qmx::system::CEvent* m_stop = nullptr;
    qmgl::CEngineContext* m_context = nullptr;
    qmx::system::CEvent* m_frameProduced = nullptr;  // update -> render, one per pass
    qmx::system::CEvent* m_frameDone = nullptr;      // render -> update, starts signalled
    qmgl::CThreadObject* m_updateThread = nullptr;
    // Set by the render thread before the update thread starts, cleared by
    // the update thread when its loop ends; release/acquire so that the
    // render thread sees everything the update thread did before.
    std::atomic<bool> m_running{false};
    std::atomic<uint64_t> m_passes{0};
};

}  // namespace Game
