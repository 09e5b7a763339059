#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/media/ffmpeg_source_reader.h"
#include "host/os/debug_output.h"
#include "support/movie/memory_byte_stream.h"
#include "support/movie/movie_frame_pattern.h"
#include "support/movie/vc1_codec_headers.h"
#include "support/movie/wmv_movie_writer.h"

namespace {

using host::media::Sample;
using host::media::SourceReader;
using host::media::StreamKind;
using testsupport::MemoryByteStream;

constexpr int64_t kSecond = 10000000;  // 100 ns units
// ASF keeps times in milliseconds.
constexpr int64_t kStampTolerance = 10000;

const std::vector<uint8_t>& TemplateMovie()
{
    static const std::vector<uint8_t> bytes = testsupport::WriteWmvMovie({});
    return bytes;
}

int32_t FindStream(SourceReader& reader, StreamKind wanted)
{
    StreamKind kind;
    for (int32_t i = 0; reader.GetStreamKind(i, &kind); ++i)
        if (kind == wanted)
            return i;
    return -1;
}

// Reads a frame of `reader` and gives the number its pattern names (-1 for
// no pattern, -2 at the end, -3 on a failed read).
int32_t ReadFrameNumber(SourceReader& reader, int32_t video, Sample* sample = nullptr)
{
    Sample own;
    Sample& s = sample != nullptr ? *sample : own;
    bool end = false;
    if (!host::media::Succeeded(reader.ReadSample(video, &s, &end)))
        return -3;
    if (end)
        return -2;
    return testsupport::ReadFramePattern(s.data.data(), 160, 1);
}

struct OpenMovie {
    explicit OpenMovie(std::vector<uint8_t> bytes) : stream(std::move(bytes))
    {
        reader = host::media::CreateFfmpegSourceReader(&stream);
        if (reader != nullptr) {
            video = FindStream(*reader, StreamKind::kVideo);
            audio = FindStream(*reader, StreamKind::kAudio);
        }
    }
    MemoryByteStream stream;
    std::unique_ptr<SourceReader> reader;
    int32_t video = -1;
    int32_t audio = -1;
};

TEST(FfmpegSourceReader, TheTemplateMovieDecodesToItsFormats)
{
    ASSERT_FALSE(TemplateMovie().empty());
    OpenMovie movie(TemplateMovie());
    ASSERT_NE(movie.reader, nullptr);
    ASSERT_GE(movie.video, 0);
    ASSERT_GE(movie.audio, 0);
    host::media::VideoFormat video;
    ASSERT_TRUE(movie.reader->GetVideoFormat(movie.video, &video));
    EXPECT_EQ(video.width, 160);
    EXPECT_EQ(video.height, 90);
    EXPECT_EQ(video.fourCc, host::media::kFourCcNv12);
    ASSERT_GT(video.rateDenominator, 0u);
    EXPECT_NEAR(double(video.rateNumerator) / video.rateDenominator, 30.0, 0.01);
    host::media::AudioFormat audio;
    ASSERT_TRUE(movie.reader->GetAudioFormat(movie.audio, &audio));
    EXPECT_EQ(audio.formatTag, host::media::kWaveFormatPcm);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, 44100u);
    EXPECT_EQ(audio.bitsPerSample, 16);
    EXPECT_EQ(audio.blockAlign, 4);
    EXPECT_EQ(audio.bytesPerSecond, 44100u * 4);
    // The formats of the wrong kind are refused.
    EXPECT_FALSE(movie.reader->GetAudioFormat(movie.video, &audio));
    EXPECT_FALSE(movie.reader->GetVideoFormat(movie.audio, &video));
}

TEST(FfmpegSourceReader, EachFrameNamesItsNumberAtItsTime)
{
    OpenMovie movie(TemplateMovie());
    ASSERT_NE(movie.reader, nullptr);
    // Only video is read: the audio the file interleaves waits in its queue.
    for (int32_t n = 0; n < 90; ++n) {
        Sample sample;
        ASSERT_EQ(ReadFrameNumber(*movie.reader, movie.video, &sample), n);
        EXPECT_EQ(sample.data.size(), 160u * 90 + 160u * 45) << n;
        EXPECT_NEAR(double(sample.time), double(n * kSecond / 30), double(kStampTolerance)) << n;
        EXPECT_NEAR(double(sample.duration), double(kSecond / 30), 1.0) << n;
    }
    EXPECT_EQ(ReadFrameNumber(*movie.reader, movie.video), -2);
    EXPECT_EQ(ReadFrameNumber(*movie.reader, movie.video), -2) << "the end stays the end";
}

