#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/media/source_reader.h"
#include "host/media/video_processor.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/movie/media_foundation_movie_player.h"
#include "qmgl/movie/movie_clock.h"
#include "qmgl/movie/movie_stream.h"
#include "support/movie/movie_header_writer.h"
#include "support/recording_allocator.h"

namespace {

constexpr int64_t kFrame = 333333;       // 100 ns units
constexpr int64_t kFrameNs = 33333300;   // the same in ns

// A reader of `frames` video frames (4 x 2 NV12) at kFrame apart, with an
// optional read error at one frame.
struct ReaderScript {
    int32_t frames = 10;
    int32_t errorAt = -1;
    int32_t reads = 0;
};
ReaderScript* g_reader = nullptr;

class ScriptedReader final : public host::media::SourceReader {
public:
    bool GetStreamKind(int32_t index, host::media::StreamKind* kind) override
    {
        if (index != 0)
            return false;
        *kind = host::media::StreamKind::kVideo;
        return true;
    }
    bool GetVideoFormat(int32_t, host::media::VideoFormat* format) override
    {
        format->width = 4;
        format->height = 2;
        format->rateNumerator = 30;
        return true;
    }
    bool GetAudioFormat(int32_t, host::media::AudioFormat*) override { return false; }
    host::media::Result ReadSample(int32_t, host::media::Sample* sample, bool* end) override
    {
        ++g_reader->reads;
        if (m_next == g_reader->errorAt)
            return host::media::kFail;
        *end = m_next >= g_reader->frames;
        if (*end)
            return host::media::kOk;
        sample->time = m_next * kFrame;
        sample->duration = kFrame;
        sample->data.assign(12, 16);
        ++m_next;
        return host::media::kOk;
    }
    host::media::Result SetPosition(int64_t time) override
    {
        m_next = static_cast<int32_t>(time / kFrame);
        return host::media::kOk;
    }

private:
    int32_t m_next = 0;
};

std::unique_ptr<host::media::SourceReader> MakeScriptedReader(host::media::ByteStream*)
{
    return std::make_unique<ScriptedReader>();
}

// One player without a decode thread (decoding runs in GetFrameTexture) on
// a clock the test moves by hand, over an in-memory movie.
class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reader = &m_reader;
        host::media::SetSourceReaderFactory(&MakeScriptedReader);
        testsupport::MovieHeaderSpec spec;
        spec.entries = {{0, 8}};
        spec.data.assign(8, 0);
        m_bytes = testsupport::WriteMovieContainer(spec);
        qmgl::CByteArrayInputStream input;
        input.Open(m_bytes.data(), 0, m_bytes.size());
        m_stream = qmgl::CMovieStream::Load(&input, &m_allocator);
        ASSERT_NE(m_stream, nullptr);
        m_clock.SetManualCounter(0);
    }

    void TearDown() override
    {
        if (m_player != nullptr)
            m_player->ReleaseReference();
        if (m_stream != nullptr)
            m_stream->ReleaseReference();
        host::media::SetSourceReaderFactory(nullptr);
        host::media::SetProcessorCaps(nullptr);
        g_reader = nullptr;
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    qmgl::CMediaFoundationMoviePlayer* Make(bool catchUp)
    {
        qmgl::MoviePlayerDesc desc;
        desc.decodeThread = 0;
        desc.catchUp = catchUp ? 1 : 0;
        m_player = static_cast<qmgl::CMediaFoundationMoviePlayer*>(
            qmgl::CreateMoviePlayer(nullptr, nullptr, &desc, &m_allocator));
        EXPECT_NE(m_player, nullptr);
        if (m_player != nullptr)
            m_player->GetEngine().GetAudioRenderer().SetClock(&m_clock);
        m_clock.SetManualCounter(0);
        return m_player;
    }

    int32_t Status()
    {
        qmgl::MovieStatus status;
        EXPECT_TRUE(m_player->GetStatus(status));
        return status.status;
    }

    int64_t Time() { return m_player->GetEngine().GetCurrentTime(); }

    // Moves the clock to `frames` frame times after playback began and runs
    // one decoding pass.
    void At(double frames)
    {
        m_clock.SetManualCounter(static_cast<int64_t>(frames * kFrameNs));
        m_player->GetFrameTexture();
    }

    ReaderScript m_reader;
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_bytes;
    qmgl::CMovieStream* m_stream = nullptr;
    qmgl::CMovieClock m_clock;
    qmgl::CMediaFoundationMoviePlayer* m_player = nullptr;
};

