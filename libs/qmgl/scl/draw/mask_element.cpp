#include "qmgl/scl/draw/mask_element.h"

#include <cstring>
#include <new>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/layout_values.h"

namespace qmgl::scl {

// ---- the item ----

CMaskNode::CMaskNode() : m_matrix(Math::IdentityMatrix())
{
    SShaderParameters::Init(&m_parameters);
    SRenderState::Init(&m_renderState);
}

void CMaskNode::GetRenderState(S_NODE_RENDER_STATE* out) const
{
    m_renderState.ToNodeForm(out);
}

void CMaskNode::GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const
{
    *out = index < kMaxItemTextures ? m_textures[index] : S_DRAW_TEXTURE_REF{};
}

void CMaskNode::SetTexture(const void* texture)
{
    m_textures[0] = S_DRAW_TEXTURE_REF{texture, nullptr};
    m_textureCount = texture != nullptr ? 1 : 0;
}

IDrawItem* CMaskNode::WriteSnapshot(void* memory) const
{
    return CQuadItemSnapshot::Write(memory, *this);
}

uint32_t CMaskNode::GetSnapshotSize() const
{
    return CQuadItemSnapshot::GetSize();
}

// ---- the quad ----

bool CMaskQuadJob::Gather(S_RECORD* out) const
{
    *out = S_RECORD{};
    if (m_snapshot != 0 && m_record != nullptr) {
        *out = *m_record;
        return true;
    }
    if (m_owner == nullptr)
        return false;
    out->width = m_owner->GetWidth();
    out->height = m_owner->GetHeight();
    out->vertexCount = kQuadCorners;
    out->textureCount = static_cast<uint8_t>(m_owner->GetNode()->GetTextureCount());
    out->alignment = m_owner->GetAlignment();
    std::memcpy(out->corners, m_owner->GetTexCoords(), sizeof(out->corners));
    if (m_flip != 0)
        FlipCorners(out->corners);
    return true;
}

bool CMaskQuadJob::Build(CDrawGeometryWriter* writer) const
{
    S_RECORD input{};
    if (!Gather(&input) || input.vertexCount != kQuadCorners)
        return false;
    S_QUAD_TEXCOORDS uv{};
    std::memcpy(uv.sets[0], input.corners, sizeof(input.corners));
    const float size[2] = {static_cast<float>(input.width), static_cast<float>(input.height)};
    const uint32_t colours[kQuadCorners] = {kWhiteColour, kWhiteColour, kWhiteColour, kWhiteColour};
    return writer->AddQuad(size, input.alignment, uv, colours);
}

uint32_t CMaskQuadJob::GetSnapshotSize() const
{
    return static_cast<uint32_t>(AlignBlock16(sizeof(CMaskQuadJob)) + AlignBlock16(sizeof(S_RECORD)));
}

IQuadGeometry* CMaskQuadJob::CreateSnapshot(void* buffer) const
{
    auto* copy = new (buffer) CMaskQuadJob(nullptr);
    auto* record = new (static_cast<uint8_t*>(buffer) + AlignBlock16(sizeof(CMaskQuadJob))) S_RECORD{};
    (void)Gather(record);
    copy->m_record = record;
    copy->m_snapshot = 1;
    return copy;
}

// ---- the element ----

CMaskElement* CMaskElement::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(CMaskElement), 16, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    return new (memory) CMaskElement(allocator);
}

CMaskElement::CMaskElement(IMemoryAllocator* owner) : m_owner(owner), m_job(this)
{
    Reset();
}

CMaskElement::~CMaskElement()
{
    Reset();
}

void CMaskElement::Reset()
{
    m_width = kDefaultSize;
    m_height = kDefaultSize;
    m_alignment = kDefaultAlignment;
    m_translation = {0.0f, 0.0f, 0.0f, 1.0f};
    m_rotation = {};
    GetDefaultTextureQuad(&m_corners[0], &m_corners[1], &m_corners[2], &m_corners[3]);
}

void CMaskElement::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CMaskElement();
    if (owner != nullptr)
        owner->Free(this);
}

bool CMaskElement::SubmitNodes(CLayoutRenderer* builder)
{
    if (builder == nullptr)
        return false;
    return builder->AddQuad(&m_job, &m_node, true, &m_maskId);
}

void CMaskElement::SetTexCoords(const S_TEXCOORD corners[kQuadCorners])
{
    if (corners != nullptr)
        std::memcpy(m_corners, corners, sizeof(m_corners));
}

void CMaskElement::UpdateMatrix()
{
    Math::Quaternion rotation{};
    EulerDegreesToQuaternion(&rotation, m_rotation);
    const Math::Vector4 unitScale{1.0f, 1.0f, 1.0f, 1.0f};
    ComposeMatrix34(m_node.MutableMatrix(), unitScale, rotation, m_translation);
}

}  // namespace qmgl::scl
