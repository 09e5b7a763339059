#include "qmsl/voicepool/mixer_random.h"

namespace qmsl {
namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
// 1 / 32767 as the generator's float scale.
constexpr float kUnitScale = 3.0518509e-05f;

}  // namespace

uint32_t RandomRaw(RandomState* state)
{
    *state = *state * kMultiplier + kIncrement;
    return (*state >> 16) & 0x7FFFu;
}

int32_t RandomInt(RandomState* state, int32_t lo, int32_t hi)
{
    const int64_t r = RandomRaw(state);
    const int64_t span = static_cast<int64_t>(hi) - lo + 1;
    return static_cast<int32_t>(lo + (r * span) / 32768);
}

float RandomFloat(RandomState* state, float a, float b)
{
    return a + (b - a) * static_cast<float>(RandomRaw(state)) * kUnitScale;
}

float RandomUnit(RandomState* state)
{
    return static_cast<float>(RandomRaw(state)) * kUnitScale;
}

}  // namespace qmsl
