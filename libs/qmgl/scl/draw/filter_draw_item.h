// The screen filter's item (draw kind 5): the renderer's filter routine
// reads through it the filter type, the pane's pixel rectangle, the capture
// texture and the filter parameters. Untextured and never masked; its
// render state is the default blend with alpha 255.
//
// Thread rules: the pane-bound item on the layout's thread; its snapshot on
// the render thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/blur_draw_items.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

class CPane;

enum FilterType : int32_t {
    kFilterConstants = 0,  // four floats handed on as one constant
    kFilterSamples = 2,    // sample count and amount
    kFilterSpread = 3,     // four textures, level, spreads and passes
};

// Type 3: textures A-D, then the level, the spreads and the passes.
struct S_FILTER_SPREAD_PARAMETERS {
    const void* textures[4];
    float level;
    float lowerSpread;
    float upperSpread;
    int32_t passCount;
    float passStrength;
};

// The filter parameter block; its meaning is the filter type's.
struct S_FILTER_PARAMETERS {
    union {
        float constants[4];  // type 0
        float samples[2];    // type 2: sample count, amount
        S_FILTER_SPREAD_PARAMETERS spread;
    };

    // The defaults of `type` (other types: all zero).
    static S_FILTER_PARAMETERS Defaults(int32_t type);
};
static_assert(sizeof(S_FILTER_PARAMETERS) == 56, "filter parameter blocks are 56 bytes");

// What a screen filter pane keeps for its item.
struct S_FILTER_STATE {
    S_FILTER_PARAMETERS parameters;
    S_PIXEL_RECT rect;
    const void* capture;  // the capture texture; null until the pane joins a layout
    int32_t type;         // a FilterType
};

// What the filter routine reads; the routine sets `type` itself first.
struct S_FILTER_RECORD {
    int32_t type;
    S_PIXEL_RECT rect;
    const void* capture;
    S_FILTER_PARAMETERS parameters;
    // Handed to the shader's accessories by a depth-of-field draw (null: none).
    void* userObject;
};

class IFilterDrawItem : public IDrawItem {
public:
    bool HasTextures() const final { return false; }
    int32_t GetDrawKind() const final { return kDrawKindEffect; }
    // 10: blend word 0x00554400, then 07 00 00 FF.
    virtual void GetRenderState(S_NODE_RENDER_STATE* out) const = 0;
    // 11
    virtual int32_t GetFilterType() const = 0;
    // 12: rectangle, capture texture and parameters; `type` is left alone.
    virtual void GetFilterRecord(S_FILTER_RECORD* out) const = 0;

    int32_t GetEffectVariant() const { return GetFilterType(); }
};

// The pane-bound item over the pane's filter state.
class CPaneFilterItem final : public IFilterDrawItem {
public:
    CPaneFilterItem(CPane* pane, const S_FILTER_STATE* state) : m_pane(pane), m_state(state) {}

    bool IsMasked() const override { return false; }
    int32_t GetMaskNumber() const override { return -1; }
    void SetNumber(int32_t) override {}
    const Math::Matrix44* GetWorldMatrix() const override;
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return 1.0f; }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override;
    int32_t GetFilterType() const override { return m_state->type; }
    void GetFilterRecord(S_FILTER_RECORD* out) const override;

private:
    CPane* m_pane;
    const S_FILTER_STATE* m_state;
};

class CFilterItemSnapshot final : public IFilterDrawItem {
public:
    static uint32_t GetSize();
    static CFilterItemSnapshot* Write(void* memory, const IFilterDrawItem& source);

    bool IsMasked() const override { return m_masked != 0; }
    int32_t GetMaskNumber() const override { return m_maskNumber; }
    void SetNumber(int32_t number) override { m_maskNumber = number; }
    const Math::Matrix44* GetWorldMatrix() const override { return m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }
    float GetAlphaScale() const override { return m_alpha; }
    void GetRenderState(S_NODE_RENDER_STATE* out) const override { *out = m_renderState; }
    int32_t GetFilterType() const override { return m_type; }
    void GetFilterRecord(S_FILTER_RECORD* out) const override;

private:
    CFilterItemSnapshot(const IFilterDrawItem& source, Math::Matrix44* matrix);

    S_FILTER_RECORD m_record;
    S_NODE_RENDER_STATE m_renderState;
    Math::Matrix44* m_matrix;
    float m_alpha;
    int32_t m_maskNumber;
    int32_t m_type;
    uint8_t m_masked;
};

}  // namespace qmgl::scl
