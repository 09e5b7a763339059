#include "qmsl/effects/level_detector.h"

#include "qmsl/effects/effect_registrations.h"
#include "qmsl/effects/level_scan.h"

namespace qmsl {

using host::audio::BufferFlags;
using host::audio::ProcessBuffer;

QmslLevelDetectorAPO::QmslLevelDetectorAPO(std::atomic<float>* output, uint32_t cpuFeatures)
    : CQmslParametersBase(kLevelDetectorRegistration, m_blocks, sizeof(LevelDetectorParams),
                          false),
      m_output(output),
      m_cpuFeatures(cpuFeatures)
{
}

void QmslLevelDetectorAPO::Process(ProcessBuffer& buffer, bool enabled)
{
    if (!enabled) {
        m_holdFrames = 0;
        if (m_output != nullptr)
            m_output->store(-0.0f, std::memory_order_relaxed);
        return;
    }
    const auto* params = static_cast<const LevelDetectorParams*>(BeginProcess());
    float peak = 0.0f;
    if (buffer.flags == BufferFlags::Valid && buffer.data != nullptr)
        peak = PeakAbsolute(buffer.data,
                            static_cast<size_t>(buffer.validFrames) * m_format.channels,
                            m_cpuFeatures);
    if (peak > params->threshold) {
        m_holdFrames = static_cast<int32_t>(static_cast<float>(m_format.sampleRate) *
                                            params->holdTime);
    } else {
        m_holdFrames -= static_cast<int32_t>(m_maxFrames);
        if (m_holdFrames <= 0) {
            m_holdFrames = 0;
            peak = -peak;
        }
    }
    if (m_output != nullptr)
        m_output->store(peak, std::memory_order_relaxed);
    EndProcess();
}

}  // namespace qmsl
