// MurmurHash2 over bytes and over 32-bit words: the hash of names in the
// name-index tables and of the keys of blackboards and stage objects.
//
// The byte form takes every byte as a signed 8-bit value widened with its
// sign, so names with bytes of 0x80 and above hash differently from the
// published algorithm; stored tables depend on this form. For text below
// 0x80 it equals the published MurmurHash2. Pure functions, any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmx::math {

// Callers seed both forms with length (or word count) XOR this value.
constexpr uint32_t kMurmurHashSeed = 0x9E3779B9u;

uint32_t MurmurHash2(const void* data, size_t length, uint32_t initialHash);
uint32_t MurmurHash2Words(const uint32_t* words, size_t count, uint32_t initialHash);

// The hash of a name as the name-index tables store it: MurmurHash2 with
// the initial hash length XOR kMurmurHashSeed.
inline uint32_t MurmurHash2Name(const char* name, size_t length)
{
    return MurmurHash2(name, length, static_cast<uint32_t>(length) ^ kMurmurHashSeed);
}

}  // namespace qmx::math
