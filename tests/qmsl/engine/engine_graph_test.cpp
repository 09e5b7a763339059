#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <thread>
#include <vector>

#include "engine_rig.h"
#include "host/audio/failures.h"
#include "qmsl/effects/level_meter.h"

namespace qmsl {
namespace {

using qmsltest::Config;
using qmsltest::EngineRig;

class EngineGraph : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
    void TearDown() override
    {
        host::audio::WaitForDeviceNotifications();
        EXPECT_EQ(host::audio::LiveVoiceCount(), 0u);
    }
};

TEST_F(EngineGraph, SendTargetsByOutputSelector)
{
    for (uint8_t submixes : {0, 2, 4}) {
        EngineRig rig(Config(0, submixes));
        ASSERT_EQ(rig.result, kQmslOk);
        CQmslEngine& e = *rig.engine;
        struct Case {
            uint32_t selector;
            uint32_t count;
            host::audio::Voice* targets[3];
        };
        host::audio::Voice* mainBus = e.MainBus();
        host::audio::Voice* reverbA = e.ReverbVoice(0);
        const bool detector = submixes > 0;
        const Case cases[] = {
            {0, 2, {mainBus, reverbA, nullptr}},
            {1, 2, {mainBus, reverbA, nullptr}},
            {2, detector ? 3u : 2u, {mainBus, reverbA, e.DetectorVoice()}},
            {3, detector ? 2u : 2u,
             {detector ? e.Submix(0) : mainBus, detector ? e.ReverbVoice(1) : reverbA, nullptr}},
            {4, submixes > 1 ? 1u : 2u, {submixes > 1 ? e.Submix(1) : mainBus, submixes > 1 ? nullptr : reverbA, nullptr}},
            {5, submixes > 2 ? 1u : 2u, {submixes > 2 ? e.Submix(2) : mainBus, submixes > 2 ? nullptr : reverbA, nullptr}},
            {6, submixes > 3 ? 1u : 2u, {submixes > 3 ? e.Submix(3) : mainBus, submixes > 3 ? nullptr : reverbA, nullptr}},
            {7, 2, {mainBus, reverbA, nullptr}},
        };
        for (const Case& c : cases) {
            host::audio::SendDescriptor sends[3] = {{5, nullptr}, {6, nullptr}, {7, nullptr}};
            ASSERT_EQ(e.GetSendTargets(sends, c.selector), c.count)
                << int(submixes) << " submixes, selector " << c.selector;
            for (uint32_t i = 0; i < c.count; ++i)
                EXPECT_EQ(sends[i].output, c.targets[i]) << "selector " << c.selector << " " << i;
            EXPECT_EQ(sends[0].flags, 5u);  // flags are kept
        }
        // Without submix 0 there is no reverb voice B.
        EXPECT_EQ(e.ReverbVoice(1) != nullptr, submixes > 0);
        if (submixes > 0) {
            EXPECT_EQ(e.ReverbVoice(1)->OutputVoices().at(0), e.Submix(0));
        }
        EXPECT_EQ(e.ReverbVoice(0)->OutputVoices().at(0), e.MainBus());
    }
}

float Loudest(const std::vector<float>& samples, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::fmax(peak, std::fabs(samples[i]));
    return peak;
}

TEST_F(EngineGraph, RemovingTheActiveDeviceSilencesTheSinkAndRaisesDeviceLost)
{
    host::audio::DeviceDescription other;
    other.id = "other-device";
    host::audio::AddAudioDevice(other);
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    host::audio::SendDescriptor sends[3] = {};
    const uint32_t count = rig.engine->GetSendTargets(sends, 0);
    const host::audio::SendList list{1, sends};
    ASSERT_GE(count, 1u);
    qmsltest::ConstantSource source(rig.audio, &list, 0.25f, 48000, 2);
    rig.audio->RunPasses(2);
    EXPECT_FLOAT_EQ(Loudest(rig.audio->SinkSamples()), 0.25f);

    // Another device going, and the active one reporting "active": nothing.
    host::audio::RemoveAudioDevice("other-device");
    host::audio::SetAudioDeviceState("host-audio-default", host::audio::kDeviceStateActive);
    host::audio::WaitForDeviceNotifications();
    EXPECT_FALSE(rig.engine->IsDeviceLost());
    rig.audio->ClearSink();
    rig.audio->RunPasses(1);
    EXPECT_FLOAT_EQ(Loudest(rig.audio->SinkSamples()), 0.25f);

    host::audio::RemoveAudioDevice("host-audio-default");
    host::audio::WaitForDeviceNotifications();
    EXPECT_TRUE(rig.engine->IsDeviceLost());
    EXPECT_FALSE(rig.audio->IsRunning());
    EXPECT_EQ(rig.engine->StartEngine(), host::audio::kErrorFail);
    // Even with the audio engine forced back on, the silencers keep it quiet.
    rig.audio->ClearSink();
    ASSERT_EQ(rig.audio->StartEngine(), host::audio::kOk);
    rig.audio->RunPasses(2);
    EXPECT_EQ(rig.audio->SinkSamples().size(), 2u * 480 * 2);
    EXPECT_EQ(Loudest(rig.audio->SinkSamples()), 0.0f);
}

TEST_F(EngineGraph, StateAndFormatChangesOfTheActiveDeviceCountAsLoss)
{
    struct Case {
        const char* name;
        void (*change)();
        bool lost;
    } cases[] = {
        {"disabled", [] { host::audio::SetAudioDeviceState("host-audio-default", 2); }, true},
        {"not present", [] { host::audio::SetAudioDeviceState("host-audio-default", 4); }, true},
        {"unplugged", [] { host::audio::SetAudioDeviceState("host-audio-default", 8); }, true},
        {"format", [] { host::audio::ChangeAudioDeviceFormat("host-audio-default", 6, 0x60F); },
         true},
        {"added", [] { host::audio::AddAudioDevice({"new", "New", 2, 3, 1}); }, false},
    };
    for (const Case& c : cases) {
        qmsltest::ResetAudio();
        EngineRig rig;
        ASSERT_EQ(rig.result, kQmslOk);
        c.change();
        host::audio::WaitForDeviceNotifications();
        EXPECT_EQ(rig.engine->IsDeviceLost(), c.lost) << c.name;
    }
}

TEST_F(EngineGraph, CriticalErrorsRaiseDeviceLost)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    EXPECT_FALSE(rig.engine->IsDeviceLost());
    rig.audio->RaiseCriticalError(host::audio::kErrorFail);
    EXPECT_TRUE(rig.engine->IsDeviceLost());
    host::audio::DeviceDetails details;
    EXPECT_EQ(rig.engine->GetDeviceDetails(nullptr), host::audio::kErrorInvalidCall);
    ASSERT_EQ(rig.engine->GetDeviceDetails(&details), host::audio::kOk);
    EXPECT_STREQ(details.id, "host-audio-default");
    EXPECT_TRUE(rig.engine->UsesDefaultDevice());
}

