// Game::Application: the application object of the render thread. It holds
// the current scene, the renderer, the three frame records of the
// update-to-render hand-off and the locks and events that keep the render
// and update threads in lock step. Construct builds every global subsystem
// in a fixed order, StartUpdateThread starts "UpdateThread", each render
// loop pass draws one frame record, and Destroy tears everything down in a
// fixed order and sets app-done last.
//
// Lock step: the update thread fills the update-side record, swaps it with
// the shared record under the frame lock (only when the shared record is
// ready), signals frame-produced and waits for the frame-drawn flag; the
// render thread waits for frame-produced, swaps the shared record with its
// own under the frame lock, draws it, presents, sets the frame-drawn flag
// and, at the end of the pass, frame-done. So the update side is never more
// than one record ahead of the render side.
//
// Quitting takes two passes: the first pass that sees the quit flag asks
// the movie manager to stop; the scene is torn down on the first later pass
// on which no movie is active, and the update thread then leaves its loop.
//
// Thread rules: those of IApplicationShell; the update thread runs
// UpdateThreadMain. The window-change interface is used by the render
// thread's window-change step.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "app/application_shell.h"
#include "app/scene/scene_state.h"
#include "app/platform/window_changes.h"

namespace qmgl {
class CCollisionSystem;
class CCriticalSectionObject;
class CEngineContext;
class CThreadObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmx::system {
class CEvent;
}

namespace Graphics {
class Renderer;
class RenderFrame;
}  // namespace Graphics

namespace Game {

class FrameStats;
class RoomDrawRecord;
class PadScriptPlayer;

// Updates a second and fixed steps per update pass.
constexpr uint32_t kUpdateRate = 60;
constexpr uint32_t kUpdateStepsPerFrame = 1;

// Quit states of the two-pass quit.
enum QuitState : int32_t {
    kQuitRunning = 0,
    kQuitStopRequested = 1,  // the movie stop was requested; updating goes on
    kQuitSceneTornDown = 2,
};

struct ApplicationOptions {
    // Builds the first scene from the game arena; null: the boot scene. A
    // null result stands for a failed allocation.
    SceneState* (*firstScene)(qmgl::IMemoryAllocator* arena) = nullptr;
    // Told the name of every start-up and shutdown step as it begins. A
    // false answer to a start-up step fails that step without running it
    // (tests of an abandoned start-up); answers to shutdown steps are ignored.
    bool (*stepObserver)(void* context, const char* step) = nullptr;
    void* stepObserverContext = nullptr;
    // Told every scene the application builds (the first one on the
    // render thread, each one a transition builds on the update thread),
    // right after it is constructed; not told of a scene whose allocation
    // failed.
    void (*sceneObserver)(void* context, const SceneState& scene) = nullptr;
    void* sceneObserverContext = nullptr;
    // Without a graphics device, whether the present holds the loop to 60
    // frames a second (tests run unpaced).
    bool pacePresent = true;
    // Played at the start of every update pass (pass 0 first); its close
    // steps close the main window. Null: no script.
    PadScriptPlayer* padScript = nullptr;
    // Given the processor time of every update pass and render submission,
    // and the arenas' peaks at shutdown. Null: no figures.
    FrameStats* frameStats = nullptr;
    // Every this many update passes the player's position is logged; 0:
    // never.
    int32_t positionPasses = 0;
    // Given the models every drawn frame drew, under the room the player
    // stood in at its update. Null: no figures.
    RoomDrawRecord* roomDraws = nullptr;
};

class Application final : public IApplicationShell, private IWindowChangeTarget {
public:
    Application();
    explicit Application(const ApplicationOptions& options);
    ~Application() override;

    bool Construct(LaunchState& launch) override;
    void StartUpdateThread() override;
    bool IsRunning() const override { return m_running.load(std::memory_order_acquire); }
    void RenderLoopPass() override;
    void JoinUpdateThread() override;
    void Destroy() override;

