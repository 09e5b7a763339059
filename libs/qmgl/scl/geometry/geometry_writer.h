// The layout geometry writer: appends layout vertices and 16-bit indices to
// the frame's geometry buffers and records the counts in the current draw
// command. Quads (with three texture-coordinate sets and corner colours),
// rectangles, open cylinders and ready-made meshes.
//
// Every operation first checks room for everything it reserves (vertices
// times the stride, indices times 2); without room it writes and advances
// nothing and answers false. The stride (40 or 44 bytes) and the colour
// encoding come from the render settings the writer was given; the four
// extra bytes of a wide vertex are never written.
//
// Indices are 16-bit and relative to the start of the vertex buffer: a
// frame addresses at most 65,536 vertices (base + index wraps beyond).
//
// Thread rules: one writer per draw list, used by the thread that builds it.
#pragma once
#include <cstdint>

#include "qmgl/scl/layout_values.h"

namespace qmgl::scl {

class CLayoutRenderSettings;

// One layout vertex as the buffers hold it (little-endian, packed).
struct S_LAYOUT_VERTEX {
    float x;
    float y;  // up is positive
    float z;
    S_TEXCOORD uv[3];
    uint32_t colour;  // A in bits 24-31, R 16-23, G 8-15, B 0-7
};
static_assert(sizeof(S_LAYOUT_VERTEX) == 40, "layout vertices are 40 bytes");

// Opaque white, the colour of geometry without colours of its own.
constexpr uint32_t kWhiteColour = 0xFFFFFFFFu;

// Corners in the order top-left, top-right, bottom-left, bottom-right.
constexpr int32_t kQuadCorners = 4;
constexpr int32_t kTexCoordSets = 3;

// Three sets of four corner coordinates (96 bytes).
struct S_QUAD_TEXCOORDS {
    S_TEXCOORD sets[kTexCoordSets][kQuadCorners];
};
static_assert(sizeof(S_QUAD_TEXCOORDS) == 96, "texture-coordinate records are 96 bytes");

// One region of the frame's geometry buffer.
struct S_GEOMETRY_BUFFER {
    uint8_t* data = nullptr;
    uint64_t used = 0;      // bytes written so far
    uint64_t capacity = 0;  // bytes in `data`
};

// The counts of the draw command being built (set, not added, by each write).
struct S_DRAW_COMMAND_COUNTS {
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
};

class CDrawGeometryWriter {
public:
    // Reads the global render settings.
    CDrawGeometryWriter();
    explicit CDrawGeometryWriter(const CLayoutRenderSettings* settings) : m_settings(settings) {}

    void SetVertexBuffer(uint8_t* data, uint64_t capacity, uint64_t used = 0) { m_vertices = {data, used, capacity}; }
    void SetIndexBuffer(uint8_t* data, uint64_t capacity, uint64_t used = 0) { m_indices = {data, used, capacity}; }
    const S_GEOMETRY_BUFFER& GetVertexBuffer() const { return m_vertices; }
    const S_GEOMETRY_BUFFER& GetIndexBuffer() const { return m_indices; }
    const S_DRAW_COMMAND_COUNTS& GetCommand() const { return m_command; }
    const CLayoutRenderSettings& GetSettings() const { return *m_settings; }
    uint32_t GetStride() const;
    // Index of the next vertex (bytes used / stride).
    uint32_t GetFirstFreeVertex() const;

    // A quad of `size` (width, height) placed by `alignment` (high nibble
    // horizontal 0 left, 1 centre, 2 right; low nibble vertical 0 top, 1
    // centre, 2 bottom): 4 vertices, triangles 0-1-2 and 1-3-2. Colours are
    // gamma-encoded when the settings ask for it.
    bool AddQuad(const float size[2], uint8_t alignment, const S_QUAD_TEXCOORDS& uv, const uint32_t colours[4]);
    // The rectangle (x0, y0, x1, y1) with set-0 coordinates (left u, top v,
    // right u, bottom v), sets 1 and 2 zero, one colour on every corner.
    bool AddRect(const float rect[4], const float uvRect[4], uint32_t colour);
    // An open tube around the vertical axis: diameter size[0], height
    // size[1], (rings + 1) x (segments + 1) vertices (the closing column
    // repeats the first with u = 1), white, set 0 only. False for fewer than
    // one segment or ring and for more vertices than 16-bit indices reach.
    bool AddCylinder(const float size[2], const S_QUAD_TEXCOORDS& uv, uint32_t segments, uint32_t rings);
    // Copies the vertices and writes base + (low 16 bits of each index).
    // Two counts of 0 write a command without geometry.
    bool AddMesh(const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                 uint32_t indexCount);

    // Vertices AddCylinder reserves: the larger of segments x (rings + 3) + 2
    // and the (rings + 1) x (segments + 1) it writes; 0 when either is 0.
    static uint64_t GetCylinderReserve(uint32_t segments, uint32_t rings);

private:
    // Room for `vertexCount` vertices and `indexCount` indices.
    bool HasRoom(uint64_t vertexCount, uint64_t indexCount) const;
    // The quad of half size (hw, hh) centred on (cx, cy).
    bool WriteQuadAt(float cx, float cy, float hw, float hh, const S_QUAD_TEXCOORDS& uv, const uint32_t colours[4]);
    uint8_t* VertexAt(uint32_t index) const;
    uint8_t* IndexAt(uint32_t index) const;
    void Advance(uint64_t reservedVertices, uint64_t indexCount, int32_t writtenVertices);

    const CLayoutRenderSettings* m_settings;
    S_GEOMETRY_BUFFER m_vertices;
    S_GEOMETRY_BUFFER m_indices;
    S_DRAW_COMMAND_COUNTS m_command;
};

}  // namespace qmgl::scl
