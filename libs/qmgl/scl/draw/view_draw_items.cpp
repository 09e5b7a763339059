#include "qmgl/scl/draw/view_draw_items.h"

#include <new>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {

namespace {

// Origin nibbles (high: horizontal, low: vertical).
constexpr uint8_t kOriginLeft = 0x0;
constexpr uint8_t kOriginRight = 0x2;
constexpr uint8_t kOriginTop = 0x0;
constexpr uint8_t kOriginBottom = 0x2;

// A pane whose world matrix misses one of these changes.
constexpr uint32_t kStaleWorldFlags =
    kPaneTranslationDirty | kPaneRotScaleDirty | kPaneParentTranslationChanged | kPaneParentRotScaleChanged;

Math::Matrix44* ViewMatrixBehind(void* memory, uint64_t fixedSize)
{
    return reinterpret_cast<Math::Matrix44*>(static_cast<uint8_t*>(memory) + AlignSnapshotSize(fixedSize));
}

const void* ResourceAt(const void* const* resource) { return resource != nullptr ? *resource : nullptr; }

}  // namespace

void GetPaneViewPlacement(CPane* pane, const void* resource, S_VIEW_PLACEMENT* out)
{
    const uint32_t flags = pane->GetFlags();
    if ((flags & kPaneWorldValid) == 0 || (flags & kStaleWorldFlags) != 0)
        pane->UpdateMatrix(nullptr, false);
    const Math::Matrix44* world = pane->GetWorldMatrix();
    out->resource = resource;
    out->width = pane->GetWidth();
    out->height = pane->GetHeight();
    out->position[0] = world != nullptr ? world->r[3].x : 0.0f;
    out->position[1] = world != nullptr ? world->r[3].y : 0.0f;
    out->position[2] = world != nullptr ? world->r[3].z : 0.0f;
    out->position[3] = 1.0f;
}

int32_t CentreOnOrigin(uint8_t origin, S_VIEW_PLACEMENT* placement)
{
    const float halfWidth = static_cast<float>(placement->width) * 0.5f;
    const float halfHeight = static_cast<float>(placement->height) * 0.5f;
    const uint8_t horizontal = origin >> 4;
    const uint8_t vertical = origin & 0x0F;
    if (horizontal == kOriginLeft)
        placement->position[0] += halfWidth;
    else if (horizontal == kOriginRight)
        placement->position[0] -= halfWidth;
    if (vertical == kOriginTop)
        placement->position[1] -= halfHeight;
    else if (vertical == kOriginBottom)
        placement->position[1] += halfHeight;
    return vertical;
}

// ---- the anchor ----

int32_t CPaneAnchorItem::GetAnchorPlacement(S_VIEW_PLACEMENT* out) const
{
    CPane* pane = m_source.GetPane();
    GetPaneViewPlacement(pane, ResourceAt(m_resource), out);
    return CentreOnOrigin(pane->GetOrigin(), out);
}

IDrawItem* CPaneAnchorItem::WriteSnapshot(void* memory) const { return CAnchorItemSnapshot::Write(memory, *this); }

uint32_t CPaneAnchorItem::GetSnapshotSize() const { return CAnchorItemSnapshot::GetSize(); }

CAnchorItemSnapshot::CAnchorItemSnapshot(const IAnchorDrawItem& source, Math::Matrix44* matrix) : m_matrix(matrix)
{
    CopyItemMatrix(m_matrix, source);
    m_alpha = source.GetAlphaScale();
    m_maskNumber = source.GetMaskNumber();
    m_masked = source.IsMasked() ? 1 : 0;
    m_nibble = source.GetAnchorPlacement(&m_placement);
}

uint32_t CAnchorItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CAnchorItemSnapshot)) + sizeof(Math::Matrix44);
}

CAnchorItemSnapshot* CAnchorItemSnapshot::Write(void* memory, const IAnchorDrawItem& source)
{
    if (memory == nullptr)
        return nullptr;
    return new (memory) CAnchorItemSnapshot(source, ViewMatrixBehind(memory, sizeof(CAnchorItemSnapshot)));
}

int32_t CAnchorItemSnapshot::GetAnchorPlacement(S_VIEW_PLACEMENT* out) const
{
    *out = m_placement;
    return m_nibble;
}

// ---- the render view ----

uint32_t CPaneRenderViewItem::GetTextureCount() const { return ResourceAt(m_resource) != nullptr ? 1 : 0; }

void CPaneRenderViewItem::GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const
{
    *out = S_DRAW_TEXTURE_REF{};
    if (index != 0)
        return;
    out->texture = ResourceAt(m_resource);
    // The handle of the pane's texture source for layer 0, when it has one.
    if (const CTextureSlot* slot = m_source.GetPane()->GetTextureSlot(0, 0))
        out->handle = slot->GetTextureHandle();
}

void CPaneRenderViewItem::GetViewPlacement(S_VIEW_PLACEMENT* out) const
{
    GetPaneViewPlacement(m_source.GetPane(), ResourceAt(m_resource), out);
}

IDrawItem* CPaneRenderViewItem::WriteSnapshot(void* memory) const
{
    return CRenderViewItemSnapshot::Write(memory, *this);
}

uint32_t CPaneRenderViewItem::GetSnapshotSize() const { return CRenderViewItemSnapshot::GetSize(); }

CRenderViewItemSnapshot::CRenderViewItemSnapshot(const IRenderViewDrawItem& source, Math::Matrix44* matrix)
    : CQuadValuesSnapshot<IRenderViewDrawItem>(source, matrix)
{
    source.GetViewPlacement(&m_placement);
}

uint32_t CRenderViewItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CRenderViewItemSnapshot)) + sizeof(Math::Matrix44);
}

CRenderViewItemSnapshot* CRenderViewItemSnapshot::Write(void* memory, const IRenderViewDrawItem& source)
{
    if (memory == nullptr)
        return nullptr;
    return new (memory) CRenderViewItemSnapshot(source, ViewMatrixBehind(memory, sizeof(CRenderViewItemSnapshot)));
}

}  // namespace qmgl::scl
