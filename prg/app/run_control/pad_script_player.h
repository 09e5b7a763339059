// Plays a pad script as the first gamepad: while installed, the process's
// pad backend is the player's own headless one with a gamepad connected on
// user 0, and each update pass gives that pad the input of the step in
// force, exactly as a connected pad would report it to the input thread.
// The player listens to the game's milestone reports for the script's
// waits; a wait whose milestone does not come within its bound ends the
// script with a failure: the window is closed and the program is to end
// with kPadScriptFailedExitCode.
//
// Thread rules: Install and Uninstall on the main thread while the game's
// input does not run (before the start, after the end); Advance on the
// update thread once at the start of each pass; milestones are heard on
// any thread. The backend serialises its own state, so the input thread may
// read the pad at any time. GetFailure once the game has ended.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/run_control/pad_script.h"
#include "host/pad/headless_backend.h"

namespace host::pad {
class IBackend;
}

namespace Game {

// The exit code of a program whose pad script waited in vain.
constexpr int kPadScriptFailedExitCode = 3;

// The file loads as a pass begins (ReadPadScriptLoads,
// app/run_control/pad_script_loads.h).
struct PadScriptLoads {
    bool inFlight = false;     // a load is pending or running
    uint64_t progress = 0;     // the loaders' progress count (see there)
    int64_t milliseconds = 0;  // the monotonic clock
    std::string oldest;        // the path of the load the others wait behind
};

class PadScriptPlayer {
public:
    explicit PadScriptPlayer(PadScript script);
    ~PadScriptPlayer();
    PadScriptPlayer(const PadScriptPlayer&) = delete;
    PadScriptPlayer& operator=(const PadScriptPlayer&) = delete;

    // Also makes the player the game's milestone listener.
    void Install();
    void Uninstall();

    // Pass `frame` begins: the waits whose milestones were reported are met,
    // and the pad takes the input of the last step whose moment has come.
    // A pass that begins with a load in flight does not count towards the
    // bound of the wait in force (each call is one pass), since the file
    // threads load at the machine's pace, not the game's; but a wait whose
    // loads make no progress at all for kStuckLoadMilliseconds and
    // kStuckLoadPasses fails, naming the load. True when a step asking to
    // close the window came due since the last call, or a wait has just
    // failed (the caller closes it).
    bool Advance(uint64_t frame, const PadScriptLoads& loads = {});
    // Every step has come due and every wait is met.
    bool IsFinished() const;
    // "FILE:LINE: ..." of the wait that failed; empty while none has.
    const std::string& GetFailure() const { return m_failure; }

    // The game reported milestone `line` (while installed: the listener).
    void HearMilestone(const char* line);

    host::pad::HeadlessBackend& Backend() { return m_backend; }

private:
    static void ListenToMilestone(void* context, const char* line);
    // Whether wait `wait`'s milestone was reported, and at which pass.
    bool WasHeard(size_t wait, uint64_t* pass);
    void Fail(uint64_t frame);
    void FailStuckLoad(uint64_t frame, const PadScriptLoads& loads);
    // Follows the loaders' progress; true when the loads have stood still
    // past both bounds.
    bool LoadsStandStill(const PadScriptLoads& loads);

    PadScript m_script;
    size_t m_next = 0;     // the next step to come due
    size_t m_segment = 0;  // the segment of steps in force: the waits met
    uint64_t m_origin = 0;  // the pass of the segment's moment
    // Passes of the segment that began with a load in flight: its wait's
    // bound leaves them out.
    uint64_t m_loadingPasses = 0;
    // Since when the loads in flight have shown the same progress: the
    // clock and the passes made since.
    bool m_loadsWatched = false;
    uint64_t m_stillProgress = 0;
    int64_t m_stillSince = 0;
    uint64_t m_stillPasses = 0;
    bool m_failed = false;
    std::string m_failure;
    // The pass the update thread is in, read by the reporting threads to
    // date the milestones they report.
    std::atomic<uint64_t> m_pass{0};
    // The passes of the waits' milestones, in the waits' order, as heard.
    std::mutex m_heardLock;
    std::vector<uint64_t> m_heard;
    host::pad::HeadlessBackend m_backend;
    host::pad::IBackend* m_previous = nullptr;
    bool m_installed = false;
};

}  // namespace Game
