// The blur pane (kind 6): a rectangle that shows, blurred, what has been
// drawn beneath it on the current render target. Each draw maps the pane
// to target pixels, hands the pixel rectangle and the matching texture
// coordinates to its quad and submits its blur item (quad kind 3), which
// the renderer's blur routine draws with the pane's blur parameters.
//
// The blur amount (curve kind 57 of track group 2) must exceed 1 for the
// pane to draw; a frame without a render target draws nothing. Neither
// stops the walk over the pane's children.
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/blur_draw_items.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl::scl {

struct S_PANE_BLOCK;

class CBlurPane final : public CPane {
public:
    static constexpr uint8_t kKind = 6;

    // A pane from `arena` with count 1, self-owned, of `width` x `height`;
    // ownStorage sets kPaneDynamicStorage. Null when the arena has no memory.
    static CBlurPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                             int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The blur parameters and the render state.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    // Draws itself (which never stops the walk), then the children.
    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    bool Draw(CLayoutRenderer* context, bool flag) override;
    SRenderState* GetAlphaRecord(int32_t material) override { return material == 0 ? &m_renderState : nullptr; }
    // The blur amount, the first float of the blur parameters.
    float* GetScalarRecord(int32_t material) override { return material == 0 ? &m_parameters.amount : nullptr; }
    int32_t GetTexCoordVertexCount() const override { return kQuadCorners; }
    // Track groups 0, 1, 2 and 6.
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    // One quad: the blur item and its geometry, so that a list sized from
    // these counts has room for what Draw submits.
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    uint64_t GetCacheBytes() const override;

    S_BLUR_PARAMETERS* GetBlurParameters() { return &m_parameters; }
    const S_PIXEL_RECT& GetPixelRect() const { return m_rect; }
    CQuadGeometry* GetGeometry() { return &m_geometry; }
    CPaneBlurItem* GetBlurItem() { return &m_item; }
    CPlaceholderItem* GetPlaceholder() { return &m_placeholder; }

private:
    static constexpr uint64_t kDrawRecordBytes = 24;
    // The rectangle before the first draw.
    static constexpr int32_t kInitialRectSize = 100;

    CBlurPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    S_BLUR_PARAMETERS m_parameters = S_BLUR_PARAMETERS::Defaults();
    SRenderState m_renderState;
    S_PIXEL_RECT m_rect{0, 0, kInitialRectSize, kInitialRectSize};
    CQuadGeometry m_geometry;
    CPlaceholderItem m_placeholder;
    CPaneBlurItem m_item;
};

}  // namespace qmgl::scl
