#include "qmgl/scl/pane/mesh_pane.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_block.h"

namespace qmgl::scl {

namespace {

// A mesh's sprite mode: its texture scale pair applies.
constexpr int32_t kMeshSpriteMode = 1;
constexpr uint64_t kMeshIndexSize = 4;
constexpr uint32_t kFirstHandleCapacity = 4;

uint64_t MeshArrayBytes(uint32_t vertexCount, uint32_t indexCount)
{
    return CMeshPane::kCopies * AlignBlock16(uint64_t{vertexCount} * sizeof(S_LAYOUT_VERTEX)) +
           AlignBlock16(uint64_t{indexCount} * kMeshIndexSize);
}

// trunc(clamp(value x 255, 0, 255)); NaN counts as 0.
uint32_t CurveColourByte(double value)
{
    const double scaled = value * 255.0;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 255.0 ? 255u : static_cast<uint32_t>(scaled);
}

}  // namespace

// ---- CMeshVertexHandle ----

CMeshVertexHandle::CMeshVertexHandle(const LayoutArena& arena, int32_t source, int32_t vertexIndex)
    : m_arena(arena), m_source(source), m_vertexIndex(vertexIndex)
{
}

CMeshVertexHandle::~CMeshVertexHandle()
{
    for (CAnimationCurve*& curve : m_curves) {
        if (curve != nullptr)
            curve->ReleaseReference();
        curve = nullptr;
    }
    m_vertexIndex = -1;
}

CMeshVertexHandle* CMeshVertexHandle::Create(const LayoutArena& arena, int32_t vertexIndex)
{
    LayoutArena from = arena;
    void* memory = from.AllocateAligned(sizeof(CMeshVertexHandle), alignof(CMeshVertexHandle), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* handle = new (memory) CMeshVertexHandle(arena, from.mode, vertexIndex);
    handle->SetReferenceCount(1);
    return handle;
}

void CMeshVertexHandle::Destroy()
{
    LayoutArena arena = m_arena;
    const int32_t source = m_source;
    this->~CMeshVertexHandle();
    arena.Free(this, source);
}

void CMeshVertexHandle::SetCurve(int32_t channel, CAnimationCurve* curve)
{
    if (channel < 0 || channel >= kMeshChannelCount)
        return;
    if (curve != nullptr)
        curve->AddReference();
    CAnimationCurve* old = m_curves[channel];
    m_curves[channel] = curve;
    if (old != nullptr)
        old->ReleaseReference();
}

CAnimationCurve* CMeshVertexHandle::GetCurve(int32_t channel) const
{
    return channel >= 0 && channel < kMeshChannelCount ? m_curves[channel] : nullptr;
}

void CMeshVertexHandle::Apply(float frame)
{
    if (m_vertex == nullptr)
        return;
    float* position[3] = {&m_vertex->x, &m_vertex->y, &m_vertex->z};
    for (int32_t axis = kMeshChannelX; axis <= kMeshChannelZ; ++axis) {
        if (m_curves[axis] != nullptr)
            *position[axis] = static_cast<float>(m_curves[axis]->Sample(frame));
    }
    uint32_t colour = m_vertex->colour;
    for (int32_t channel = kMeshChannelColour0; channel <= kMeshChannelColour3; ++channel) {
        if (m_curves[channel] == nullptr)
            continue;
        const int32_t shift = (channel - kMeshChannelColour0) * 8;
        colour = (colour & ~(0xFFu << shift)) | (CurveColourByte(m_curves[channel]->Sample(frame)) << shift);
    }
    m_vertex->colour = colour;
}

// ---- CMeshVertexAnimator ----

bool CMeshVertexAnimator::SelectVertex(int32_t vertexIndex)
{
    CMeshVertexHandle* handle = m_pane->AddHandle(vertexIndex);
    if (handle == nullptr)
        return false;
    m_current = handle;
    return true;
}

void CMeshVertexAnimator::SetCurve(int32_t channel, CAnimationCurve* curve)
{
    if (m_current != nullptr)
        m_current->SetCurve(channel, curve);
}

uint32_t CMeshVertexAnimator::GetHandleCount() const
{
    return m_pane->GetHandleCount();
}

void CMeshVertexAnimator::GetPosition(float out[4]) const
{
    const S_LAYOUT_VERTEX* vertex = m_current != nullptr ? m_current->GetVertex() : nullptr;
    out[0] = vertex != nullptr ? vertex->x : 0.0f;
    out[1] = vertex != nullptr ? vertex->y : 0.0f;
    out[2] = vertex != nullptr ? vertex->z : 0.0f;
    out[3] = 1.0f;
}

uint32_t CMeshVertexAnimator::SelectByIndex(uint32_t index)
{
    const uint32_t count = m_pane->GetHandleCount();
    if (index < count)
        m_current = m_pane->GetHandle(index);
    return count;
}

void CMeshVertexAnimator::SelectByVertex(int32_t vertexIndex)
{
    const uint32_t count = m_pane->GetHandleCount();
    for (uint32_t i = 0; i < count; ++i) {
        CMeshVertexHandle* handle = m_pane->GetHandle(i);
        if (handle->GetVertexIndex() == vertexIndex) {
            m_current = handle;
            return;
        }
    }
}

void CMeshVertexAnimator::SetPosition(const float position[3])
{
    S_LAYOUT_VERTEX* vertex = m_current != nullptr ? m_current->GetVertex() : nullptr;
    if (vertex == nullptr)
        return;
    vertex->x = position[0];
    vertex->y = position[1];
    vertex->z = position[2];
}

void CMeshVertexAnimator::SetTexCoord(const S_TEXCOORD& uv)
{
    S_LAYOUT_VERTEX* vertex = m_current != nullptr ? m_current->GetVertex() : nullptr;
    if (vertex == nullptr)
        return;
    for (S_TEXCOORD& set : vertex->uv)
        set = uv;
}

void CMeshVertexAnimator::SetColor(uint32_t colour)
{
    if (S_LAYOUT_VERTEX* vertex = m_current != nullptr ? m_current->GetVertex() : nullptr)
        vertex->colour = colour;
}

void CMeshVertexAnimator::Apply(float frame)
{
    if (m_current != nullptr)
        m_current->Apply(frame);
}

// ---- CMeshPane ----

CMeshPane::CMeshPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, uint8_t* arrays,
                     uint32_t vertexCount, uint32_t indexCount)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_animator(this),
      m_arena(arena),
      m_current(reinterpret_cast<S_LAYOUT_VERTEX*>(arrays)),
      m_indices(reinterpret_cast<int32_t*>(arrays + kCopies * AlignBlock16(uint64_t{vertexCount} *
                                                                     sizeof(S_LAYOUT_VERTEX)))),
      m_vertexCount(vertexCount),
      m_indexCount(indexCount),
      m_geometry(this, m_current, vertexCount, m_indices, indexCount),
      m_item(this, kMeshSpriteMode, true)
{
    const uint64_t copyBytes = AlignBlock16(uint64_t{vertexCount} * sizeof(S_LAYOUT_VERTEX));
    for (uint32_t i = 0; i < kCopies; ++i)
        m_copies[i] = reinterpret_cast<S_LAYOUT_VERTEX*>(arrays + copyBytes * i);
    SShaderParameters::Init(&m_shaderParameters);
    m_textureScale[0] = 1.0f;
    m_textureScale[1] = 1.0f;
    InitTextureMapSet(&m_material, this);
    SRenderState::Init(&m_renderState);
}

CMeshPane::~CMeshPane()
{
    ReleaseHandles();
    ReleaseTextureMaps(&m_material);
}

void CMeshPane::ReleaseHandles()
{
    m_animator.ClearCurrent();
    for (uint32_t i = 0; i < m_handles.GetCount(); ++i)
        (*m_handles.At(i))->ReleaseReference();
    m_handles.Clear();
}

bool CMeshPane::IsValidMesh(const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                            uint32_t indexCount)
{
    if (vertexCount > kMaxVertices)
        return false;
    if ((vertexCount != 0 && vertices == nullptr) || (indexCount != 0 && indices == nullptr))
        return false;
    // An index the mesh has no vertex for would draw another pane's vertices.
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || static_cast<uint32_t>(indices[i]) >= vertexCount)
            return false;
    }
    return true;
}

