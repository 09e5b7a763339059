// The vertex elements of a layout quad vertex (S_LAYOUT_VERTEX): position,
// three texture-coordinate pairs and the colour (40 bytes), and in the
// batching format a sixth element, the quad's slot in its batch (44 bytes).
#pragma once
#include <cstdint>

#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl::scl {

inline constexpr S_VERTEX_ELEMENT kLayoutQuadElements[6] = {
    {0, 0, 2, 0, 0, 0},     // position, 3 floats
    {0, 12, 1, 0, 5, 0},    // three texture coordinates, 2 floats each
    {0, 20, 1, 0, 5, 1},
    {0, 28, 1, 0, 5, 2},
    {0, 36, 13, 0, 10, 0},  // colour, 4 bytes
    {0, 40, 0, 0, 1, 0},    // batch slot, 1 float
};
// The elements of the 40-byte vertex, and of the batching one.
inline constexpr uint32_t kLayoutQuadElementCount = 5;
inline constexpr uint32_t kLayoutBatchElementCount = 6;

}  // namespace qmgl::scl
