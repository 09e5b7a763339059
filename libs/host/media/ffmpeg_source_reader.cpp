#include "host/media/ffmpeg_source_reader.h"

#include <cinttypes>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "host/media/byte_stream.h"
#include "host/media/movie_byte_io.h"
#include "host/media/movie_stream_decoder.h"
#include "host/os/debug_output.h"

namespace host::media {

namespace {

constexpr int64_t kMovieUnitsPerSecond = 10000000;  // 100 ns units
// Compressed bytes kept for a stream that nobody reads (the audio of a
// movie played silently): beyond this its oldest packets are dropped.
constexpr size_t kMaxQueuedMovieBytes = 8u << 20;
// Streams looked at in one file: more is no movie of the game.
constexpr unsigned kMaxMovieStreams = 16;
// Unreadable streams remembered for the log (by size): beyond this many
// they are no longer logged.
constexpr size_t kLoggedMovieFailures = 32;
// Latest start time (microseconds, a day) a container may give its movie.
constexpr int64_t kMaxMovieStart = int64_t{86400} * 1000000;

void QuietMovieLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct MovieStreamState {
    MovieStreamDecoder decoder;
    bool decodable = false;
    StreamKind kind = StreamKind::kOther;
    std::deque<AVPacket*> packets;  // demuxed, not yet decoded
    size_t queuedBytes = 0;
    // After a seek: the time sought. Samples are decoded and held until the
    // first that starts after it; the last held one is the sample showing
    // at that time (stamps are rounded, so durations cannot tell).
    bool seeking = false;
    int64_t seekTime = 0;
    bool haveHeld = false;
    Sample held;
    bool havePending = false;  // the sample read past the held one
    Sample pending;
};

class FfmpegSourceReader final : public SourceReader {
public:
    ~FfmpegSourceReader() override
    {
        for (MovieStreamState& state : m_streams)
            ClearPackets(state);
        av_packet_free(&m_packet);
        // The input's byte context is ours (MovieByteIo), not the format's.
        avformat_close_input(&m_format);
    }

    bool Open(ByteStream* stream)
    {
        if (!m_io.Open(stream))
            return false;
        m_packet = av_packet_alloc();
        m_format = avformat_alloc_context();
        if (m_packet == nullptr || m_format == nullptr)
            return false;
        m_format->pb = m_io.Context();
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Only the ASF container is read: no other demuxer sees the bytes.
        if (avformat_open_input(&m_format, nullptr, av_find_input_format("asf"), nullptr) < 0)
            return false;
        if (m_format->nb_streams == 0 || m_format->nb_streams > kMaxMovieStreams)
            return false;
        // The movie's first time (microseconds) becomes 0; a start past
        // kMaxMovieStart is no movie's and is not trusted.
        if (m_format->start_time != AV_NOPTS_VALUE && m_format->start_time > 0 &&
            m_format->start_time <= kMaxMovieStart)
            m_start = m_format->start_time;
        const int64_t start = m_start * (kMovieUnitsPerSecond / AV_TIME_BASE);
        m_streams = std::vector<MovieStreamState>(m_format->nb_streams);
        bool video = false;
        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            MovieStreamState& state = m_streams[i];
            state.decodable = state.decoder.Open(m_format->streams[i], start);
            // A stream that cannot be decoded is no video or audio stream
            // to the caller, which then chooses another or fails its open.
            state.kind = state.decodable ? state.decoder.Kind() : StreamKind::kOther;
            video = video || state.kind == StreamKind::kVideo;
        }
        return video;
    }

    bool GetStreamKind(int32_t index, StreamKind* kind) override
    {
        if (!Valid(index) || kind == nullptr)
            return false;
        *kind = m_streams[size_t(index)].kind;
        return true;
    }
    bool GetVideoFormat(int32_t index, VideoFormat* format) override
    {
        if (!Valid(index) || format == nullptr || m_streams[size_t(index)].kind != StreamKind::kVideo)
            return false;
        *format = m_streams[size_t(index)].decoder.Video();
        return true;
    }
    bool GetAudioFormat(int32_t index, AudioFormat* format) override
    {
        if (!Valid(index) || format == nullptr || m_streams[size_t(index)].kind != StreamKind::kAudio)
            return false;
        *format = m_streams[size_t(index)].decoder.Audio();
        return true;
    }

    Result ReadSample(int32_t index, Sample* sample, bool* endOfStream) override
    {
        if (!Valid(index) || sample == nullptr || endOfStream == nullptr ||
            m_streams[size_t(index)].kind == StreamKind::kOther)
            return kInvalidArgument;
        MovieStreamState& state = m_streams[size_t(index)];
        *endOfStream = false;
        if (state.havePending) {
            *sample = std::move(state.pending);
            state.havePending = false;
            return kOk;
        }
        for (;;) {
            switch (state.decoder.Receive(sample)) {
            case DecodeResult::kSample:
                if (!state.seeking)
                    return kOk;
                if (sample->time <= state.seekTime) {
                    state.held = std::move(*sample);
                    state.haveHeld = true;
                    continue;
                }
                state.seeking = false;
                if (state.haveHeld) {
                    state.pending = std::move(*sample);
                    state.havePending = true;
                    *sample = std::move(state.held);
                    state.haveHeld = false;
                }
                return kOk;
            case DecodeResult::kEnd:
                // The last sample still shows at the time sought if it has
                // not ended by then.
                if (state.seeking && state.haveHeld && state.held.time + state.held.duration > state.seekTime) {
                    state.seeking = false;
                    state.haveHeld = false;
                    *sample = std::move(state.held);
                    return kOk;
                }
                state.seeking = false;
                state.haveHeld = false;
                *endOfStream = true;
                return kOk;
            case DecodeResult::kError:
                return kFail;
            case DecodeResult::kNeedPacket:
                break;
            }
            AVPacket* packet = NextPacket(size_t(index));
            if (packet == nullptr && m_io.ReadFailed())
                return kFail;
            const bool sent = state.decoder.Send(packet);
            av_packet_free(&packet);
            if (!sent)
                return kFail;
        }
    }

