#include "host/audio/ffmpeg_frames.h"

#include <mutex>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

namespace host::audio {

void QuietFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool AppendFloatSamples(const AVFrame* frame, std::vector<float>* out)
{
    const int channels = frame->ch_layout.nb_channels;
    const int frames = frame->nb_samples;
    if (channels <= 0 || frames < 0)
        return false;
    const size_t start = out->size();
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // One plane per channel when planar; a planar frame of many channels
    // keeps the planes past the eighth in extended_data.
    auto plane = [&](int c) { return frame->extended_data[planar ? c : 0]; };
    auto index = [&](int f, int c) { return planar ? f : f * channels + c; };
    if (format != AV_SAMPLE_FMT_FLT && format != AV_SAMPLE_FMT_FLTP &&
        format != AV_SAMPLE_FMT_S16 && format != AV_SAMPLE_FMT_S16P)
        return false;
    out->resize(start + count);
    float* to = out->data() + start;
    const bool isFloat = format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const uint8_t* from = plane(c);
            *to++ = isFloat ? reinterpret_cast<const float*>(from)[index(f, c)]
                            : static_cast<float>(reinterpret_cast<const int16_t*>(from)[index(f, c)]) /
                                  32768.0f;
        }
    }
    return true;
}

}  // namespace host::audio
