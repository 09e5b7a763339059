#include "app/frame_limiter.h"

#include <chrono>
#include <thread>

#include "qmgl/core/engine_context.h"

namespace Game {
namespace {

// The pass ends this fraction of a second early (1/480 s).
constexpr int64_t kMarginDivisor = 480;
// Sleeps are counted in units of 2 microseconds.
constexpr int64_t kSleepUnitsPerSecond = 500000;

class EngineClock final : public FrameLimiterClock {
public:
    int64_t Now() override { return qmgl::GetTimerTicks(); }
    void SleepTwoMicrosecondUnits(int64_t units) override
    {
        if (units > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(units * 2));
    }
};

}  // namespace

FrameLimiterClock& GetEngineFrameLimiterClock()
{
    static EngineClock clock;
    return clock;
}

void RunFrameLimiter(int64_t* updateStart, int64_t tickRate, uint32_t updateRate,
                     FrameLimiterClock& clock)
{
    if (tickRate <= 0 || updateRate == 0)
        return;
    int64_t period = static_cast<int64_t>(static_cast<double>(tickRate) / updateRate);
    const int64_t margin = tickRate / kMarginDivisor;
    // A timer slower than 500 kHz would make the unit 0 ticks: one tick is
    // the smallest unit that still lets the count be computed.
    int64_t unit = tickRate / kSleepUnitsPerSecond;
    if (unit == 0)
        unit = 1;

    int64_t now = clock.Now();
    int64_t elapsed = 0;
    if (now < *updateStart)
        *updateStart = now;
    else
        elapsed = now - *updateStart;

    while (elapsed + margin < period) {
        const int64_t remaining = period - elapsed;
        if (margin < remaining && remaining < period)
            clock.SleepTwoMicrosecondUnits((remaining - margin) / unit);
        now = clock.Now();
        if (now < *updateStart) {
            *updateStart = now;
            elapsed = 0;
            period = remaining;
        } else {
            elapsed = now - *updateStart;
        }
    }
}

}  // namespace Game
