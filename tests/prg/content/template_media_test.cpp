// The template mission's media played as the game plays them: every piece
// of its music through the BGM stream control on the real stream players
// (the stream set loaded from the template's file, the tone mixed into the
// audio sink pass by pass), and its first movie opened by the game's movie
// description and played by the movie player over the template's file
// (the null decoder gives its black frames).
#include <chrono>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../sound/sound_rig.h"
#include "host/media/byte_stream.h"
#include "host/media/source_reader.h"
#include "movie/video_stream_data_resource.h"
#include "qmgl/movie/media_foundation_movie_player.h"
#include "qmgl/movie/movie_clock.h"
#include "qmgl/movie/movie_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/stream/platform_aac_decoder.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_player.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/bgm/bgm_stream_player.h"
#include "sound/bgm/streamset_resource_manager.h"
#include "support/content/template_content.h"
#include "support/content/world/template_items.h"
#include "support/recording_allocator.h"

namespace soundtest {
namespace {

namespace files = testsupport::template_files;

// The frames a piece of music is given to be heard (a second), each of
// two audio passes.
constexpr uint32_t kMusicFrames = 60;
constexpr uint32_t kPassesPerFrame = 2;
constexpr float kFrameSeconds = 1.0f / 60.0f;

class TemplateMusicTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        testsupport::TemplateContent(temp.Path()).WriteMedia();
        // The QMAC pieces decode on the platform's decoder, as the game installs it.
        qmsl::SetAacDecoderFactory(qmsl::PlatformAacDecoderFactory());
        ASSERT_TRUE(Boot());
        m_streamsets = Sound::StreamsetResourceManager::Create(context, Sound::StreamsetResourceManager::Mode::kManual);
        ASSERT_NE(m_streamsets, nullptr);
        m_control = SoundSys()->GetBgmStreamControl();
        ASSERT_NE(m_control, nullptr);
    }
    void TearDown() override
    {
        if (m_control != nullptr)
            for (int i = 0; i < Sound::kBgmChannels; ++i)
                m_control->GetChannel(i)->ReleaseStreamData();
        Sound::StreamsetResourceManager::Destroy();
        SoundFixture::TearDown();
        qmsl::SetAacDecoderFactory({});
    }

    Sound::StreamsetResourceManager* m_streamsets = nullptr;
    Sound::BgmStreamControl* m_control = nullptr;
};

// Mended: the music files held their stream at offset 0 of the container's
// entry word, the form of the in-memory header of a voice line; the BGM
// channels play the file from that offset, so they met the container's
// own header and every piece failed to start (the title's music too). The
// word names where the stream begins in the file now.
TEST_F(TemplateMusicTest, EveryPieceOfTheMissionsMusicLoadsAndPlaysItsTone)
{
    std::vector<int32_t> ids(std::begin(files::kMissionMusic), std::end(files::kMissionMusic));
    ids.insert(ids.end(), std::begin(files::kScreenMusic), std::end(files::kScreenMusic));
    ids.push_back(files::kTitleMusic);
    testsupport::TemplateContent(temp.Path()).WriteTitle();
    for (const int32_t id : ids) {
        Sound::BgmChannel& channel = *m_control->GetChannel(0);
        channel.Play(id, Sound::BgmPlayParam());
        m_control->Update(kFrameSeconds);  // asks for the stream set
        LoadAll();
        m_streamsets->RunPass();
        m_streamsets->RunPass();
        m_control->Update(kFrameSeconds);  // starts it
        ASSERT_EQ(channel.GetLoadedId(), id) << "music " << id << ": its stream set is loaded";
        qmgl::CSoundStreamPlayerResource* player = channel.LibraryPlayer().Resource();
        ASSERT_NE(player, nullptr);
        // Frame by frame, as the game runs: the channel's update (its gain
        // ramps up from the start), the engine's update handing the
        // commands to the stream, then the audio passes of the frame.
        SoundSys()->GetEngine()->AudioEngine()->ClearSink();
        for (uint32_t frame = 0; frame < kMusicFrames && PeakOfSink() == 0.0f; ++frame) {
            m_control->Update(kFrameSeconds);
            Mix(0);
            player->Player()->WaitIdle(true);
            Mix(kPassesPerFrame);
        }
        qmsl::StreamCoreStatus status;
        ASSERT_EQ(channel.LibraryPlayer().GetStatus(&status), 0) << "music " << id;
        EXPECT_NE(status.status & Sound::kBgmStatePlaying, 0u) << "music " << id;
        EXPECT_GT(PeakOfSink(), 0.0f) << "music " << id << ": its tone reaches the sink";
        // Stopped at once, so that the next piece starts on this channel.
        // The stream's thread reports the stop after the frames that hand it
        // over, however late a loaded machine runs it: frame on until it
        // does, with a bound that only a stop that never comes reaches.
        channel.Stop(0);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (channel.IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
            m_control->Update(kFrameSeconds);
            Mix(1);
            player->Player()->WaitIdle(true);
        }
        EXPECT_FALSE(channel.IsPlaying()) << "music " << id;
        channel.ReleaseStreamData();
    }
}

