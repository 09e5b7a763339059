#include "qmsl/stream/linear_fade.h"

#include "qmsl/engine/engine_time.h"

namespace qmsl {

void LinearFade::Set(float value)
{
    from = to = current = value;
    duration = 0;
}

void LinearFade::FadeTo(float value, uint32_t ms, uint32_t now, bool deferStart)
{
    if (ms == 0 || current == value) {
        Set(value);
        return;
    }
    from = current;
    to = value;
    duration = ms;
    start = now;
    startPending = deferStart;
}

void LinearFade::Complete()
{
    current = from = to;
    duration = 0;
}

bool LinearFade::Advance(uint32_t now)
{
    if (duration == 0 || startPending)
        return false;
    const float before = current;
    const uint32_t elapsed = ElapsedMs(now, start);
    if (elapsed >= duration) {
        Complete();
    } else {
        current = from + (to - from) * static_cast<float>(elapsed) / static_cast<float>(duration);
    }
    return current != before;
}

void LinearFade::Freeze(uint32_t now)
{
    if (duration == 0)
        return;
    if (!startPending) {
        Advance(now);
        if (duration == 0)
            return;
        const uint32_t elapsed = ElapsedMs(now, start);
        duration -= elapsed;
    }
    from = current;
    startPending = true;
}

void LinearFade::Arm(uint32_t now)
{
    if (duration != 0 && startPending) {
        start = now;
        startPending = false;
    }
}

}  // namespace qmsl
