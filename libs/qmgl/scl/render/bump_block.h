// Scratch memory of one draw-list build: one block and a used mark that
// only moves forward. Item snapshots, their geometry copies and text runs
// go here; nothing is freed one by one, the mark is set back to 0 when the
// list is opened again.
//
// Thread rules: none; used by the thread that holds the list.
#pragma once
#include <cstdint>

namespace qmgl::scl {

struct S_BUMP_BLOCK {
    uint8_t* base = nullptr;
    uint64_t used = 0;
    uint64_t size = 0;

    uint64_t GetFree() const { return used < size ? size - used : 0; }
    void Reset() { used = 0; }
    // `bytes` at the next multiple of `alignment` (a power of two), or null.
    // An alignment step that fits stays made even when the bytes do not.
    void* Allocate(uint64_t bytes, uint64_t alignment);
};

// Draw-node sort keys closer than this compare equal (625 x 2^-19).
constexpr float kDrawDepthTolerance = 0.0011920929f;

// Comparison of two float sort keys: 0 equal within the tolerance, 1 when
// `a` is larger, 2 when it is smaller.
int32_t CompareDrawDepth(float a, float b);

}  // namespace qmgl::scl
