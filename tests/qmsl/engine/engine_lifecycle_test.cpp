#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine_rig.h"
#include "host/audio/failures.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/effects/level_scan.h"
#include "qmsl/effects/parametric_equalizer.h"
#include "qmsl/effects/silencer.h"
#include "qmsl/engine/cpu_features.h"
#include "qmsl/engine/device_listener.h"
#include "qmsl/engine/engine_time.h"
#include "qmsl/engine/registered_updates.h"

namespace qmsl {
namespace {

using qmsltest::Config;
using qmsltest::EngineRig;

class EngineLifecycle : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
    void TearDown() override
    {
        SetRegisteredUpdateHooks(nullptr);
        SetCpuidSourceForTests(nullptr);
        EXPECT_EQ(QmslWorkerThread::LiveThreadCount(), 0u);
        EXPECT_EQ(host::audio::LiveVoiceCount(), 0u);
        EXPECT_EQ(host::audio::LiveEngineCount(), 0u);
    }
};

TEST_F(EngineLifecycle, EveryConfigurationSizesBuildsAndIndexesItsEffects)
{
    const uint32_t bits[] = {kQmslMainLimiter, kQmslMainEqualizer, kQmslLevelMeters,
                             kQmslEightStreamPlayers};
    for (uint32_t combination = 0; combination < 16; ++combination) {
        uint32_t flags = 0;
        for (int b = 0; b < 4; ++b)
            if (combination & (1u << b))
                flags |= bits[b];
        const bool limiter = flags & kQmslMainLimiter, eq = flags & kQmslMainEqualizer,
                   meters = flags & kQmslLevelMeters;
        for (uint8_t submixes = 0; submixes <= 4; ++submixes) {
            for (uint32_t channels : {2u, 6u, 8u}) {
                SCOPED_TRACE(testing::Message() << "flags " << std::hex << flags << std::dec
                                                << " submixes " << int(submixes) << " channels "
                                                << channels);
                const QmslEngineConfig config = Config(flags, submixes, channels);
                const uint32_t size = CQmslEngine::GetRequiredSize(&config);
                std::vector<uint8_t> memory(size);
                CQmslEngine* engine = reinterpret_cast<CQmslEngine*>(&memory);
                ASSERT_EQ(CQmslEngine::Create(&engine, &config, memory.data(), size - 1),
                          kQmslBadArgument);
                EXPECT_EQ(engine, nullptr);
                ASSERT_EQ(CQmslEngine::Create(&engine, &config, memory.data(), size), kQmslOk);

                int32_t next = 0;
                const int32_t expected[kEffectSlotCount] = {
                    eq ? next++ : -1,
                    limiter && meters ? next++ : -1,
                    limiter ? next++ : -1,
                    meters ? next++ : -1,
                    next++,
                    submixes > 0 ? (meters ? 0 : -1) : -1,
                    submixes > 0 ? (meters ? 1 : 0) : -1,
                };
                for (uint32_t slot = 0; slot < kEffectSlotCount; ++slot)
                    EXPECT_EQ(engine->EffectIndex(static_cast<QmslEffectSlot>(slot)),
                              expected[slot])
                        << "slot " << slot;
                EXPECT_EQ(engine->MainBus()->EffectCount(), static_cast<uint32_t>(next));
                host::audio::Engine* audio = engine->GetAudioEngine();
                // Mastering, main bus, submixes, detector, reverb A (and B).
                EXPECT_EQ(audio->VoiceCount(), 2u + submixes + (submixes > 0 ? 3u : 1u));
                audio->Release();
                EXPECT_EQ(engine->CpuFeatures() & kCpuSse2, kCpuSse2);
                EXPECT_EQ(CQmslEngine::Destroy(engine), engine);
            }
        }
    }
}

TEST_F(EngineLifecycle, ConsumedEffectMemoryMatchesTheSizeQuery)
{
    // The size query counts exactly the objects start-up places: with all
    // options, one byte less than the query fails and nothing leaks.
    const QmslEngineConfig full = Config(kQmslMainLimiter | kQmslMainEqualizer | kQmslLevelMeters,
                                         4, 8);
    const QmslEngineConfig bare = Config(0, 0, 2);
    const uint32_t difference =
        CQmslEngine::GetRequiredSize(&full) - CQmslEngine::GetRequiredSize(&bare);
    const auto aligned = [](size_t s) { return static_cast<uint32_t>((s + 15) & ~size_t(15)); };
    EXPECT_EQ(difference, aligned(sizeof(QmslParametricEqualizerAPO)) +
                              6 * aligned(sizeof(QmslLevelMeterAPO)) +
                              5 * aligned(sizeof(QmslSimpleLimiterAPO)) +
                              aligned(sizeof(QmslLevelDetectorAPO)));
    // Submix counts above four are sized as four.
    QmslEngineConfig five = full;
    five.submixCount = 5;
    EXPECT_EQ(CQmslEngine::GetRequiredSize(&five), CQmslEngine::GetRequiredSize(&full));
}

TEST_F(EngineLifecycle, BadArgumentsAreRefusedWithNothingLeft)
{
    QmslEngineConfig config = Config(0, 0, 2);
    std::vector<uint8_t> memory(CQmslEngine::GetRequiredSize(&config));
    EXPECT_EQ(CQmslEngine::Create(nullptr, &config, memory.data(), 100000), kQmslBadArgument);
    CQmslEngine* engine = nullptr;
    EXPECT_EQ(CQmslEngine::Create(&engine, &config, nullptr, 100000), kQmslBadArgument);
    struct Case {
        const char* name;
        uint32_t channels;
        uint8_t submixes;
    } cases[] = {{"4 channels", 4, 0}, {"1 channel", 1, 0}, {"5 submixes", 2, 5}};
    for (const Case& c : cases) {
        config.channels = c.channels;
        config.submixCount = c.submixes;
        memory.resize(CQmslEngine::GetRequiredSize(&config));
        EXPECT_EQ(CQmslEngine::Create(&engine, &config, memory.data(),
                                      static_cast<uint32_t>(memory.size())),
                  kQmslBadArgument)
            << c.name;
        EXPECT_EQ(engine, nullptr);
        EXPECT_EQ(QmslWorkerThread::LiveThreadCount(), 0u) << c.name;
    }
    EXPECT_EQ(CQmslEngine::Destroy(nullptr), nullptr);
}

host::os::CpuidRegisters NoSse2(uint32_t leaf, uint32_t)
{
    host::os::CpuidRegisters r;
    if (leaf == 0)
        r.eax = 1;
    if (leaf == 1)
        r.edx = (1u << 23) | (1u << 25);  // MMX and SSE only
    return r;
}

TEST_F(EngineLifecycle, AProcessorWithoutSse2IsRefused)
{
    SetCpuidSourceForTests(&NoSse2);
    EngineRig rig;
    EXPECT_EQ(rig.result, kQmslPlatformFailed);
    EXPECT_EQ(rig.engine, nullptr);
}

TEST_F(EngineLifecycle, AFailureAtEveryPlatformCallOfStartUpLeavesNothingBehind)
{
    using host::audio::AudioCall;
    const QmslEngineConfig config =
        Config(kQmslMainLimiter | kQmslMainEqualizer | kQmslLevelMeters, 3, 8);
    std::vector<uint8_t> memory(CQmslEngine::GetRequiredSize(&config));
    uint32_t walked = 0;
    for (uint32_t n = 0;; ++n) {
        host::audio::Failures().Clear();
        const uint64_t firedBefore = host::audio::Failures().FiredCount();
        host::audio::Failures().FailNth(n);
        CQmslEngine* engine = nullptr;
        const int32_t result = CQmslEngine::Create(&engine, &config, memory.data(),
                                                   static_cast<uint32_t>(memory.size()));
        const bool fired = host::audio::Failures().FiredCount() != firedBefore;
        host::audio::Failures().Clear();
        if (!fired) {
            EXPECT_EQ(result, kQmslOk);
            CQmslEngine::Destroy(engine);
            break;
        }
        ++walked;
        const AudioCall call = host::audio::Failures().LastFired();
        // Device tracking and pinning the library are optional.
        const bool tolerated = call == AudioCall::CreateDeviceEnumerator ||
                               call == AudioCall::RegisterNotificationClient ||
                               call == AudioCall::HoldEngineLibrary;
        SCOPED_TRACE(testing::Message() << "call " << n << " kind " << uint32_t(call));
        if (tolerated) {
            EXPECT_EQ(result, kQmslOk);
            ASSERT_NE(engine, nullptr);
            EXPECT_EQ(engine->Update(0), kQmslOk);
            CQmslEngine::Destroy(engine);
        } else {
            EXPECT_EQ(result, kQmslPlatformFailed);
            EXPECT_EQ(engine, nullptr);
        }
        EXPECT_EQ(QmslWorkerThread::LiveThreadCount(), 0u);
        EXPECT_EQ(host::audio::LiveVoiceCount(), 0u);
        EXPECT_EQ(host::audio::LiveEngineCount(), 0u);
        ASSERT_LT(n, 200u);
    }
    // Every step from the enumerator to the reverb settings was reached.
    EXPECT_GT(walked, 25u);
}

TEST_F(EngineLifecycle, WithoutDeviceTrackingARemovedDeviceGoesUnnoticed)
{
    host::audio::Failures().Inject(host::audio::AudioCall::RegisterNotificationClient);
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    host::audio::RemoveAudioDevice("host-audio-default");
    host::audio::WaitForDeviceNotifications();
    EXPECT_FALSE(rig.engine->IsDeviceLost());
}

struct Dummy {
    int64_t word = 0;
};

template <class T>
T* As(Dummy& dummy)
{
    return reinterpret_cast<T*>(&dummy);
}

TEST_F(EngineLifecycle, RegistrationSlots)
{
    for (bool eight : {false, true}) {
        EngineRig rig(Config(eight ? kQmslEightStreamPlayers : 0, 0));
        ASSERT_EQ(rig.result, kQmslOk);
        CQmslEngine* engine = rig.engine;
        Dummy pools[2], players[9];
        EXPECT_EQ(engine->AttachVoicePool(nullptr), kQmslBadArgument);
        EXPECT_EQ(engine->AttachVoicePool(As<CQmslVoicePool>(pools[0])), kQmslOk);
        EXPECT_EQ(engine->AttachVoicePool(As<CQmslVoicePool>(pools[1])), kQmslAlreadyStarted);
        EXPECT_EQ(engine->DetachVoicePool(As<CQmslVoicePool>(pools[1])), kQmslBadArgument);
        EXPECT_EQ(engine->DetachVoicePool(As<CQmslVoicePool>(pools[0])), kQmslOk);
        EXPECT_EQ(engine->AttachStreamVoicePool(As<CQmslStreamVoicePool>(pools[0])), kQmslOk);
        EXPECT_EQ(engine->AttachStreamVoicePool(As<CQmslStreamVoicePool>(pools[1])),
                  kQmslAlreadyStarted);
        EXPECT_EQ(engine->DetachStreamVoicePool(As<CQmslStreamVoicePool>(pools[0])), kQmslOk);

        const int32_t slots = eight ? 8 : 4;
        for (int32_t i = 0; i < slots; ++i)
            EXPECT_EQ(engine->AttachStreamPlayer(As<CQmslStreamPlayer>(players[i])), i);
        EXPECT_EQ(engine->AttachStreamPlayer(As<CQmslStreamPlayer>(players[8])),
                  kQmslAlreadyStarted);
        EXPECT_EQ(engine->DetachStreamPlayer(As<CQmslStreamPlayer>(players[2])), 2);
        EXPECT_EQ(engine->DetachStreamPlayer(As<CQmslStreamPlayer>(players[2])), kQmslBadArgument);
        EXPECT_EQ(engine->AttachStreamPlayer(As<CQmslStreamPlayer>(players[8])), 2);
        EXPECT_EQ(engine->StreamPlayer(2), As<CQmslStreamPlayer>(players[8]));
    }
}

struct HookCounts {
    std::atomic<uint32_t> poolBegin{0}, poolCommit{0}, streamPool{0};
    std::atomic<uint32_t> players[8] = {};
};
HookCounts* g_counts = nullptr;

void InstallCountingHooks(HookCounts* counts)
{
    g_counts = counts;
    QmslRegisteredUpdateHooks hooks;
    hooks.voicePoolBegin = [](CQmslVoicePool*) { g_counts->poolBegin++; };
    hooks.voicePoolCommit = [](CQmslVoicePool*) { g_counts->poolCommit++; };
    hooks.streamPlayerApply = [](CQmslStreamPlayer* player) {
        g_counts->players[reinterpret_cast<Dummy*>(player)->word]++;
        return int32_t{0};
    };
    hooks.streamVoicePoolCommit = [](CQmslStreamVoicePool*) { g_counts->streamPool++; };
    SetRegisteredUpdateHooks(&hooks);
}

TEST_F(EngineLifecycle, UpdateRunsTheStepsItsFlagsSelect)
{
    HookCounts counts;
    InstallCountingHooks(&counts);
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    Dummy pool, streamPool, players[4];
    ASSERT_EQ(rig.engine->AttachVoicePool(As<CQmslVoicePool>(pool)), kQmslOk);
    ASSERT_EQ(rig.engine->AttachStreamVoicePool(As<CQmslStreamVoicePool>(streamPool)), kQmslOk);
    for (int i = 0; i < 4; ++i) {
        players[i].word = i;
        ASSERT_EQ(rig.engine->AttachStreamPlayer(As<CQmslStreamPlayer>(players[i])), i);
    }
    EXPECT_EQ(rig.engine->Update(256u << 2), kQmslOk);
    EXPECT_EQ(counts.players[2].load(), 1u);
    EXPECT_EQ(counts.players[1].load(), 0u);
    EXPECT_EQ(counts.poolBegin.load(), 0u);
    EXPECT_EQ(rig.engine->Update(0), kQmslOk);
    EXPECT_EQ(counts.poolBegin.load(), 1u);
    EXPECT_EQ(counts.poolCommit.load(), 1u);
    EXPECT_EQ(counts.streamPool.load(), 1u);
    EXPECT_EQ(counts.players[0].load(), 1u);
    EXPECT_EQ(counts.players[2].load(), 2u);
    EXPECT_EQ(rig.engine->Update(1), kQmslOk);
    EXPECT_EQ(counts.poolBegin.load(), 2u);
    EXPECT_EQ(counts.streamPool.load(), 1u);

    // The listener reaches the positioner only with bit 24.
    QmslListener listener;
    listener.position = Math::Vector4{3, 0, 0, 1};
    ASSERT_EQ(rig.engine->SetListener(&listener, kListenerPosition), kQmslOk);
    EXPECT_EQ(rig.engine->Update(1), kQmslOk);
    EXPECT_EQ(rig.engine->Positioner().position.x, 0.0f);
    EXPECT_EQ(rig.engine->Update(1u << 24), kQmslOk);
    EXPECT_EQ(rig.engine->Positioner().position.x, 3.0f);
    EXPECT_FLOAT_EQ(rig.engine->Positioner().view.r[3].x, -3.0f);
}

TEST_F(EngineLifecycle, UpdatesFromFourThreadsGoThroughTheWorkerOneAtATime)
{
    HookCounts counts;
    InstallCountingHooks(&counts);
    EngineRig rig(Config(0, 2));
    ASSERT_EQ(rig.result, kQmslOk);
    Dummy pool;
    ASSERT_EQ(rig.engine->AttachVoicePool(As<CQmslVoicePool>(pool)), kQmslOk);
    constexpr int kRounds = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                EXPECT_EQ(rig.engine->Update(0), kQmslOk);
                QmslListener listener;
                listener.position = Math::Vector4{float(t), float(i), 0, 1};
                rig.engine->SetListener(&listener, kListenerPosition);
                rig.engine->SetMasterVolume(0.5f);
                rig.audio->RunPasses(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counts.poolBegin.load(), 4u * kRounds);
    EXPECT_EQ(counts.poolCommit.load(), 4u * kRounds);
}

TEST_F(EngineLifecycle, SourceVoiceSlotsAreEight)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    host::audio::WaveFormat format;
    format.channels = 2;
    QmslSourceVoiceSlot* slots[8] = {};
    for (auto& slot : slots)
        ASSERT_EQ(rig.engine->CreateSourceVoice(&slot, format, 0, 2.0f, nullptr),
                  host::audio::kOk);
    QmslSourceVoiceSlot* ninth = nullptr;
    EXPECT_EQ(rig.engine->CreateSourceVoice(&ninth, format, 0, 2.0f, nullptr),
              host::audio::kErrorOutOfMemory);
    EXPECT_EQ(ninth, nullptr);
    // A slot's voice sends to the main bus.
    EXPECT_EQ(slots[0]->Voice()->OutputVoices().at(0), rig.engine->MainBus());
    rig.engine->DestroySourceVoice(slots[3]);
    EXPECT_EQ(rig.engine->CreateSourceVoice(&ninth, format, 0, 2.0f, nullptr), host::audio::kOk);
    EXPECT_EQ(ninth, slots[3]);
    rig.engine->DestroySourceVoice(nullptr);
}

