// Builds the BCLS table blob of an MB table shader byte by byte: the 32-byte
// header, 96-byte entries, the NUL-separated name block and a G1T texture
// file (one 4x4 RGBA texture unless the test gives its own bytes).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct BclsEntrySpec {
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 4> offset{};
    std::array<float, 4> size{};
    std::array<float, 4> ambient{};
};

struct BclsTableSpec {
    std::vector<BclsEntrySpec> entries;
    std::vector<std::string> names;  // empty: no name block
    bool lastNameTerminated = true;
    std::vector<uint8_t> texture;    // empty: a small valid G1T file
    // Overrides; negative keeps the written value.
    int64_t magic = -1;
    int64_t version = -1;
    int64_t count = -1;
    int64_t nameBlockSize = -1;
    int64_t textureOffset = -1;
    uint32_t gapBeforeTexture = 0;
};

std::vector<uint8_t> WriteBclsTable(const BclsTableSpec& spec);
// A valid table of `count` entries, named "e0", "e1", ... when `named`.
BclsTableSpec BclsTableOf(uint32_t count, bool named);

}  // namespace testsupport
