// Voice-pack fixtures (".vcpk"): an entry count, (offset, size) entries and
// the lines' bytes. Each line is any byte string, normally one stream a
// one-stream "_L1G" container accepts (a WAVE file from audio_writer).
// The switches write indexes that disagree with the file.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct VoicePackLine {
    std::vector<uint8_t> bytes;  // empty: an entry of size 0
    bool zeroOffset = false;     // the entry's offset is written as 0
};

struct VoicePackSpec {
    std::vector<VoicePackLine> lines;
    uint32_t count = 0xFFFFFFFFu;  // default: the number of lines
    // Bytes of the file kept: the whole file unless smaller.
    uint64_t truncateTo = ~uint64_t{0};
};

// count, entries, then the lines in order (each at the offset its entry
// names).
std::vector<uint8_t> BuildVoicePack(const VoicePackSpec& spec);

// A mono 16-bit WAVE line of `frames` frames at 48 kHz, all of `value`.
std::vector<uint8_t> VoiceLine(uint32_t frames, int16_t value);

}  // namespace testsupport
