#include "qmgl/scl/draw/blur_draw_items.h"

#include <new>

#include "qmgl/core/math/math_constants.h"

namespace qmgl::scl {

// ---- the blur quad ----

IDrawItem* CPaneBlurItem::WriteSnapshot(void* memory) const { return CBlurQuadItemSnapshot::Write(memory, *this); }

uint32_t CPaneBlurItem::GetSnapshotSize() const { return CBlurQuadItemSnapshot::GetSize(); }

CBlurQuadItemSnapshot::CBlurQuadItemSnapshot(const IBlurQuadDrawItem& source, Math::Matrix44* matrix)
    : CQuadValuesSnapshot<IBlurQuadDrawItem>(source, matrix)
{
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
