#include "host/audio/engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/effect_processor.h"
#include "host/audio/failures.h"
#include "host/audio/reverb.h"
#include "host/audio/voice.h"

namespace host::audio {
namespace {

// A manual-mode engine with a stereo mastering voice and the memory sink.
struct Rig {
    Engine* engine = nullptr;
    Voice* mastering = nullptr;

    explicit Rig(uint32_t channels = 2)
    {
        ResetAudioSystem();
        SetManualPasses(true);
        SetSinkKind(SinkKind::Memory);
        EXPECT_EQ(CreateEngine(&engine), kOk);
        EXPECT_EQ(engine->Initialize(0, 0), kOk);
        EXPECT_EQ(engine->CreateMasteringVoice(&mastering, channels, kSampleRate, 0, 0, nullptr),
                  kOk);
    }
    ~Rig()
    {
        engine->Release();
        EXPECT_EQ(LiveVoiceCount(), 0u);
        EXPECT_EQ(LiveEngineCount(), 0u);
    }
};

// Multiplies its block by a factor; counts calls and remembers the flags.
class Scale final : public EffectProcessor {
public:
    explicit Scale(float factor) : m_factor(factor) {}
    uint32_t AddRef() override { return ++m_references; }
    uint32_t Release() override { return --m_references; }
    Result IsFormatSupported(const WaveFormat& in, const WaveFormat& out) override
    {
        return in.channels == out.channels ? kOk : kErrorUnsupportedFormat;
    }
    Result LockForProcess(const WaveFormat& in, const WaveFormat& out, uint32_t) override
    {
        m_channels = in.channels;
        return IsFormatSupported(in, out);
    }
    void UnlockForProcess() override {}
    void Process(ProcessBuffer& buffer, bool enabled) override
    {
        ++calls;
        lastEnabled = enabled;
        if (!enabled || buffer.flags != BufferFlags::Valid)
            return;
        for (uint32_t i = 0; i < buffer.validFrames * m_channels; ++i)
            buffer.data[i] *= m_factor;
    }
    Result SetParameters(const void* data, uint32_t bytes) override
    {
        if (bytes != sizeof(float))
            return kErrorInvalidArg;
        std::memcpy(&m_factor, data, sizeof(float));
        return kOk;
    }
    Result GetParameters(void* data, uint32_t) override
    {
        std::memcpy(data, &m_factor, sizeof(float));
        return kOk;
    }

