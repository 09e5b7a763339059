// What the audio stand-in's FFmpeg decoders share: FFmpeg's log kept off
// stderr, and decoded frames turned into the interleaved samples the
// voices and the sound library take. Private to host/audio; FFmpeg's own
// headers stay in the .cpp files.
#pragma once
#include <cstdint>
#include <vector>

struct AVFrame;

namespace host::audio {

// Sets FFmpeg's log level to quiet, once per process: a decoder that
// meets a bad packet reports it through its result, not on stderr.
void QuietFfmpegLog();

// Appends the frame's samples, channels interleaved, as floats in -1..1.
// False for a sample format the decoders here never give (nothing appended).
bool AppendFloatSamples(const AVFrame* frame, std::vector<float>* out);

}  // namespace host::audio
