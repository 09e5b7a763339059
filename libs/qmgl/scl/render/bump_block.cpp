#include "qmgl/scl/render/bump_block.h"

#include <cstdint>

namespace qmgl::scl {

void* S_BUMP_BLOCK::Allocate(uint64_t bytes, uint64_t alignment)
{
    if (base == nullptr)
        return nullptr;
    const uint64_t address = reinterpret_cast<uintptr_t>(base) + used;
    const uint64_t misalignment = alignment > 1 ? address & (alignment - 1) : 0;
    if (misalignment != 0) {
        const uint64_t step = alignment - misalignment;
        if (step > size || used > size - step)
            return nullptr;
        used += step;
    }
    if (bytes > size || used > size - bytes)
        return nullptr;
    void* result = base + used;
    used += bytes;
    return result;
}

int32_t CompareDrawDepth(float a, float b)
{
    if (b - kDrawDepthTolerance <= a && a <= b + kDrawDepthTolerance)
        return 0;
    return a > b ? 1 : 2;
}

}  // namespace qmgl::scl
