// Fuzzes the decoding source reader over a movie file as the game reads one
// from memory (the engine's memory byte stream): the formats it reports lie
// in its limits, every video sample is a whole NV12 frame of the reported
// size and every audio sample whole PCM blocks; reading, seeking back to the
// start and into the middle end or fail, never crash.
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "host/media/ffmpeg_source_reader.h"
#include "host/media/movie_stream_decoder.h"
#include "qmgl/movie/movie_byte_streams.h"

namespace {

using fuzz::Check;

// Samples read of each stream between two seeks: enough to pass a key frame
// interval of the test movies, few enough to keep each input quick.
constexpr int kFuzzSamplesPerPass = 40;

struct FuzzedStream {
    int32_t index;
    host::media::StreamKind kind;
    host::media::VideoFormat video;
    host::media::AudioFormat audio;
};

void ReadPass(host::media::SourceReader& reader, const std::vector<FuzzedStream>& streams)
{
    for (const FuzzedStream& s : streams) {
        for (int n = 0; n < kFuzzSamplesPerPass; ++n) {
            host::media::Sample sample;
            bool end = false;
            if (!host::media::Succeeded(reader.ReadSample(s.index, &sample, &end)) || end)
                break;
            Check(sample.time >= 0 && sample.duration > 0);
            if (s.kind == host::media::StreamKind::kVideo) {
                const uint64_t luma = uint64_t(s.video.width) * uint64_t(s.video.height);
                const uint64_t chroma = uint64_t((s.video.width + 1) / 2) * 2 * uint64_t((s.video.height + 1) / 2);
                Check(sample.data.size() == luma + chroma);
            } else {
                Check(!sample.data.empty() && sample.data.size() % s.audio.blockAlign == 0);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> buffer(data, data + size);
    qmgl::CMovieMemoryByteStream stream(buffer.data(), buffer.size());
    std::unique_ptr<host::media::SourceReader> reader = host::media::CreateFfmpegSourceReader(&stream);
    if (reader == nullptr)
        return 0;
    std::vector<FuzzedStream> streams;
    host::media::StreamKind kind;
    bool video = false;
    for (int32_t i = 0; reader->GetStreamKind(i, &kind); ++i) {
        FuzzedStream s{i, kind, {}, {}};
        if (kind == host::media::StreamKind::kVideo) {
            Check(reader->GetVideoFormat(i, &s.video));
            Check(s.video.width > 0 && s.video.width <= host::media::kMaxMovieSide);
            Check(s.video.height > 0 && s.video.height <= host::media::kMaxMovieSide);
            Check(s.video.rateNumerator > 0 && s.video.rateDenominator > 0);
            video = true;
        } else if (kind == host::media::StreamKind::kAudio) {
            Check(reader->GetAudioFormat(i, &s.audio));
            Check(s.audio.channels > 0 && s.audio.channels <= host::media::kMaxMovieChannels);
            Check(s.audio.blockAlign == s.audio.channels * 2);
        } else {
            continue;
        }
        streams.push_back(s);
    }
    Check(video);
    ReadPass(*reader, streams);
    if (host::media::Succeeded(reader->SetPosition(0)))
        ReadPass(*reader, streams);
    if (host::media::Succeeded(reader->SetPosition(15000000)))
        ReadPass(*reader, streams);
    return 0;
}
