// The template's movie decoded and drawn into the player's frame textures on
// the software GPU device, and read back from there: each frame's pattern
// names the frame due at the clock's time, and a seek shows the frame it
// asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/media/ffmpeg_source_reader.h"
#include "host/media/source_reader.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/movie/media_foundation_movie_player.h"
#include "qmgl/movie/movie_clock.h"
#include "qmgl/movie/movie_stream.h"
#include "support/movie/movie_frame_pattern.h"
#include "support/movie/movie_header_writer.h"
#include "support/movie/wmv_movie_writer.h"

namespace {

constexpr int64_t kReadbackFrameNs = 1000000000 / 30;  // one frame of the template's movie
constexpr int32_t kReadbackFrames = 90;

// What the movie's sound voice was given.
struct ReadbackVoiceRecord {
    host::media::AudioFormat format;
    std::vector<uint8_t> bytes;
    uint64_t played = 0;
};
ReadbackVoiceRecord* g_readbackVoice = nullptr;

class ReadbackVoice final : public qmgl::IMovieAudioVoice {
public:
    bool Start() override { return true; }
    bool Stop() override { return true; }
    bool Submit(const uint8_t* data, uint32_t bytes, void*) override
    {
        g_readbackVoice->bytes.insert(g_readbackVoice->bytes.end(), data, data + bytes);
        return true;
    }
    void Flush() override {}
    void Discontinuity() override {}
    uint64_t GetSamplesPlayed() override { return g_readbackVoice->played; }
    void SetVolume(float) override {}
};

qmgl::IMovieAudioVoice* MakeReadbackVoice(qmsl::CQmslEngine*, const host::media::AudioFormat& format,
                                          qmgl::CMovieAudioRenderer*)
{
    g_readbackVoice->format = format;
    return new ReadbackVoice;
}

class MovieFrameReadbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::media::SetSourceReaderFactory(&host::media::CreateFfmpegSourceReader);
        const std::vector<uint8_t> movie = testsupport::WriteWmvMovie({});
        ASSERT_FALSE(movie.empty());
        testsupport::MovieHeaderSpec spec;
        spec.entries = {{0, static_cast<uint32_t>(movie.size())}};
        spec.data = movie;
        m_bytes = testsupport::WriteMovieContainer(spec);
        qmgl::CByteArrayInputStream input;
        input.Open(m_bytes.data(), 0, m_bytes.size());
        m_stream = qmgl::CMovieStream::Load(&input, &m_rig.allocator);
        ASSERT_NE(m_stream, nullptr);
        qmgl::MoviePlayerDesc desc;
        desc.decodeThread = 0;
        desc.catchUp = 1;
        m_player = static_cast<qmgl::CMediaFoundationMoviePlayer*>(
            qmgl::CreateMoviePlayer(m_rig.device, nullptr, &desc, &m_rig.allocator));
        ASSERT_NE(m_player, nullptr);
        m_player->GetEngine().GetAudioRenderer().SetClock(&m_clock);
        m_clock.SetManualCounter(0);
    }
    void TearDown() override
    {
        if (m_player != nullptr) {
            m_player->Close();
            m_player->ReleaseReference();
        }
        if (m_stream != nullptr)
            m_stream->ReleaseReference();
        host::media::SetSourceReaderFactory(nullptr);
        qmgl::CMovieAudioRenderer::SetVoiceFactory(nullptr);
        g_readbackVoice = nullptr;
    }

    // The frame number the shown texture's pattern names, with the clock at
    // `ns` after the start: -1 for no pattern, -2 for no texture.
    int32_t ShownAt(int64_t ns)
    {
        m_clock.SetManualCounter(ns);
        qmgl::CTexture* texture = m_player->GetFrameTexture();
        if (texture == nullptr)
            return -2;
        uint8_t* pixels = nullptr;
        const uint32_t pitch = texture->LockSurface(&pixels, 0, qmgl::kLockRead);
        if (pitch == 0 || pixels == nullptr)
            return -2;
        const int32_t frame = testsupport::ReadFramePattern(pixels, pitch, 4);
        texture->UnlockSurface(0);
        return frame;
    }

    devicetest::DeviceRig m_rig;
    std::vector<uint8_t> m_bytes;
    qmgl::CMovieStream* m_stream = nullptr;
    qmgl::CMovieClock m_clock;
    qmgl::CMediaFoundationMoviePlayer* m_player = nullptr;
};

