// QmslLevelDetectorAPO: once per block writes the block's peak over all
// channels into an engine-owned float; the value is positive while the level
// is above the threshold or was so within the hold time, negative (minus the
// peak, -0.0 for silence) once the hold ran out. The audio passes unchanged.
//
// Thread rules: Process on the processing thread writes the output; the
// engine reads it on its own threads.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmsl/effects/effect_base.h"

namespace qmsl {

struct LevelDetectorParams {
    float threshold = 0.0f;  // linear amplitude
    float holdTime = 0.0f;   // seconds
};
static_assert(sizeof(LevelDetectorParams) == 8, "the detector's block is 8 bytes");

class QmslLevelDetectorAPO final : public CQmslParametersBase {
public:
    // `output` may be null; it must outlive the effect.
    QmslLevelDetectorAPO(std::atomic<float>* output, uint32_t cpuFeatures);

    void Process(host::audio::ProcessBuffer& buffer, bool enabled) override;

private:
    LevelDetectorParams m_blocks[3] = {};
    // Written here, read by the engine: atomic so the hand-off is defined.
    std::atomic<float>* m_output;
    const uint32_t m_cpuFeatures;
    int32_t m_holdFrames = 0;
};

}  // namespace qmsl