TEST(EngineTime, PassCounterTimesWrapCleanly)
{
    EXPECT_EQ(EngineTimeMs(0), 0u);
    EXPECT_EQ(EngineTimeMs(360000), 3600000u);
    // Past the point where counter x 1000 overflowed 32 bits (about six hours).
    EXPECT_EQ(EngineTimeMs(4294968u), 42949680u);
    const uint32_t lastBeforeWrap = 0xFFFFFFFFu / 10;
    const uint32_t before = EngineTimeMs(lastBeforeWrap);
    const uint32_t after = EngineTimeMs(lastBeforeWrap + 3);
    EXPECT_LT(after, before);  // the raw value wrapped ...
    EXPECT_EQ(ElapsedMs(after, before), 30u);  // ... the difference did not
    EXPECT_TRUE(TimeReached(after, before + 20));
    EXPECT_FALSE(TimeReached(before, after));
    EXPECT_TRUE(TimeReached(before, before));
    EXPECT_FALSE(TimeReached(before + 5, before + 6));
}

TEST_F(EngineLifecycle, EngineTimeFollowsThePasses)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    const uint32_t start = rig.engine->EngineTimeMs();
    rig.audio->RunPasses(7);
    EXPECT_EQ(ElapsedMs(rig.engine->EngineTimeMs(), start), 70u);
}

}  // namespace
}  // namespace qmsl
