#include "host/media/movie_stream_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace host::media {

namespace {

constexpr int64_t kUnitsPerSecond = 10000000;  // 100 ns units
// A video without a frame rate in its file is taken to run at this rate.
constexpr int32_t kDefaultMovieRate = 30;
// Frame rates a file may give (frames a second); others are not a movie's.
constexpr double kMinMovieRate = 1.0;
constexpr double kMaxMovieRate = 1000.0;
constexpr int32_t kMinMovieSampleRate = 1000;
constexpr int32_t kMaxMovieSampleRate = 192000;
constexpr uint16_t kPcmBits = 16;
constexpr uint16_t kExtensibleSize = 22;  // the extensible format's extra bytes
// Latest sample time taken from a file (about a year): sums of times and
// durations stay far from overflowing.
constexpr int64_t kMaxMovieTime = int64_t{1} << 48;

const AVCodecID kMovieVideoCodecs[] = {AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2, AV_CODEC_ID_WMV3, AV_CODEC_ID_VC1};
const AVCodecID kMovieAudioCodecs[] = {AV_CODEC_ID_WMAV1, AV_CODEC_ID_WMAV2, AV_CODEC_ID_WMAPRO};

template <size_t N>
bool IsListedCodec(const AVCodecID (&list)[N], AVCodecID id)
{
    for (AVCodecID each : list)
        if (each == id)
            return true;
    return false;
}

}  // namespace

MovieStreamDecoder::~MovieStreamDecoder()
{
    swr_free(&m_resampler);
    sws_freeContext(m_scaler);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool MovieStreamDecoder::Open(const AVStream* stream, int64_t start)
{
    const AVCodecParameters* par = stream->codecpar;
    const bool video = par->codec_type == AVMEDIA_TYPE_VIDEO && IsListedCodec(kMovieVideoCodecs, par->codec_id);
    const bool audio = par->codec_type == AVMEDIA_TYPE_AUDIO && IsListedCodec(kMovieAudioCodecs, par->codec_id);
    if (!video && !audio)
        return false;
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0)
        return false;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (decoder == nullptr)
        return false;
    m_codec = avcodec_alloc_context3(decoder);
    m_frame = av_frame_alloc();
    if (m_codec == nullptr || m_frame == nullptr || avcodec_parameters_to_context(m_codec, par) < 0)
        return false;
    m_codec->thread_count = 1;
    // The same output on every machine, so that tests can read it exactly.
    m_codec->flags |= AV_CODEC_FLAG_BITEXACT;
    m_codec->max_pixels = int64_t{kMaxMovieSide} * kMaxMovieSide;
    m_timeBaseNum = stream->time_base.num;
    m_timeBaseDen = stream->time_base.den;
    m_start = start;
    if (video ? !OpenVideo(stream) : !OpenAudio(stream))
        return false;
    if (avcodec_open2(m_codec, decoder, nullptr) < 0)
        return false;
    m_kind = video ? StreamKind::kVideo : StreamKind::kAudio;
    return true;
}

bool MovieStreamDecoder::OpenVideo(const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxMovieSide || par->height > kMaxMovieSide)
        return false;
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) < kMinMovieRate || av_q2d(rate) > kMaxMovieRate)
        rate = AVRational{kDefaultMovieRate, 1};
    m_video.width = par->width;
    m_video.height = par->height;
    m_video.rateNumerator = static_cast<uint32_t>(rate.num);
    m_video.rateDenominator = static_cast<uint32_t>(rate.den);
    m_video.fourCc = kFourCcNv12;
    m_frameDuration = av_rescale(kUnitsPerSecond, rate.den, rate.num);
    if (m_frameDuration <= 0)
        m_frameDuration = 1;
    return true;
}

bool MovieStreamDecoder::OpenAudio(const AVStream* stream)
{
    const AVCodecParameters* par = stream->codecpar;
    const int channels = par->ch_layout.nb_channels;
    if (channels <= 0 || channels > kMaxMovieChannels || par->sample_rate < kMinMovieSampleRate ||
        par->sample_rate > kMaxMovieSampleRate)
        return false;
    m_audio.channels = static_cast<uint16_t>(channels);
    m_audio.sampleRate = static_cast<uint32_t>(par->sample_rate);
    m_audio.bitsPerSample = kPcmBits;
    m_audio.blockAlign = static_cast<uint16_t>(channels * kPcmBits / 8);
    m_audio.bytesPerSecond = m_audio.sampleRate * m_audio.blockAlign;
    // More than two channels need the extensible form to name their
    // speakers.
    if (channels > 2) {
        m_audio.formatTag = kWaveFormatExtensible;
        m_audio.extensionSize = kExtensibleSize;
        m_audio.subFormat = kWaveFormatPcm;
    } else {
        m_audio.formatTag = kWaveFormatPcm;
    }
    return true;
}

