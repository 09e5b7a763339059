// The render-target pane (kind 14): owns a colour render target of its
// creation size, has its children drawn into it and then draws the target
// as one textured quad in its place. In the draw list it is an anchor item
// (draw kind 7, the renderer opens the target) before the children and a
// render view item (draw kind 8, textured with the target) after them.
//
// The anchor is submitted only when the list has room for both items and
// their copies, so that a full list never leaves the renderer with a target
// opened and not closed. A child that fails ends the children's drawing;
// the pane still draws its quad and answers true. It takes no curves.
//
// Its texture source is a texture slot of its own (sampler bytes 4, 0, 0,
// fit size 1 x 1) for layer 0 of material 0, whose handle is a value of the
// pane's own (not a dictionary entry) holding the target.
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/pane/texture_map.h"
#include "qmgl/scl/draw/view_draw_items.h"

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace qmgl::scl {

struct S_PANE_BLOCK;

class CRenderTargetPane final : public CPane {
public:
    static constexpr uint8_t kKind = 14;

    // A pane from `arena` with its render target (one level) made on
    // `device`. Null, with the block given back, when the arena has no
    // memory or the target cannot be made.
    static CRenderTargetPane* Create(CGraphicsDevice* device, LayoutArena* arena, const char* name,
                                     const char* userString, int16_t width, int16_t height, bool ownStorage);
    // The kind-table creator: the device of the factory's layout system.
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The render state (the copy has its own target).
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    ~CRenderTargetPane() override;

    bool DrawTree(CLayoutRenderer* context, bool flag) override;
    // Submits the quad with the render view item.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    SRenderState* GetAlphaRecord(int32_t material) override { return material == 0 ? &m_renderState : nullptr; }
    int32_t GetTexCoordVertexCount() const override { return kQuadCorners; }
    int32_t GetTextureMapCount(int32_t /*material*/) const override { return 1; }
    // The texture source for layer 0 of material 0; null otherwise.
    CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material) override;
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    // The anchor's, the render view's and the quad geometry's snapshots.
    uint64_t GetCacheBytes() const override;

    CTexture* GetRenderTarget() const { return m_target; }
    CPaneAnchorItem* GetAnchorItem() { return &m_anchor; }
    CPaneRenderViewItem* GetRenderViewItem() { return &m_view; }
    CMarkerGeometry* GetAnchorGeometry() { return &m_anchorGeometry; }
    CQuadGeometry* GetQuadGeometry() { return &m_quad; }

private:
    static constexpr uint64_t kDrawRecordBytes = 24;

    CRenderTargetPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, CTexture* target);

    SRenderState m_renderState;
    CTexture* m_target;               // counted
    const void* m_targetResource;     // what the items read
    S_RESOURCE_VALUE m_targetValue;   // kind 1 with a count of its own on the target
    S_TEXTURE_MAP m_textureSource;    // its slot's handle is m_targetValue
    CMarkerGeometry m_anchorGeometry;
    CQuadGeometry m_quad;
    CPaneAnchorItem m_anchor;
    CPaneRenderViewItem m_view;
};

}  // namespace qmgl::scl
