// Builds G2A animation files for tests: the header of any version, the entry
// table, the curve area and the packed coefficient records, with the
// offsets of each part reported so that tests can break them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Four packed words: constant, linear, quadratic and cubic term.
using G2ARecord = std::array<uint64_t, 4>;

// One term for three components: 20-bit signed integers times 2^(e - 15).
uint64_t PackG2ATerm(uint32_t exponent, int32_t x, int32_t y, int32_t z);
// The smallest exponent that holds all three values; exact when they are
// multiples of 2^(e - 15).
uint64_t PackG2ATermFloats(float x, float y, float z);
// A record from the four terms' three components.
G2ARecord G2ACubic(const std::array<float, 3>& c0, const std::array<float, 3>& c1, const std::array<float, 3>& c2,
                   const std::array<float, 3>& c3);

struct G2ACurveSpec {
    int16_t kind = 0;  // 0 rotation, 1 translation, 2 scale
    std::vector<uint16_t> keys;
    std::vector<G2ARecord> records;  // one per segment (max(keys, 1))
    int64_t firstRecordOverride = -1;
};

struct G2AEntrySpec {
    uint16_t jointId = 0;
    std::vector<G2ACurveSpec> curves;
    int32_t curveCountOverride = -1;
    int64_t positionOverride = -1;  // first curve, 4-byte units
};

struct G2ASpec {
    std::string version = "0300";
    float frameRate = 30.0f;
    uint16_t frameCount = 60;
    uint16_t kind = 0;
    uint8_t targetIndex = 0;
    std::vector<G2AEntrySpec> entries;
    int64_t curveBytesOverride = -1;
    int64_t recordCountOverride = -1;
};

struct G2AFile {
    std::vector<uint8_t> bytes;
    uint32_t headerBytes = 0;
    uint32_t curveAreaOffset = 0;
    uint32_t recordsOffset = 0;
};

G2AFile BuildG2A(const G2ASpec& spec);

}  // namespace testsupport
