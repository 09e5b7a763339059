// The launch record: what the main thread builds before it starts
// "RenderThread", and through whose events the two threads talk afterwards.
// It lives on the main thread's stack for the whole run.
//
// Thread rules: Initialize and Release on the main thread, before the render
// thread starts and after it has been joined; RunRenderThread is the render
// thread's body. The fields are written before the render thread starts and
// only read afterwards.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {
class CEngineContext;
class CThreadObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmx::system {
class CEvent;
}

namespace Game {

class IApplicationShell;
struct PathRootMap;

// Log levels the game keeps quiet from the start (cleared from the mask).
constexpr uint32_t kQuietLogLevels = 0x14180;

class LaunchState {
public:
    // In order: reserves the engine memory block, makes the main window and
    // the engine context in the block, lays out the named arenas, mounts the
    // path roots and fills the user folder, creates the app-done, render-done
    // and stop events, and initialises the share features. False when the
    // block, the window, the context, the arenas, the path-root map or an
    // event cannot be had, after a "qrvn: ..." line on the debug output for
    // each; what was made stays for Release.
    bool Initialize();

    // Releases the share features, the render thread object, the three events
    // (each pointer cleared before its reference goes), the path-root
    // registry, the named arenas and the engine context. Harmless on a record
    // that Initialize left half made. The engine block stays (the caller
    // frees it last).
    void Release();

    // The render thread's body: builds the application, runs it until its
    // update thread ends, sets render-done, then destroys the application
    // (which sets app-done). When the application cannot be built it sets
    // startFailed and render-done and runs nothing more.
    void RunRenderThread();

    qmgl::CEngineContext* context = nullptr;
    qmx::system::CEvent* appDone = nullptr;     // set by the application's last act
    qmx::system::CEvent* renderDone = nullptr;  // set when the render loop has ended
    qmx::system::CEvent* stop = nullptr;        // set by the main thread on the quit message
    qmgl::CThreadObject* renderThread = nullptr;

    PathRootMap* pathRoots = nullptr;
    qmgl::IMemoryAllocator* pathRootsArena = nullptr;
    // Set by the render thread before render-done when the application's
    // start-up failed; read by the main thread after the pump.
    std::atomic<bool> startFailed{false};
    // The application the render thread runs; set before it starts. Not owned.
    IApplicationShell* application = nullptr;
    // Tests: the executable path the content roots are found from (a host
    // path; null: the running executable's). Set before Initialize.
    const char* executablePath = nullptr;
    // Tests: called on the main thread once the arenas are laid out and
    // before anything is made in them, to arm an arena's failure. Set before
    // Initialize; null: nothing.
    void (*arenasLaidOut)() = nullptr;
};

// The render thread's procedure: runs RunRenderThread on the launch record
// given as its argument; returns 0.
uint32_t RenderThreadEntry(qmgl::CThreadObject* thread, void* launch);

}  // namespace Game
