// Encodes test tones with FFmpeg's own encoders (libavcodec), in bit-exact
// mode, so that a fixture built from them is the same from run to run.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

// `frames` frames of a sine of `period` frames a cycle at `amplitude`
// (0..1), the same on every channel, channels interleaved.
std::vector<float> SineTone(uint32_t frames, uint16_t channels, uint32_t period, float amplitude);

struct EncodedAudio {
    std::vector<std::vector<uint8_t>> packets;  // in stream order, the encoder's tail included
    uint32_t frameSize = 0;   // samples each packet codes
    uint32_t delay = 0;       // samples the encoder puts before the first input sample
    uint32_t blockAlign = 0;  // the encoder's packet size, for fixed-size codecs
};

// Encodes interleaved float samples with the encoder `codec` ("wmav2",
// "aac" for AAC-LC); the last frame is padded with silence. False when the
// library refuses the set-up or a frame.
bool EncodeWithFfmpeg(const char* codec, uint32_t sampleRate, uint16_t channels, uint32_t bitRate,
                      const std::vector<float>& samples, EncodedAudio* out);

}  // namespace testsupport
