// Library time: milliseconds counted by the engine's processing passes
// (10 ms each). The counter and the time wrap in 32 bits; compare times
// only through these differences, never with < on the raw values.
#pragma once
#include <cstdint>

namespace qmsl {

// Milliseconds of one processing pass.
constexpr uint32_t kPassMilliseconds = 10;

// Pass counter x 1000 / 100 computed in 32 bits overflowed after about six
// hours; counter x 10 wraps cleanly and differences stay right across it.
constexpr uint32_t EngineTimeMs(uint32_t passCounter)
{
    return passCounter * kPassMilliseconds;
}

// Milliseconds from `start` to `now`, right across the wrap.
constexpr uint32_t ElapsedMs(uint32_t now, uint32_t start)
{
    return now - start;
}

// True once `now` has reached `deadline` (both within 2^31 ms of each other).
constexpr bool TimeReached(uint32_t now, uint32_t deadline)
{
    return static_cast<int32_t>(now - deadline) >= 0;
}

}  // namespace qmsl
