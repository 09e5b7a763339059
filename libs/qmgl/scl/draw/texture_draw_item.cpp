#include "qmgl/scl/draw/texture_draw_item.h"

#include "qmgl/core/math/math_constants.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

CTextureDrawItem::CTextureDrawItem() : m_matrix(Math::IdentityMatrix()) {}

IDrawItem* CTextureDrawItem::WriteSnapshot(void* memory) const
{
    return CQuadItemSnapshot::Write(memory, *this);
}

uint32_t CTextureDrawItem::GetSnapshotSize() const
{
    return CQuadItemSnapshot::GetSize();
}

void CTextureDrawItem::GetShaderParameters(SShaderParameters* out) const
{
    SShaderParameters::Init(out);
}

void CTextureDrawItem::GetRenderState(S_NODE_RENDER_STATE* out) const
{
    SRenderState{}.ToNodeForm(out);
}

void CTextureDrawItem::GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const
{
    *out = index == 0 ? m_texture : S_DRAW_TEXTURE_REF{};
}

void CTextureDrawItem::GetTextureScale(float out[2]) const
{
    out[0] = 1.0f;
    out[1] = 1.0f;
}

}  // namespace qmgl::scl
