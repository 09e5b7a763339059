// The block coding of G3A channels: every channel of a track is cut into k
// blocks of N frames; a block keeps a base value and c cosine-transform
// coefficients whose precision falls from 32-bit through 16-bit to 8-bit
// floats along the block's quality. These helpers are the arithmetic of
// that coding and the process-wide decoding switches.
//
// The switches and the cosine table are set up before any sampling (they
// are atomics only so that a late change is not a data race).
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

constexpr int32_t kG3AFramesPerSecond = 60;
// The cosine table's side: rows are frames, columns coefficient indices.
constexpr int32_t kG3ACosineTableSide = 128;

// Where the precisions end for a block of N frames at quality q: 32-bit up
// to d, 16-bit up to a, 8-bit up to e (each within [0, N]).
struct S_G3A_BLOCK_SPLIT {
    int32_t d;
    int32_t a;
    int32_t e;
    int32_t n;
};
S_G3A_BLOCK_SPLIT G3ABlockSplit(int32_t n, float quality);
// Bytes of a block of c coefficients.
uint32_t G3ABlockSize(int32_t n, int32_t count, float quality);
// The block and the frame inside it of a time in seconds (60 frames a
// second); times below 0 are 0.
int32_t G3ABlockIndex(float seconds, int32_t n);
int32_t G3ABlockPosition(float seconds, int32_t n);
// Channel count of track types 1-8, 0 for any other.
int32_t G3AChannelCount(int32_t type);
// 2 scale, 1 rotation, 0 translation channel; -1 outside the type.
int32_t G3AChannelKind(int32_t type, int32_t channel);
// The small floats: sign, exponent + 112 (0 stays 0), mantissa on top.
float G3AHalfToFloat(uint16_t bits);
float G3AQuarterToFloat(uint8_t bits);

// Decodes frame s of a block of `count` coefficients stored at `data`.
float DecodeG3ABlock(const uint8_t* data, int32_t count, float base, float quality, int32_t n, int32_t frame);

// The switches: the cosine table's use (initially on), coefficients read as
// zero (initially on: blocks decode to their base value), and stored block
// offsets (initially on; off sums the block sizes on every call).
void SetG3ACosineTableUse(bool on);
void SetG3ACoefficientsOff(bool on);
void SetG3AStoredOffsets(bool on);
bool GetG3AStoredOffsets();
// Back to the initial state, the table released (for tests).
void ResetG3ASwitches();
// Builds or frees the 128 x 128 table (category 7). False when the
// allocation fails or a table exists already.
bool BuildG3ACosineTable(IMemoryAllocator* allocator);
void ReleaseG3ACosineTable(IMemoryAllocator* allocator);

}  // namespace qmgl
