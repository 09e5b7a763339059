#include "qmgl/scl/geometry/quad_geometry.h"

#include <cstring>
#include <new>
#include <utility>

#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {

void FlipCorners(S_TEXCOORD corners[kQuadCorners])
{
    std::swap(corners[0], corners[2]);
    std::swap(corners[1], corners[3]);
}

// ---- CQuadGeometry ----

CQuadGeometry::CQuadGeometry(const CPane* pane, bool paneColours)
    : m_pane(pane), m_paneColours(paneColours ? 1 : 0)
{
    GetDefaultTextureQuad(&m_texCoords[0], &m_texCoords[1], &m_texCoords[2], &m_texCoords[3]);
}

bool CQuadGeometry::Gather(S_RECORD* out) const
{
    *out = S_RECORD{};
    if (m_snapshot != 0 && m_record != nullptr) {
        *out = *m_record;
        return true;
    }
    if (m_pane == nullptr)
        return false;
    out->width = m_pane->GetWidth();
    out->height = m_pane->GetHeight();
    out->alignment = m_pane->GetOrigin();
    out->cornerCount = static_cast<uint8_t>(m_pane->GetTexCoordVertexCount());
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        out->colours[corner] = m_paneColours != 0 ? m_pane->GetVertexColor(corner) : kWhiteColour;
    return true;
}

bool CQuadGeometry::Build(CDrawGeometryWriter* writer) const
{
    S_RECORD input{};
    if (!Gather(&input) || input.cornerCount != kQuadCorners)
        return false;
    S_QUAD_TEXCOORDS uv{};
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        uv.sets[0][corner] = m_texCoords[corner];
    if (m_flip != 0)
        FlipCorners(uv.sets[0]);
    const float size[2] = {static_cast<float>(input.width), static_cast<float>(input.height)};
    return writer->AddQuad(size, input.alignment, uv, input.colours);
}

uint32_t CQuadGeometry::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CQuadGeometry)) + AlignBlock16(sizeof(S_RECORD)));
}

IQuadGeometry* CQuadGeometry::CreateSnapshot(void* buffer) const
{
    auto* copy = new (buffer) CQuadGeometry(nullptr, m_paneColours != 0);
    auto* record = new (static_cast<uint8_t*>(buffer) + AlignBlock16(sizeof(CQuadGeometry))) S_RECORD{};
    (void)Gather(record);
    std::memcpy(copy->m_texCoords, m_texCoords, sizeof(m_texCoords));
    copy->m_flip = m_flip;
    copy->m_record = record;
    copy->m_snapshot = 1;
    return copy;
}

// ---- CCylinderGeometry ----

CCylinderGeometry::CCylinderGeometry(CPane* pane) : m_pane(pane) {}

void CCylinderGeometry::Gather(S_RECORD* out) const
{
    if (m_snapshot != 0 && m_record != nullptr) {
        *out = *m_record;
        return;
    }
    *out = S_RECORD{};
    if (m_pane == nullptr)
        return;
    out->width = m_pane->GetWidth();
    out->height = m_pane->GetHeight();
    if (const auto* shape = static_cast<const S_CYLINDER_SHAPE*>(m_pane->GetKindRecord(kCylinderShapeSlot, 0))) {
        out->segments = shape->segments;
        out->rings = shape->rings;
    }
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        m_pane->GetTexCoord(&out->corners[corner], 0, corner, 0);
    if (m_flip != 0)
        FlipCorners(out->corners);
}

bool CCylinderGeometry::Build(CDrawGeometryWriter* writer) const
{
    S_RECORD input{};
    Gather(&input);
    S_QUAD_TEXCOORDS uv{};
    std::memcpy(uv.sets[0], input.corners, sizeof(input.corners));
    const float size[2] = {static_cast<float>(input.width), static_cast<float>(input.height)};
    return writer->AddCylinder(size, uv, input.segments, input.rings);
}

uint32_t CCylinderGeometry::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CCylinderGeometry)) + AlignBlock16(sizeof(S_RECORD)));
}

IQuadGeometry* CCylinderGeometry::CreateSnapshot(void* buffer) const
{
    S_RECORD gathered{};
    Gather(&gathered);
    auto* copy = new (buffer) CCylinderGeometry(nullptr);
    auto* record = new (static_cast<uint8_t*>(buffer) + AlignBlock16(sizeof(CCylinderGeometry))) S_RECORD(gathered);
    copy->m_record = record;
    copy->m_flip = m_flip;
    copy->m_snapshot = 1;
    return copy;
}

// ---- CMeshGeometry ----

CMeshGeometry::CMeshGeometry(const CPane* pane, const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount,
                             const int32_t* indices, uint32_t indexCount)
    : m_pane(pane), m_vertices(vertices), m_vertexCount(vertexCount), m_indices(indices), m_indexCount(indexCount)
{
}

bool CMeshGeometry::Build(CDrawGeometryWriter* writer) const
{
    return writer->AddMesh(m_vertices, m_vertexCount, m_indices, m_indexCount);
}

uint32_t CMeshGeometry::GetSnapshotSize() const
{
    // Counts are capped at creation (65,536 vertices), so this fits 32 bits.
    return static_cast<uint32_t>(AlignBlock16(sizeof(CMeshGeometry)) +
                                 AlignBlock16(uint64_t{m_vertexCount} * sizeof(S_LAYOUT_VERTEX)) +
                                 AlignBlock16(uint64_t{m_indexCount} * sizeof(int32_t)));
}

IQuadGeometry* CMeshGeometry::CreateSnapshot(void* buffer) const
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    const uint64_t vertexBytes = uint64_t{m_vertexCount} * sizeof(S_LAYOUT_VERTEX);
    uint8_t* vertices = bytes + AlignBlock16(sizeof(CMeshGeometry));
    uint8_t* indices = vertices + AlignBlock16(vertexBytes);
    if (vertexBytes != 0)
        std::memcpy(vertices, m_vertices, vertexBytes);
    if (m_indexCount != 0)
        std::memcpy(indices, m_indices, uint64_t{m_indexCount} * sizeof(int32_t));
    auto* copy = new (buffer) CMeshGeometry(nullptr, reinterpret_cast<const S_LAYOUT_VERTEX*>(vertices),
                                            m_vertexCount, reinterpret_cast<const int32_t*>(indices),
                                            m_indexCount);
    copy->m_snapshot = 1;
    return copy;
}

// ---- CMarkerGeometry ----

CMarkerGeometry::CMarkerGeometry()
{
    for (S_LAYOUT_VERTEX& vertex : m_vertices)
        vertex = S_LAYOUT_VERTEX{};
}

bool CMarkerGeometry::Build(CDrawGeometryWriter* writer) const
{
    return writer->AddMesh(nullptr, 0, nullptr, 0);
}

uint32_t CMarkerGeometry::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CMarkerGeometry)));
}

IQuadGeometry* CMarkerGeometry::CreateSnapshot(void* buffer) const
{
    auto* copy = new (buffer) CMarkerGeometry();
    std::memcpy(copy->m_vertices, m_vertices, sizeof(m_vertices));
    copy->m_word = m_word;
    return copy;
}

}  // namespace qmgl::scl
