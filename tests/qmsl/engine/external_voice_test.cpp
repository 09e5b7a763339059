// External voices: the engine's eight source-voice slots as the movie
// player uses them, with its engine callback and device-loss check.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "qmsl/engine/engine.h"
#include "engine_rig.h"

namespace qmsl {
namespace {

// What a movie's audio renderer does with the engine: a voice per stream,
// pass callbacks to pace its submissions, buffer ends to recycle them.
class FakeMovieRenderer final : public host::audio::EngineCallback,
                                public host::audio::VoiceCallback {
public:
    void OnProcessingPassStart() override { passes.fetch_add(1); }
    void OnProcessingPassEnd() override {}
    void OnCriticalError(host::audio::Result) override { errors.fetch_add(1); }
    void OnBufferEnd(void* context) override
    {
        if (context == this)
            buffersEnded.fetch_add(1);
    }

    std::atomic<uint32_t> passes{0};
    std::atomic<uint32_t> errors{0};
    std::atomic<uint32_t> buffersEnded{0};
};

host::audio::WaveFormat StereoFloat()
{
    host::audio::WaveFormat format;
    format.channels = 2;
    return format;
}

TEST(ExternalVoice, EightSlotsThenOutOfMemoryAndDestroyFreesOne)
{
    qmsltest::ResetAudio();
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslExternalVoice* voices[8] = {};
    for (auto& voice : voices)
        ASSERT_EQ(rig.engine->CreateExternalVoice(&voice, StereoFloat(), 0, 2.0f, nullptr),
                  host::audio::kOk);
    CQmslExternalVoice* ninth = nullptr;
    EXPECT_EQ(rig.engine->CreateExternalVoice(&ninth, StereoFloat(), 0, 2.0f, nullptr),
              host::audio::kErrorOutOfMemory);
    rig.engine->DestroyExternalVoice(voices[5]);
    EXPECT_EQ(rig.engine->CreateExternalVoice(&ninth, StereoFloat(), 0, 2.0f, nullptr),
              host::audio::kOk);
    EXPECT_EQ(ninth->Voice()->OutputVoices().size(), 1u);
    EXPECT_EQ(ninth->Voice()->OutputVoices()[0], rig.engine->MainBus());
}

TEST(ExternalVoice, MovieRendererGetsItsCallbacksAndSeesTheDeviceGo)
{
    qmsltest::ResetAudio();
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    FakeMovieRenderer renderer;
    ASSERT_EQ(rig.engine->RegisterForCallbacks(&renderer), host::audio::kOk);
    CQmslExternalVoice* voice = nullptr;
    ASSERT_EQ(rig.engine->CreateExternalVoice(&voice, StereoFloat(), 0, 2.0f, &renderer),
              host::audio::kOk);
    std::vector<float> samples(2 * 480, 0.5f);
    host::audio::SourceBuffer buffer;
    buffer.bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.context = &renderer;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), host::audio::kOk);
    ASSERT_EQ(voice->Start(), host::audio::kOk);
    rig.audio->RunPasses(3);
    EXPECT_EQ(renderer.passes.load(), 3u);
    EXPECT_EQ(renderer.buffersEnded.load(), 1u);
    EXPECT_TRUE(rig.engine->IsReady());
    host::audio::DeviceDetails details;
    EXPECT_EQ(rig.engine->GetDeviceDetails(&details), host::audio::kOk);
    EXPECT_EQ(rig.engine->GetDeviceDetails(nullptr), host::audio::kErrorInvalidCall);

    host::audio::RemoveAudioDevice("host-audio-default");
    host::audio::WaitForDeviceNotifications();
    EXPECT_TRUE(rig.engine->IsDeviceLost());
    EXPECT_FALSE(rig.engine->IsReady());
    rig.engine->DestroyExternalVoice(voice);
    EXPECT_EQ(rig.engine->UnregisterForCallbacks(&renderer), host::audio::kOk);
}

}  // namespace
}  // namespace qmsl
