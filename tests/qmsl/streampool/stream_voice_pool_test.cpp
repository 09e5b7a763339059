#include "qmsl/streampool/stream_voice_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_source.h"
#include "../stream/stream_play_rig.h"

namespace qmsl {
namespace {

constexpr uint32_t kPoolUpdate = 1u << 16;

struct PoolBench {
    bool reset = (qmsltest::ResetAudio(), true);
    qmsltest::EngineRig engine;
    std::unique_ptr<qmsltest::DecodeMemory> memory;
    CQmslStreamVoicePool* pool = nullptr;
    int32_t created = -99;

    explicit PoolBench(uint32_t channels)
    {
        StreamVoicePoolConfig config;
        config.channels = channels;
        config.streamingBytes = 4096;
        const uint32_t size = CQmslStreamVoicePool::GetRequiredSize(config);
        memory = std::make_unique<qmsltest::DecodeMemory>(size);
        created = CQmslStreamVoicePool::Create(&pool, engine.engine, config, memory->data, size);
    }
    ~PoolBench() { CQmslStreamVoicePool::Destroy(pool); }
    // One engine update of the pool, then every channel's core has carried
    // out what it was handed.
    void Update()
    {
        ASSERT_EQ(engine.engine->Update(kPoolUpdate), kQmslOk);
        for (uint32_t i = 0; i < pool->Core().Count(); ++i)
            pool->Core().Channel(i).core.WaitIdle(true);
    }
    uint32_t Play(CQmslStrFile* file, uint32_t mask = 0)
    {
        uint32_t handle = 0;
        EXPECT_EQ(pool->Play(mask, file, 0, StreamVoicePlayParams{}, &handle), kQmslOk);
        return handle;
    }
};

TEST(StreamVoicePool, ChannelCountsOutsideOneToFourAreRefused)
{
    PoolBench five(5);
    EXPECT_EQ(five.created, kQmslBadArgument);
    EXPECT_EQ(five.pool, nullptr);
    PoolBench four(4);
    EXPECT_EQ(four.created, kQmslOk);
    EXPECT_EQ(four.pool->GetSlot(), 0);
    EXPECT_EQ(four.engine.engine->StreamVoicePool(), four.pool);
}

TEST(StreamVoicePool, ThirdPlayOnTwoBusyChannelsTakesTheOldestAndItsHandleGoesBad)
{
    qmsltest::MemoryStream first(qmsltest::MonoWave(48000));
    qmsltest::MemoryStream second(qmsltest::MonoWave(48000));
    qmsltest::MemoryStream third(qmsltest::MonoWave(48000));
    PoolBench bench(2);
    ASSERT_EQ(bench.created, kQmslOk);
    const uint32_t a = bench.Play(&first.file);
    const uint32_t b = bench.Play(&second.file);
    EXPECT_EQ(a & 0xFF, 0u);
    EXPECT_EQ(b & 0xFF, 1u);
    bench.Update();
    EXPECT_EQ(bench.pool->Core().Channel(0).core.GetStatusWord() & kCorePlaying, kCorePlaying);
    EXPECT_EQ(bench.pool->Core().Channel(1).core.GetStatusWord() & kCorePlaying, kCorePlaying);

    const uint32_t c = bench.Play(&third.file);
    EXPECT_EQ(c & 0xFF, 0u);
    EXPECT_NE(c, a);
    EXPECT_EQ(bench.pool->SetVolume(a, 0.5f, 0), kQmslBadArgument);
    StreamChannelStatus status;
    EXPECT_EQ(bench.pool->GetStatus(a, &status, nullptr), kQmslBadArgument);
    EXPECT_EQ(bench.pool->SetVolume(b, 0.5f, 0), kQmslOk);
    EXPECT_EQ(bench.pool->GetStatus(c, &status, nullptr), kQmslOk);
    EXPECT_EQ(status.state & 3u, 3u);
    bench.Update();
    EXPECT_FALSE(first.file.IsBusy());  // the stolen stream's file was let go
    EXPECT_TRUE(third.file.IsBusy());
}

TEST(StreamVoicePool, HandlesDifferBetweenStartsAndKeepTheIndex)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800));
    PoolBench bench(2);
    ASSERT_EQ(bench.created, kQmslOk);
    uint32_t previous = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t handle = bench.Play(&stream.file, 0x2);
        EXPECT_EQ(handle & 0xFF, 1u);
        EXPECT_NE(handle, previous);
        EXPECT_NE(handle >> 8, 0u);
        previous = handle;
    }
}