TEST_F(MoviePlayerTest, TheFactoryPicksTheKindFromTheRecord)
{
    qmgl::MoviePlayerDesc desc;
    desc.kind = 2;
    EXPECT_EQ(qmgl::CreateMoviePlayer(nullptr, nullptr, &desc, &m_allocator), nullptr);
    struct Case {
        const char* name;
        const qmgl::MoviePlayerDesc* desc;
    };
    qmgl::MoviePlayerDesc directShow;
    directShow.kind = qmgl::kMoviePlayerDirectShow;
    const Case cases[] = {{"kind 0", &directShow}, {"no record", nullptr}};
    for (const Case& c : cases) {
        qmgl::CMoviePlayer* player = qmgl::CreateMoviePlayer(nullptr, nullptr, c.desc, &m_allocator);
        ASSERT_NE(player, nullptr) << c.name;
        EXPECT_EQ(player->GetHandle().kind, qmgl::kMoviePlayerDirectShow) << c.name;
        EXPECT_EQ(player->GetHandle().GetDesc(), nullptr) << c.name;
        player->ReleaseReference();
    }
    ASSERT_NE(Make(true), nullptr);
    const qmgl::MoviePlayerHandle handle = m_player->GetHandle();
    EXPECT_EQ(handle.kind, qmgl::kMoviePlayerMediaFoundation);
    ASSERT_NE(handle.GetDesc(), nullptr);
    EXPECT_EQ(handle.GetDesc()->frameBuffers, 2u);
    qmgl::MovieVideoInfo info;
    EXPECT_FALSE(handle.GetVideoInfo(&info));  // nothing open yet
}

TEST_F(MoviePlayerTest, PlayIgnoresItsPositionsAndStartsAtTheBeginning)
{
    Make(true);
    EXPECT_EQ(Status(), qmgl::movie_status::kClosed);
    ASSERT_TRUE(m_player->Open(m_stream, 0, -1));
    EXPECT_EQ(Status(), qmgl::movie_status::kStopped);
    ASSERT_TRUE(m_player->Play(5000000, -1));
    EXPECT_EQ(Status(), qmgl::movie_status::kPlaying);
    At(0.0);
    EXPECT_EQ(Time(), 0);
    At(1.5);
    EXPECT_EQ(Time(), kFrame);
}

TEST_F(MoviePlayerTest, CatchUpSkipsLateFramesAndWithoutItEveryFrameIsShown)
{
    struct Case {
        const char* name;
        bool catchUp;
        int64_t timeAfterJump;
        int32_t framesCounted;
    };
    const Case cases[] = {
        {"catch-up", true, 5 * kFrame, 6},
        {"every frame", false, 1 * kFrame, 2},
    };
    for (const Case& c : cases) {
        if (m_player != nullptr)
            m_player->ReleaseReference();
        Make(c.catchUp);
        ASSERT_TRUE(m_player->Open(m_stream, 0, -1)) << c.name;
        ASSERT_TRUE(m_player->Play(0, -1)) << c.name;
        At(0.0);
        // The decoder falls 5.5 frames behind.
        At(5.5);
        EXPECT_EQ(Time(), c.timeAfterJump) << c.name;
        EXPECT_EQ(m_player->GetEngine().GetFrameCounter(), c.framesCounted) << c.name;
        m_player->Stop();
        m_player->Close();
    }
}