bool MovieStreamDecoder::Send(const AVPacket* packet)
{
    if (packet == nullptr) {
        if (m_flushed)
            return true;
        m_flushed = true;
    }
    const int r = avcodec_send_packet(m_codec, packet);
    return r >= 0 || r != AVERROR(ENOMEM);
}

DecodeResult MovieStreamDecoder::Receive(Sample* sample)
{
    for (;;) {
        const int r = avcodec_receive_frame(m_codec, m_frame);
        if (r == AVERROR(EAGAIN))
            return m_flushed ? DecodeResult::kEnd : DecodeResult::kNeedPacket;
        if (r == AVERROR_EOF)
            return DecodeResult::kEnd;
        if (r < 0)
            return DecodeResult::kError;
        const bool converted = m_kind == StreamKind::kVideo ? ConvertVideo(sample) : ConvertAudio(sample);
        av_frame_unref(m_frame);
        // A frame that cannot be converted (a size or layout the stream
        // does not have) is skipped, as a damaged one is.
        if (converted)
            return DecodeResult::kSample;
    }
}

void MovieStreamDecoder::Flush()
{
    avcodec_flush_buffers(m_codec);
    m_flushed = false;
    if (m_resampler != nullptr)
        swr_close(m_resampler);
    m_resampleFormat = -1;
}

int64_t MovieStreamDecoder::FrameTime(int64_t fallback) const
{
    const int64_t stamp = m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp
                                                                           : m_frame->pts;
    if (stamp == AV_NOPTS_VALUE)
        return fallback < kMaxMovieTime ? fallback : kMaxMovieTime;
    int64_t time = av_rescale_q(stamp, AVRational{m_timeBaseNum, m_timeBaseDen}, AVRational{1, kUnitsPerSecond});
    time = time > m_start ? time - m_start : 0;
    return time < kMaxMovieTime ? time : kMaxMovieTime;
}

bool MovieStreamDecoder::ConvertVideo(Sample* sample)
{
    const int32_t width = m_video.width;
    const int32_t height = m_video.height;
    if (m_frame->width <= 0 || m_frame->height <= 0 || m_frame->width > kMaxMovieSide ||
        m_frame->height > kMaxMovieSide || !sws_isSupportedInput(static_cast<AVPixelFormat>(m_frame->format)))
        return false;
    // A frame of another size than the stream's is scaled to it: the
    // caller sized its targets from the format.
    m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                    static_cast<AVPixelFormat>(m_frame->format), width, height, AV_PIX_FMT_NV12,
                                    SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr)
        return false;
    const size_t luma = size_t(width) * size_t(height);
    const int chromaPitch = ((width + 1) / 2) * 2;
    const size_t chroma = size_t(chromaPitch) * size_t((height + 1) / 2);
    sample->data.resize(luma + chroma);
    uint8_t* planes[4] = {sample->data.data(), sample->data.data() + luma, nullptr, nullptr};
    const int pitches[4] = {width, chromaPitch, 0, 0};
    if (sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, pitches) != height)
        return false;
    sample->time = FrameTime(m_nextTime);
    sample->duration = m_frameDuration;
    m_nextTime = sample->time + sample->duration;
    return true;
}

bool MovieStreamDecoder::ConvertAudio(Sample* sample)
{
    const int channels = m_frame->ch_layout.nb_channels;
    if (channels <= 0 || channels > kMaxMovieChannels || m_frame->sample_rate < kMinMovieSampleRate ||
        m_frame->sample_rate > kMaxMovieSampleRate || m_frame->nb_samples <= 0)
        return false;
    if (m_resampleFormat != m_frame->format || m_resampleRate != m_frame->sample_rate ||
        m_resampleChannels != channels) {
        AVChannelLayout out;
        av_channel_layout_default(&out, m_audio.channels);
        const int made = swr_alloc_set_opts2(&m_resampler, &out, AV_SAMPLE_FMT_S16, int(m_audio.sampleRate),
                                             &m_frame->ch_layout, static_cast<AVSampleFormat>(m_frame->format),
                                             m_frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (made < 0 || swr_init(m_resampler) < 0) {
            m_resampleFormat = -1;
            return false;
        }
        m_resampleFormat = m_frame->format;
        m_resampleRate = m_frame->sample_rate;
        m_resampleChannels = channels;
    }
    const int most = swr_get_out_samples(m_resampler, m_frame->nb_samples);
    if (most <= 0)
        return false;
    sample->data.resize(size_t(most) * m_audio.blockAlign);
    uint8_t* out[1] = {sample->data.data()};
    const int got = swr_convert(m_resampler, out, most, const_cast<const uint8_t**>(m_frame->extended_data),
                                m_frame->nb_samples);
    if (got <= 0)
        return false;
    sample->data.resize(size_t(got) * m_audio.blockAlign);
    sample->time = FrameTime(m_nextTime);
    sample->duration = av_rescale(got, kUnitsPerSecond, m_audio.sampleRate);
    m_nextTime = sample->time + sample->duration;
    return true;
}

}  // namespace host::media
