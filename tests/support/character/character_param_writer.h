// The character parameter file: a name index ("1DIN", values = record
// numbers) over the type names, its string block, then the record area of
// 112-byte records, whose offset the index header's word at byte 12 holds.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct CharacterParamSpec {
    // Name and record number of each indexed type.
    std::vector<std::pair<std::string, uint32_t>> names;
    uint32_t recordCount = 0;
    uint32_t slotCount = 97;
    // The records as given (each cut or padded with zeros to 112 bytes);
    // when empty, `recordCount` pattern records.
    std::vector<std::vector<uint8_t>> records;
};

// Without given records, record k is filled with the byte k + 1 (its first
// word then reads as (k + 1) * 0x01010101).
std::vector<uint8_t> BuildCharacterParamFile(const CharacterParamSpec& spec);

}  // namespace testsupport
