// Little-endian reads from checked table blocks (private to qmx::data).
#pragma once
#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstring>

#include "qmx/data/name_index_table.h"

namespace qmx::data::detail {

static_assert(std::endian::native == std::endian::little,
              "table blocks are read in place as little-endian words");

inline uint32_t ReadU32(const uint8_t* p)
{
    uint32_t value = 0;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// True when [offset, offset + length) lies inside a block of `size` bytes.
// All arguments are 64-bit, so no sum of 32-bit fields can wrap.
inline bool InBlock(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

// memcmp that accepts null pointers for an empty range.
inline bool EqualBytes(const void* a, const void* b, size_t length)
{
    return length == 0 || std::memcmp(a, b, length) == 0;
}

// Blocks start with an 8-character name, NUL-padded, not terminated when 8
// characters long.
constexpr size_t kBlockNameLength = 8;

inline Name BlockName(const uint8_t* block)
{
    const char* characters = reinterpret_cast<const char*>(block);
    const void* end = std::memchr(characters, 0, kBlockNameLength);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - characters)
                                         : kBlockNameLength;
    return Name{characters, length};
}

}  // namespace qmx::data::detail
