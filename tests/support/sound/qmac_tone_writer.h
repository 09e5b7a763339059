// QMAC containers of test tones: each layer (stream) a sine of its own
// pitch and level, coded as raw AAC-LC packets by FFmpeg's AAC encoder in
// bit-exact mode, with the encoder's delay as the leading samples, the
// fill behind the tone as the trailing ones and, when asked, a loop.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct QmacToneLayer {
    uint32_t period = 64;  // frames a cycle
    float amplitude = 0.25f;
};

struct QmacToneSpec {
    uint32_t sampleRate = 48000;
    uint16_t channelsPerLayer = 2;
    uint32_t frames = 48000;  // played samples of every layer
    std::vector<QmacToneLayer> layers = {QmacToneLayer{}};
    uint32_t bitRate = 128000;  // of each layer
    bool loop = false;
    uint32_t loopStart = 0;  // played samples before the loop
    uint32_t loopEnd = 0;    // the played sample behind the loop
};

// Empty when the encoder refuses the tone's rate, channels or length, or
// when the layers come out with different numbers of packets (the stream
// interleaves them packet by packet).
std::vector<uint8_t> EncodeQmacTone(const QmacToneSpec& spec);

}  // namespace testsupport
