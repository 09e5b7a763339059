// Builds G3A animation files for tests: the header, tracks of any type with
// block descriptors, and the coefficient area with each block's
// coefficients stored in the precision its quality gives them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct G3ABlockSpec {
    float base = 0.0f;
    float quality = 0.0f;
    std::vector<float> coefficients;
    int32_t countOverride = -1;
};

struct G3ATrackSpec {
    int32_t jointId = 0;
    std::vector<std::vector<G3ABlockSpec>> channels;  // b channels of k blocks
    std::vector<int64_t> startOverrides;               // per channel, -1 = real
};

struct G3ASpec {
    std::string version = "0100";
    int32_t type = 1;
    float timeScale = 1.0f;
    uint32_t frameLimit = 1000000;
    int32_t idMode = 0;
    int32_t blockLength = 8;  // N
    int32_t blockCount = 1;   // k
    std::vector<G3ATrackSpec> tracks;
    int64_t totalSizeOverride = -1;
};

std::vector<uint8_t> BuildG3A(const G3ASpec& spec);
// Where a block's 32-, 16- and 8-bit coefficients end, written out from the
// format's quality table (qualities in [0, 1]).
struct G3ASplit {
    int32_t d, a, e;
};
G3ASplit G3AWriterSplit(int32_t n, float quality);
// The small floats the blocks store (exact for values they can hold).
uint16_t G3AHalfBits(float value);
uint8_t G3AQuarterBits(float value);

}  // namespace testsupport
