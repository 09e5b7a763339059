#include <gtest/gtest.h>

#include <cstdint>

#include "qmgl/movie/movie_audio_renderer.h"
#include "qmgl/movie/movie_clock.h"
#include "qmsl/engine/engine_rig.h"

namespace {

constexpr int64_t kMsNs = 1000000;

// A voice that queues whatever it is given and reports the samples played
// that the test sets.
struct FakeVoiceState {
    uint64_t played = 0;
    int32_t submitted = 0;
    bool startFails = false;
    bool make = true;
};
FakeVoiceState* g_voice = nullptr;

class FakeVoice final : public qmgl::IMovieAudioVoice {
public:
    bool Start() override { return !g_voice->startFails; }
    bool Stop() override { return true; }
    bool Submit(const uint8_t*, uint32_t, void*) override
    {
        ++g_voice->submitted;
        return true;
    }
    void Flush() override {}
    void Discontinuity() override {}
    uint64_t GetSamplesPlayed() override { return g_voice->played; }
    void SetVolume(float) override {}
};

qmgl::IMovieAudioVoice* MakeFakeVoice(qmsl::CQmslEngine*, const host::media::AudioFormat&,
                                      qmgl::CMovieAudioRenderer*)
{
    return g_voice->make ? new FakeVoice : nullptr;
}

host::media::AudioFormat Mono48k()
{
    host::media::AudioFormat format;
    format.formatTag = host::media::kWaveFormatPcm;
    format.channels = 1;
    format.sampleRate = 48000;
    format.bitsPerSample = 16;
    format.blockAlign = 2;
    format.bytesPerSecond = 96000;
    return format;
}

host::media::Sample Buffer(int64_t time)
{
    host::media::Sample sample;
    sample.time = time;
    sample.duration = 100000;
    sample.data.assign(960, 0);
    return sample;
}

class MovieAudioRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_voice = &m_voice;
        qmgl::CMovieAudioRenderer::SetVoiceFactory(&MakeFakeVoice);
        m_clock.SetManualCounter(0);
        m_renderer.SetClock(&m_clock);
        ASSERT_TRUE(m_renderer.Initialize(nullptr));
    }
    void TearDown() override
    {
        m_renderer.Stop();
        qmgl::CMovieAudioRenderer::SetVoiceFactory(nullptr);
        g_voice = nullptr;
    }

    FakeVoiceState m_voice;
    qmgl::CMovieClock m_clock;
    qmgl::CMovieAudioRenderer m_renderer;
};

TEST_F(MovieAudioRendererTest, PlayedSamplesDriveTheClockFromTheFirstBuffer)
{
    ASSERT_TRUE(m_renderer.Open(Mono48k()));
    ASSERT_TRUE(m_renderer.HasVoice());
    ASSERT_TRUE(m_renderer.Submit(Buffer(7000)));
    ASSERT_TRUE(m_renderer.Start());
    // Nothing played yet: the first buffer's time stamp.
    m_clock.SetManualCounter(10 * kMsNs);
    EXPECT_EQ(m_renderer.GetTime(), 7000);
    // 24,000 samples at 48 kHz are half a second.
    m_voice.played = 24000;
    m_clock.SetManualCounter(20 * kMsNs);
    EXPECT_EQ(m_renderer.GetTime(), 7000 + 5000000);
    // Time since the count was read adds on top.
    m_clock.SetManualCounter(25 * kMsNs);
    EXPECT_EQ(m_renderer.GetTime(), 7000 + 5000000 + 50000);
}

TEST_F(MovieAudioRendererTest, APauseOfTwoSecondsContinuesFromThePausedValue)
{
    m_voice.make = false;  // silent: the tick clock alone
    ASSERT_TRUE(m_renderer.Open(Mono48k()));
    m_renderer.SetStartTime(0);
    ASSERT_TRUE(m_renderer.Start());
    m_clock.SetManualCounter(100 * kMsNs);
    const int64_t before = m_renderer.GetTime();
    EXPECT_EQ(before, 1000000);
    m_renderer.Pause();
    m_clock.SetManualCounter(2100 * kMsNs);
    EXPECT_EQ(m_renderer.GetTime(), before);
    m_renderer.Resume();
    EXPECT_EQ(m_renderer.GetTime(), before);
    m_clock.SetManualCounter(2110 * kMsNs);
    EXPECT_EQ(m_renderer.GetTime(), before + 100000);
}