// The movie test's reader: the null decoder over the byte stream the
// player opened, remembering the stream's bytes and counting the frames it
// hands out.
struct MovieReaderRecord {
    std::vector<uint8_t> bytes;
    int32_t frames = 0;
};
MovieReaderRecord* g_movieRecord = nullptr;

class CountingReader final : public host::media::SourceReader {
public:
    explicit CountingReader(std::unique_ptr<host::media::SourceReader> inner) : m_inner(std::move(inner)) {}
    bool GetStreamKind(int32_t index, host::media::StreamKind* kind) override
    {
        return m_inner->GetStreamKind(index, kind);
    }
    bool GetVideoFormat(int32_t index, host::media::VideoFormat* format) override
    {
        return m_inner->GetVideoFormat(index, format);
    }
    bool GetAudioFormat(int32_t index, host::media::AudioFormat* format) override
    {
        return m_inner->GetAudioFormat(index, format);
    }
    host::media::Result ReadSample(int32_t index, host::media::Sample* sample, bool* end) override
    {
        const host::media::Result result = m_inner->ReadSample(index, sample, end);
        if (host::media::Succeeded(result) && !*end)
            ++g_movieRecord->frames;
        return result;
    }
    host::media::Result SetPosition(int64_t time) override { return m_inner->SetPosition(time); }

private:
    std::unique_ptr<host::media::SourceReader> m_inner;
};

std::unique_ptr<host::media::SourceReader> MakeCountingReader(host::media::ByteStream* stream)
{
    uint64_t length = 0;
    if (stream != nullptr && host::media::Succeeded(stream->GetLength(&length)) && length > 0) {
        g_movieRecord->bytes.resize(length);
        uint32_t read = 0;
        stream->Read(g_movieRecord->bytes.data(), static_cast<uint32_t>(length), &read);
        g_movieRecord->bytes.resize(read);
        stream->SetCurrentPosition(0);
    }
    return std::make_unique<CountingReader>(host::media::CreateNullSourceReader(stream));
}

class TemplateMovieTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        testsupport::TemplateContent(temp.Path()).WriteMedia();
        g_movieRecord = &m_record;
        host::media::SetSourceReaderFactory(&MakeCountingReader);
    }
    void TearDown() override
    {
        host::media::SetSourceReaderFactory(nullptr);
        g_movieRecord = nullptr;
        LoaderFixture::TearDown();
    }

    MovieReaderRecord m_record;
};

TEST_F(TemplateMovieTest, TheFirstMovieOpensFromItsFileAndGivesFrames)
{
    constexpr int64_t kFrameNs = 33333300;  // one frame at 30 per second
    testsupport::RecordingAllocator allocator;
    const std::string path = std::string("RES:/") + files::kFirstMovie;
    {
        VideoStreamDataResource movie(&allocator, path.c_str());
        ASSERT_TRUE(movie.Setup());
        qmgl::MoviePlayerDesc desc;
        desc.decodeThread = 0;
        auto* player = static_cast<qmgl::CMediaFoundationMoviePlayer*>(
            qmgl::CreateMoviePlayer(nullptr, nullptr, &desc, &allocator));
        ASSERT_NE(player, nullptr);
        qmgl::CMovieClock clock;
        clock.SetManualCounter(0);
        player->GetEngine().GetAudioRenderer().SetClock(&clock);
        ASSERT_TRUE(player->Open(movie.GetStream(), 0, -1));
        const std::vector<uint8_t> file = temp.Read(files::kFirstMovie);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(m_record.bytes, file) << "the player reads the template's file";
        ASSERT_TRUE(player->Play(0, -1));
        for (int frame = 0; frame <= 10; ++frame) {
            clock.SetManualCounter(frame * kFrameNs);
            player->GetFrameTexture();
        }
        qmgl::MovieStatus status;
        ASSERT_TRUE(player->GetStatus(status));
        EXPECT_EQ(status.status, qmgl::movie_status::kPlaying);
        EXPECT_GE(m_record.frames, 10) << "a frame each frame time";
        player->Close();
        player->ReleaseReference();
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
}  // namespace soundtest
