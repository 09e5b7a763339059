#include "qmgl/scl/draw/canvas_items.h"

#include <new>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"

namespace qmgl::scl {

namespace {

constexpr int32_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
constexpr int32_t kLineIndices[2] = {0, 1};

}  // namespace

void S_CANVAS_RENDER_STATE::ToNodeForm(S_NODE_RENDER_STATE* out) const
{
    SRenderState state;
    SRenderState::Init(&state);
    state.blendWord = blendWord;
    state.compare = alphaFunction;
    state.byte5 = alphaReference;
    state.ToNodeForm(out);
}

// ---- quad ----

CQuadJob::CQuadJob() : m_vertices{} {}

bool CQuadJob::Build(CDrawGeometryWriter* writer) const
{
    return writer->AddMesh(m_vertices, kQuadCorners, kQuadIndices, 6);
}

uint32_t CQuadJob::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CQuadJob)));
}

IQuadGeometry* CQuadJob::CreateSnapshot(void* buffer) const
{
    return new (buffer) CQuadJob(*this);
}

// ---- line ----

CLineJob::CLineJob() : m_from{0.0f, 0.0f, 0.0f, 1.0f}, m_to{0.0f, 0.0f, 0.0f, 1.0f} {}

void CLineJob::Set(const Math::Vector4& from, const Math::Vector4& to, uint32_t colour)
{
    m_from = from;
    m_to = to;
    m_colour = colour;
}

bool CLineJob::Build(CDrawGeometryWriter* writer) const
{
    S_LAYOUT_VERTEX vertices[2] = {};
    vertices[0].x = m_from.x;
    vertices[0].y = m_from.y;
    vertices[0].z = m_from.z;
    vertices[1].x = m_to.x;
    vertices[1].y = m_to.y;
    vertices[1].z = m_to.z;
    vertices[0].colour = vertices[1].colour = m_colour;
    return writer->AddMesh(vertices, 2, kLineIndices, 2);
}

uint32_t CLineJob::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CLineJob)));
}

IQuadGeometry* CLineJob::CreateSnapshot(void* buffer) const
{
    return new (buffer) CLineJob(*this);
}

// ---- items ----

CQuadNode::CQuadNode() : m_matrix(Math::IdentityMatrix()) {}

void CQuadNode::GetShaderParameters(SShaderParameters* out) const
{
    SShaderParameters::Init(out);
}

void CQuadNode::GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const
{
    *out = index == 0 && m_found ? m_texture : S_DRAW_TEXTURE_REF{};
}

IDrawItem* CQuadNode::WriteSnapshot(void* memory) const
{
    return CQuadItemSnapshot::Write(memory, *this);
}

uint32_t CQuadNode::GetSnapshotSize() const
{
    return CQuadItemSnapshot::GetSize();
}

CLineNode::CLineNode() : m_matrix(Math::IdentityMatrix()) {}

IDrawItem* CLineNode::WriteSnapshot(void* memory) const
{
    // The item holds only values: its copy is a snapshot.
    return new (memory) CLineNode(*this);
}

uint32_t CLineNode::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CLineNode)));
}

}  // namespace qmgl::scl
