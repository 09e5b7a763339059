// Runs of 16-byte constant registers in a bitmap of 64-bit words: bit b of
// word w is register 64 w + b, bytes 1024 w + 16 b ... + 15 of the buffer.
// A position is a byte offset: bits 10-15 the word, bits 4-9 the bit; the
// offset inside the register (bits 0-3) and bits 16-31 are ignored. A run of
// n registers from the position's one touches its word and at most the next.
//
// The bitmap's word count bounds every access: a run of 64 registers or more
// or one that would pass the last word is refused (a debug assert; Test
// answers false and Set and Clear write nothing). n = 0 is an empty run.
//
// Plain functions over the caller's words: the caller serialises access.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// The longest run the operations take.
constexpr uint32_t kBitRangeMaxRun = 63;

bool BitRangeTest(const uint64_t* words, uint32_t wordCount, uint32_t position, uint32_t n);
void BitRangeSet(uint64_t* words, uint32_t wordCount, uint32_t position, uint32_t n);
void BitRangeClear(uint64_t* words, uint32_t wordCount, uint32_t position, uint32_t n);

// Zeroes four consecutive 4x4 matrices (256 bytes); returns `matrices`.
Math::Matrix44* ClearMatrices4(Math::Matrix44* matrices);

}  // namespace qmgl
