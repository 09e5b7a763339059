// Plays a pad script as the first gamepad: while installed, the process's
// pad backend is the player's own headless one with a gamepad connected on
// user 0, and each update pass gives that pad the input of the step in
// force, exactly as a connected pad would report it to the input thread.
//
// Thread rules: Install and Uninstall on the main thread while the game's
// input does not run (before the start, after the end); Advance on the
// update thread once at the start of each pass. The backend serialises its
// own state, so the input thread may read the pad at any time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/run_control/pad_script.h"
#include "host/pad/headless_backend.h"

namespace host::pad {
class IBackend;
}

namespace Game {

class PadScriptPlayer {
public:
    explicit PadScriptPlayer(PadScript script);
    ~PadScriptPlayer();
    PadScriptPlayer(const PadScriptPlayer&) = delete;
    PadScriptPlayer& operator=(const PadScriptPlayer&) = delete;

    void Install();
    void Uninstall();

    // Pass `frame` begins: the pad takes the input of the last step whose
    // moment has come. True when a step asking to close the window came due
    // since the last call (the caller closes it).
    bool Advance(uint64_t frame);
    // Every step has come due.
    bool IsFinished() const { return m_next >= m_script.steps.size(); }

    host::pad::HeadlessBackend& Backend() { return m_backend; }

private:
    PadScript m_script;
    size_t m_next = 0;
    host::pad::HeadlessBackend m_backend;
    host::pad::IBackend* m_previous = nullptr;
    bool m_installed = false;
};

}  // namespace Game