uint64_t CMeshPane::GetAllocationSize(const char* name, const char* userString, uint32_t vertexCount,
                                      uint32_t indexCount)
{
    if (vertexCount > kMaxVertices)
        return 0;
    return GetPaneBlockSize(AlignBlock16(sizeof(CMeshPane)) + MeshArrayBytes(vertexCount, indexCount), name, userString);
}

CMeshPane* CMeshPane::Create(LayoutArena* arena, const char* name, const char* userString,
                             const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                             uint32_t indexCount, bool ownStorage)
{
    if (arena == nullptr || !IsValidMesh(vertices, vertexCount, indices, indexCount))
        return nullptr;
    S_PANE_BLOCK block{};
    const uint64_t objectBytes = AlignBlock16(sizeof(CMeshPane)) + MeshArrayBytes(vertexCount, indexCount);
    if (!AllocatePaneBlock(arena, objectBytes, name, userString, &block))
        return nullptr;
    uint8_t* arrays = static_cast<uint8_t*>(block.object) + AlignBlock16(sizeof(CMeshPane));
    auto* pane = new (block.object) CMeshPane(*arena, block, ownStorage, arrays, vertexCount, indexCount);
    if (vertexCount != 0)
        std::memcpy(pane->m_copies[0], vertices, uint64_t{vertexCount} * sizeof(S_LAYOUT_VERTEX));
    if (indexCount != 0)
        std::memcpy(pane->m_indices, indices, uint64_t{indexCount} * kMeshIndexSize);
    pane->SetFlags(kPaneSelfOwned, true);
    pane->SetReferenceCount(1);
    return pane;
}

