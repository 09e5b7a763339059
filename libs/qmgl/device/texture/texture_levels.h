// Dropping top mip levels of a texture description while it is read from a
// file: a fixed number of levels (keeping at least two), then as many as
// needed to fit a largest side (never the last level).
#pragma once
#include <cstdint>

namespace qmgl {

// "No size limit" for the largest log2 size.
constexpr uint32_t kNoTextureSizeLimit = 0x7FFFFFFF;

// The explicit size of a texture description (texels), or none.
struct S_TEXTURE_SIZE {
    uint32_t width;
    uint32_t height;
};

// `word` is a texture file's first header word: mip count in bits 4-7, log2
// width, height and depth in bits 16-19, 20-23 and 24-27 (changed in place,
// with `size` when given). Returns the number of levels dropped.
uint32_t ReduceTextureLevels(uint32_t* word, uint32_t dropLevels, uint32_t largestLog2, S_TEXTURE_SIZE* size);

}  // namespace qmgl
