// Section kernels. The vector kernels put the channels of one frame side by
// side in 4-wide registers and evaluate the section's terms in the same
// order as the generic kernel, so their results are bit-identical. History
// stays in the section's per-channel layout between calls.
#include <cstring>

#include "qmsl/effects/biquad.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmsl {

void BiquadSection::ClearHistory()
{
    std::memset(history, 0, sizeof(history));
}

void BiquadKernelGeneric(BiquadSection& section, float* samples, uint32_t frames,
                         uint32_t channels)
{
    const BiquadCoefficients& k = section.coefficients;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        float* sample = samples + static_cast<size_t>(frame) * channels;
        for (uint32_t c = 0; c < channels; ++c) {
            float* h = section.history[c];
            const float x = sample[c];
            const float y = k.b0 * x + k.b1 * h[0] + k.b2 * h[1] + k.c1 * h[2] + k.c2 * h[3];
            h[1] = h[0];
            h[0] = x;
            h[3] = h[2];
            h[2] = y;
            sample[c] = y;
        }
    }
}

namespace {

void KernelMono(BiquadSection& section, float* samples, uint32_t frames)
{
    // Four frames per step; the recursion keeps it scalar.
    const BiquadCoefficients k = section.coefficients;
    float x1 = section.history[0][0], x2 = section.history[0][1];
    float y1 = section.history[0][2], y2 = section.history[0][3];
    const auto step = [&](float& sample) {
        const float x = sample;
        const float y = k.b0 * x + k.b1 * x1 + k.b2 * x2 + k.c1 * y1 + k.c2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sample = y;
    };
    uint32_t frame = 0;
    for (; frame + 4 <= frames; frame += 4) {
        step(samples[frame]);
        step(samples[frame + 1]);
        step(samples[frame + 2]);
        step(samples[frame + 3]);
    }
    for (; frame < frames; ++frame)
        step(samples[frame]);
    section.history[0][0] = x1;
    section.history[0][1] = x2;
    section.history[0][2] = y1;
    section.history[0][3] = y2;
}

#if defined(__SSE2__)
template <uint32_t kChannels>
void KernelVector(BiquadSection& section, float* samples, uint32_t frames)
{
    constexpr uint32_t kVectors = (kChannels + 3) / 4;
    // Lanes of the last register that hold channels (4 or 2).
    constexpr uint32_t kTail = kChannels - (kVectors - 1) * 4;
    static_assert(kTail == 4 || kTail == 2, "vector kernels take whole or half registers");

    const BiquadCoefficients& k = section.coefficients;
    const __m128 b0 = _mm_set1_ps(k.b0), b1 = _mm_set1_ps(k.b1), b2 = _mm_set1_ps(k.b2);
    const __m128 c1 = _mm_set1_ps(k.c1), c2 = _mm_set1_ps(k.c2);

    alignas(16) float lanes[4][kVectors * 4] = {};
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t term = 0; term < 4; ++term)
            lanes[term][c] = section.history[c][term];
    __m128 x1[kVectors], x2[kVectors], y1[kVectors], y2[kVectors];
    for (uint32_t v = 0; v < kVectors; ++v) {
        x1[v] = _mm_load_ps(&lanes[0][v * 4]);
        x2[v] = _mm_load_ps(&lanes[1][v * 4]);
        y1[v] = _mm_load_ps(&lanes[2][v * 4]);
        y2[v] = _mm_load_ps(&lanes[3][v * 4]);
    }

    for (uint32_t frame = 0; frame < frames; ++frame) {
        float* sample = samples + static_cast<size_t>(frame) * kChannels;
        for (uint32_t v = 0; v < kVectors; ++v) {
            float* at = sample + v * 4;
            const bool half = kTail == 2 && v == kVectors - 1;
            const __m128 x = half ? _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(at)))
                                  : _mm_loadu_ps(at);
            __m128 y = _mm_mul_ps(b0, x);
            y = _mm_add_ps(y, _mm_mul_ps(b1, x1[v]));
            y = _mm_add_ps(y, _mm_mul_ps(b2, x2[v]));
            y = _mm_add_ps(y, _mm_mul_ps(c1, y1[v]));
            y = _mm_add_ps(y, _mm_mul_ps(c2, y2[v]));
            x2[v] = x1[v];
            x1[v] = x;
            y2[v] = y1[v];
            y1[v] = y;
            if (half)
                _mm_store_sd(reinterpret_cast<double*>(at), _mm_castps_pd(y));
            else
                _mm_storeu_ps(at, y);
        }
    }

    for (uint32_t v = 0; v < kVectors; ++v) {
        _mm_store_ps(&lanes[0][v * 4], x1[v]);
        _mm_store_ps(&lanes[1][v * 4], x2[v]);
        _mm_store_ps(&lanes[2][v * 4], y1[v]);
        _mm_store_ps(&lanes[3][v * 4], y2[v]);
    }
    for (uint32_t c = 0; c < kChannels; ++c)
        for (uint32_t term = 0; term < 4; ++term)
            section.history[c][term] = lanes[term][c];
}
#else
template <uint32_t kChannels>
void KernelVector(BiquadSection& section, float* samples, uint32_t frames)
{
    BiquadKernelGeneric(section, samples, frames, kChannels);
}
#endif

}  // namespace

BiquadKernel PickBiquadKernel(uint32_t channels)
{
    switch (channels) {
    case 1: return &KernelMono;
    case 2: return &KernelVector<2>;
    case 4: return &KernelVector<4>;
    case 6: return &KernelVector<6>;
    case 8: return &KernelVector<8>;
    case 12: return &KernelVector<12>;
    default: return nullptr;
    }
}

}  // namespace qmsl