CPane* CMeshPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr)
        return nullptr;
    uint64_t vertices = 0;
    uint32_t vertexCount = 0;
    uint64_t indices = 0;
    uint32_t indexCount = 0;
    std::memcpy(&vertices, params.bytes, sizeof(vertices));
    std::memcpy(&vertexCount, params.bytes + 8, sizeof(vertexCount));
    std::memcpy(&indices, params.bytes + 16, sizeof(indices));
    std::memcpy(&indexCount, params.bytes + 24, sizeof(indexCount));
    return Create(factory->GetArena(), name, userString, reinterpret_cast<const S_LAYOUT_VERTEX*>(vertices),
                  vertexCount, reinterpret_cast<const int32_t*>(indices), indexCount, ownStorage);
}

void CMeshPane::DuplicateParams(const CPane& source, S_PANE_CREATE_PARAMS* params)
{
    const auto& mesh = static_cast<const CMeshPane&>(source);
    const auto vertices = reinterpret_cast<uint64_t>(mesh.m_current);
    const auto indices = reinterpret_cast<uint64_t>(mesh.m_indices);
    std::memcpy(params->bytes, &vertices, sizeof(vertices));
    std::memcpy(params->bytes + 8, &mesh.m_vertexCount, sizeof(mesh.m_vertexCount));
    std::memcpy(params->bytes + 16, &indices, sizeof(indices));
    std::memcpy(params->bytes + 24, &mesh.m_indexCount, sizeof(mesh.m_indexCount));
}

bool CMeshPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*target*/,
                             CAllocatorHolder* /*holder*/)
{
    auto* to = static_cast<CMeshPane*>(copy);
    const auto& from = static_cast<const CMeshPane&>(source);
    to->m_shaderParameters = from.m_shaderParameters;
    to->m_textureScale[0] = from.m_textureScale[0];
    to->m_textureScale[1] = from.m_textureScale[1];
    to->m_renderState = from.m_renderState;
    return true;
}

