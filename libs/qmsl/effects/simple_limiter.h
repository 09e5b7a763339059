// QmslSimpleLimiterAPO: a peak limiter with an adjustable slope. Once per
// block it measures the peak over all channels, derives a target gain,
// moves its gain towards it with attack and release times, and applies the
// gain with a 1 ms ramp whenever the applied gain changes. The applied gain
// is reported into an engine-owned float.
//
// Thread rules: Process on the processing thread writes the report; the
// engine reads it on its own threads.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmsl/effects/effect_base.h"

namespace qmsl {

struct LimiterParams {
    float slope = 0.0f;       // 0: limit to the threshold; 1 or more: off
    float threshold = 0.0f;   // dB full scale
    float attack = 0.0f;      // seconds, while the gain falls
    float release = 0.0f;     // seconds, while the gain rises
    float outputGain = 0.0f;  // linear
};
static_assert(sizeof(LimiterParams) == 20, "the limiter's block is 20 bytes");

class QmslSimpleLimiterAPO final : public CQmslParametersBase {
public:
    // `gainReport` may be null; it must outlive the effect.
    QmslSimpleLimiterAPO(std::atomic<float>* gainReport, uint32_t cpuFeatures);

    void Process(host::audio::ProcessBuffer& buffer, bool enabled) override;

    float CurrentGain() const { return m_currentGain; }

private:
    void Apply(float* samples, uint32_t frames, float gain);

    LimiterParams m_blocks[3] = {};
    // Written here, read by the engine: atomic so the hand-off is defined.
    std::atomic<float>* m_gainReport;
    const uint32_t m_cpuFeatures;
    float m_currentGain = 1.0f;
    float m_lastApplied = 1.0f;
};

}  // namespace qmsl
