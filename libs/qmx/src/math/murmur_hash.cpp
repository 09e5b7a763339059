#include "qmx/math/murmur_hash.h"

#include <bit>
#include <cstring>

namespace qmx::math {
namespace {

constexpr uint32_t kMultiplier = 0x5BD1E995u;
constexpr int kShift = 24;

// A byte as a signed 8-bit value widened to 32 bits with its sign.
uint32_t SignExtended(uint8_t byte)
{
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}

// The word of four bytes b0..b3 built as k = s3; k = (k << 8) | s2; ... | s0
// with each s the sign-extended byte: the little-endian word with every bit
// above its lowest byte of 0x80 or more set.
uint32_t SignExtendedWord(const uint8_t* bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    const uint32_t highBits = word & 0x80808080u;
    if (highBits != 0) {
        const int lowestByte = std::countr_zero(highBits) / 8;
        if (lowestByte < 3)
            word |= ~0u << (8 * (lowestByte + 1));
    }
    return word;
}

uint32_t MixWord(uint32_t h, uint32_t k)
{
    k *= kMultiplier;
    k ^= k >> kShift;
    k *= kMultiplier;
    h *= kMultiplier;
    return h ^ k;
}

uint32_t Finish(uint32_t h)
{
    h ^= h >> 13;
    h *= kMultiplier;
    h ^= h >> 15;
    return h;
}

}  // namespace

uint32_t MurmurHash2(const void* data, size_t length, uint32_t initialHash)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t h = initialHash;
    size_t left = length;
    for (; left >= 4; left -= 4, bytes += 4) {
        h = MixWord(h, SignExtendedWord(bytes));
    }
    if (left == 3)
        h ^= SignExtended(bytes[2]) << 16;
    if (left >= 2)
        h ^= SignExtended(bytes[1]) << 8;
    if (left >= 1) {
        h ^= SignExtended(bytes[0]);
        h *= kMultiplier;
    }
    return Finish(h);
}

uint32_t MurmurHash2Words(const uint32_t* words, size_t count, uint32_t initialHash)
{
    uint32_t h = initialHash;
    for (size_t i = 0; i < count; ++i)
        h = MixWord(h, words[i]);
    return Finish(h);
}

}  // namespace qmx::math
