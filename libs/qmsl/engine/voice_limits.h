// The limits every voice and stream of the library checks its requests
// against.
#pragma once
#include <cstdint>

namespace qmsl {

// Pitch range in octaves.
constexpr float kMinPitch = -2.0f;
constexpr float kMaxPitch = 1.0f;
// Highest filter cut-off, in hertz.
constexpr uint32_t kMaxCutoff = 24000;

// Closed ranges: NaN fails.
constexpr bool InRange(float value, float low, float high)
{
    return value >= low && value <= high;
}

}  // namespace qmsl
