// The pane-bound draw items: small adapters inside a pane's block that
// answer the renderer from the pane (or from one part of it: a material
// index and a matrix of its own). A picture uses CPaneQuadItem, a cylinder
// or mesh CPaneSpriteItem, an effect picture wraps its quad item in
// CEffectQuadItem. WriteSnapshot copies every answer into a snapshot
// (draw_item_snapshots.h) that never reads the pane again.
//
// Thread rules: the layout's thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/draw_item.h"

namespace qmgl::scl {

class CPane;

// Where a pane-bound item reads: the pane, the material whose records it
// draws with and the matrix it is drawn at (null: the pane's world matrix).
class CPaneItemSource {
public:
    CPaneItemSource(CPane* pane, int32_t material, const Math::Matrix44* matrix)
        : m_pane(pane), m_material(material), m_matrix(matrix)
    {
    }

    CPane* GetPane() const { return m_pane; }
    int32_t GetMaterial() const { return m_material; }
    // Bit 1 of the pane's draw-option word.
    bool IsMasked() const;
    int32_t GetMaskNumber() const;
    void SetMaskNumber(int32_t number) const;
    const Math::Matrix44* GetWorldMatrix() const;
    // The pane's alpha byte / 255.
    float GetAlphaScale() const;
    // Bit 0 of the pane's draw-option word.
    bool GetDrawOption() const;
    // The material's records, or the defaults when the pane has none.
    void GetShaderParameters(SShaderParameters* out) const;
    // Blending off from the pane's flag 0x2.
    void GetRenderState(S_NODE_RENDER_STATE* out) const;
    uint32_t GetTextureCount() const;
    // The layer's texture as the layout's dictionary resolves it.
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const;
    // The material's texture scale pair, (1, 1) without one.
    void GetTextureScale(float out[2]) const;

private:
    CPane* m_pane;
    int32_t m_material;
    const Math::Matrix44* m_matrix;
};

// The common and textured answers every pane-bound item reads from its
// source; the kinds add their textures and their own slots.
template <class Interface>
class CPaneBoundItem : public Interface {
public:
    bool IsMasked() const override { return m_source.IsMasked(); }
    int32_t GetMaskNumber() const override { return m_source.GetMaskNumber(); }
    void SetNumber(int32_t number) override { m_source.SetMaskNumber(number); }
    const Math::Matrix44* GetWorldMatrix() const override { return m_source.GetWorldMatrix(); }
    float GetAlphaScale() const override { return m_source.GetAlphaScale(); }
    bool GetDrawOption() const override { return m_source.GetDrawOption(); }
    void GetShaderParameters(SShaderParameters* out) const override { m_source.GetShaderParameters(out); }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override { m_source.GetRenderState(out); }

    const CPaneItemSource& GetSource() const { return m_source; }

protected:
    CPaneBoundItem(CPane* pane, int32_t material, const Math::Matrix44* matrix) : m_source(pane, material, matrix) {}

    CPaneItemSource m_source;
};

// Draw kind 0. Drawn (quad kind 0) only while the pane's kind byte is the
// kind the item was made for; a derived kind does not inherit the drawing.
class CPaneQuadItem final : public CPaneBoundItem<IQuadDrawItem> {
public:
    CPaneQuadItem(CPane* pane, int32_t material, const Math::Matrix44* matrix, uint8_t drawingKind)
        : CPaneBoundItem<IQuadDrawItem>(pane, material, matrix), m_drawingKind(drawingKind)
    {
    }

    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    uint32_t GetTextureCount() const override { return m_source.GetTextureCount(); }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override { m_source.GetTexture(index, out); }
    void GetTextureScale(float out[2]) const override { m_source.GetTextureScale(out); }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override;
    int32_t GetQuadExtra() const override { return 0; }

private:
    uint8_t m_drawingKind;
};

// Draw kind 3: cylinders (mode 0, scale 1.0, 1.0) and meshes (mode 1, the
// material's texture scale). A cylinder never uses a mask.
class CPaneSpriteItem final : public ISpriteDrawItem {
public:
    CPaneSpriteItem(CPane* pane, int32_t spriteMode, bool maskable)
        : m_source(pane, 0, nullptr), m_spriteMode(spriteMode), m_maskable(maskable)
    {
    }

    int32_t GetDrawKind() const override { return kDrawKindSprite; }
    bool IsMasked() const override { return m_maskable && m_source.IsMasked(); }
    int32_t GetMaskNumber() const override { return m_maskable ? m_source.GetMaskNumber() : -1; }
    void SetNumber(int32_t number) override;
    const Math::Matrix44* GetWorldMatrix() const override { return m_source.GetWorldMatrix(); }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return m_source.GetAlphaScale(); }
    bool GetDrawOption() const override { return m_source.GetDrawOption(); }
    void GetShaderParameters(SShaderParameters* out) const override { m_source.GetShaderParameters(out); }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override { m_source.GetRenderState(out); }
    uint32_t GetTextureCount() const override { return m_source.GetTextureCount(); }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override { m_source.GetTexture(index, out); }
    int32_t GetSpriteMode() const override { return m_spriteMode; }
    void GetSpriteScale(float out[2]) const override;

private:
    CPaneItemSource m_source;
    int32_t m_spriteMode;
    bool m_maskable;
};

// The effect picture's item: its quad item drawn by the effect routine,
// with the pane's six effect values.
class CEffectQuadItem final : public IEffectQuadDrawItem {
public:
    CEffectQuadItem(IQuadDrawItem* inner, const S_EFFECT_VALUES* values) : m_inner(inner), m_values(values) {}

    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    bool IsMasked() const override { return m_inner->IsMasked(); }
    int32_t GetMaskNumber() const override { return m_inner->GetMaskNumber(); }
    void SetNumber(int32_t number) override { m_inner->SetNumber(number); }
    const Math::Matrix44* GetWorldMatrix() const override { return m_inner->GetWorldMatrix(); }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return m_inner->GetAlphaScale(); }
    bool GetDrawOption() const override { return m_inner->GetDrawOption(); }
    void GetShaderParameters(SShaderParameters* out) const override { m_inner->GetShaderParameters(out); }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override { m_inner->GetRenderState(out); }
    uint32_t GetTextureCount() const override { return m_inner->GetTextureCount(); }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override { m_inner->GetTexture(index, out); }
    void GetTextureScale(float out[2]) const override { m_inner->GetTextureScale(out); }
    uint8_t GetQuadFlag() const override { return m_inner->GetQuadFlag(); }
    int32_t GetQuadKind() const override { return kQuadEffect; }
    int32_t GetQuadExtra() const override { return m_values->mode; }
    void GetEffectValues(S_EFFECT_VALUES* out) const override { *out = *m_values; }

private:
    IQuadDrawItem* m_inner;
    const S_EFFECT_VALUES* m_values;
};

}  // namespace qmgl::scl
