#include "qmsl/effects/level_scan.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmsl {

float PeakAbsolutePlain(const float* samples, size_t count)
{
    float peak = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        if (magnitude > peak)
            peak = magnitude;
    }
    return peak;
}

void ApplyGainPlain(float* samples, size_t count, float gain)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] *= gain;
}

#if defined(__SSE2__)
float PeakAbsoluteVector(const float* samples, size_t count)
{
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 peak = _mm_setzero_ps();
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        peak = _mm_max_ps(peak, _mm_and_ps(_mm_loadu_ps(samples + i), signMask));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    float result = PeakAbsolutePlain(samples + i, count - i);
    for (float lane : lanes)
        if (lane > result)
            result = lane;
    return result;
}

void ApplyGainVector(float* samples, size_t count, float gain)
{
    const __m128 factor = _mm_set1_ps(gain);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(samples + i, _mm_mul_ps(_mm_loadu_ps(samples + i), factor));
    ApplyGainPlain(samples + i, count - i, gain);
}
#else
float PeakAbsoluteVector(const float* samples, size_t count)
{
    return PeakAbsolutePlain(samples, count);
}

void ApplyGainVector(float* samples, size_t count, float gain)
{
    ApplyGainPlain(samples, count, gain);
}
#endif

}  // namespace qmsl
