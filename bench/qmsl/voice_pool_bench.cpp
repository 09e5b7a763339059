// The voice pool: one pool update (both engine-update steps) with 128 active
// instances (half of them positional) against the same update of an empty
// pool, and against one audio pass of the stand-in playing those 128 voices;
// the worst-case steal walk of a play into a full row against a play into a
// row with free instances.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/voice_pool.h"
#include "qmsl/voicepool/voice_slot.h"

namespace {

using namespace qmsl;

constexpr uint32_t kInstances = 128;
constexpr uint32_t kFrames = 48000;  // one second per element, looping
// Plays per timed batch of the free-row benchmark.
constexpr uint32_t kBatch = 64;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}
void PutF(std::vector<uint8_t>& bytes, size_t at, float value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// A bank of one cue with one looping mono PCM element.
struct Bank {
    std::vector<uint8_t> header = std::vector<uint8_t>(24 + 4 + 44 + 72, 0);
    std::vector<uint8_t> data = std::vector<uint8_t>(kFrames * 2, 0);

    explicit Bank(uint8_t priority)
    {
        std::memcpy(header.data(), "QWB2", 4);
        header[6] = 1;
        PutF(header, 12, 1.0f);
        Put32(header, 24, 28);
        uint8_t* cue = &header[28];
        cue[2] = priority;
        cue[3] = 1;
        PutF(header, 28 + 8, 1.0f);
        PutF(header, 28 + 12, 100.0f);
        const size_t e = 28 + 44;
        Put32(header, e, 48000u | 1u << 24);
        Put32(header, e + 12, kFrames);
        Put32(header, e + 20, kFrames * 2);
        header[e + 28] = 1;  // loop
        PutF(header, e + 32, 1.0f);
        for (uint32_t i = 0; i < kFrames; ++i) {
            const int16_t s = static_cast<int16_t>((i * 37) % 2000 - 1000);
            std::memcpy(&data[i * 2], &s, 2);
        }
    }
    QmslBankRecord Record() const
    {
        return {header.data(), static_cast<uint32_t>(header.size()), data.data(),
                static_cast<uint32_t>(data.size())};
    }
};

struct PoolRig {
    std::vector<uint8_t> engineMemory;
    std::vector<uint8_t> poolMemory;
    CQmslEngine* engine = nullptr;
    CQmslVoicePool* pool = nullptr;
    Bank bank{10};

    PoolRig()
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        QmslEngineConfig config;
        engineMemory.resize(CQmslEngine::GetRequiredSize(&config));
        CQmslEngine::Create(&engine, &config, engineMemory.data(),
                            static_cast<uint32_t>(engineMemory.size()));
        QmslVoicePoolConfig poolConfig;
        poolConfig.instances = kInstances;
        poolConfig.slots2D = 128;
        poolConfig.slots3D = 112;
        poolMemory.resize(CQmslVoicePool::GetRequiredSize(&poolConfig));
        CQmslVoicePool::Create(&pool, engine, &poolConfig, poolMemory.data(),
                               static_cast<uint32_t>(poolMemory.size()));
        const QmslBankRecord record = bank.Record();
        pool->LoadBank(0, 0, &record);
    }
    ~PoolRig()
    {
        CQmslVoicePool::Destroy(pool);
        CQmslEngine::Destroy(engine);
    }
    bool Ready() const { return pool != nullptr; }
    void Fill(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            if (i % 2 == 0) {
                QmslVoicePlayParams params;
                pool->Play(0, params, nullptr);
            } else {
                QmslVoicePlayParams3D params;
                params.position[0] = static_cast<float>(i);
                params.position[2] = 3.0f;
                pool->Play3D(0, params, nullptr);
            }
        }
        engine->Update(0);
    }
};

void PoolUpdate(benchmark::State& state, uint32_t active)
{
    PoolRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("no pool");
        return;
    }
    rig.Fill(active);
    if (rig.pool->Core().ActiveInstances() != active) {
        state.SkipWithError("instances missing");
        return;
    }
    for (auto _ : state) {
        rig.pool->ApplyPending();
        rig.pool->PostUpdate();
    }
}

void BM_VoicePoolUpdate128(benchmark::State& state)
{
    PoolUpdate(state, kInstances);
}
BENCHMARK(BM_VoicePoolUpdate128);

void BM_VoicePoolUpdateEmpty(benchmark::State& state)
{
    PoolUpdate(state, 0);
}
BENCHMARK(BM_VoicePoolUpdateEmpty);

void BM_AudioPass128PoolVoices(benchmark::State& state)
{
    PoolRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("no pool");
        return;
    }
    rig.Fill(kInstances);
    host::audio::Engine* audio = rig.engine->AudioEngine();
    for (auto _ : state)
        audio->RunPasses(1);
}
BENCHMARK(BM_AudioPass128PoolVoices);

QmslVoiceSlot PlaySlot()
{
    QmslVoiceSlot slot;
    slot.changes = kChangePlay;
    return slot;
}

void BM_PlayCueStealWalk(benchmark::State& state)
{
    PoolRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("no pool");
        return;
    }
    QmslRowParams row;
    row.voiceLimit = kInstances;
    rig.pool->SetRowParams(0, row, kRowLimit);
    CQmslVoicePoolCore& core = rig.pool->CoreForBenchmarks();
    for (uint32_t i = 0; i < kInstances; ++i) {
        QmslVoiceSlot slot = PlaySlot();
        core.ProcessSlot(&slot);
    }
    for (auto _ : state) {
        // The row is full of equal priorities: every play scans all 128 and
        // steals the oldest.
        QmslVoiceSlot slot = PlaySlot();
        core.ProcessSlot(&slot);
        if (!(slot.state & kSlotActive)) {
            state.SkipWithError("the play was refused");
            break;
        }
    }
}
BENCHMARK(BM_PlayCueStealWalk);

void BM_PlayCueFreeRow(benchmark::State& state)
{
    PoolRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("no pool");
        return;
    }
    CQmslVoicePoolCore& core = rig.pool->CoreForBenchmarks();
    uint64_t plays = 0;
    while (state.KeepRunningBatch(kBatch)) {
        for (uint32_t i = 0; i < kBatch; ++i) {
            QmslVoiceSlot slot = PlaySlot();
            core.ProcessSlot(&slot);
            benchmark::DoNotOptimize(slot.state);
        }
        plays += kBatch;
        state.PauseTiming();
        // Start and stop what was played, so that the instances are free again.
        core.Update();
        QmslVoiceSlot stop;
        for (const CQmslSoundInstance* i = core.OldestInstance(); i != nullptr;) {
            const CQmslSoundInstance* next = i->listNext;
            stop.params.statusIndex = i->slotIndex;
            stop.params.row = i->rowId;
            stop.params.bank = i->bankIndex;
            stop.params.cue = i->cueIndex;
            stop.params.note = i->note;
            stop.changes = kChangeStop;
            stop.stopMode = kStopImmediate;
            core.ProcessSlot(&stop);
            i = next;
        }
        core.Update();
        if (core.ActiveInstances() != 0)
            state.SkipWithError("instances left");
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(plays);
}
BENCHMARK(BM_PlayCueFreeRow);

}  // namespace