TEST(StreamVoicePool, WhatCannotPlayOrDoesNotApplyIsRefused)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800));
    qmsltest::DiskFile disk(qmsltest::MonoWave(4800));
    PoolBench bench(2);
    ASSERT_EQ(bench.created, kQmslOk);
    uint32_t handle = 77;
    EXPECT_EQ(bench.pool->Play(0, &disk, 0, StreamVoicePlayParams{}, &handle), kQmslBadArgument);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(bench.pool->Play(0x4, &stream.file, 0, StreamVoicePlayParams{}, &handle),
              kQmslBadArgument);
    EXPECT_EQ(bench.pool->SetGroupVolume(0x4, 0.5f, 0), kQmslOk);
    StreamVoicePlayParams loud;
    loud.volume = 2.0f;
    EXPECT_EQ(bench.pool->Play(0, &stream.file, 0, loud, &handle), kQmslBadArgument);

    StreamVoicePlayParams3D placed;
    placed.values.minDistance = 1.0f;
    placed.values.maxDistance = 10.0f;
    uint32_t h3d = 0;
    ASSERT_EQ(bench.pool->Play3D(0x1, &stream.file, 0, placed, &h3d), kQmslOk);
    const uint32_t h2d = bench.Play(&stream.file, 0x2);
    EXPECT_EQ(bench.pool->SetPan(h3d, 0.5f), kQmslBadArgument);
    EXPECT_EQ(bench.pool->SetPan(h2d, 0.5f), kQmslOk);
    EXPECT_EQ(bench.pool->Update3D(h2d, placed.values, 1), kQmslBadArgument);
    EXPECT_EQ(bench.pool->SetGroupPan(0, -0.5f), kQmslOk);
    EXPECT_EQ(bench.pool->PendingRequest(0).changes & kRequestPan, 0u);
    EXPECT_FLOAT_EQ(bench.pool->PendingRequest(1).pan, -0.5f);
    placed.values.maxDistance = 0.5f;  // below the minimum
    EXPECT_EQ(bench.pool->Play3D(0, &stream.file, 0, placed, &h3d), kQmslBadArgument);
}

TEST(StreamVoicePool, PitchBeforeAStartIsDroppedAndAfterItKept)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000));
    PoolBench bench(1);
    ASSERT_EQ(bench.created, kQmslOk);
    const uint32_t first = bench.Play(&stream.file);
    bench.Update();
    ASSERT_EQ(bench.pool->SetPitch(first, -1.0f, 0), kQmslOk);
    const uint32_t second = bench.Play(&stream.file);
    EXPECT_EQ(bench.pool->PendingRequest(0).changes & kRequestPitch, 0u);
    ASSERT_EQ(bench.pool->SetPitch(second, 0.5f, 0), kQmslOk);
    EXPECT_EQ(bench.pool->PendingRequest(0).changes & kRequestPitch, kRequestPitch);
    bench.Update();
    StreamCoreStatus status;
    ASSERT_EQ(bench.pool->Core().Channel(0).core.GetStatus(&status, nullptr), 0);
    EXPECT_FLOAT_EQ(status.pitch, 0.5f);
}

