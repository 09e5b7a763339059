// The "QOVS" header in front of an Ogg Vorbis stream (32 bytes, integers
// little-endian) and the scramble of the stream's first payload bytes.
//
//   0  "QOVS"
//   4  payload size: bytes of the Ogg stream after the header
//   8  loop start frame
//  12  channel mask for more than two channels (0: from the channel count)
//  16  flags (below)
//  20  layer count (valid with kQovsLayersValid; 0 means 2)
//  21  not read
//
// Each of the first kQovsScrambledBytes payload bytes is XORed with a
// counter that starts at kQovsScrambleStart at payload byte 0 and steps by
// one per byte; applying it again restores the bytes. Only files scrambled
// with this start value read back: the tool that writes them uses the same.
#pragma once
#include <cstdint>

namespace qmsl {

constexpr uint32_t kQovsHeaderBytes = 32;
constexpr uint32_t kQovsScrambledBytes = 256;
// The counter's value at payload byte 0.
constexpr uint8_t kQovsScrambleStart = 0x5A;

constexpr uint32_t kQovsNoLoop = 1u << 0;         // the stream does not loop
constexpr uint32_t kQovsDefaultOrder = 1u << 4;   // channels in the Ogg Vorbis order
constexpr uint32_t kQovsLayersValid = 1u << 8;    // the layer count byte is valid

// Scrambles or unscrambles `count` bytes that start at payload position
// `position`; bytes at or past kQovsScrambledBytes are left alone.
inline void QovsScramble(uint8_t* bytes, uint64_t position, uint64_t count)
{
    for (uint64_t i = 0; i < count && position + i < kQovsScrambledBytes; ++i)
        bytes[i] ^= static_cast<uint8_t>(kQovsScrambleStart + position + i);
}

}  // namespace qmsl
