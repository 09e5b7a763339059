// Draw-item snapshots: self-contained copies that answer every slot from
// values taken when they were made, with the world matrix stored behind the
// fixed part of the same block. They are built in the draw list's arena
// and never read the pane they came from, so the render thread can draw
// them while the update thread changes the panes or destroys the layout.
// A snapshot of a snapshot copies the stored values.
//
// Thread rules: made on the layout's thread, read on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

// The answers of the common and textured slots.
struct S_TEXTURED_ITEM_VALUES {
    float alpha;
    int32_t maskNumber;
    uint8_t masked;
    uint8_t drawOption;
    uint32_t textureCount;
    S_NODE_RENDER_STATE renderState;
    SShaderParameters shaderParameters;
    S_DRAW_TEXTURE_REF textures[kMaxItemTextures];

    void Capture(const ITexturedDrawItem& item);
};

// The item's world matrix into `out` (identity when it has none).
void CopyItemMatrix(Math::Matrix44* out, const IDrawItem& item);
// What a snapshot leaves behind: identity matrix, alpha 1.0, draw option 1.
void ResetItemSnapshot(Math::Matrix44* matrix, S_TEXTURED_ITEM_VALUES* values);

// The common part of every textured snapshot: the values above and the
// matrix behind the fixed part.
template <class Interface>
class CTexturedItemSnapshot : public Interface {
public:
    int32_t GetDrawKind() const override { return m_drawKind; }
    bool IsMasked() const override { return m_values.masked != 0; }
    int32_t GetMaskNumber() const override { return m_values.maskNumber; }
    void SetNumber(int32_t number) override { m_values.maskNumber = number; }
    const Math::Matrix44* GetWorldMatrix() const override { return m_matrix; }
    float GetAlphaScale() const override { return m_values.alpha; }
    bool GetDrawOption() const override { return m_values.drawOption != 0; }
    void GetShaderParameters(SShaderParameters* out) const override { *out = m_values.shaderParameters; }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override { *out = m_values.renderState; }
    uint32_t GetTextureCount() const override { return m_values.textureCount; }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override
    {
        *out = index < m_values.textureCount ? m_values.textures[index] : S_DRAW_TEXTURE_REF{};
    }

protected:
    // Takes the values of `source`; `matrix` is the storage behind the fixed part.
    CTexturedItemSnapshot(const ITexturedDrawItem& source, Math::Matrix44* matrix) : m_matrix(matrix)
    {
        m_drawKind = source.GetDrawKind();
        m_values.Capture(source);
        CopyItemMatrix(m_matrix, source);
    }
    ~CTexturedItemSnapshot() override { ResetItemSnapshot(m_matrix, &m_values); }

    S_TEXTURED_ITEM_VALUES m_values{};
    Math::Matrix44* m_matrix;
    int32_t m_drawKind = 0;
};

// The quad answers (slots 16-19) of every quad snapshot, on top of the
// common and textured ones.
template <class Interface>
class CQuadValuesSnapshot : public CTexturedItemSnapshot<Interface> {
public:
    void GetTextureScale(float out[2]) const override
    {
        out[0] = m_textureScale[0];
        out[1] = m_textureScale[1];
    }
    uint8_t GetQuadFlag() const override { return m_quadFlag; }
    int32_t GetQuadKind() const override { return m_quadKind; }
    int32_t GetQuadExtra() const override { return m_quadExtra; }

protected:
    CQuadValuesSnapshot(const Interface& source, Math::Matrix44* matrix)
        : CTexturedItemSnapshot<Interface>(source, matrix)
    {
        source.GetTextureScale(m_textureScale);
        m_quadKind = source.GetQuadKind();
        m_quadExtra = source.GetQuadExtra();
        m_quadFlag = source.GetQuadFlag();
    }

    float m_textureScale[2];
    int32_t m_quadKind;
    int32_t m_quadExtra;
    uint8_t m_quadFlag;
};

// Draw kind 0.
class CQuadItemSnapshot final : public CQuadValuesSnapshot<IQuadDrawItem> {
public:
    static uint32_t GetSize();
    static CQuadItemSnapshot* Write(void* memory, const IQuadDrawItem& source);

    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }

private:
    CQuadItemSnapshot(const IQuadDrawItem& source, Math::Matrix44* matrix)
        : CQuadValuesSnapshot<IQuadDrawItem>(source, matrix)
    {
    }
};

// Draw kind 3.
class CSpriteItemSnapshot final : public CTexturedItemSnapshot<ISpriteDrawItem> {
public:
    static uint32_t GetSize();
    static CSpriteItemSnapshot* Write(void* memory, const ISpriteDrawItem& source);

    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }
    int32_t GetSpriteMode() const override { return m_spriteMode; }
    void GetSpriteScale(float out[2]) const override;

private:
    CSpriteItemSnapshot(const ISpriteDrawItem& source, Math::Matrix44* matrix);

    float m_spriteScale[2];
    int32_t m_spriteMode;
};

// The effect quad: a quad snapshot plus the six effect values.
class CEffectQuadItemSnapshot final : public CTexturedItemSnapshot<IEffectQuadDrawItem> {
public:
    static uint32_t GetSize();
    static CEffectQuadItemSnapshot* Write(void* memory, const IEffectQuadDrawItem& source);

    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }
    void GetTextureScale(float out[2]) const override;
    uint8_t GetQuadFlag() const override { return m_quadFlag; }
    int32_t GetQuadKind() const override { return m_quadKind; }
    int32_t GetQuadExtra() const override { return m_effect.mode; }
    void GetEffectValues(S_EFFECT_VALUES* out) const override { *out = m_effect; }

private:
    CEffectQuadItemSnapshot(const IEffectQuadDrawItem& source, Math::Matrix44* matrix);
    ~CEffectQuadItemSnapshot() override;

    S_EFFECT_VALUES m_effect;
    float m_textureScale[2];
    int32_t m_quadKind;
    uint8_t m_quadFlag;
};

}  // namespace qmgl::scl
