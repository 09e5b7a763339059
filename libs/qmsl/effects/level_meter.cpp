#include "qmsl/effects/level_meter.h"

#include <algorithm>
#include <cmath>

#include "qmsl/effects/effect_registrations.h"
#include "qmsl/effects/level_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qmsl {

using host::audio::BufferFlags;
using host::audio::ProcessBuffer;

QmslLevelMeterAPO::QmslLevelMeterAPO(uint32_t cpuFeatures)
    : CQmslParametersBase(kLevelMeterRegistration, m_blocks, sizeof(LevelMeterResult), true),
      m_cpuFeatures(cpuFeatures)
{
}

void QmslLevelMeterAPO::Measure(const ProcessBuffer& buffer, uint32_t channels, float* peak,
                                float* meanSquare) const
{
    const uint32_t stride = m_format.channels;
    const uint32_t frames = buffer.validFrames;
    float sums[kMeterChannels] = {};
    bool done = false;
#if defined(__SSE2__)
    // Channels side by side: each lane sums its channel in frame order, as
    // the plain loop does, so both give the same values.
    if ((m_cpuFeatures & kCpuSse2) && (stride == 4 || stride == 8)) {
        const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const uint32_t vectors = stride / 4;
        __m128 peaks[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
        __m128 squares[2] = {_mm_setzero_ps(), _mm_setzero_ps()};
        for (uint32_t frame = 0; frame < frames; ++frame) {
            const float* at = buffer.data + static_cast<size_t>(frame) * stride;
            for (uint32_t v = 0; v < vectors; ++v) {
                const __m128 x = _mm_loadu_ps(at + v * 4);
                peaks[v] = _mm_max_ps(peaks[v], _mm_and_ps(x, signMask));
                squares[v] = _mm_add_ps(squares[v], _mm_mul_ps(x, x));
            }
        }
        alignas(16) float lanes[2][8];
        for (uint32_t v = 0; v < vectors; ++v) {
            _mm_store_ps(&lanes[0][v * 4], peaks[v]);
            _mm_store_ps(&lanes[1][v * 4], squares[v]);
        }
        for (uint32_t c = 0; c < channels; ++c) {
            peak[c] = lanes[0][c];
            sums[c] = lanes[1][c];
        }
        done = true;
    }
#endif
    if (!done) {
        for (uint32_t c = 0; c < channels; ++c) {
            float p = 0.0f;
            float sum = 0.0f;
            for (uint32_t frame = 0; frame < frames; ++frame) {
                const float x = buffer.data[static_cast<size_t>(frame) * stride + c];
                p = std::max(p, std::fabs(x));
                sum += x * x;
            }
            peak[c] = p;
            sums[c] = sum;
        }
    }
    for (uint32_t c = 0; c < channels; ++c)
        meanSquare[c] = sums[c] / static_cast<float>(frames);
}

void QmslLevelMeterAPO::Process(ProcessBuffer& buffer, bool enabled)
{
    if (!enabled)
        return;
    auto* result = static_cast<LevelMeterResult*>(BeginProcess());
    const bool reset = m_resetRequest.exchange(false, std::memory_order_acquire);

    const uint32_t channels = std::min<uint32_t>(m_format.channels, kMeterChannels);
    float peak[kMeterChannels] = {};
    float meanSquare[kMeterChannels] = {};
    if (buffer.flags == BufferFlags::Valid && buffer.validFrames > 0 && buffer.data != nullptr)
        Measure(buffer, channels, peak, meanSquare);

    *result = LevelMeterResult{};
    for (uint32_t c = 0; c < channels; ++c) {
        m_hold[c] = reset ? peak[c] : std::max(m_hold[c], peak[c]);
        m_ring[m_ringIndex][c] = meanSquare[c];
        float sum = 0.0f;
        for (uint32_t slot = 0; slot < kMeterRingBlocks; ++slot)
            sum += m_ring[slot][c];
        const float mean = sum / static_cast<float>(kMeterRingBlocks);
        result->peak[c] = m_hold[c];
        result->rms[c] = mean > kMeterRmsFloor ? std::sqrt(mean) : 0.0f;
    }
    result->channelCount = m_format.channels;
    m_ringIndex = (m_ringIndex + 1) % kMeterRingBlocks;
    EndProcess();
}

host::audio::Result QmslLevelMeterAPO::GetParameters(void* data, uint32_t bytes)
{
    const host::audio::Result result = CQmslParametersBase::GetParameters(data, bytes);
    if (host::audio::Succeeded(result))
        m_resetRequest.store(true, std::memory_order_release);
    return result;
}

}  // namespace qmsl
