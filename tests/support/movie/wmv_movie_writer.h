// Writes test movies as the game's movie files hold them: ASF with WMV 8
// video and WMA 2 audio, encoded with FFmpeg's encoders in bit-exact mode so
// that the same spec gives the same bytes on every run. Each frame carries
// its own number as a row of blocks (movie_frame_pattern.h); the audio is a
// tone.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct WmvMovieSpec {
    int32_t width = 160;
    int32_t height = 90;
    int32_t frames = 90;
    int32_t rate = 30;         // frames a second
    int32_t keyInterval = 15;  // a key frame every this many frames
    // Audio: 0 channels writes a movie without sound.
    int32_t channels = 2;
    int32_t sampleRate = 44100;
    int32_t toneHertz = 440;
};

// The ASF bytes; empty when an encoder or the muxer failed.
std::vector<uint8_t> WriteWmvMovie(const WmvMovieSpec& spec);

// An ASF file whose one video stream claims `fourCc` ("WMV3", "WVC1", ...)
// with the given codec header and size, and whose packets are `payloads`
// (possibly none): for decoding paths whose encoders FFmpeg lacks.
struct AsfVideoStreamSpec {
    const char* fourCc = "WMV3";
    int32_t width = 160;
    int32_t height = 90;
    std::vector<uint8_t> codecHeader;
    std::vector<std::vector<uint8_t>> payloads;
};
std::vector<uint8_t> WriteAsfVideoStream(const AsfVideoStreamSpec& spec);

}  // namespace testsupport
