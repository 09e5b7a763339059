// The pattern by which a test movie's frame names its number: a row of
// 16 x 16 blocks in the second block row, a white marker block, eight bits
// (most significant first, white for 1) and a black end block, on grey.
// Blocks sit on the codec's macroblocks, so that compression keeps them.
#pragma once
#include <cstdint>

namespace testsupport {

constexpr int32_t kPatternBlock = 16;       // block side in pixels
constexpr int32_t kPatternBits = 8;         // frame numbers 0..255
constexpr int32_t kPatternTop = 16;         // first row of the blocks
constexpr int32_t kPatternWidth = 10 * 16;  // marker, bits, end block
constexpr uint8_t kPatternWhite = 235;      // studio-range luma
constexpr uint8_t kPatternBlack = 16;
constexpr uint8_t kPatternGrey = 128;

// Luma of the pattern at (x, y) for frame `frame`.
uint8_t FramePatternLuma(int32_t frame, int32_t x, int32_t y);

// The frame number read back from an 8-bit channel of an image (`step`
// bytes a pixel, `pitch` bytes a row, at least kPatternTop + kPatternBlock
// rows of kPatternWidth pixels): -1 when the marker or end block is not
// there (a black or foreign frame).
int32_t ReadFramePattern(const uint8_t* pixels, uint32_t pitch, uint32_t step);

}  // namespace testsupport
