// Ogg Vorbis fixtures encoded in the test with libvorbisenc: short tones of
// any channel count with user comments, and the "QOVS" wrapping (header
// and scrambled first payload bytes) the sound library reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct VorbisSpec {
    uint32_t channels = 2;
    uint32_t sampleRate = 48000;
    uint32_t frames = 4800;
    std::vector<std::string> comments;  // "LOOP=100", ...
};
// A plain Ogg Vorbis stream of a tone per channel.
std::vector<uint8_t> EncodeVorbis(const VorbisSpec& spec);

struct QovsSpec {
    uint32_t loopStart = 0;
    uint32_t channelMask = 0;
    uint32_t flags = 0;
    uint8_t layers = 0;
    uint32_t payloadSize = 0xFFFFFFFFu;  // default: the Ogg stream's size
};
// The 32-byte header followed by the stream, its first bytes scrambled.
std::vector<uint8_t> WrapQovs(const std::vector<uint8_t>& ogg, const QovsSpec& spec);

}  // namespace testsupport