TEST_F(MoviePlayerTest, StopThenStartReplaysFromTheBeginning)
{
    Make(true);
    ASSERT_TRUE(m_player->Open(m_stream, 0, -1));
    ASSERT_TRUE(m_player->Play(0, -1));
    At(0.0);
    At(3.2);
    EXPECT_EQ(Time(), 3 * kFrame);
    ASSERT_TRUE(m_player->Stop());
    EXPECT_EQ(Status(), qmgl::movie_status::kStopped);
    m_clock.SetManualCounter(0);
    ASSERT_TRUE(m_player->Play(0, -1));
    At(0.0);
    EXPECT_EQ(Time(), 0);
}

TEST_F(MoviePlayerTest, TheEndOrAReadErrorStopsPlayback)
{
    struct Case {
        const char* name;
        int32_t errorAt;
    };
    const Case cases[] = {{"end of the stream", -1}, {"read error", 4}};
    for (const Case& c : cases) {
        if (m_player != nullptr)
            m_player->ReleaseReference();
        m_reader.errorAt = c.errorAt;
        Make(true);
        ASSERT_TRUE(m_player->Open(m_stream, 0, -1)) << c.name;
        ASSERT_TRUE(m_player->Play(0, -1)) << c.name;
        At(0.0);
        At(20.0);
        EXPECT_EQ(Status(), qmgl::movie_status::kStopped) << c.name;
    }
}

TEST_F(MoviePlayerTest, PauseHoldsTheClockAndResumeContinuesFromIt)
{
    Make(true);
    ASSERT_TRUE(m_player->Open(m_stream, 0, -1));
    ASSERT_TRUE(m_player->Play(0, -1));
    At(0.0);
    At(2.5);
    EXPECT_EQ(Time(), 2 * kFrame);
    ASSERT_TRUE(m_player->Pause());
    EXPECT_EQ(Status(), qmgl::movie_status::kPaused);
    const int64_t pausedClock = m_player->GetEngine().GetAudioRenderer().GetTime();
    // Two seconds pass while paused.
    m_clock.SetManualCounter(static_cast<int64_t>(2.5 * kFrameNs) + 2000000000);
    EXPECT_EQ(m_player->GetEngine().GetAudioRenderer().GetTime(), pausedClock);
    ASSERT_TRUE(m_player->Resume());
    EXPECT_EQ(m_player->GetEngine().GetAudioRenderer().GetTime(), pausedClock);
    m_clock.SetManualCounter(static_cast<int64_t>(3.5 * kFrameNs) + 2000000000);
    m_player->GetFrameTexture();
    EXPECT_EQ(Time(), 3 * kFrame);
}

TEST_F(MoviePlayerTest, AMissingProcessorCapabilityFailsOpen)
{
    struct Case {
        const char* name;
        host::media::ProcessorCaps caps;
    };
    auto with = [](auto edit) {
        host::media::ProcessorCaps caps;
        edit(caps);
        return caps;
    };
    const Case cases[] = {
        {"software device", with([](host::media::ProcessorCaps& c) { c.softwareDevice = true; })},
        {"reference samples",
         with([](host::media::ProcessorCaps& c) { c.needsReferenceSamples = true; })},
        {"no colour conversion", with([](host::media::ProcessorCaps& c) { c.yuvToRgb = false; })},
        {"no horizontal stretch", with([](host::media::ProcessorCaps& c) { c.stretchX = false; })},
        {"no vertical stretch", with([](host::media::ProcessorCaps& c) { c.stretchY = false; })},
        {"no RGB target", with([](host::media::ProcessorCaps& c) { c.rgbOutput = false; })},
    };
    Make(true);
    for (const Case& c : cases) {
        host::media::SetProcessorCaps(&c.caps);
        EXPECT_FALSE(m_player->Open(m_stream, 0, -1)) << c.name;
        EXPECT_EQ(Status(), qmgl::movie_status::kClosed) << c.name;
    }
    host::media::SetProcessorCaps(nullptr);
    EXPECT_TRUE(m_player->Open(m_stream, 0, -1));
}

