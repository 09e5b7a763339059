// Builds G1H morph-target containers for tests: the header of any version,
// the entry offsets and their padding, the part table of "2200" and G1HP
// entries around G1M files (made with the G1M writer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct G1HEntrySpec {
    uint16_t layoutIndex = 0;
    std::vector<std::vector<uint8_t>> targets;  // whole G1M files
    uint32_t trailingBytes = 0;                 // after the used part
    int64_t usedSizeOverride = -1;
    std::string magic = "PH1G";
    int64_t targetCountOverride = -1;  // the header's count only
};

struct G1HSpec {
    std::string version = "0200";
    std::vector<uint16_t> partSizes;  // "2200" only
    std::vector<G1HEntrySpec> entries;
    int64_t entryCountOverride = -1;
    std::vector<int64_t> offsetOverrides;  // per entry, -1 = real
};

std::vector<uint8_t> BuildG1H(const G1HSpec& spec);

}  // namespace testsupport
