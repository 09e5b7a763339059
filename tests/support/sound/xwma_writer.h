// xWMA files of test tones: FFmpeg's WMA 2 encoder codes the tone, and its
// frames are packed into the bit-reservoir packets that xWMA decoders
// expect (FFmpeg's encoder writes the simpler, reservoir-free form, which
// an xWMA decoder does not read), with the "dpds" table of what each
// packet decodes to.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct XwmaToneSpec {
    uint16_t channels = 2;
    uint32_t sampleRate = 48000;  // 32000..48000: the rates of 2048-sample WMA frames
    uint32_t frames = 48000;      // the tone's length
    uint32_t period = 64;         // frames a cycle
    float amplitude = 0.25f;
    uint32_t bitRate = 128000;
};

// What an xWMA file of the tone holds: its packets, back to back, decode
// to 2,048 frames each: first a packet of silence, then the encoder's
// frames in order (the encoder's own delay of one frame included), the
// tone's last frame padded with silence.
struct XwmaPackets {
    uint16_t blockAlign = 0;        // bytes of each packet
    uint32_t averageBytes = 0;      // per second, what the decoder's set-up depends on
    std::vector<uint8_t> data;      // the packets
    std::vector<uint32_t> cumulative;  // decoded bytes (16-bit) up to each packet's end
};
// Empty packets when the encoder refuses the tone's rate or channels.
XwmaPackets EncodeXwmaPackets(const XwmaToneSpec& spec);

// The packets in an xWMA file ("fmt ", "dpds", "data"); empty when the
// encoder refuses the tone's rate or channels.
std::vector<uint8_t> EncodeXwmaTone(const XwmaToneSpec& spec);

// Frames of the file before the tone's first frame: the silent packet and
// the encoder's delay.
constexpr uint32_t kXwmaToneLeadFrames = 2 * 2048;

}  // namespace testsupport