TEST(StreamVoicePool, MasterVolumeReachesEveryChannelThroughTheFader)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000));
    PoolBench bench(2);
    ASSERT_EQ(bench.created, kQmslOk);
    bench.Play(&stream.file);
    bench.Play(&stream.file);
    bench.Update();
    ASSERT_EQ(bench.pool->SetMasterVolume(0.5f, 1000), kQmslOk);
    bench.Update();  // the fade starts now
    bench.engine.audio->RunPasses(50);
    bench.Update();
    for (uint32_t i = 0; i < 2; ++i) {
        StreamCoreStatus status;
        ASSERT_EQ(bench.pool->Core().Channel(i).core.GetStatus(&status, nullptr), 0);
        EXPECT_FLOAT_EQ(status.fader, 0.75f) << i;
    }
    bench.engine.audio->RunPasses(60);
    bench.Update();
    for (uint32_t i = 0; i < 2; ++i) {
        StreamCoreStatus status;
        ASSERT_EQ(bench.pool->Core().Channel(i).core.GetStatus(&status, nullptr), 0);
        EXPECT_FLOAT_EQ(status.fader, 0.5f) << i;
    }
    EXPECT_EQ(bench.pool->SetMasterMute(true), kQmslOk);
}

TEST(StreamRequest, StopOnAnInactiveChannelClearsEverythingAndSlotTwoIsIgnored)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(480));
    StreamRequest request;
    uint32_t state = 0;
    StartRequest(&request, 0, &state, &stream.file, 0, StreamRequestPlay{}, 0.0f);
    EXPECT_TRUE(stream.file.IsBusy());
    EXPECT_EQ(state, 3u);
    // As if the refresh found the channel idle: nothing is active.
    state = 0;
    RequestVolume(&request, 0.5f, 0);
    EXPECT_EQ(StopRequest(&request, &state, 100, 1), 0u);
    EXPECT_EQ(request.changes, 0u);
    EXPECT_EQ(request.file, nullptr);
    EXPECT_FALSE(stream.file.IsBusy());

    FilterParams params;
    params.type = kFilterLowPass;
    RequestFilter(&request, 2, params);
    EXPECT_EQ(request.changes, 0u);
    EXPECT_EQ(request.filterMask, 0u);
    RequestLowPass(&request, 10);
    EXPECT_EQ(request.filters[0].type, kFilterLowPassCompensated);
    EXPECT_FLOAT_EQ(request.filters[0].frequency, 20.0f);
}


TEST(StreamVoicePool, CompactStartsAreExpandedWithTheirFlagsAndCurveZero)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800));
    PoolBench bench(2);
    ASSERT_EQ(bench.created, kQmslOk);
    StreamVoicePlayParamsCompact flat;
    flat.volume = 0.5f;
    flat.pitch = -1.0f;
    flat.send = 0.25f;
    flat.cutoffHz = 8000;
    flat.pan = 0.75f;
    flat.fadeInMs = 300;
    flat.selector = 3;
    uint32_t h2d = 0;
    ASSERT_EQ(bench.pool->PlayCompact(0x1, &stream.file, 0, flat, &h2d), kQmslOk);
    StreamRequest r = bench.pool->PendingRequest(0);
    EXPECT_EQ(r.play.flags & kCompactPlayFlags, kCompactPlayFlags);
    EXPECT_EQ(r.play.fadeInCurve, 0u);
    EXPECT_EQ(r.play.fadeInMs, 300u);
    EXPECT_EQ(r.play.selector, 3u);
    EXPECT_FLOAT_EQ(r.play.volume, 0.5f);
    EXPECT_FLOAT_EQ(r.play.pitch, -1.0f);
    EXPECT_FLOAT_EQ(r.play.send, 0.25f);
    EXPECT_EQ(r.play.cutoffHz, 8000u);
    EXPECT_FLOAT_EQ(r.pan, 0.75f);

    StreamVoicePlayParams3DCompact placed;
    placed.volume = 0.25f;
    placed.values.position = Math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    placed.values.minDistance = 1.0f;
    placed.values.maxDistance = 50.0f;
    uint32_t h3d = 0;
    ASSERT_EQ(bench.pool->Play3DCompact(0x2, &stream.file, 0, placed, &h3d), kQmslOk);
    r = bench.pool->PendingRequest(1);
    EXPECT_EQ(r.changes & (kRequestStart3D | kRequestPan), kRequestStart3D);
    EXPECT_FLOAT_EQ(r.values.position.y, 2.0f);
    EXPECT_FLOAT_EQ(r.values.maxDistance, 50.0f);
    EXPECT_EQ(bench.pool->SetPan(h3d, 0.0f), kQmslBadArgument);

    // The compact forms check what they expand to.
    flat.pan = -1.5f;
    EXPECT_EQ(bench.pool->PlayCompact(0, &stream.file, 0, flat, &h2d), kQmslBadArgument);
    placed.values.maxDistance = 0.5f;
    EXPECT_EQ(bench.pool->Play3DCompact(0, &stream.file, 0, placed, &h3d), kQmslBadArgument);
    EXPECT_EQ(h3d, 0u);
}

