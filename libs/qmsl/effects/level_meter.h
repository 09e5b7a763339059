// QmslLevelMeterAPO: per channel (up to 8) the peak since the results were
// last read and the RMS over the last 30 blocks, published as a result
// producer; the audio passes unchanged. Each read (GetParameters) starts a
// new peak hold at the next block.
//
// Thread rules: Process on the processing thread; GetParameters on the
// engine's threads. They meet in the block exchange and the reset request.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmsl/effects/effect_base.h"

namespace qmsl {

constexpr uint32_t kMeterChannels = 8;
// Blocks the RMS averages over.
constexpr uint32_t kMeterRingBlocks = 30;
// Mean squares at or below this read as an RMS of 0.
constexpr float kMeterRmsFloor = 1e-5f;

struct LevelMeterResult {
    float peak[kMeterChannels];
    float rms[kMeterChannels];
    uint32_t channelCount;
};
static_assert(sizeof(LevelMeterResult) == 68, "the meter's result block is 68 bytes");

class QmslLevelMeterAPO final : public CQmslParametersBase {
public:
    explicit QmslLevelMeterAPO(uint32_t cpuFeatures);

    void Process(host::audio::ProcessBuffer& buffer, bool enabled) override;
    host::audio::Result GetParameters(void* data, uint32_t bytes) override;

private:
    void Measure(const host::audio::ProcessBuffer& buffer, uint32_t channels, float* peak,
                 float* meanSquare) const;

    LevelMeterResult m_blocks[3] = {};
    const uint32_t m_cpuFeatures;
    float m_hold[kMeterChannels] = {};
    float m_ring[kMeterRingBlocks][kMeterChannels] = {};
    uint32_t m_ringIndex = 0;
    // Set by a read, consumed by the next block: a new peak hold begins.
    std::atomic<bool> m_resetRequest{false};
};

}  // namespace qmsl
