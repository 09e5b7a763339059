// A sound library engine in manual-pass mode with the memory sink, a voice
// pool registered with it, and the banks the test loads (kept alive here).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "../engine/engine_rig.h"
#include "qmsl/voicepool/voice_pool.h"
#include "support/sound/audio_writer.h"

namespace qmsltest {

inline qmsl::QmslBankRecord RecordOf(const testsupport::BuiltBank& bank)
{
    qmsl::QmslBankRecord record;
    record.header = bank.header.data();
    record.headerSize = static_cast<uint32_t>(bank.header.size());
    record.data = bank.data.data();
    record.dataSize = static_cast<uint32_t>(bank.data.size());
    return record;
}

inline qmsl::QmslVoicePoolConfig PoolConfig(uint32_t slots2D = 16, uint32_t slots3D = 4,
                                            uint32_t instances = 16, uint32_t rows = 2,
                                            uint32_t banksPerRow = 2)
{
    qmsl::QmslVoicePoolConfig config;
    config.rows = rows;
    config.bankSlotsPerRow = banksPerRow;
    config.instances = instances;
    config.slots2D = slots2D;
    config.slots3D = slots3D;
    return config;
}

struct PoolRig {
    EngineRig rig;
    std::vector<uint8_t> memory;
    qmsl::CQmslVoicePool* pool = nullptr;
    int32_t created = -99;
    std::deque<testsupport::BuiltBank> banks;

    explicit PoolRig(const qmsl::QmslVoicePoolConfig& config = PoolConfig(),
                     const qmsl::QmslEngineConfig& engineConfig = {})
        : rig(engineConfig)
    {
        memory.resize(qmsl::CQmslVoicePool::GetRequiredSize(&config));
        created = qmsl::CQmslVoicePool::Create(&pool, rig.engine, &config, memory.data(),
                                               static_cast<uint32_t>(memory.size()));
    }
    ~PoolRig() { qmsl::CQmslVoicePool::Destroy(pool); }

    int32_t Load(uint32_t row, uint32_t slot, const testsupport::BankSpec& spec)
    {
        banks.push_back(testsupport::BuildWaveBank(spec));
        const qmsl::QmslBankRecord record = RecordOf(banks.back());
        return pool->LoadBank(row, slot, &record);
    }
    // One engine update, then `passes` audio passes.
    void Frame(uint32_t passes = 0)
    {
        EXPECT_EQ(rig.engine->Update(0), qmsl::kQmslOk);
        if (passes > 0)
            rig.audio->RunPasses(passes);
    }
    uint32_t State(uint32_t handle)
    {
        uint32_t state = 99;
        pool->GetState(handle, &state);
        return state;
    }
    // Left channel of the sink at `frame`.
    float LeftAt(size_t frame)
    {
        const std::vector<float> samples = rig.audio->SinkSamples();
        const size_t index = frame * rig.audio->SinkChannels();
        return index < samples.size() ? samples[index] : NAN;
    }
    size_t SinkFrames() { return rig.audio->SinkSamples().size() / rig.audio->SinkChannels(); }
    const qmsl::CQmslSoundInstance* Oldest() { return pool->Core().OldestInstance(); }
};

// Gain of a centred mono voice on each front speaker.
constexpr float kCentrePan = 0.70710677f;

inline float Level(int16_t sample)
{
    return static_cast<float>(sample) / 32768.0f;
}

// A bank of one cue per entry; each cue one mono PCM element of `frames`
// frames of `value`.
inline testsupport::BankSpec SimpleBank(std::initializer_list<int16_t> values,
                                        uint32_t frames = 48000)
{
    testsupport::BankSpec spec;
    for (int16_t value : values) {
        testsupport::BankCueSpec cue;
        cue.elements = {testsupport::PcmElement(frames, value)};
        spec.cues.push_back(cue);
    }
    return spec;
}

}  // namespace qmsltest
