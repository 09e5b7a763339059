// The two items of a pane that draws its children into a target of its
// own: the anchor (draw kind 7), which opens the target before the
// children, and the render view (draw kind 8), which closes it and draws
// the target as a textured quad after them. Both hand the renderer a
// placement: the pane's resource, its pixel size and its world position.
// The anchor also moves the position to the centre of the pane's rectangle
// by the pane's origin byte and answers the vertical nibble.
//
// Thread rules: the pane-bound items on the layout's thread (reading a
// placement may bring the pane's world matrix up to date); the snapshots
// on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/draw/pane_draw_items.h"

namespace qmgl::scl {

// Where a view lies: the pane's resource (what it draws into), its pixel
// size and its world position (x, y, z, 1).
struct S_VIEW_PLACEMENT {
    const void* resource;
    int32_t width;
    int32_t height;
    float position[4];
};
static_assert(sizeof(S_VIEW_PLACEMENT) == 32, "view placements are 32 bytes");

// Draw kind 7. Untextured.
class IAnchorDrawItem : public IDrawItem {
public:
    bool HasTextures() const final { return false; }
    // 10: the anchor has no render state and writes nothing.
    virtual void GetRenderState(S_NODE_RENDER_STATE* out) const = 0;
    // 11: the placement moved to the rectangle's centre; returns the
    // vertical nibble of the origin byte.
    virtual int32_t GetAnchorPlacement(S_VIEW_PLACEMENT* out) const = 0;
};

// Draw kind 8: drawn as a quad with the view's texture.
class IRenderViewDrawItem : public IQuadDrawItem {
public:
    // 20
    virtual void GetViewPlacement(S_VIEW_PLACEMENT* out) const = 0;
};

// The placement of `pane` (its world matrix refreshed first when stale).
void GetPaneViewPlacement(CPane* pane, const void* resource, S_VIEW_PLACEMENT* out);
// Moves `placement` to the rectangle's centre by `origin`; the vertical nibble.
int32_t CentreOnOrigin(uint8_t origin, S_VIEW_PLACEMENT* placement);

// The pane-bound anchor. `resource` is where the pane keeps the resource it
// draws into (null: none).
class CPaneAnchorItem final : public IAnchorDrawItem {
public:
    CPaneAnchorItem(CPane* pane, const void* const* resource) : m_source(pane, 0, nullptr), m_resource(resource) {}

    int32_t GetDrawKind() const override { return kDrawKindAnchor; }
    bool IsMasked() const override { return m_source.IsMasked(); }
    int32_t GetMaskNumber() const override { return m_source.GetMaskNumber(); }
    void SetNumber(int32_t number) override { m_source.SetMaskNumber(number); }
    const Math::Matrix44* GetWorldMatrix() const override { return m_source.GetWorldMatrix(); }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return m_source.GetAlphaScale(); }
    void GetRenderState(S_NODE_RENDER_STATE*) const override {}
    int32_t GetAnchorPlacement(S_VIEW_PLACEMENT* out) const override;

private:
    CPaneItemSource m_source;
    const void* const* m_resource;
};

// The pane-bound render view: the pane's one texture, drawn as a plain quad.
class CPaneRenderViewItem final : public CPaneBoundItem<IRenderViewDrawItem> {
public:
    CPaneRenderViewItem(CPane* pane, const void* const* resource)
        : CPaneBoundItem<IRenderViewDrawItem>(pane, 0, nullptr), m_resource(resource)
    {
    }

    int32_t GetDrawKind() const override { return kDrawKindRenderView; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    uint32_t GetTextureCount() const override;
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override;
    void GetTextureScale(float out[2]) const override { m_source.GetTextureScale(out); }
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override { return kQuadPlain; }
    int32_t GetQuadExtra() const override { return 0; }
    void GetViewPlacement(S_VIEW_PLACEMENT* out) const override;

private:
    const void* const* m_resource;
};

class CAnchorItemSnapshot final : public IAnchorDrawItem {
public:
    static uint32_t GetSize();
    static CAnchorItemSnapshot* Write(void* memory, const IAnchorDrawItem& source);

    int32_t GetDrawKind() const override { return kDrawKindAnchor; }
    bool IsMasked() const override { return m_masked != 0; }
    int32_t GetMaskNumber() const override { return m_maskNumber; }
    void SetNumber(int32_t number) override { m_maskNumber = number; }
    const Math::Matrix44* GetWorldMatrix() const override { return m_matrix; }
    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }
    float GetAlphaScale() const override { return m_alpha; }
    void GetRenderState(S_NODE_RENDER_STATE*) const override {}
    int32_t GetAnchorPlacement(S_VIEW_PLACEMENT* out) const override;

private:
    CAnchorItemSnapshot(const IAnchorDrawItem& source, Math::Matrix44* matrix);

    S_VIEW_PLACEMENT m_placement;
    Math::Matrix44* m_matrix;
    float m_alpha;
    int32_t m_maskNumber;
    int32_t m_nibble;
    uint8_t m_masked;
};

class CRenderViewItemSnapshot final : public CQuadValuesSnapshot<IRenderViewDrawItem> {
public:
    static uint32_t GetSize();
    static CRenderViewItemSnapshot* Write(void* memory, const IRenderViewDrawItem& source);

    IDrawItem* WriteSnapshot(void* memory) const override { return Write(memory, *this); }
    uint32_t GetSnapshotSize() const override { return GetSize(); }
    void GetViewPlacement(S_VIEW_PLACEMENT* out) const override { *out = m_placement; }

private:
    CRenderViewItemSnapshot(const IRenderViewDrawItem& source, Math::Matrix44* matrix);

    S_VIEW_PLACEMENT m_placement;
};

}  // namespace qmgl::scl
