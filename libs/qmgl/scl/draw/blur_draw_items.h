// The items of a pane that blurs what lies beneath it: its quad (draw kind
// 0, quad kind 3, drawn by the renderer's blur routine with the pane's blur
// parameters, pass count and screen rectangle) and the placeholder item
// (draw kind 4), a position in the draw list that the renderer only
// counts. The blur quad never uses a mask.
//
// Thread rules: the pane-bound items on the layout's thread; the snapshots
// on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/draw/pane_draw_items.h"

namespace qmgl::scl {

// The blur parameters, handed to the renderer as one record.
struct S_BLUR_PARAMETERS {
    static constexpr float kDefaultAmount = 50.0f;

    float amount;  // drawn only above 1
    float scale;
    uint8_t mode;
    uint8_t reserved[3];

    static S_BLUR_PARAMETERS Defaults() { return {kDefaultAmount, 1.0f, 0, {0, 0, 0}}; }
};
static_assert(sizeof(S_BLUR_PARAMETERS) == 12, "blur parameters are 12 bytes");

// A pixel rectangle: left, top, right, bottom.
struct S_PIXEL_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class IBlurQuadDrawItem : public IQuadDrawItem {
public:
    // 20: the pane's blur parameters.
    virtual void GetBlurParameters(S_BLUR_PARAMETERS* out) const = 0;
    // 21: the passes the renderer has run for this item.
    virtual int32_t GetPassCount() const = 0;
    // 22: the pane's rectangle in screen pixels.
    virtual void GetScreenRect(S_PIXEL_RECT* out) const = 0;
};

// The pane-bound blur quad: `parameters` and `rect` are the pane's records.
class CPaneBlurItem final : public CPaneBoundItem<IBlurQuadDrawItem> {
public:
    CPaneBlurItem(CPane* pane, const S_BLUR_PARAMETERS* parameters, const S_PIXEL_RECT* rect)
        : CPaneBoundItem<IBlurQuadDrawItem>(pane, 0, nullptr), m_parameters(parameters), m_rect(rect)
    {
    }

    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t) override {}
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    uint32_t GetTextureCount() const override { return m_source.GetTextureCount(); }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override { m_source.GetTexture(index, out); }
    void GetTextureScale(float out[2]) const override { m_source.GetTextureScale(out); }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return kQuadRoutine; }
    int32_t GetQuadExtra() const override { return 0; }
    void GetBlurParameters(S_BLUR_PARAMETERS* out) const override { *out = *m_parameters; }
    int32_t GetPassCount() const override { return m_passCount; }
    void GetScreenRect(S_PIXEL_RECT* out) const override { *out = *m_rect; }

    void SetPassCount(int32_t count) { m_passCount = count; }

private:
    const S_BLUR_PARAMETERS* m_parameters;
    const S_PIXEL_RECT* m_rect;
    int32_t m_passCount = 0;
};

class CBlurQuadItemSnapshot final : public CQuadValuesSnapshot<IBlurQuadDrawItem> {
public:
    static uint32_t GetSize();
    static CBlurQuadItemSnapshot* Write(void* memory, const IBlurQuadDrawItem& source);

    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }
    void GetBlurParameters(S_BLUR_PARAMETERS* out) const override { *out = m_parameters; }
    int32_t GetPassCount() const override { return m_passCount; }
    void GetScreenRect(S_PIXEL_RECT* out) const override { *out = m_rect; }

private:
    CBlurQuadItemSnapshot(const IBlurQuadDrawItem& source, Math::Matrix44* matrix);

    S_BLUR_PARAMETERS m_parameters;
    S_PIXEL_RECT m_rect;
    int32_t m_passCount;
};

// Draw kind 4: a counted position in the draw list, with its own matrix
// (identity) and alpha (1.0). Its snapshot is a copy of it.
class CPlaceholderItem final : public IDrawItem {
public:
    CPlaceholderItem();

    bool HasTextures() const override { return false; }
    int32_t GetDrawKind() const override { return kDrawKindPlaceholder; }
    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t) override {}
    const Math::Matrix44* GetWorldMatrix() const override { return &m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override { return AlignSnapshotSize(sizeof(CPlaceholderItem)); }
    float GetAlphaScale() const override { return m_alpha; }

    Math::Matrix44* GetMutableMatrix() { return &m_matrix; }
    void SetAlphaScale(float alpha) { m_alpha = alpha; }

private:
    Math::Matrix44 m_matrix;
    float m_alpha = 1.0f;
};

}  // namespace qmgl::scl