TEST_F(MovieAudioRendererTest, SixtyFourQueuedBuffersRefuseTheNext)
{
    ASSERT_TRUE(m_renderer.Open(Mono48k()));
    for (int32_t i = 0; i < qmgl::kMovieAudioSlots; ++i)
        ASSERT_TRUE(m_renderer.Submit(Buffer(i * 100000))) << i;
    EXPECT_FALSE(m_renderer.Submit(Buffer(64 * 100000)));
    EXPECT_EQ(m_voice.submitted, 64);
    EXPECT_EQ(m_renderer.GetLastEnd(), 64 * 100000);
}

TEST_F(MovieAudioRendererTest, WithoutAFreeVoiceTheMoviePlaysSilentOnTheTickClock)
{
    m_voice.make = false;
    ASSERT_TRUE(m_renderer.Open(Mono48k()));
    EXPECT_FALSE(m_renderer.HasVoice());
    EXPECT_FALSE(m_renderer.Submit(Buffer(0)));
    ASSERT_TRUE(m_renderer.Start());
    m_renderer.SetStartTime(40000);
    m_clock.SetManualCounter(60 * kMsNs);
    EXPECT_EQ(m_renderer.GetTime(), 40000 + 600000);
}

TEST_F(MovieAudioRendererTest, UnusableFormatsFailTheOpen)
{
    struct Case {
        const char* name;
        uint16_t tag;
        uint16_t extension;
        uint16_t sub;
        uint32_t rate;
        bool opens;
    };
    const Case cases[] = {
        {"pcm", host::media::kWaveFormatPcm, 0, 0, 48000, true},
        {"float", host::media::kWaveFormatFloat, 0, 0, 48000, true},
        {"extensible pcm", host::media::kWaveFormatExtensible, 22, 1, 48000, true},
        {"extensible other", host::media::kWaveFormatExtensible, 22, 2, 48000, false},
        {"extensible short", host::media::kWaveFormatExtensible, 10, 1, 48000, false},
        {"adpcm", 2, 0, 0, 48000, false},
        {"rate 0", host::media::kWaveFormatPcm, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        host::media::AudioFormat format = Mono48k();
        format.formatTag = c.tag;
        format.extensionSize = c.extension;
        format.subFormat = c.sub;
        format.sampleRate = c.rate;
        EXPECT_EQ(m_renderer.Open(format), c.opens) << c.name;
    }
}

// The sound library's own voice on the audio stand-in, whose passes run
// only when the test asks: a polling thread reads the voice once per pass.
TEST(MovieAudioRendererPollingTest, ThePollingThreadReadsTheVoiceOncePerPass)
{
    qmsltest::ResetAudio(true);
    qmsltest::EngineRig rig;
    ASSERT_NE(rig.engine, nullptr);
    qmgl::CMovieClock clock;
    clock.SetManualCounter(0);
    {
        qmgl::CMovieAudioRenderer renderer;
        renderer.SetClock(&clock);
        ASSERT_TRUE(renderer.Initialize(rig.engine));
        ASSERT_TRUE(renderer.Open(Mono48k()));
        ASSERT_TRUE(renderer.HasVoice());
        ASSERT_TRUE(renderer.IsPolling());
        host::media::Sample second = Buffer(7000);
        second.data.assign(96000, 0);  // one second of mono 16-bit samples
        second.duration = 10000000;
        ASSERT_TRUE(renderer.Submit(second));
        ASSERT_TRUE(renderer.Start());
        clock.SetManualCounter(10 * kMsNs);
        EXPECT_EQ(renderer.GetTime(), 7000) << "nothing played yet";

        // Three passes of 480 frames (10 ms) each. The thread is woken at the
        // start of a pass, so its last read saw two or three of them played.
        clock.SetManualCounter(40 * kMsNs);
        rig.audio->RunPasses(3);
        ASSERT_TRUE(renderer.WaitForPolledPass(renderer.GetSignalledPasses()));
        constexpr int64_t kPass = 480 * int64_t{10000000} / 48000;
        const int64_t read = renderer.GetTime() - 7000;
        EXPECT_TRUE(read == 2 * kPass || read == 3 * kPass) << read;
        // Without a pass the count is not read again: the clock runs on.
        clock.SetManualCounter(45 * kMsNs);
        EXPECT_EQ(renderer.GetTime(), 7000 + read + 50000);

        renderer.Close();
        EXPECT_FALSE(renderer.IsPolling());
        EXPECT_FALSE(renderer.WaitForPolledPass(renderer.GetSignalledPasses() + 1)) << "polling stopped";
        rig.audio->RunPasses(1);  // no callback left to call
        // Opened again, it polls again; the destructor stops it.
        ASSERT_TRUE(renderer.Open(Mono48k()));
        EXPECT_TRUE(renderer.IsPolling());
    }
    host::audio::ResetAudioSystem();
}

}  // namespace