    std::atomic<uint32_t> m_references{1};
    int calls = 0;
    bool lastEnabled = false;

private:
    float m_factor;
    uint32_t m_channels = 0;
};

SourceVoice* PlayConstant(Engine* engine, std::vector<float>& samples, uint16_t channels,
                          const SendList* sends, uint32_t loops = 0)
{
    WaveFormat format;
    format.channels = channels;
    SourceVoice* voice = nullptr;
    EXPECT_EQ(engine->CreateSourceVoice(&voice, format, 0, 2.0f, nullptr, sends, nullptr), kOk);
    SourceBuffer buffer;
    buffer.bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.loopCount = loops;
    EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    EXPECT_EQ(voice->Start(), kOk);
    return voice;
}

TEST(AudioEngine, PassesMixThroughMatricesVolumesAndChains)
{
    Rig rig;
    Scale half(0.5f);
    const EffectDescriptor entry{&half, true, 0};
    const EffectChain chain{1, &entry};
    Voice* bus = nullptr;
    ASSERT_EQ(rig.engine->CreateSubmixVoice(&bus, 2, kSampleRate, 0, 5, nullptr, &chain), kOk);
    EXPECT_EQ(half.m_references.load(), 2u);  // the voice holds one
    const SendDescriptor send{0, bus};
    const SendList sends{1, &send};
    std::vector<float> samples(480 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i & 1) ? 0.2f : 0.4f;  // left 0.4, right 0.2
    SourceVoice* voice = PlayConstant(rig.engine, samples, 2, &sends);
    // Swap the channels and halve the source.
    const float swap[4] = {0, 1, 1, 0};
    ASSERT_EQ(voice->SetOutputMatrix(bus, 2, 2, swap), kOk);
    ASSERT_EQ(voice->SetVolume(0.5f), kOk);
    const float channelVolumes[2] = {1.0f, 0.5f};
    ASSERT_EQ(bus->SetChannelVolumes(2, channelVolumes), kOk);
    rig.engine->RunPasses(2);
    const std::vector<float> sink = rig.engine->SinkSamples();
    ASSERT_EQ(sink.size(), 2u * 480 * 2);
    // left = 0.2 x 0.5 (volume) x 0.5 (chain); right = 0.4 x 0.5 x 0.5 x 0.5.
    EXPECT_FLOAT_EQ(sink[0], 0.05f);
    EXPECT_FLOAT_EQ(sink[1], 0.05f);
    // The second pass found the buffer played out: silence.
    EXPECT_EQ(sink[480 * 2], 0.0f);
    EXPECT_EQ(half.calls, 2);
    VoiceState state;
    voice->GetState(&state);
    EXPECT_EQ(state.samplesPlayed, 480u);
    EXPECT_EQ(state.buffersQueued, 0u);
    EXPECT_EQ(rig.engine->PassCount(), 2u);
    voice->DestroyVoice();
    bus->DestroyVoice();
    EXPECT_EQ(half.m_references.load(), 1u);
}

TEST(AudioEngine, OperationSetsWaitForTheirCommit)
{
    Rig rig;
    rig.engine->RecordCalls(true);
    Voice* bus = nullptr;
    ASSERT_EQ(rig.engine->CreateSubmixVoice(&bus, 2, kSampleRate, 0, 1, nullptr, nullptr), kOk);
    ASSERT_EQ(bus->SetVolume(0.25f, 7), kOk);
    ASSERT_EQ(bus->SetVolume(0.75f, 8), kOk);
    float volume = 0;
    bus->GetVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
    ASSERT_EQ(rig.engine->CommitChanges(7), kOk);
    bus->GetVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    ASSERT_EQ(rig.engine->CommitChanges(kCommitAll), kOk);
    bus->GetVolume(&volume);
    EXPECT_EQ(volume, 0.75f);
    // A destroyed voice's pending changes are dropped with it.
    ASSERT_EQ(bus->SetVolume(0.1f, 9), kOk);
    bus->DestroyVoice();
    EXPECT_EQ(rig.engine->CommitChanges(9), kOk);
    const std::vector<AudioLogEntry> log = rig.engine->CallLog();
    EXPECT_EQ(log.back().call, static_cast<uint32_t>(AudioCall::CommitChanges));
    EXPECT_EQ(log.back().operationSet, 9u);
}

// The call log is a test's: an engine nobody asked to record keeps none
// however long it runs (the idle title sets a voice's volume and commits
// every frame), one that records keeps each call in order, and stopping
// drops the record.
TEST(AudioEngine, CallsAreRecordedOnlyWhileATestAsks)
{
    constexpr uint32_t kFrames = 20000;
    Rig rig;
    Voice* bus = nullptr;
    ASSERT_EQ(rig.engine->CreateSubmixVoice(&bus, 2, kSampleRate, 0, 1, nullptr, nullptr), kOk);
    EXPECT_FALSE(rig.engine->RecordsCalls());
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        ASSERT_EQ(bus->SetVolume(0.5f, frame), kOk);
        ASSERT_EQ(rig.engine->CommitChanges(frame), kOk);
    }
    EXPECT_EQ(rig.engine->CallLog().size(), 0u) << "after " << kFrames << " frames";

    rig.engine->RecordCalls(true);
    EXPECT_TRUE(rig.engine->RecordsCalls());
    ASSERT_EQ(bus->SetVolume(0.25f, 3), kOk);
    ASSERT_EQ(rig.engine->CommitChanges(3), kOk);
    const std::vector<AudioLogEntry> log = rig.engine->CallLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].call, static_cast<uint32_t>(AudioCall::SetVolume));
    EXPECT_EQ(log[0].voice, bus);
    EXPECT_EQ(log[0].operationSet, 3u);
    EXPECT_EQ(log[1].call, static_cast<uint32_t>(AudioCall::CommitChanges));
    EXPECT_EQ(log[1].operationSet, 3u);

    rig.engine->RecordCalls(false);
    EXPECT_TRUE(rig.engine->CallLog().empty()) << "the record goes when it stops";
    ASSERT_EQ(bus->SetVolume(0.5f, kCommitNow), kOk);
    EXPECT_TRUE(rig.engine->CallLog().empty());
    bus->DestroyVoice();
}