CMeshVertexHandle* CMeshPane::AddHandle(int32_t vertexIndex)
{
    // Only a pane with storage of its own grows the list; a full list in
    // package storage (or none yet) takes no handle.
    const bool grows = (GetFlags() & kPaneDynamicStorage) != 0;
    if (!grows && m_handles.GetCount() >= m_handles.GetCapacity())
        return nullptr;
    if (vertexIndex < 0 || static_cast<uint32_t>(vertexIndex) >= m_vertexCount)
        return nullptr;
    CMeshVertexHandle* handle = CMeshVertexHandle::Create(m_arena, vertexIndex);
    if (handle == nullptr)
        return nullptr;
    handle->PointInto(m_current);
    // The list takes storage with its first handle; it grows from then on.
    if (grows && m_handles.GetCapacity() == 0)
        m_handles.Reserve(kFirstHandleCapacity);
    if (!m_handles.Add(handle)) {
        handle->ReleaseReference();
        return nullptr;
    }
    return handle;
}

bool CMeshPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (context == nullptr)
        return false;
    const bool result = context->AddQuad(&m_geometry, &m_item, (GetFlags() & kPaneFactoryMode) != 0, nullptr);
    // Animation goes on in the next copy, which starts as the one just submitted.
    const S_LAYOUT_VERTEX* submitted = m_current;
    m_copyIndex = m_copyIndex + 1 < static_cast<int32_t>(kCopies) ? m_copyIndex + 1 : 0;
    m_current = m_copies[m_copyIndex];
    if (m_vertexCount != 0)
        std::memcpy(m_current, submitted, uint64_t{m_vertexCount} * sizeof(S_LAYOUT_VERTEX));
    m_geometry.SetVertices(m_current);
    for (uint32_t i = 0; i < m_handles.GetCount(); ++i)
        (*m_handles.At(i))->PointInto(m_current);
    return result;
}

S_TEXCOORD* CMeshPane::GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t /*material*/) const
{
    const bool inside = texture >= 0 && texture < kTexCoordSets && vertex >= 0 &&
                        static_cast<uint32_t>(vertex) < m_vertexCount;
    *out = inside ? m_current[vertex].uv[texture] : S_TEXCOORD{};
    return out;
}

void CMeshPane::SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t /*material*/)
{
    if (value != nullptr && texture >= 0 && texture < kTexCoordSets && vertex >= 0 &&
        static_cast<uint32_t>(vertex) < m_vertexCount)
        m_current[vertex].uv[texture] = *value;
}

SShaderParameters* CMeshPane::GetColorPairRecord(int32_t material)
{
    return material == 0 ? &m_shaderParameters : nullptr;
}

SRenderState* CMeshPane::GetAlphaRecord(int32_t material)
{
    return material == 0 ? &m_renderState : nullptr;
}

CTextureSlot* CMeshPane::GetTextureSlot(int32_t textureMap, int32_t material)
{
    return material == 0 ? GetTextureSlotOf(&m_material, textureMap) : nullptr;
}

float* CMeshPane::GetFloatPairRecord(int32_t material)
{
    return material == 0 ? m_textureScale : nullptr;
}

void* CMeshPane::GetKindRecord(int32_t slot, int32_t /*material*/)
{
    return slot == kVertexAnimatorSlot ? &m_animator : nullptr;
}

void CMeshPane::SetTextureMapCount(int32_t count)
{
    qmgl::scl::SetTextureMapCount(&m_material, count);
}

int32_t CMeshPane::GetTextureMapCount(int32_t material) const
{
    if (material != 0)
        return 0;
    return m_material.initialized != 0 ? m_material.activeCount : m_material.requestedCount;
}

bool CMeshPane::HasAnimationTarget(int32_t target, int32_t category) const
{
    return target == 0 && (category == kTrackGroupTransform || category == kTrackGroupMaterial || category == kTrackGroupVisibility);
}

bool CMeshPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    // With package storage the pane's one block also holds one handle slot
    // per vertex, and the list never grows past them.
    const uint64_t handleBytes = uint64_t{m_vertexCount} * sizeof(CMeshVertexHandle*);
    unsigned char* handles = nullptr;
    if (!PrepareMaterialStorage(this, &m_material, childCount, trackCount, holder, handleBytes, &handles))
        return false;
    if (handles != nullptr)
        m_handles.Attach(reinterpret_cast<CMeshVertexHandle**>(handles), m_vertexCount);
    else
        m_handles.SetAllocator(holder);
    return true;
}

}  // namespace qmgl::scl
