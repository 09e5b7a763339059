// Fuzzes the wave bank: the input is {u32 header size, header block, data
// block}. The pair is loaded into a voice pool; when it is taken, every cue
// is queried (duration, name, group, loop answer), up to eight cues are
// played and run for two audio passes (so that element records, sample
// ranges and names are all read), then everything is stopped and the bank
// unloaded. A read outside either block shows up under the sanitizers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/voice_pool.h"

namespace {

// Cues played per input, to keep each run short.
constexpr uint32_t kMaximumPlays = 8;
// Cues queried per input.
constexpr uint32_t kMaximumQueries = 300;

using fuzz::Check;

struct WaveBankRig {
    std::vector<uint8_t> engineMemory;
    std::vector<uint8_t> poolMemory;
    qmsl::CQmslEngine* engine = nullptr;
    qmsl::CQmslVoicePool* pool = nullptr;
    host::audio::Engine* audio = nullptr;

    WaveBankRig()
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        qmsl::QmslEngineConfig config;
        engineMemory.resize(qmsl::CQmslEngine::GetRequiredSize(&config));
        Check(qmsl::CQmslEngine::Create(&engine, &config, engineMemory.data(),
                                        static_cast<uint32_t>(engineMemory.size())) == 0);
        audio = engine->AudioEngine();
        qmsl::QmslVoicePoolConfig poolConfig;
        poolConfig.instances = 8;
        poolConfig.slots2D = 8;
        poolConfig.slots3D = 2;
        poolMemory.resize(qmsl::CQmslVoicePool::GetRequiredSize(&poolConfig));
        Check(qmsl::CQmslVoicePool::Create(&pool, engine, &poolConfig, poolMemory.data(),
                                           static_cast<uint32_t>(poolMemory.size())) == 0);
    }
    ~WaveBankRig()
    {
        qmsl::CQmslVoicePool::Destroy(pool);
        qmsl::CQmslEngine::Destroy(engine);
    }
};

WaveBankRig& WaveBankTheRig()
{
    static WaveBankRig rig;
    return rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t headerSize;
    std::memcpy(&headerSize, data, 4);
    if (headerSize > size - 4)
        return 0;
    // Exact-size copies, so that any read past a block is caught.
    std::vector<uint8_t> header(data + 4, data + 4 + headerSize);
    // An empty wave block still gets one byte, so its pointer is not null.
    const std::vector<uint8_t> waves = size > 4 + uint64_t{headerSize}
                                           ? std::vector<uint8_t>(data + 4 + headerSize, data + size)
                                           : std::vector<uint8_t>(1, 0);
    WaveBankRig& rig = WaveBankTheRig();
    qmsl::QmslBankRecord record;
    record.header = header.empty() ? nullptr : header.data();
    record.headerSize = headerSize;
    record.data = waves.data();
    record.dataSize = static_cast<uint32_t>(waves.size());
    if (rig.pool->LoadBank(0, 0, &record) != 0)
        return 0;
    const uint32_t cues = qmsl::ReadU16(header.data() + 6);
    uint32_t played = 0;
    for (uint32_t cue = 0; cue < cues && cue < kMaximumQueries; ++cue) {
        int32_t ms = 0;
        rig.pool->GetCueDuration(0, 0, cue, 0, &ms);
        qmsl::QmslCueInfo info;
        info.flags = qmsl::kCueInfoName | qmsl::kCueInfoGroup;
        if (rig.pool->GetCueInfo(0, 0, cue, 0, &info) == 0)
            Check(std::memchr(info.name, 0, sizeof(info.name)) != nullptr);
        qmsl::QmslCueInfoWide wide;
        wide.flags = qmsl::kCueInfoName;
        rig.pool->GetCueInfoWide(0, 0, cue, 0, &wide);
        uint8_t pair[2] = {static_cast<uint8_t>(cue), 0};
        rig.pool->QueryCues(0, 0, pair, 1);
        if (pair[1] != 255 && played < kMaximumPlays) {
            qmsl::QmslVoicePlayParams params;
            params.cue = static_cast<uint8_t>(cue);
            params.startWord = cue * 37;
            rig.pool->Play(0, params, nullptr);
            ++played;
        }
    }
    rig.engine->Update(0);
    rig.audio->RunPasses(2);
    rig.engine->Update(0);
    rig.pool->StopAll(qmsl::kStopImmediate, 0);
    rig.engine->Update(0);
    Check(rig.pool->UnloadBank(0, 0) == 0);
    Check(rig.pool->Core().ActiveInstances() == 0);
    return 0;
}
