#include "qmgl/scl/blur_draw_items.h"

#include <new>

#include "qmgl/core/math/math_constants.h"

namespace qmgl::scl {

// ---- the blur quad ----

IDrawItem* CPaneBlurItem::WriteSnapshot(void* memory) const { return CBlurQuadItemSnapshot::Write(memory, *this); }

uint32_t CPaneBlurItem::GetSnapshotSize() const { return CBlurQuadItemSnapshot::GetSize(); }

CBlurQuadItemSnapshot::CBlurQuadItemSnapshot(const IBlurQuadDrawItem& source, Math::Matrix44* matrix)
    : CTexturedItemSnapshot<IBlurQuadDrawItem>(source, matrix)
{
    source.GetTextureScale(m_textureScale);
    m_quadFlag = source.GetQuadFlag();
    m_quadKind = source.GetQuadKind();
    m_quadExtra = source.GetQuadExtra();
    source.GetBlurParameters(&m_parameters);
    m_passCount = source.GetPassCount();
    source.GetScreenRect(&m_rect);
}

uint32_t CBlurQuadItemSnapshot::GetSize()
{
    return AlignSnapshotSize(sizeof(CBlurQuadItemSnapshot)) + sizeof(Math::Matrix44);
}

CBlurQuadItemSnapshot* CBlurQuadItemSnapshot::Write(void* memory, const IBlurQuadDrawItem& source)
{
    if (memory == nullptr)
        return nullptr;
    auto* matrix = reinterpret_cast<Math::Matrix44*>(static_cast<uint8_t*>(memory) +
                                                     AlignSnapshotSize(sizeof(CBlurQuadItemSnapshot)));
    return new (memory) CBlurQuadItemSnapshot(source, matrix);
}

void CBlurQuadItemSnapshot::GetTextureScale(float out[2]) const
{
    out[0] = m_textureScale[0];
    out[1] = m_textureScale[1];
}

// ---- the placeholder ----

CPlaceholderItem::CPlaceholderItem() : m_matrix(Math::IdentityMatrix()) {}

IDrawItem* CPlaceholderItem::WriteSnapshot(void* memory) const
{
    if (memory == nullptr)
        return nullptr;
    auto* copy = new (memory) CPlaceholderItem();
    copy->m_matrix = m_matrix;
    copy->m_alpha = m_alpha;
    return copy;
}

}  // namespace qmgl::scl
