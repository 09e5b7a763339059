// The frame limiter of the update thread, used only while the window is
// minimised (otherwise the present paces the loop): it holds the update pass
// until 1/480 s before one full update period has passed since the pass
// began, sleeping in whole units of 2 microseconds.
//
// The clock is a parameter, so that the arithmetic can be driven with a
// scripted timer.
#pragma once
#include <cstdint>

namespace Game {

// What the limiter reads and how it sleeps.
class FrameLimiterClock {
public:
    virtual ~FrameLimiterClock() = default;
    // The engine timer, in ticks.
    virtual int64_t Now() = 0;
    // Sleeps `units` x 2 microseconds; 0 sleeps for no time.
    virtual void SleepTwoMicrosecondUnits(int64_t units) = 0;
};

// The engine timer and the thread's own sleep.
FrameLimiterClock& GetEngineFrameLimiterClock();

// Runs the limiter for a pass that began at *updateStart (ticks of a timer
// of `tickRate` ticks a second) at `updateRate` passes a second. A timer that
// went backwards restarts the count: *updateStart becomes the new time.
void RunFrameLimiter(int64_t* updateStart, int64_t tickRate, uint32_t updateRate,
                     FrameLimiterClock& clock);

}  // namespace Game