TEST(FfmpegSourceReader, AudioIsTheToneForTheMovieLength)
{
    OpenMovie movie(TemplateMovie());
    ASSERT_NE(movie.reader, nullptr);
    int64_t frames = 0;
    int64_t lastEnd = 0;
    int32_t loudest = 0;
    for (;;) {
        Sample sample;
        bool end = false;
        ASSERT_TRUE(host::media::Succeeded(movie.reader->ReadSample(movie.audio, &sample, &end)));
        if (end)
            break;
        ASSERT_EQ(sample.data.size() % 4, 0u);
        EXPECT_GE(sample.time + kStampTolerance, lastEnd) << "samples come in time order";
        lastEnd = sample.time + sample.duration;
        frames += int64_t(sample.data.size() / 4);
        for (size_t i = 0; i + 1 < sample.data.size(); i += 2) {
            const int32_t v = std::abs(int32_t(int16_t(sample.data[i] | (sample.data[i + 1] << 8))));
            loudest = v > loudest ? v : loudest;
        }
    }
    // Three seconds, give or take the codec's frames of padding and delay.
    EXPECT_NEAR(double(frames), 3.0 * 44100, 3 * 2048.0);
    // The tone at a quarter of full scale.
    EXPECT_GT(loudest, 6000);
    EXPECT_LT(loudest, 11000);
}

TEST(FfmpegSourceReader, ASeekLandsOnTheFrameItAsksFor)
{
    OpenMovie movie(TemplateMovie());
    ASSERT_NE(movie.reader, nullptr);
    // Key frames every 15 frames: on, just past and just before them. The
    // times are whole milliseconds, as the movie code seeks, rounded up to
    // the stamp the file holds.
    const int32_t targets[] = {44, 0, 1, 15, 16, 29, 30, 89, 7};
    for (int32_t frame : targets) {
        const int64_t milliseconds = (int64_t{frame} * 1000 + 29) / 30;
        ASSERT_EQ(movie.reader->SetPosition(milliseconds * 10000), host::media::kOk) << frame;
        EXPECT_EQ(ReadFrameNumber(*movie.reader, movie.video), frame) << "seek to " << frame;
        EXPECT_EQ(ReadFrameNumber(*movie.reader, movie.video), frame < 89 ? frame + 1 : -2) << "after " << frame;
    }
    // Past the end there is nothing; back at 0 the movie starts again, as a
    // loop does after its end.
    ASSERT_EQ(movie.reader->SetPosition(10 * kSecond), host::media::kOk);
    EXPECT_EQ(ReadFrameNumber(*movie.reader, movie.video), -2);
    ASSERT_EQ(movie.reader->SetPosition(-5), host::media::kOk);
    EXPECT_EQ(ReadFrameNumber(*movie.reader, movie.video), 0);
}

TEST(FfmpegSourceReader, FilesItCannotReadGiveNoReader)
{
    const std::vector<uint8_t>& good = TemplateMovie();
    std::vector<uint8_t> noVideoCodec = testsupport::WriteAsfVideoStream({});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"a few bytes", {'t', 'e', 'm', 'p', 'l', 'a', 't', 'e'}},
        {"the header cut", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
        {"the first object only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"a WMV 9 stream without its codec header", noVideoCodec},
    };
    // Not an ASF header.
    std::vector<uint8_t> foreign = good;
    foreign[0] ^= 0xFF;
    cases.push_back({"the header's identifier changed", foreign});
    for (const Case& c : cases) {
        MemoryByteStream stream(c.bytes);
        EXPECT_EQ(host::media::CreateFfmpegSourceReader(&stream), nullptr) << c.name;
    }
    EXPECT_EQ(host::media::CreateFfmpegSourceReader(nullptr), nullptr);
}

