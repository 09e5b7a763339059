#include "support/movie/movie_frame_pattern.h"

namespace testsupport {

namespace {

// A sample is a 1 above this level (half-way between black and white).
constexpr uint8_t kPatternThreshold = 128;

}  // namespace

uint8_t FramePatternLuma(int32_t frame, int32_t x, int32_t y)
{
    if (y < kPatternTop || y >= kPatternTop + kPatternBlock || x < 0 || x >= kPatternWidth)
        return kPatternGrey;
    const int32_t block = x / kPatternBlock;
    if (block == 0)
        return kPatternWhite;
    if (block > kPatternBits)
        return kPatternBlack;
    const int32_t bit = kPatternBits - block;
    return ((frame >> bit) & 1) != 0 ? kPatternWhite : kPatternBlack;
}

int32_t ReadFramePattern(const uint8_t* pixels, uint32_t pitch, uint32_t step)
{
    const uint8_t* row = pixels + uint64_t(kPatternTop + kPatternBlock / 2) * pitch;
    auto sample = [&](int32_t block) {
        return row[uint64_t(block * kPatternBlock + kPatternBlock / 2) * step] > kPatternThreshold;
    };
    if (!sample(0) || sample(kPatternBits + 1))
        return -1;
    int32_t frame = 0;
    for (int32_t block = 1; block <= kPatternBits; ++block)
        frame = frame * 2 + (sample(block) ? 1 : 0);
    return frame;
}

}  // namespace testsupport