    // The quit state (any thread).
    int32_t GetQuitState() const { return m_quitState.load(std::memory_order_acquire); }
    // Loads of the last draw and update pass, in update periods.
    float GetRenderLoad() const { return m_renderLoad.load(std::memory_order_relaxed); }
    float GetUpdateLoad() const { return m_updateLoad.load(std::memory_order_relaxed); }
    // Frames drawn and update passes run (any thread).
    uint64_t GetDrawCount() const { return m_draws.load(std::memory_order_relaxed); }
    uint64_t GetUpdatePassCount() const { return m_passes.load(std::memory_order_relaxed); }
    // Update thread (tests): the update steps of each later frame (at least 1).
    void SetStepsPerFrame(uint32_t steps) { m_stepsPerFrame = steps > 0 ? steps : 1; }
    // Tests, in place of StartUpdateThread and the render loop: one update
    // pass and the draw of the record it filled, both on the calling thread
    // (the update thread is never started). A quit flag raised by the flow
    // (a menu's quit) runs the quit's passes as the update thread does.
    // False once the scene is gone.
    // With `renderFirst` the pass takes the order the two threads take when
    // the render thread comes round first: its pass decides whether to draw
    // before the update pass runs, then takes the record that pass hands
    // over.
    bool RunInlinePass(bool renderFirst = false);
    // Tests, between inline passes: the current scene (null once the flow
    // has ended).
    const SceneState* GetScene() const { return m_scene.scene; }
    // Tests, after the last inline pass: tears the scene down as the update
    // thread does when it ends, before Destroy releases the managers that
    // the scene's teardown still uses.
    void EndInlinePasses() { ShutdownScene(); }

private:
    // A start-up step answers false when what it builds could not be had.
    struct Step {
        const char* name;
        bool (*run)(Application& application);
    };
    struct TeardownStep {
        const char* name;
        void (*run)(Application& application);
        const char* undoes = nullptr;  // the start-up step it undoes, when not its namesake
    };
    static const Step kConstructionSteps[];
    static const TeardownStep kDestructionSteps[];
    bool Observe(const char* step);
    // The step that failed, or null when every step succeeded.
    const Step* RunConstructionSteps();
    // Every shutdown step; after a failed start-up (`failed` not null) only
    // those that undo a step done before it or that undo none.
    void RunDestructionSteps(const Step* failed);
    static bool UndoesDoneStep(const TeardownStep& step, const Step* failed);

    void BuildScene();
    // The scene log's line ("scene: title menu") and the scene observer.
    void ReportSceneBuilt();
    void CreateCollision();
    void CreateRenderer();
    void FindDisplayOutput();
    void CreateInput();
    void CreateResourceLoaders();
    bool CreateXmlMemory();
    bool CreateFrameLocks();
    bool CreateFrameEvents();
    bool CreateFrameRecords();
    void DestroyFrameRecords();
    // Gives the records' queued callbacks their discard while the banks and
    // managers that own what the callbacks keep still exist.
    void DiscardFrameCallbacks();
    void ReleaseEventsAndLocks();
    void DestroyRenderer();
    void SignalDone();

    // The render thread's side. A loop pass: window changes and the choice
    // between drawing and draining (true: the scene is torn down), then
    // that choice's work and the frame-done hand-over.
    bool BeginRenderLoopPass();
    void EndRenderLoopPass(bool sceneTornDown);
    bool IsSceneTornDown() const;
    void Draw();
    // A pass without a draw: releases the update thread's wait and runs the
    // render side of the setup queue.
    void DrainPass();
    void SignalFrameDrawn();
    // The update thread's side.
    static uint32_t UpdateThreadEntry(qmgl::CThreadObject* thread, void* application);
    void UpdateThreadMain();
    // One pass of the update side: an update, or a pass of the two-pass
    // quit once the quit flag is up (the first stops the movie and updates
    // nothing; updating goes on until the movie is idle, and the pass that
    // finds it so tears the scene down). A stop signalled again while the
    // quit runs tears the scene down at once.
    void RunUpdateSide(bool stopSignalled);
    // Tests the stop event without waiting and raises the quit flag when it
    // is signalled; true when signalled (or the test failed).
    bool TakeStopSignal();
    void Update();
    void PlayPadScript();
    // The room the player character stands in (-1 none), the tag of the
    // frame's figures.
    static int32_t PlayerRoomForFigures();
    void ShutdownScene();
    void ExchangeUpdateFrame();
    bool IsFrameDrawn();
    void ApplyDisplaySettings();