TEST_F(MovieFrameReadbackTest, EachFrameShowsItsPatternAtItsTime)
{
    ASSERT_TRUE(m_player->Open(m_stream, 0, -1));
    qmgl::MovieVideoInfo info;
    ASSERT_TRUE(m_player->GetHandle().GetVideoInfo(&info));
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 90);
    EXPECT_NEAR(info.frameRate, 30.0f, 0.01f);
    ASSERT_TRUE(m_player->Play(0, -1));
    // Half-way through each frame's time, that frame shows.
    for (int32_t n = 0; n < kReadbackFrames; ++n)
        ASSERT_EQ(ShownAt(n * kReadbackFrameNs + kReadbackFrameNs / 2), n) << "at frame " << n;
    // Past the last frame the movie stops, rewound.
    EXPECT_EQ(ShownAt((kReadbackFrames + 1) * kReadbackFrameNs), -2);
    qmgl::MovieStatus status;
    ASSERT_TRUE(m_player->GetStatus(status));
    EXPECT_EQ(status.status, qmgl::movie_status::kStopped);
}

TEST_F(MovieFrameReadbackTest, ALoopingMovieStartsOverAtItsEnd)
{
    ASSERT_TRUE(m_player->Open(m_stream, 0, -1));
    ASSERT_TRUE(m_player->GetEngine().Start(true));
    int64_t clock = kReadbackFrameNs / 2;
    for (int32_t n = 0; n < kReadbackFrames; ++n, clock += kReadbackFrameNs)
        ASSERT_EQ(ShownAt(clock), n) << "first pass, frame " << n;
    // The end seeks back to the start: the first frames come again.
    for (int32_t n = 0; n < 3; ++n, clock += kReadbackFrameNs)
        EXPECT_EQ(ShownAt(clock), n) << "second pass, frame " << n;
    EXPECT_EQ(m_player->GetEngine().GetState(), qmgl::movie_status::kPlaying);
}

TEST_F(MovieFrameReadbackTest, LateFramesAreSkippedAndASeekShowsTheFrameItAsksFor)
{
    ASSERT_TRUE(m_player->Open(m_stream, 0, -1));
    ASSERT_TRUE(m_player->Play(0, -1));
    EXPECT_EQ(ShownAt(0), 0);
    // A clock that jumped ahead shows the frame due now, not the next one.
    EXPECT_EQ(ShownAt(37 * kReadbackFrameNs + kReadbackFrameNs / 2), 37);
    // Seeks by whole milliseconds, as the movie code's callers give them:
    // the frame sought shows at once, and playback goes on from it.
    int64_t clock = 37 * kReadbackFrameNs + kReadbackFrameNs / 2;
    const int32_t targets[] = {45, 10, 0, 89, 16};
    for (int32_t frame : targets) {
        const int64_t milliseconds = (int64_t{frame} * 1000 + 29) / 30;
        ASSERT_TRUE(m_player->GetEngine().Seek(milliseconds)) << frame;
        EXPECT_EQ(ShownAt(clock), frame) << "seek to " << frame;
        clock += kReadbackFrameNs;
        if (frame < kReadbackFrames - 1) {
            EXPECT_EQ(ShownAt(clock), frame + 1) << "after " << frame;
        }
    }
}

TEST_F(MovieFrameReadbackTest, TheSoundReachesItsVoiceAsPcmAndPacesTheFrames)
{
    ReadbackVoiceRecord voice;
    g_readbackVoice = &voice;
    qmgl::CMovieAudioRenderer::SetVoiceFactory(&MakeReadbackVoice);
    ASSERT_TRUE(m_player->Open(m_stream, 0, 0));
    ASSERT_TRUE(m_player->Play(0, -1));
    EXPECT_EQ(voice.format.formatTag, host::media::kWaveFormatPcm);
    EXPECT_EQ(voice.format.channels, 2);
    EXPECT_EQ(voice.format.sampleRate, 44100u);
    EXPECT_EQ(voice.format.bitsPerSample, 16);
    // The start primes the voice ahead of the clock with the tone.
    EXPECT_GE(voice.bytes.size(), size_t{44100 * 4 * 3 / 10});
    int32_t loudest = 0;
    for (size_t i = 0; i + 1 < voice.bytes.size(); i += 2) {
        const int32_t v = int16_t(voice.bytes[i] | (voice.bytes[i + 1] << 8));
        loudest = v > loudest ? v : loudest;
    }
    EXPECT_GT(loudest, 6000);
    // The sound's clock, not the tick clock, tells which frame is due. The
    // sound starts a little after the first frame (the audio codec's delay:
    // its first packets decode to nothing), so the clock starts there.
    const int32_t first = ShownAt(0);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 3);
    voice.played = 44100 * 3 / 2;
    EXPECT_EQ(ShownAt(0), first + 45) << "a second and a half of sound played";
}

}  // namespace