TEST(FfmpegSourceReader, ACutFileEndsWhereItIsCutAndAReadErrorFails)
{
    const std::vector<uint8_t>& good = TemplateMovie();
    OpenMovie cut(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)));
    ASSERT_NE(cut.reader, nullptr);
    int32_t frames = 0;
    int32_t n;
    while ((n = ReadFrameNumber(*cut.reader, cut.video)) >= -1) {
        EXPECT_EQ(n, frames);
        ++frames;
    }
    EXPECT_EQ(n, -2) << "a cut file ends";
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 90);

    OpenMovie failing(good);
    ASSERT_NE(failing.reader, nullptr);
    failing.stream.FailReadsFrom(good.size() / 2);
    while ((n = ReadFrameNumber(*failing.reader, failing.video)) >= -1) {
    }
    EXPECT_EQ(n, -3) << "a stream that fails its read is a read error, not the end";
    // Once the stream reads again, a seek to the start plays the movie
    // again, as a stopped movie that starts over does.
    failing.stream.FailReadsFrom(UINT64_MAX);
    ASSERT_EQ(failing.reader->SetPosition(0), host::media::kOk);
    for (int32_t frame = 0; frame < 90; ++frame)
        ASSERT_EQ(ReadFrameNumber(*failing.reader, failing.video), frame);
    EXPECT_EQ(ReadFrameNumber(*failing.reader, failing.video), -2) << "and ends, without an old failure";
}

TEST(FfmpegSourceReader, Wmv9AndVc1StreamsSetUpFromTheirFormat)
{
    struct Case {
        const char* name;
        const char* fourCc;
        std::vector<uint8_t> header;
        bool opens;
    };
    const Case cases[] = {
        {"WMV 9 main profile", "WMV3", testsupport::Wmv9Header(false), true},
        {"WMV 9 with a reserved bit set", "WMV3", testsupport::Wmv9Header(true), false},
        {"VC-1 advanced profile", "WVC1", testsupport::Vc1Header(true), true},
        {"VC-1 without its entry point", "WVC1", testsupport::Vc1Header(false), false},
    };
    for (const Case& c : cases) {
        testsupport::AsfVideoStreamSpec spec;
        spec.fourCc = c.fourCc;
        spec.codecHeader = c.header;
        // A packet that decodes to nothing: reading ends, never crashes.
        spec.payloads = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
        const std::vector<uint8_t> file = testsupport::WriteAsfVideoStream(spec);
        ASSERT_FALSE(file.empty()) << c.name;
        OpenMovie movie(file);
        ASSERT_EQ(movie.reader != nullptr, c.opens) << c.name;
        if (movie.reader == nullptr)
            continue;
        host::media::VideoFormat format;
        ASSERT_TRUE(movie.reader->GetVideoFormat(movie.video, &format)) << c.name;
        EXPECT_EQ(format.width, 160) << c.name;
        EXPECT_EQ(format.height, 90) << c.name;
        EXPECT_EQ(format.fourCc, host::media::kFourCcNv12) << c.name;
        for (int32_t i = 0; i < 4 && ReadFrameNumber(*movie.reader, movie.video) >= -1; ++i) {
        }
    }
}

std::vector<std::string>* g_mediaLog = nullptr;

void CatchMediaLog(const char* text)
{
    g_mediaLog->emplace_back(text);
}

TEST(FfmpegSourceReader, TheProgramsFactoryPlaysAnUnreadableFileAsTheNullMovieLoggedOnce)
{
    std::vector<std::string> log;
    g_mediaLog = &log;
    const host::os::DebugOutputHook old = host::os::SetDebugOutputHook(&CatchMediaLog);
    // A length no other test uses, so that the log's memory of it is fresh.
    const std::vector<uint8_t> garbage(1237, 0x5A);
    for (int attempt = 0; attempt < 2; ++attempt) {
        MemoryByteStream stream(garbage);
        std::unique_ptr<SourceReader> reader = host::media::CreateDecodingSourceReader(&stream);
        ASSERT_NE(reader, nullptr);
        host::media::VideoFormat format;
        ASSERT_TRUE(reader->GetVideoFormat(0, &format));
        EXPECT_EQ(format.width, 64) << "the null reader's frames";
        int32_t frames = 0;
        bool end = false;
        Sample sample;
        while (host::media::Succeeded(reader->ReadSample(0, &sample, &end)) && !end)
            ++frames;
        EXPECT_TRUE(end) << "the movie ends";
        EXPECT_EQ(frames, 30);
    }
    host::os::SetDebugOutputHook(old);
    g_mediaLog = nullptr;
    ASSERT_EQ(log.size(), 1u) << "logged once";
    EXPECT_NE(log[0].find("1237 bytes cannot be decoded"), std::string::npos) << log[0];

    MemoryByteStream good(TemplateMovie());
    std::unique_ptr<SourceReader> reader = host::media::CreateDecodingSourceReader(&good);
    ASSERT_NE(reader, nullptr);
    host::media::VideoFormat format;
    ASSERT_TRUE(reader->GetVideoFormat(FindStream(*reader, StreamKind::kVideo), &format));
    EXPECT_EQ(format.width, 160) << "a readable movie is decoded";
}

}  // namespace
