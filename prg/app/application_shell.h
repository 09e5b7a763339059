// The application object as the render thread drives it. The launch record's
// render thread builds it, starts its update thread, runs render loop passes
// while it runs, joins the update thread and destroys it; the last act of
// Destroy is to set the launch record's app-done event, for which the main
// thread waits a bounded time.
//
// Thread rules: every call comes from the render thread, in the order
// Construct (alone when it fails), StartUpdateThread, RenderLoopPass (while IsRunning),
// JoinUpdateThread, Destroy. IsRunning is an atomic flag that the update
// thread clears when its loop ends.
#pragma once

namespace Game {

class LaunchState;

class IApplicationShell {
public:
    virtual ~IApplicationShell() = default;

    // Builds the application object; takes references to the launch
    // record's app-done event (and resets it), stop event and engine context.
    // False when the start-up failed: the application has then logged why in
    // one line, undone what it built, released its references and set
    // app-done, and no further call follows.
    virtual bool Construct(LaunchState& launch) = 0;

    // Sets the running flag and starts "UpdateThread". When the thread
    // cannot be started the flag is cleared again, so no pass runs.
    virtual void StartUpdateThread() = 0;

    virtual bool IsRunning() const = 0;

    // One pass of the render loop: window changes, then a drawn frame (or,
    // once the scene is torn down while quitting, only the release of the
    // update thread's wait), then frame-done.
    virtual void RenderLoopPass() = 0;

    // Waits for the update thread to end.
    virtual void JoinUpdateThread() = 0;

    // Tears everything down in the shutdown order; sets app-done last.
    virtual void Destroy() = 0;
};

}  // namespace Game
