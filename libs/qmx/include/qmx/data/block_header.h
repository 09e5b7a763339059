// The version-byte tests that the readers of packed data containers run on
// a block header before trusting it. Both read bytes 8-11 only, and answer
// "not valid" for a block too short to hold them.
#pragma once
#include <cstdint>

namespace qmx::data {

// Valid when byte 8 is 0 and byte 10 is 1.
bool IsValidBlock(const void* block, uint64_t size);

// 0 when byte 10 is not 1 (or the block is too short); otherwise by byte
// 11: 2 for 0, 1 for 1, 3 for anything larger.
int32_t GetBlockVariant(const void* block, uint64_t size);

}  // namespace qmx::data