TEST_F(EngineGraph, DeviceNotificationsRacingEngineCallsStayClean)
{
    for (const char* id : {"a", "b", "c"})
        host::audio::AddAudioDevice({id, id, 2, 3, 1});
    host::audio::WaitForDeviceNotifications();
    EngineRig rig(Config(kQmslMainLimiter | kQmslLevelMeters, 2));
    ASSERT_EQ(rig.result, kQmslOk);
    std::atomic<bool> done{false};
    std::thread devices([&] {
        for (int i = 0; i < 200; ++i) {
            host::audio::SetAudioDeviceState("a", (i & 1) ? 1 : 2);
            host::audio::ChangeAudioDeviceFormat("b", 2, 3);
            host::audio::RemoveAudioDevice("c");
            host::audio::AddAudioDevice({"c", "c", 2, 3, 1});
        }
        host::audio::RemoveAudioDevice("host-audio-default");
        host::audio::WaitForDeviceNotifications();
        done = true;
    });
    std::thread caller([&] {
        while (!done.load()) {
            rig.engine->SetMasterVolume(0.7f);
            rig.engine->Update(0);
            QmslMeterRecord rms, peak;
            rig.engine->GetMeterLevels(&rms, &peak, false);
            rig.engine->StopEngine();
            rig.engine->StartEngine();
            rig.engine->IsDeviceLost();
        }
    });
    std::thread passes([&] {
        while (!done.load())
            rig.audio->RunPasses(1);
    });
    devices.join();
    caller.join();
    passes.join();
    EXPECT_TRUE(rig.engine->IsDeviceLost());
}

TEST_F(EngineGraph, ThreadedPassesRunOnTheMixerThread)
{
    qmsltest::ResetAudio(false);
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    // Wait for three passes of the mixer thread through an engine callback.
    const uint32_t start = rig.engine->EngineTimeMs();
    struct Waiter final : host::audio::EngineCallback {
        std::mutex lock;
        std::condition_variable ended;
        int passes = 0;
        void OnProcessingPassStart() override {}
        void OnProcessingPassEnd() override
        {
            std::lock_guard<std::mutex> hold(lock);
            ++passes;
            ended.notify_all();
        }
        void OnCriticalError(host::audio::Result) override {}
    } waiter;
    ASSERT_EQ(rig.engine->RegisterForCallbacks(&waiter), host::audio::kOk);
    {
        std::unique_lock<std::mutex> hold(waiter.lock);
        waiter.ended.wait(hold, [&] { return waiter.passes >= 3; });
    }
    ASSERT_EQ(rig.engine->UnregisterForCallbacks(&waiter), host::audio::kOk);
    EXPECT_GE(rig.engine->EngineTimeMs() - start, 20u);
}

}  // namespace
}  // namespace qmsl
