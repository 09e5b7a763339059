// host::media::MovieStreamDecoder: the decoding of one stream of a movie,
// set up from the stream's format as the container describes it (codec,
// codec header, size, channels), and the conversion of what it decodes:
// video into NV12 of the stream's size, audio into 16-bit PCM of the
// stream's channels and rate. Codecs: WMV 7, 8 and 9 and VC-1 video; WMA 1,
// 2 and Pro audio.
//
// Thread rules: used only by the reader that owns it.
#pragma once
#include <cstdint>

#include "host/media/media_types.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace host::media {

// Largest frame side and channel count taken from a file: far above any
// movie of the game, and small enough that no size computed from them
// overflows or asks for a huge allocation.
constexpr int32_t kMaxMovieSide = 4096;
constexpr int32_t kMaxMovieChannels = 8;

enum class DecodeResult { kSample, kNeedPacket, kEnd, kError };

class MovieStreamDecoder {
public:
    MovieStreamDecoder() = default;
    ~MovieStreamDecoder();
    MovieStreamDecoder(const MovieStreamDecoder&) = delete;
    MovieStreamDecoder& operator=(const MovieStreamDecoder&) = delete;

    // Sets the decoder up; `start` (100 ns) is the movie's first time, which
    // becomes time 0. False for a stream this reader does not decode.
    bool Open(const AVStream* stream, int64_t start);
    StreamKind Kind() const { return m_kind; }
    const VideoFormat& Video() const { return m_video; }
    const AudioFormat& Audio() const { return m_audio; }

    // One packet for the decoder, or null once there are no more. A packet
    // the decoder refuses is dropped, as a damaged packet is; false only
    // when the decoder can go no further.
    bool Send(const AVPacket* packet);
    // The next decoded sample, converted.
    DecodeResult Receive(Sample* sample);
    // Forgets what the decoder holds (after a seek).
    void Flush();

private:
    bool OpenVideo(const AVStream* stream);
    bool OpenAudio(const AVStream* stream);
    bool ConvertVideo(Sample* sample);
    bool ConvertAudio(Sample* sample);
    int64_t FrameTime(int64_t fallback) const;

    StreamKind m_kind = StreamKind::kOther;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    VideoFormat m_video;
    AudioFormat m_audio;
    int64_t m_start = 0;
    int32_t m_timeBaseNum = 1;  // the stream's time stamps, in seconds
    int32_t m_timeBaseDen = 1;
    int64_t m_frameDuration = 0;  // video, 100 ns
    int64_t m_nextTime = 0;       // where a sample without a time stamp goes
    bool m_flushed = false;       // the end was sent
    // The resampler's input, as it was set up.
    int32_t m_resampleFormat = -1;
    int32_t m_resampleRate = 0;
    int32_t m_resampleChannels = 0;
};

}  // namespace host::media
