#include "qmgl/scl/geometry/geometry_writer.h"

#include <cstddef>
#include <cstring>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/scl/geometry/layout_render_settings.h"

namespace qmgl::scl {

namespace {

constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kQuadIndexCount = 6;
constexpr uint64_t kWriterIndexBytes = 2;
// 16-bit indices reach this many vertices of one buffer.
constexpr uint64_t kMaxIndexedVertices = 65536;
constexpr float kTwoPi = 6.2831855f;
// Corner order of every quad: top-left, top-right, bottom-left, bottom-right.
constexpr uint16_t kQuadIndexPattern[kQuadIndexCount] = {0, 1, 2, 1, 3, 2};

// Centre offset of a quad of half size (hw, hh) placed by `alignment`.
void AlignmentOffset(uint8_t alignment, float hw, float hh, float* cx, float* cy)
{
    const uint8_t horizontal = alignment >> 4;
    const uint8_t vertical = alignment & 0x0F;
    *cx = horizontal == 0 ? hw : horizontal == 2 ? -hw : 0.0f;
    *cy = vertical == 0 ? -hh : vertical == 2 ? hh : 0.0f;
}

}  // namespace

CDrawGeometryWriter::CDrawGeometryWriter() : m_settings(&GetLayoutRenderSettings()) {}

uint32_t CDrawGeometryWriter::GetStride() const
{
    return m_settings->GetVertexStride();
}

uint32_t CDrawGeometryWriter::GetFirstFreeVertex() const
{
    return static_cast<uint32_t>(m_vertices.used / GetStride());
}

bool CDrawGeometryWriter::HasRoom(uint64_t vertexCount, uint64_t indexCount) const
{
    // Counts are below 2^33 here, so the products cannot wrap.
    if (m_vertices.used > m_vertices.capacity || m_indices.used > m_indices.capacity)
        return false;
    return vertexCount * GetStride() <= m_vertices.capacity - m_vertices.used &&
           indexCount * kWriterIndexBytes <= m_indices.capacity - m_indices.used;
}

uint8_t* CDrawGeometryWriter::VertexAt(uint32_t index) const
{
    return m_vertices.data + m_vertices.used + uint64_t{index} * GetStride();
}

uint8_t* CDrawGeometryWriter::IndexAt(uint32_t index) const
{
    return m_indices.data + m_indices.used + uint64_t{index} * kWriterIndexBytes;
}

void CDrawGeometryWriter::Advance(uint64_t reservedVertices, uint64_t indexCount, int32_t writtenVertices)
{
    m_vertices.used += reservedVertices * GetStride();
    m_indices.used += indexCount * kWriterIndexBytes;
    m_command.vertexCount = writtenVertices;
    m_command.indexCount = static_cast<int32_t>(indexCount);
}

bool CDrawGeometryWriter::WriteQuadAt(float cx, float cy, float hw, float hh, const S_QUAD_TEXCOORDS& uv,
                                      const uint32_t colours[4])
{
    if (!HasRoom(kQuadVertices, kQuadIndexCount))
        return false;
    const uint32_t base = GetFirstFreeVertex();
    const float xs[kQuadCorners] = {cx - hw, cx + hw, cx - hw, cx + hw};
    const float ys[kQuadCorners] = {cy + hh, cy + hh, cy - hh, cy - hh};
    const bool encode = m_settings->EncodesQuadColours();
    for (uint32_t corner = 0; corner < kQuadVertices; ++corner) {
        S_LAYOUT_VERTEX vertex{};
        vertex.x = xs[corner];
        vertex.y = ys[corner];
        for (int32_t set = 0; set < kTexCoordSets; ++set)
            vertex.uv[set] = uv.sets[set][corner];
        vertex.colour = encode ? GammaEncodeColour(colours[corner]) : colours[corner];
        std::memcpy(VertexAt(corner), &vertex, sizeof(vertex));
    }
    for (uint32_t i = 0; i < kQuadIndexCount; ++i) {
        const auto index = static_cast<uint16_t>(base + kQuadIndexPattern[i]);
        std::memcpy(IndexAt(i), &index, sizeof(index));
    }
    Advance(kQuadVertices, kQuadIndexCount, kQuadVertices);
    return true;
}

bool CDrawGeometryWriter::AddQuad(const float size[2], uint8_t alignment, const S_QUAD_TEXCOORDS& uv,
                                  const uint32_t colours[4])
{
    const float hw = size[0] * 0.5f;
    const float hh = size[1] * 0.5f;
    float cx = 0.0f;
    float cy = 0.0f;
    AlignmentOffset(alignment, hw, hh, &cx, &cy);
    return WriteQuadAt(cx, cy, hw, hh, uv, colours);
}

bool CDrawGeometryWriter::AddRect(const float rect[4], const float uvRect[4], uint32_t colour)
{
    const float hw = (rect[2] > rect[0] ? rect[2] - rect[0] : rect[0] - rect[2]) * 0.5f;
    const float hh = (rect[1] > rect[3] ? rect[1] - rect[3] : rect[3] - rect[1]) * 0.5f;
    S_QUAD_TEXCOORDS uv{};
    uv.sets[0][0] = {uvRect[0], uvRect[1]};
    uv.sets[0][1] = {uvRect[2], uvRect[1]};
    uv.sets[0][2] = {uvRect[0], uvRect[3]};
    uv.sets[0][3] = {uvRect[2], uvRect[3]};
    const uint32_t colours[kQuadCorners] = {colour, colour, colour, colour};
    return WriteQuadAt(rect[0] + hw, rect[1] - hh, hw, hh, uv, colours);
}

uint64_t CDrawGeometryWriter::GetCylinderReserve(uint32_t segments, uint32_t rings)
{
    if (segments == 0 || rings == 0)
        return 0;
    // The classic reserve falls short of what is written once rings > 2 x
    // segments + 1; the larger count keeps every write inside the room check.
    const uint64_t classic = uint64_t{segments} * (uint64_t{rings} + 3) + 2;
    const uint64_t written = (uint64_t{rings} + 1) * (uint64_t{segments} + 1);
    return classic > written ? classic : written;
}

bool CDrawGeometryWriter::AddCylinder(const float size[2], const S_QUAD_TEXCOORDS& /*uv*/, uint32_t segments,
                                      uint32_t rings)
{
    const uint64_t reserve = GetCylinderReserve(segments, rings);
    const uint64_t written = (uint64_t{rings} + 1) * (uint64_t{segments} + 1);
    if (reserve == 0 || written > kMaxIndexedVertices)
        return false;
    const uint64_t indexCount = uint64_t{rings} * (uint64_t{segments} + 1) * kQuadIndexCount;
    if (!HasRoom(reserve, indexCount))
        return false;
    const uint32_t base = GetFirstFreeVertex();
    const float radius = size[0] * 0.5f;
    const float step = size[1] / static_cast<float>(rings);
    const float halfHeight = size[1] * 0.5f;
    const float angleStep = kTwoPi / static_cast<float>(segments);
    uint32_t vertexIndex = 0;
    for (uint32_t j = 0; j <= rings; ++j) {
        const float y = static_cast<float>(rings - j) * step - halfHeight;
        const float v = static_cast<float>(j) / static_cast<float>(rings);
        for (uint32_t k = 0; k <= segments; ++k) {
            const uint32_t f = k == segments ? 0 : k;
            S_LAYOUT_VERTEX vertex{};
            if (j == 0) {
                const float angle = angleStep * static_cast<float>(f);
                vertex.x = FastCos(angle) * radius;
                vertex.z = FastSin(angle) * radius;
            } else {
                // Every ring repeats the first ring's circle: read it back
                // instead of evaluating the sine and cosine again.
                const uint8_t* first = VertexAt(k);
                std::memcpy(&vertex.x, first + offsetof(S_LAYOUT_VERTEX, x), sizeof(float));
                std::memcpy(&vertex.z, first + offsetof(S_LAYOUT_VERTEX, z), sizeof(float));
            }
            vertex.y = y;
            vertex.uv[0].u = k == f ? static_cast<float>(f) / static_cast<float>(segments) : 1.0f;
            vertex.uv[0].v = v;
            vertex.colour = kWhiteColour;
            // Sets 1 and 2 are left as they were in the buffer.
            uint8_t* out = VertexAt(vertexIndex++);
            std::memcpy(out, &vertex, offsetof(S_LAYOUT_VERTEX, uv) + sizeof(S_TEXCOORD));
            std::memcpy(out + offsetof(S_LAYOUT_VERTEX, colour), &vertex.colour, sizeof(vertex.colour));
        }
    }
    uint32_t written16 = 0;
    const uint32_t columns = segments + 1;
    for (uint32_t i = 0; i < rings; ++i) {
        for (uint32_t j = 0; j <= segments; ++j) {
            const uint32_t m = base + columns * i + j;
            const uint32_t o = base + columns * (i + 1) + j;
            const uint16_t triangle[kQuadIndexCount] = {
                static_cast<uint16_t>(m), static_cast<uint16_t>(m + 1), static_cast<uint16_t>(o),
                static_cast<uint16_t>(m + 1), static_cast<uint16_t>(o + 1), static_cast<uint16_t>(o)};
            std::memcpy(IndexAt(written16), triangle, sizeof(triangle));
            written16 += kQuadIndexCount;
        }
    }
    Advance(reserve, indexCount, static_cast<int32_t>(written));
    return true;
}

bool CDrawGeometryWriter::AddMesh(const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                                  uint32_t indexCount)
{
    if ((vertexCount != 0 && vertices == nullptr) || (indexCount != 0 && indices == nullptr))
        return false;
    if (!HasRoom(vertexCount, indexCount))
        return false;
    const uint32_t base = GetFirstFreeVertex();
    const uint32_t stride = GetStride();
    if (stride == sizeof(S_LAYOUT_VERTEX)) {
        if (vertexCount != 0)
            std::memcpy(VertexAt(0), vertices, uint64_t{vertexCount} * sizeof(S_LAYOUT_VERTEX));
    } else {
        for (uint32_t i = 0; i < vertexCount; ++i)
            std::memcpy(VertexAt(i), vertices + i, sizeof(S_LAYOUT_VERTEX));
    }
    for (uint32_t k = 0; k < indexCount; ++k) {
        const auto index = static_cast<uint16_t>(base + (static_cast<uint32_t>(indices[k]) & 0xFFFFu));
        std::memcpy(IndexAt(k), &index, sizeof(index));
    }
    Advance(vertexCount, indexCount, static_cast<int32_t>(vertexCount));
    return true;
}

}  // namespace qmgl::scl
