// The line meshes the cloth grids show for debugging (the wind grid's and
// the strand grid's): 36-byte vertices {position, (0, 1, 0, 0), colour} in
// a dynamic vertex buffer, drawn as a 32-bit line list.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;

constexpr uint32_t kClothDebugLineStride = 36;
// Usage 1: rewritten by the CPU whenever the grid changes.
constexpr int32_t kClothDebugLineAccess = 1;
// Index format code of 32-bit indices.
constexpr int32_t kClothDebugLineIndexFormat = 2;

// Position (float4), normal (float4) and colour, by the device's type and
// semantic codes.
inline const S_VERTEX_ELEMENT* ClothDebugLineElements()
{
    static const S_VERTEX_ELEMENT elements[3] = {
        {0, 0, 3, 0, 0, 0},
        {0, 16, 3, 0, 3, 0},
        {0, 32, 13, 0, 10, 0},
    };
    return elements;
}
constexpr uint32_t kClothDebugLineElementCount = 3;

// The buffers of `points` lines, point i drawn to point i + points: a
// vertex buffer of 2 x points vertices (not filled), the index pairs and
// the shared vertex format. False, with all three null, when one cannot
// be made.
bool CreateClothDebugLines(CGraphicsDevice* device, uint64_t points, CVertexBuffer** vertices, CIndexBuffer** indices,
                           CVertexFormat** format);
// Drops the three (each may be null) and nulls them.
void ReleaseClothDebugLines(CVertexBuffer** vertices, CIndexBuffer** indices, CVertexFormat** format);

inline void WriteClothDebugLineVertex(uint8_t* at, float x, float y, float z, uint32_t colour)
{
    const float vertex[8] = {x, y, z, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    std::memcpy(at, vertex, sizeof(vertex));
    std::memcpy(at + sizeof(vertex), &colour, sizeof(colour));
}

}  // namespace qmgl
