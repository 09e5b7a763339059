#include "app/message_pump.h"

#include "app/launch_state.h"
#include "system/platform/window_state.h"
#include "graphics/present_pacing.h"
#include "host/os/clock.h"
#include "host/os/message_queue.h"
#include "host/os/window.h"
#include "qmx/system/event.h"

namespace Game {

void PumpMessages(LaunchState& launch)
{
    for (;;) {
        bool quit = false;
        bool tookMessage = false;
        host::os::WindowMessageRecord message;
        while (host::os::PeekWindowMessage(&message)) {
            tookMessage = true;
            if (message.message == host::os::kMessageQuit) {
                // The window may be gone already (its destruction posted the
                // quit); closing a window that is gone does nothing.
                host::os::SendWindowMessage(GetMainWindow(), host::os::kMessageClose, 0, 0);
                launch.stop->Set();
                // The render pass may be waiting out a display period, and
                // the update pass that takes the stop waits for its draw.
                Graphics::CutPresentPacing();
                quit = true;
                break;
            }
            host::os::DispatchWindowMessage(message);
            host::os::SleepMilliseconds(kMessageSleepMilliseconds);
        }
        // The event resets itself: a successful test consumes the signal.
        const bool renderDone = launch.renderDone->TryWait();
        if (quit) {
            if (!renderDone)
                launch.renderDone->Wait(0);
            return;
        }
        if (renderDone)
            return;
        // An idle queue is waited on for a short while instead of being
        // polled in a tight loop, which would keep a core busy for the whole
        // run; a post or a quit signal ends the wait at once.
        if (!tookMessage)
            host::os::WaitForMessage(kIdleWaitMilliseconds);
    }
}

}  // namespace Game
