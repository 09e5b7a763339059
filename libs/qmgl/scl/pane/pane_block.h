// The one block a pane lives in: the kind's object (16-byte aligned), its
// world and local matrices, then its name and user string, each with its
// terminator. Kind creators allocate it from the layout's arena; the
// reader's pre-count asks for the same size.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl::scl {

struct LayoutArena;

struct S_PANE_BLOCK {
    void* object;            // where the kind constructs the pane
    Math::Matrix44* world;
    Math::Matrix44* local;
    const char* name;        // the copies inside the block
    const char* text;        // null when no user string was given
    int32_t source;          // the arena's mode right after the allocation
};

// Bytes of the block for a kind object of `objectSize` bytes.
uint64_t GetPaneBlockSize(uint64_t objectSize, const char* name, const char* text);
// Allocates the block (tag 40, alignment 16) and copies the strings; false
// when the arena has no memory. A null name is stored as "".
bool AllocatePaneBlock(LayoutArena* arena, uint64_t objectSize, const char* name, const char* text,
                       S_PANE_BLOCK* out);

}  // namespace qmgl::scl
