#include "qmgl/device/texture/texture_levels.h"

namespace qmgl {
namespace {

constexpr uint32_t kMipShift = 4;
constexpr uint32_t kLog2Shifts[3] = {16, 20, 24};  // width, height, depth

uint32_t Field(uint32_t word, uint32_t shift) { return (word >> shift) & 0xFu; }
uint32_t WithField(uint32_t word, uint32_t shift, uint32_t value)
{
    return (word & ~(0xFu << shift)) | ((value & 0xFu) << shift);
}

}  // namespace

uint32_t ReduceTextureLevels(uint32_t* word, uint32_t dropLevels, uint32_t largestLog2, S_TEXTURE_SIZE* size)
{
    uint32_t value = *word;
    uint32_t dropped = 0;
    while (dropped < dropLevels && Field(value, kMipShift) >= 2) {
        for (uint32_t shift : kLog2Shifts) {
            const uint32_t log2 = Field(value, shift);
            if (log2 != 0)
                value = WithField(value, shift, log2 - 1);
        }
        if (size != nullptr) {
            if (size->width > 1)
                size->width /= 2;
            if (size->height > 1)
                size->height /= 2;
        }
        value = WithField(value, kMipShift, Field(value, kMipShift) - 1);
        ++dropped;
    }
    *word = value;
    if (largestLog2 >= kNoTextureSizeLimit)
        return dropped;

    uint32_t n = 0;
    if (size != nullptr) {
        const uint32_t largest = size->width > size->height ? size->width : size->height;
        if (largest <= 1)
            return dropped;
        while (n < 32 && (uint64_t{1} << n) < largest)
            ++n;
    } else {
        const uint32_t w = Field(value, kLog2Shifts[0]);
        const uint32_t h = Field(value, kLog2Shifts[1]);
        n = w > h ? w : h;
    }
    if (n <= largestLog2)
        return dropped;
    const uint32_t mips = Field(value, kMipShift);
    uint32_t more = n - largestLog2;
    // Never the last level; a count of 0 has none to drop.
    const uint32_t allowed = mips > 0 ? mips - 1 : 0;
    if (more > allowed)
        more = allowed;
    value = WithField(value, kMipShift, mips - more);
    for (uint32_t shift : kLog2Shifts) {
        const uint32_t log2 = Field(value, shift);
        value = WithField(value, shift, log2 > more ? log2 - more : 0);
    }
    if (size != nullptr) {
        size->width = (size->width >> more) > 0 ? size->width >> more : 1;
        size->height = (size->height >> more) > 0 ? size->height >> more : 1;
    }
    *word = value;
    return dropped + more;
}

}  // namespace qmgl
