// The cylinder pane (kind 7): a textured open tube around the pane's
// vertical axis, as wide as the pane and as high, with segments around and
// rings along it (16 and 16 at creation). One texture layer wraps once
// around; drawn as draw kind 3 (the renderer's mesh routine).
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/draw/pane_draw_items.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {

struct S_PANE_BLOCK;

class CCylinderPane final : public CPane {
public:
    static constexpr uint8_t kKind = 7;

    static CCylinderPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                 int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The render state, the shape and the layer's coordinates.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    ~CCylinderPane() override;

    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // Corners 0-3 of the layer; others read 0 and are ignored on write.
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const override;
    void SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t material) override;
    SRenderState* GetAlphaRecord(int32_t material) override;
    CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material) override;
    // Slot kCylinderShapeSlot: the shape.
    void* GetKindRecord(int32_t slot, int32_t material) override;
    // The vertices AddCylinder reserves for the current shape.
    int32_t GetTexCoordVertexCount() const override;
    int32_t GetTextureMapCount(int32_t material) const override { return material == 0 ? 1 : 0; }
    // The layer record (texture transform) of map `index`; one material, so
    // the material index is not used.
    float* GetTextureTransform(int32_t index, int32_t /*material*/) override
    {
        return GetTextureTransformOf(&m_material, index);
    }
    // Groups 0 (transform), 2 (colour) and 6 (visibility); no size curves.
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }
    // The base storage, then the one texture layer.
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;

    S_CYLINDER_SHAPE* GetShape() { return &m_shape; }
    CCylinderGeometry* GetGeometry() { return &m_geometry; }
    ISpriteDrawItem* GetDrawItem() { return &m_item; }

private:
    CCylinderPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    S_TEXTURE_MAP_SET m_material;
    SRenderState m_renderState;
    S_CYLINDER_SHAPE m_shape;
    CCylinderGeometry m_geometry;
    CPaneSpriteItem m_item;
};

}  // namespace qmgl::scl
