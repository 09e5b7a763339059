// Picture panes. Kind 1 draws one textured quad: the pane rectangle with
// four corner colours and up to three texture layers, each with its own
// corner coordinates and texture transform. Kind 10, the effect picture, is
// a picture drawn by the layout shader's effect routine with six effect
// values (mode, strength, a time that grows by one per update, and three
// carried values).
//
// A picture owns, inside its block, its draw item and its geometry builder;
// Draw hands both to the renderer.
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/draw/pane_draw_items.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/picture_geometry.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {

struct S_PANE_BLOCK;

class CPicturePane : public CPane, public ILayeredQuadSource {
public:
    static constexpr uint8_t kKind = 1;

    // A picture from `arena` with count 1, self-owned, of `width` x
    // `height`; ownStorage sets kPaneDynamicStorage. Null when the arena has
    // no memory.
    static CPicturePane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // Colours, records, texture scale and the layers' coordinates and transforms.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    ~CPicturePane() override;

    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    // Submits the geometry and the draw item (see CPane::BeginDraw for the skips).
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // Corners 0-3; others read 0 and are ignored on write.
    uint32_t GetVertexColor(int32_t corner) const override;
    void SetVertexColor(int32_t corner, uint32_t colour) override;
    // A picture has one material: the material index is not used.
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const override;
    void SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t material) override;
    SShaderParameters* GetColorPairRecord(int32_t material) override;
    SRenderState* GetAlphaRecord(int32_t material) override;
    CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material) override;
    float* GetFloatPairRecord(int32_t material) override;
    int32_t GetTexCoordVertexCount() const override { return kQuadCorners; }
    void SetTextureMapCount(int32_t count) override;
    int32_t GetTextureMapCount(int32_t material) const override;
    // The layer record (texture transform) of map `index`; one material, so
    // the material index is not used.
    float* GetTextureTransform(int32_t index, int32_t /*material*/) override
    {
        return GetTextureTransformOf(&m_material, index);
    }
    // Groups 0-6 and 10 of material 0.
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    uint64_t GetCacheBytes() const override;
    // The base storage, then max(1, requested) texture layers.
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;

    void GatherLayeredQuad(S_LAYERED_QUAD* out) const override;

    CPictureGeometry* GetGeometry() { return &m_geometry; }
    const CPictureGeometry* GetGeometry() const { return &m_geometry; }
    IQuadDrawItem* GetDrawItem() { return &m_item; }
    // The draw item Draw submits (the effect item on kind 10).
    virtual IDrawItem* GetSubmittedItem() { return &m_item; }
    S_TEXTURE_MAP_SET* GetMaterial() { return &m_material; }

protected:
    static constexpr uint64_t kDrawRecordBytes = 24;

    CPicturePane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);
    // Constructs the pane's parts after the base (both kinds).
    void InitPicture();

private:
    uint32_t m_colours[kQuadCorners];
    SShaderParameters m_shaderParameters;
    SRenderState m_renderState;
    float m_textureScale[2];
    S_TEXTURE_MAP_SET m_material;
    CPaneQuadItem m_item;
    CPictureGeometry m_geometry;
};

class CEffectPicturePane final : public CPicturePane {
public:
    static constexpr uint8_t kKind = 10;

    static CEffectPicturePane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                      int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The picture's data and every effect value but the mode.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    // Slot kEffectValuesSlot of material 0: the six effect values.
    void* GetKindRecord(int32_t slot, int32_t material) override;
    // The base update, then effect time + 1.
    void Update(const Math::Vector4* viewPoint, float step) override;
    // Groups 0-6, 8 and 10 of material 0.
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    uint64_t GetCacheBytes() const override;
    IDrawItem* GetSubmittedItem() override { return &m_effectItem; }

    S_EFFECT_VALUES* GetEffectValues() { return &m_effect; }

private:
    CEffectPicturePane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    S_EFFECT_VALUES m_effect;
    CEffectQuadItem m_effectItem;
};

}  // namespace qmgl::scl
