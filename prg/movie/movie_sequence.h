// MovieSequenceReached: the order of the movie manager's frame-record
// sequence numbers, which count up and wrap around.
#pragma once
#include <cstdint>

// True when `drawn` is `sequence` or later; the difference is read signed so
// the order holds across the wrap from UINT32_MAX to 0.
inline bool MovieSequenceReached(uint32_t drawn, uint32_t sequence)
{
    return static_cast<int32_t>(drawn - sequence) >= 0;
}