    // IWindowChangeTarget: the render thread's window-change step.
    int32_t GetDisplayMode() override;
    bool TakeModeChange() override;
    bool TakeResolutionChange() override;
    DisplaySize GetIndexSize() override;
    void SetResizing() override;
    void EnterUpdateLock() override;
    void LeaveUpdateLock() override;
    WindowDisplaySettings& Settings() override { return m_displaySettings; }
    void WaitForGpu() override;
    void FindOutput() override;
    host::gpu::Format GetSwapChainFormat() override;
    bool ReconfigureSwapChain() override;
    void SetFullViewport() override;
    bool HasSwapChain() override;
    void ResizeSwapChainTarget(const host::gpu::DisplayMode& mode) override;
    void NotifyEffectShader(int32_t notification) override;
    void NotifyListenersBefore() override;
    void ResizeRendererTargets() override;
    void NotifyListenersAfter() override;

    ApplicationOptions m_options;

    qmx::system::CEvent* m_appDone = nullptr;
    qmx::system::CEvent* m_stop = nullptr;
    qmgl::CEngineContext* m_context = nullptr;
    Graphics::Renderer* m_renderer = nullptr;
    qmgl::IMemoryAllocator* m_rendererOwner = nullptr;
    qmgl::CCollisionSystem* m_collision = nullptr;
    // Held by either thread only to swap record pointers.
    qmgl::CCriticalSectionObject* m_frameLock = nullptr;
    // Held by the update thread for each whole pass and by the render thread
    // while it reconfigures the window. Never taken inside the frame lock.
    qmgl::CCriticalSectionObject* m_updateLock = nullptr;
    qmx::system::CEvent* m_frameProduced = nullptr;  // update -> render, one per shared record
    qmx::system::CEvent* m_frameDone = nullptr;      // render -> update, one per pass; starts set
    // Under the frame lock: which record each side holds.
    Graphics::RenderFrame* m_updateFrame = nullptr;
    Graphics::RenderFrame* m_sharedFrame = nullptr;
    Graphics::RenderFrame* m_renderFrame = nullptr;
    qmgl::IMemoryAllocator* m_updateFrameOwner = nullptr;
    qmgl::IMemoryAllocator* m_sharedFrameOwner = nullptr;
    qmgl::IMemoryAllocator* m_renderFrameOwner = nullptr;
    // Update thread while the game runs; render thread before and after.
    SceneHolder m_scene;
    int64_t m_renderStart = 0;  // render thread
    int64_t m_updateStart = 0;  // update thread
    uint32_t m_updateRate = kUpdateRate;
    uint32_t m_stepsPerFrame = kUpdateStepsPerFrame;
    std::atomic<float> m_renderLoad{0.0f};
    std::atomic<float> m_updateLoad{0.0f};
    // Set by the render thread before the update thread starts, cleared by
    // the update thread when its loop ends (release: everything the update
    // thread did is seen by the render thread that reads it with acquire).
    std::atomic<bool> m_running{false};
    // Written by the update thread, read by the render thread every pass.
    std::atomic<int32_t> m_quitState{kQuitRunning};
    // Set by the render thread while it reconfigures the window; the update
    // thread waits for it to clear before its frame-drawn wait.
    std::atomic<bool> m_resizing{false};
    // Guarded by m_drawnMutex: set by the render thread once the record it
    // took has been presented, consumed by the update thread.
    bool m_frameDrawn = false;
    std::mutex m_drawnMutex;
    std::condition_variable m_drawnCondition;

    qmgl::CThreadObject* m_updateThread = nullptr;
    WindowDisplaySettings m_displaySettings;
    std::atomic<uint64_t> m_draws{0};
    std::atomic<uint64_t> m_passes{0};
};

}  // namespace Game