TEST(StreamVoicePool, GroupSettersReachTheActiveChannelsOfTheMaskThatTheyApplyTo)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000));
    PoolBench bench(3);
    ASSERT_EQ(bench.created, kQmslOk);
    bench.Play(&stream.file, 0x1);  // channel 0: 2D
    StreamVoicePlayParams3D placed;
    placed.values.maxDistance = 10.0f;
    uint32_t h3d = 0;
    ASSERT_EQ(bench.pool->Play3D(0x2, &stream.file, 0, placed, &h3d), kQmslOk);  // channel 1
    bench.Update();  // channel 2 stays idle

    FilterParams band;
    band.type = kFilterHighPass;
    band.frequency = 500.0f;
    band.q = 1.0f;
    const FilterParams pair[2] = {band, band};
    Stream3DValues moved;
    moved.position = Math::Vector4{4.0f, 0.0f, 0.0f, 0.0f};
    CQmslStreamVoicePool* pool = bench.pool;
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        uint32_t bit;
        bool on2D, on3D;
    };
    const Case cases[] = {
        {"effect send", [&] { return pool->SetGroupEffectSend(0, 0.5f); }, kRequestEffectSend,
         true, true},
        {"filter", [&] { return pool->SetGroupFilter(0, 1, band); }, kRequestFilters, true, true},
        {"filters", [&] { return pool->SetGroupFilters(0, 2, pair); }, kRequestFilters, true,
         true},
        {"low pass", [&] { return pool->SetGroupLowPass(0, 1000); }, kRequestFilters, true, true},
        {"high pass", [&] { return pool->SetGroupHighPass(0, 1000); }, kRequestFilters, true,
         true},
        {"3D update", [&] { return pool->GroupUpdate3D(0, moved, kStream3DPosition); },
         kRequest3D, false, true},
        {"pan", [&] { return pool->SetGroupPan(0, 0.5f); }, kRequestPan, true, false},
        {"mask of channel 1 only", [&] { return pool->SetGroupLowPass(0x2, 1000); },
         kRequestFilters, false, true},
    };
    for (const Case& c : cases) {
        bench.Update();  // starts from requests that were all carried out
        ASSERT_EQ(c.call(), kQmslOk) << c.name;
        EXPECT_EQ((pool->PendingRequest(0).changes & c.bit) != 0, c.on2D) << c.name;
        EXPECT_EQ((pool->PendingRequest(1).changes & c.bit) != 0, c.on3D) << c.name;
        EXPECT_EQ(pool->PendingRequest(2).changes, 0u) << c.name;
    }
    bench.Update();
    EXPECT_FLOAT_EQ(pool->PendingRequest(1).values.position.x, 4.0f);

    // Bad arguments change nothing.
    const FilterParams unknown{99, 100.0f, 1.0f, 0.0f};
    Stream3DValues lost;
    lost.velocity.x = std::numeric_limits<float>::infinity();
    EXPECT_EQ(pool->SetGroupEffectSend(0, 1.5f), kQmslBadArgument);
    EXPECT_EQ(pool->SetGroupFilter(0, 2, band), kQmslBadArgument);
    EXPECT_EQ(pool->SetGroupFilters(0, 3, pair), kQmslBadArgument);
    EXPECT_EQ(pool->SetGroupFilters(0, 1, nullptr), kQmslBadArgument);
    EXPECT_EQ(pool->SetGroupFilters(0, 1, &unknown), kQmslBadArgument);
    EXPECT_EQ(pool->SetGroupLowPass(0, 24001), kQmslBadArgument);
    EXPECT_EQ(pool->SetGroupHighPass(0, 24001), kQmslBadArgument);
    EXPECT_EQ(pool->GroupUpdate3D(0, lost, kStream3DVelocity), kQmslBadArgument);
    EXPECT_EQ(pool->GroupUpdate3D(0, lost, kStream3DPosition), kQmslOk);  // velocity not taken
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(pool->PendingRequest(i).changes & kRequestFilters, 0u) << i;
}

