#include "qmsl/effects/simple_limiter.h"

#include <algorithm>
#include <cmath>

#include "qmsl/effects/effect_registrations.h"
#include "qmsl/effects/level_scan.h"

namespace qmsl {
namespace {

// ln(10) / 20: exp(dB x this) is the linear gain.
constexpr float kDecibelToExponent = 0.115129255f;
// Peaks at or below this measure as kSilentLevel dB.
constexpr float kPeakFloor = 1e-5f;
constexpr float kSilentLevel = -100.0f;
// Gain differences up to this are taken at once.
constexpr float kGainSnap = 0.001f;

}  // namespace

using host::audio::BufferFlags;
using host::audio::ProcessBuffer;

QmslSimpleLimiterAPO::QmslSimpleLimiterAPO(std::atomic<float>* gainReport, uint32_t cpuFeatures)
    : CQmslParametersBase(kSimpleLimiterRegistration, m_blocks, sizeof(LimiterParams), false),
      m_gainReport(gainReport),
      m_cpuFeatures(cpuFeatures)
{
}

void QmslSimpleLimiterAPO::Apply(float* samples, uint32_t frames, float gain)
{
    if (gain == 1.0f || frames == 0)
        return;
    const size_t count = static_cast<size_t>(frames) * m_format.channels;
    if (gain == 0.0f) {
        std::fill(samples, samples + count, 0.0f);
        return;
    }
    if (m_cpuFeatures & kCpuSse2)
        ApplyGainVector(samples, count, gain);
    else
        ApplyGainPlain(samples, count, gain);
}

void QmslSimpleLimiterAPO::Process(ProcessBuffer& buffer, bool enabled)
{
    if (!enabled) {
        m_currentGain = 1.0f;
        if (m_gainReport != nullptr)
            m_gainReport->store(1.0f, std::memory_order_relaxed);
        return;
    }
    const LimiterParams params = *static_cast<const LimiterParams*>(BeginProcess());
    const bool valid = buffer.flags == BufferFlags::Valid && buffer.data != nullptr;
    const uint32_t channels = m_format.channels;

    float target = 1.0f;
    if (valid && params.slope < 1.0f) {
        const float peak = PeakAbsolute(buffer.data,
                                        static_cast<size_t>(buffer.validFrames) * channels,
                                        m_cpuFeatures);
        const float level = peak > kPeakFloor ? 20.0f * std::log10(peak) : kSilentLevel;
        if (level > params.threshold)
            target = std::exp((params.threshold - level) * (1.0f - params.slope) *
                              kDecibelToExponent);
    }

    const float difference = target - m_currentGain;
    const float blockTime =
        2.0f * static_cast<float>(m_maxFrames) / static_cast<float>(m_format.sampleRate);
    if (difference < -kGainSnap || difference > kGainSnap) {
        const float time = difference < 0.0f ? params.attack : params.release;
        if (blockTime < time)
            m_currentGain += difference * blockTime / time;
        else
            m_currentGain = target;
    } else {
        m_currentGain = target;
    }

    const float applied = m_currentGain * params.outputGain;
    if (valid) {
        if (applied != m_lastApplied) {
            const uint32_t ramp = std::min(m_format.sampleRate / 1000, buffer.validFrames);
            const float step = applied - m_lastApplied;
            for (uint32_t n = 0; n < ramp; ++n) {
                const float gain = static_cast<float>(n) * step / static_cast<float>(ramp) +
                                   m_lastApplied;
                float* frame = buffer.data + static_cast<size_t>(n) * channels;
                for (uint32_t c = 0; c < channels; ++c)
                    frame[c] *= gain;
            }
            Apply(buffer.data + static_cast<size_t>(ramp) * channels, buffer.validFrames - ramp,
                  applied);
            m_lastApplied = applied;
        } else {
            Apply(buffer.data, buffer.validFrames, applied);
        }
    }
    if (m_gainReport != nullptr)
        m_gainReport->store(applied, std::memory_order_relaxed);
    EndProcess();
}

}  // namespace qmsl