TEST_F(MoviePlayerTest, TheNullReaderPlaysItsShortMovieToTheEnd)
{
    host::media::SetSourceReaderFactory(nullptr);
    Make(true);
    // A path whose file does not exist still opens.
    std::vector<uint8_t> header = testsupport::WriteGameMovieHeader();
    qmgl::CByteArrayInputStream input;
    input.Open(header.data(), 0, header.size());
    qmgl::CMovieStream* byPath =
        qmgl::CMovieStream::CreateWithPath(&input, "RES:/movie/missing.wmv", &m_allocator);
    ASSERT_NE(byPath, nullptr);
    ASSERT_TRUE(m_player->Open(byPath, 0, 0));
    byPath->ReleaseReference();
    qmgl::MovieVideoInfo info;
    ASSERT_TRUE(m_player->GetHandle().GetVideoInfo(&info));
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.frameRate, 30.0f);
    ASSERT_TRUE(m_player->Play(0, -1));
    At(0.0);
    EXPECT_EQ(Status(), qmgl::movie_status::kPlaying);
    // Past its fixed duration the movie has ended.
    m_clock.SetManualCounter(host::media::kNullMovieDuration * 100 + 50000000);
    m_player->GetFrameTexture();
    EXPECT_EQ(Status(), qmgl::movie_status::kStopped);
    m_player->Close();
    EXPECT_EQ(Status(), qmgl::movie_status::kClosed);
}

std::unique_ptr<host::media::SourceReader> MakeMinuteLongNullReader(host::media::ByteStream*)
{
    return host::media::CreateNullSourceReaderFor(int64_t{600000000});
}

// A player with its own decoding thread on the process's tick clock, driven
// through many open, play, pause, resume, stop and close cycles while the
// decoder runs: every step leaves the status it promises, and nothing is
// left behind (the allocator count at teardown, ASan and TSan).
TEST_F(MoviePlayerTest, ADecodingPlayerWithstandsManyControlCycles)
{
    host::media::SetSourceReaderFactory(&MakeMinuteLongNullReader);
    qmgl::MoviePlayerDesc desc;
    desc.decodeThread = 1;
    desc.catchUp = 1;
    m_player = static_cast<qmgl::CMediaFoundationMoviePlayer*>(
        qmgl::CreateMoviePlayer(nullptr, nullptr, &desc, &m_allocator));
    ASSERT_NE(m_player, nullptr);
    constexpr int32_t kCycles = 200;
    int32_t wrong = 0;
    for (int32_t cycle = 0; cycle < kCycles; ++cycle) {
        const bool reopen = cycle % 40 == 0;
        if (reopen) {
            m_player->Close();
            wrong += Status() != qmgl::movie_status::kClosed;
            if (!m_player->Open(m_stream, 0, -1)) {
                ++wrong;
                continue;
            }
        }
        if (!m_player->Play(0, -1))
            ++wrong;
        for (int32_t frame = 0; frame < 3; ++frame)
            m_player->GetFrameTexture();
        wrong += Status() != qmgl::movie_status::kPlaying;
        if (cycle % 3 == 0) {
            m_player->Pause();
            m_player->WaitWhileBusy();
            wrong += Status() != qmgl::movie_status::kPaused;
            m_player->Resume();
            m_player->WaitWhileBusy();
            wrong += Status() != qmgl::movie_status::kPlaying;
        }
        m_player->Stop();
        m_player->WaitWhileBusy();
        wrong += Status() != qmgl::movie_status::kStopped;
    }
    EXPECT_EQ(wrong, 0);
    m_player->Close();
    EXPECT_EQ(Status(), qmgl::movie_status::kClosed);
}

}  // namespace