TEST(AudioEngine, ChainsAndSendsAreChecked)
{
    Rig rig;
    Scale scale(1.0f);
    const EffectDescriptor widen{&scale, true, 4};
    const EffectChain chain{1, &widen};
    Voice* bus = nullptr;
    EXPECT_EQ(rig.engine->CreateSubmixVoice(&bus, 2, kSampleRate, 0, 1, nullptr, &chain),
              kErrorUnsupportedFormat);
    EXPECT_EQ(bus, nullptr);
    EXPECT_EQ(rig.engine->CreateSubmixVoice(&bus, 2, 44100, 0, 1, nullptr, nullptr),
              kErrorInvalidArg);
    Voice* low = nullptr;
    Voice* high = nullptr;
    ASSERT_EQ(rig.engine->CreateSubmixVoice(&high, 2, kSampleRate, 0, 9, nullptr, nullptr), kOk);
    const SendDescriptor up{0, high};
    const SendList upList{1, &up};
    ASSERT_EQ(rig.engine->CreateSubmixVoice(&low, 2, kSampleRate, 0, 3, &upList, nullptr), kOk);
    // Sends go towards later stages only.
    const SendDescriptor down{0, low};
    const SendList downList{1, &down};
    EXPECT_EQ(high->SetOutputVoices(&downList), kErrorInvalidCall);
    // Matrix sizes must match the voices.
    const float matrix[6] = {};
    EXPECT_EQ(low->SetOutputMatrix(high, 2, 3, matrix), kErrorInvalidCall);
    EXPECT_EQ(rig.mastering->SetOutputVoices(nullptr), kErrorInvalidCall);
    Voice* second = nullptr;
    EXPECT_EQ(rig.engine->CreateMasteringVoice(&second, 2, kSampleRate, 0, 0, nullptr),
              kErrorInvalidCall);
    EXPECT_EQ(rig.engine->CreateMasteringVoice(&second, 2, kSampleRate, 0, 5, nullptr),
              kErrorInvalidCall);
    // Destroying a target removes the sends to it.
    high->DestroyVoice();
    EXPECT_TRUE(low->OutputVoices().empty());
    low->DestroyVoice();
}

TEST(AudioEngine, ReverbKeepsItsParametersAndWidensItsInput)
{
    Rig rig;
    EffectProcessor* reverb = nullptr;
    ASSERT_EQ(CreateReverb(&reverb), kOk);
    const EffectDescriptor entry{reverb, true, 6};
    const EffectChain chain{1, &entry};
    Voice* voice = nullptr;
    ASSERT_EQ(rig.engine->CreateSubmixVoice(&voice, 2, kSampleRate, 0, 1, nullptr, &chain), kOk);
    reverb->Release();
    ReverbParameters p{};
    p.decayTime = 2.5f;
    p.highEqGain = 6;
    ASSERT_EQ(voice->SetEffectParameters(0, &p, sizeof(p)), kOk);
    ReverbParameters back{};
    ASSERT_EQ(voice->GetEffectParameters(0, &back, sizeof(back)), kOk);
    EXPECT_EQ(back.decayTime, 2.5f);
    EXPECT_EQ(back.highEqGain, 6);
    // Six output channels: channel volumes and matrices follow them.
    const float six[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(voice->SetChannelVolumes(6, six), kOk);
    EXPECT_EQ(voice->SetChannelVolumes(2, six), kErrorInvalidCall);
    std::vector<float> samples(480 * 2, 0.5f);
    const SendDescriptor send{0, voice};
    const SendList sends{1, &send};
    SourceVoice* source = PlayConstant(rig.engine, samples, 2, &sends);
    rig.engine->RunPasses(1);
    // The default 6-to-2 matrix passes channels 0 and 1.
    EXPECT_FLOAT_EQ(rig.engine->SinkSamples()[0], 0.5f);
    source->DestroyVoice();
    voice->DestroyVoice();
}

TEST(AudioEngine, SourcesLoopAndReadSixteenBitSamples)
{
    Rig rig(1);
    WaveFormat format;
    format.formatTag = kFormatPcm;
    format.bitsPerSample = 16;
    format.channels = 1;
    SourceVoice* voice = nullptr;
    ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, format, 0, 1.0f, nullptr, nullptr, nullptr),
              kOk);
    std::vector<int16_t> samples(300, 16384);
    SourceBuffer buffer;
    buffer.bytes = static_cast<uint32_t>(samples.size() * 2);
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.loopCount = 1;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    // Not started: silent.
    rig.engine->RunPasses(1);
    ASSERT_EQ(voice->Start(), kOk);
    rig.engine->RunPasses(2);
    const std::vector<float> sink = rig.engine->SinkSamples();
    ASSERT_EQ(sink.size(), 3u * 480);
    EXPECT_EQ(sink[0], 0.0f);
    EXPECT_EQ(sink[480], 0.5f);
    EXPECT_EQ(sink[480 + 479], 0.5f);  // the loop continues in the same pass
    EXPECT_EQ(sink[960 + 119], 0.5f);  // 600 frames in all
    EXPECT_EQ(sink[960 + 120], 0.0f);
    voice->DestroyVoice();
}

