// Ogg Vorbis fixtures encoded in the test with libvorbisenc: short tones of
// any channel count with user comments, and the "QOVS" wrapping (header
// and scrambled first payload bytes) the sound library reads.
#pragma once
#include <vorbis/vorbisfile.h>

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

// Plain vorbisfile over bytes in memory: the reference decode the sources
// are compared with. The bytes must outlive the open file.
struct MemoryOgg {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t position = 0;
};
// ov_open_callbacks over `source`; false when the stream does not open.
bool OpenMemoryOgg(MemoryOgg* source, OggVorbis_File* file);
// Every PCM byte of the stream as a plain ov_read loop gives them.
std::vector<uint8_t> DecodeVorbisPcm(const std::vector<uint8_t>& ogg);

}  // namespace testsupport