TEST(StreamVoicePool, SetFiltersFillsTheFirstSlotsOfOneChannel)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000));
    PoolBench bench(2);
    ASSERT_EQ(bench.created, kQmslOk);
    const uint32_t handle = bench.Play(&stream.file, 0x1);
    const uint32_t other = bench.Play(&stream.file, 0x2);
    bench.Update();
    FilterParams first;
    first.type = kFilterHighPass;
    first.frequency = 300.0f;
    first.q = 1.0f;
    ASSERT_EQ(bench.pool->SetFilters(handle, 1, &first), kQmslOk);
    StreamRequest r = bench.pool->PendingRequest(0);
    EXPECT_EQ(r.changes & kRequestFilters, kRequestFilters);
    EXPECT_EQ(r.filterMask, 1u);
    EXPECT_FLOAT_EQ(r.filters[0].frequency, 300.0f);
    EXPECT_EQ(bench.pool->PendingRequest(1).changes & kRequestFilters, 0u);

    const FilterParams three[3] = {first, first, first};
    EXPECT_EQ(bench.pool->SetFilters(handle, 3, three), kQmslBadArgument);
    EXPECT_EQ(bench.pool->SetFilters(handle, 2, nullptr), kQmslBadArgument);
    EXPECT_EQ(bench.pool->SetFilters(handle ^ 0x100, 1, three), kQmslBadArgument);
    // An idle channel with a good handle answers 0 and records nothing.
    ASSERT_EQ(bench.pool->Stop(other, 0, 0), kQmslOk);
    // The stop reaches the channel through the mixer and the stream's
    // worker; on a loaded machine one round may not be enough, so go on
    // (boundedly) until the pool's refresh has found the channel idle.
    StreamChannelStatus status;
    for (int round = 0; round < 200; ++round) {
        bench.Update();
        bench.engine.audio->RunPasses(5);
        bench.Update();
        ASSERT_EQ(bench.pool->GetStatus(other, &status, nullptr), kQmslOk);
        if ((status.state & 3u) == 0)
            break;
    }
    ASSERT_EQ(status.state & 3u, 0u) << "the stopped channel never went idle";
    EXPECT_EQ(bench.pool->SetFilters(other, 2, three), kQmslOk);
    EXPECT_EQ(bench.pool->PendingRequest(1).changes & kRequestFilters, 0u);
}

TEST(StreamVoicePool, ProbeReadsTheStreamsFormatWithoutAChannel)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800));
    StreamInfo info;
    ASSERT_EQ(CQmslStreamVoicePool::ProbeStream(&stream.file, 0, &info, 0), kQmslOk);
    EXPECT_EQ(info.channels, 1u);
    EXPECT_EQ(info.sampleRate, 48000u);
    EXPECT_EQ(info.totalFrames, 4800u);
    EXPECT_EQ(CQmslStreamVoicePool::ProbeStream(nullptr, 0, &info, 0), kQmslBadArgument);
    const std::vector<uint8_t> junk(64, 0x5A);
    qmsltest::MemoryStream noise(junk);
    EXPECT_LT(CQmslStreamVoicePool::ProbeStream(&noise.file, 0, &info, 0), 0);
}

}  // namespace
}  // namespace qmsl