TEST(AudioEngine, StoppedEnginesRunNoPassesAndFailuresAreScripted)
{
    Rig rig;
    rig.engine->StopEngine();
    rig.engine->RunPasses(3);
    EXPECT_EQ(rig.engine->PassCount(), 0u);
    ASSERT_EQ(rig.engine->StartEngine(), kOk);
    rig.engine->RunPasses(1);
    EXPECT_EQ(rig.engine->PassCount(), 1u);

    Failures().Inject(AudioCall::SetVolume, kErrorFail, 1, 1);
    EXPECT_EQ(rig.mastering->SetVolume(1.0f), kOk);
    EXPECT_EQ(rig.mastering->SetVolume(1.0f), kErrorFail);
    EXPECT_EQ(rig.mastering->SetVolume(1.0f), kOk);
    Failures().FailNth(1, kErrorOutOfMemory);
    EXPECT_EQ(rig.mastering->SetVolume(1.0f), kOk);
    Voice* voice = nullptr;
    EXPECT_EQ(rig.engine->CreateSubmixVoice(&voice, 2, kSampleRate, 0, 1, nullptr, nullptr),
              kErrorOutOfMemory);
    EXPECT_EQ(Failures().LastFired(), AudioCall::CreateSubmixVoice);
    Failures().Clear();
}

class Listener final : public NotificationClient {
public:
    Result OnDeviceAdded(const char* id) override { return Note("added", id); }
    Result OnDeviceRemoved(const char* id) override { return Note("removed", id); }
    Result OnDeviceStateChanged(const char* id, uint32_t state) override
    {
        return Note(state == kDeviceStateDisabled ? "disabled" : "state", id);
    }
    Result OnDefaultDeviceChanged(const char* id) override { return Note("default", id); }
    Result OnPropertyValueChanged(const char* id, uint32_t) override { return Note("format", id); }

    std::vector<std::string> events;
    std::thread::id thread;

private:
    Result Note(const char* what, const char* id)
    {
        events.push_back(std::string(what) + " " + id);
        thread = std::this_thread::get_id();
        return kOk;
    }
};

TEST(AudioDevices, NotificationsArriveOnTheirOwnThreadInOrder)
{
    ResetAudioSystem();
    DeviceEnumerator* enumerator = nullptr;
    ASSERT_EQ(CreateDeviceEnumerator(&enumerator), kOk);
    Listener listener;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&listener), kOk);
    AddAudioDevice({"usb", "USB", 6, 0x60F, kDeviceStateActive});
    ChangeAudioDeviceFormat("usb", 2, 3);
    SetAudioDeviceState("usb", kDeviceStateDisabled);
    RemoveAudioDevice("usb");
    WaitForDeviceNotifications();
    const std::vector<std::string> expected = {"added usb", "format usb", "disabled usb",
                                               "removed usb"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_NE(listener.thread, std::this_thread::get_id());
    EXPECT_EQ(ActiveAudioDevices().size(), 1u);
    ASSERT_EQ(enumerator->UnregisterEndpointNotificationCallback(&listener), kOk);
    AddAudioDevice({"late", "Late", 2, 3, kDeviceStateActive});
    WaitForDeviceNotifications();
    EXPECT_EQ(listener.events.size(), 4u);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&listener), kErrorInvalidArg);
    enumerator->Release();
}

TEST(AudioDevices, DetailsFollowTheDeviceList)
{
    ResetAudioSystem();
    SetAudioDevices({{"a", "Speakers", 8, 0x63F, kDeviceStateActive},
                     {"b", "Gone", 2, 3, kDeviceStateUnplugged},
                     {"c", "Phones", 2, 3, kDeviceStateActive}});
    Engine* engine = nullptr;
    ASSERT_EQ(CreateEngine(&engine), kOk);
    uint32_t count = 0;
    ASSERT_EQ(engine->GetDeviceCount(&count), kOk);
    EXPECT_EQ(count, 2u);
    DeviceDetails details;
    ASSERT_EQ(engine->GetDeviceDetails(1, &details), kOk);
    EXPECT_STREQ(details.id, "c");
    ASSERT_EQ(engine->GetDeviceDetails(0, &details), kOk);
    EXPECT_EQ(details.outputFormat.channelMask, 0x63Fu);
    EXPECT_EQ(engine->GetDeviceDetails(2, &details), kErrorInvalidCall);
    engine->Release();
    ResetAudioSystem();
}

}  // namespace
}  // namespace host::audio
