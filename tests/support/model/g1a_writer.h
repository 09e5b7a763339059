// Builds animation files ("_A1G" on disk) byte by byte: the 48-byte header
// of any version, the group offset table, groups of {id, record offset}
// entries, track records and cubic curves. Build also reports where every
// offset and count lies, so that tests can patch them to make broken files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct G1ACurveSpec {
    std::vector<std::array<float, 4>> coefficients;  // {c0, c1, c2, c3} per key
    std::vector<float> keyTimes;                     // ascending end-times, one per key
};

struct G1ATrackSpec {
    int32_t type = 0;
    std::vector<G1ACurveSpec> curves;
};

struct G1AEntrySpec {
    int32_t id = 0;
    G1ATrackSpec track;
};

struct G1ASpec {
    std::string version = "0042";  // as read; stored reversed ("2400")
    uint8_t kind = 0;
    float duration = 1.0f;
    std::vector<std::vector<G1AEntrySpec>> groups;
    int64_t sizeUnitsOverride = -1;  // the size field in 16-byte units when not negative
};

struct G1AFile {
    std::vector<uint8_t> bytes;
    size_t sizeField = 8;
    std::vector<size_t> groupOffsets;   // table words
    std::vector<size_t> entryOffsets;   // record offset words, all groups in order
    std::vector<size_t> keyCounts;      // key count words, all curves in order
    std::vector<size_t> curveOffsets;   // curve data offset words, same order

    void Patch32(size_t position, uint32_t value);
};

G1AFile BuildG1A(const G1ASpec& spec);

// A curve of one key: the constant value over [0, end].
G1ACurveSpec ConstantCurve(float value, float end = 1.0f);

}  // namespace testsupport