    Result SetPosition(int64_t time) override
    {
        if (time < 0)
            time = 0;
        // The key frame at or before the time; the frames between it and the
        // time are decoded and dropped, so that reading lands on the frame
        // that shows at `time`.
        const int64_t stamp = time / (kMovieUnitsPerSecond / AV_TIME_BASE) + m_start;
        // A stream that failed a read is given another chance here, as a
        // stopped movie that starts again seeks to its start first.
        if (m_io.ReadFailed() && m_format->pb != nullptr)
            m_format->pb->error = 0;
        if (av_seek_frame(m_format, -1, stamp, AVSEEK_FLAG_BACKWARD) < 0 &&
            avformat_seek_file(m_format, -1, INT64_MIN, stamp, stamp, 0) < 0)
            return kFail;
        m_demuxEnded = false;
        m_io.ClearReadFailure();
        for (MovieStreamState& state : m_streams) {
            ClearPackets(state);
            if (state.decodable)
                state.decoder.Flush();
            state.seeking = true;
            state.seekTime = time;
            state.haveHeld = false;
            state.havePending = false;
        }
        return kOk;
    }

private:
    bool Valid(int32_t index) const { return index >= 0 && size_t(index) < m_streams.size(); }

    static void ClearPackets(MovieStreamState& state)
    {
        for (AVPacket*& packet : state.packets)
            av_packet_free(&packet);
        state.packets.clear();
        state.queuedBytes = 0;
    }

    // The next packet of stream `index` (the caller frees it), demuxing and
    // queueing the other streams' packets on the way; null at the end.
    AVPacket* NextPacket(size_t index)
    {
        MovieStreamState& wanted = m_streams[index];
        while (wanted.packets.empty() && !m_demuxEnded) {
            if (av_read_frame(m_format, m_packet) < 0) {
                // Whatever stops the demuxer ends every stream where it
                // stopped; a failed read of the stream itself is reported
                // by the caller.
                m_demuxEnded = true;
                break;
            }
            const int stream = m_packet->stream_index;
            if (stream < 0 || size_t(stream) >= m_streams.size() || !m_streams[size_t(stream)].decodable) {
                av_packet_unref(m_packet);
                continue;
            }
            MovieStreamState& owner = m_streams[size_t(stream)];
            AVPacket* kept = av_packet_alloc();
            if (kept == nullptr) {
                av_packet_unref(m_packet);
                continue;
            }
            av_packet_move_ref(kept, m_packet);
            owner.queuedBytes += size_t(kept->size);
            owner.packets.push_back(kept);
            while (owner.queuedBytes > kMaxQueuedMovieBytes && owner.packets.size() > 1) {
                owner.queuedBytes -= size_t(owner.packets.front()->size);
                av_packet_free(&owner.packets.front());
                owner.packets.pop_front();
            }
        }
        if (wanted.packets.empty())
            return nullptr;
        AVPacket* packet = wanted.packets.front();
        wanted.packets.pop_front();
        wanted.queuedBytes -= size_t(packet->size);
        return packet;
    }

    MovieByteIo m_io;
    AVFormatContext* m_format = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<MovieStreamState> m_streams;
    int64_t m_start = 0;  // microseconds, the container's first time
    bool m_demuxEnded = false;
};

// Whether a stream of this size has not been logged yet; remembers it.
bool FirstFailureOfSize(uint64_t length)
{
    static std::mutex lock;
    static std::vector<uint64_t> logged;
    std::lock_guard<std::mutex> guard(lock);
    for (uint64_t each : logged)
        if (each == length)
            return false;
    if (logged.size() >= kLoggedMovieFailures)
        return false;
    logged.push_back(length);
    return true;
}

}  // namespace

std::unique_ptr<SourceReader> CreateFfmpegSourceReader(ByteStream* stream)
{
    QuietMovieLibraries();
    auto reader = std::make_unique<FfmpegSourceReader>();
    if (!reader->Open(stream))
        return nullptr;
    return reader;
}

std::unique_ptr<SourceReader> CreateDecodingSourceReader(ByteStream* stream)
{
    if (std::unique_ptr<SourceReader> reader = CreateFfmpegSourceReader(stream))
        return reader;
    uint64_t length = 0;
    if (stream == nullptr || !Succeeded(stream->GetLength(&length)))
        length = 0;
    // The stream goes back to its start for the null reader, which reads
    // nothing; a later open of the same stream starts clean.
    if (stream != nullptr)
        stream->SetCurrentPosition(0);
    if (FirstFailureOfSize(length)) {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "media: a movie of %" PRIu64 " bytes cannot be decoded; it plays as a short black movie\n",
                      length);
        host::os::OutputDebugText(line);
    }
    return CreateNullSourceReader(stream);
}

}  // namespace host::media
