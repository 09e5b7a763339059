#include "qmgl/scl/draw/pane_draw_items.h"

#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {

namespace {

constexpr float kByteScale = 1.0f / 255.0f;

}  // namespace

// ---- CPaneItemSource ----

bool CPaneItemSource::IsMasked() const
{
    return (m_pane->GetMaskWord() & kDrawMaskedBit) != 0;
}

int32_t CPaneItemSource::GetMaskNumber() const
{
    return m_pane->GetMaskId();
}

void CPaneItemSource::SetMaskNumber(int32_t number) const
{
    m_pane->SetMaskId(number);
}

const Math::Matrix44* CPaneItemSource::GetWorldMatrix() const
{
    return m_matrix != nullptr ? m_matrix : m_pane->GetWorldMatrix();
}

float CPaneItemSource::GetAlphaScale() const
{
    return static_cast<float>(m_pane->GetEffectiveAlpha()) * kByteScale;
}

bool CPaneItemSource::GetDrawOption() const
{
    return (m_pane->GetMaskWord() & kDrawOptionBit) != 0;
}

void CPaneItemSource::GetShaderParameters(SShaderParameters* out) const
{
    if (const SShaderParameters* record = m_pane->GetColorPairRecord(m_material))
        SShaderParameters::Copy(out, *record);
    else
        SShaderParameters::Init(out);
}

void CPaneItemSource::GetRenderState(S_NODE_RENDER_STATE* out) const
{
    if (const SRenderState* record = m_pane->GetAlphaRecord(m_material))
        record->ToNodeForm(out);
    else
        SRenderState{}.ToNodeForm(out);
    out->blendOff = (m_pane->GetFlags() & kPaneBlendOff) != 0 ? 1 : 0;
}

uint32_t CPaneItemSource::GetTextureCount() const
{
    const int32_t count = m_pane->GetTextureMapCount(m_material);
    if (count <= 0)
        return 0;
    return count < static_cast<int32_t>(kMaxItemTextures) ? static_cast<uint32_t>(count) : kMaxItemTextures;
}

void CPaneItemSource::GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const
{
    *out = S_DRAW_TEXTURE_REF{};
    if (index >= GetTextureCount())
        return;
    const CTextureSlot* slot = m_pane->GetTextureSlot(static_cast<int32_t>(index), m_material);
    const S_RESOURCE_VALUE* handle = slot != nullptr ? slot->GetTextureHandle() : nullptr;
    if (handle == nullptr)
        return;
    out->handle = handle;
    if (const CLayout* layout = m_pane->GetLayout())
        out->texture = layout->GetResourceTexture(handle, true);
}

void CPaneItemSource::GetTextureScale(float out[2]) const
{
    const float* pair = m_pane->GetFloatPairRecord(m_material);
    out[0] = pair != nullptr ? pair[0] : 1.0f;
    out[1] = pair != nullptr ? pair[1] : 1.0f;
}

// ---- CPaneQuadItem ----

int32_t CPaneQuadItem::GetQuadKind() const
{
    return m_source.GetPane()->GetKindCode() == m_drawingKind ? kQuadPlain : kQuadNotDrawable;
}

IDrawItem* CPaneQuadItem::WriteSnapshot(void* memory) const
{
    return CQuadItemSnapshot::Write(memory, *this);
}

uint32_t CPaneQuadItem::GetSnapshotSize() const
{
    return CQuadItemSnapshot::GetSize();
}

// ---- CPaneSpriteItem ----

void CPaneSpriteItem::SetNumber(int32_t number)
{
    if (m_maskable)
        m_source.SetMaskNumber(number);
}

void CPaneSpriteItem::GetSpriteScale(float out[2]) const
{
    if (m_spriteMode == 0) {
        out[0] = 1.0f;
        out[1] = 1.0f;
        return;
    }
    m_source.GetTextureScale(out);
}

IDrawItem* CPaneSpriteItem::WriteSnapshot(void* memory) const
{
    return CSpriteItemSnapshot::Write(memory, *this);
}

uint32_t CPaneSpriteItem::GetSnapshotSize() const
{
    return CSpriteItemSnapshot::GetSize();
}

// ---- CEffectQuadItem ----

IDrawItem* CEffectQuadItem::WriteSnapshot(void* memory) const
{
    return CEffectQuadItemSnapshot::Write(memory, *this);
}

uint32_t CEffectQuadItem::GetSnapshotSize() const
{
    return CEffectQuadItemSnapshot::GetSize();
}

}  // namespace qmgl::scl
