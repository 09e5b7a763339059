// The window pane (kind 3): a frame that stretches with the pane. Nine
// parts (four corners, four edges, the centre) are laid out from four
// border sizes so that corners keep their size while edges and centre
// stretch; slicing mode 1 makes a horizontal strip of three (parts 1, 4, 7),
// mode 2 a vertical one (parts 3, 4, 5). Each part is its own textured quad
// with corner colours, layers, render state and shader parameters, drawn
// through its own builder and item exactly as a picture.
//
// Materials: 0 is the window itself, 1-9 are parts 0-8 (in column order:
// left top, middle, bottom, then centre, then right).
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_attribute_records.h"
#include "qmgl/scl/draw/pane_draw_items.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/picture_geometry.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {

struct S_PANE_BLOCK;
class CWindowPane;

// One of the nine parts.
class CWindowPart final : public ILayeredQuadSource {
public:
    CWindowPart(CWindowPane* window, int32_t partIndex);
    ~CWindowPart();
    CWindowPart(const CWindowPart&) = delete;
    CWindowPart& operator=(const CWindowPart&) = delete;

    void GatherLayeredQuad(S_LAYERED_QUAD* out) const override;

    // Fitted coordinates when the layer's texture asks for a fit (the part's
    // size over the texture's, whole repeats in mode 2), else the stored ones.
    S_TEXCOORD GetTexCoord(int32_t layer, int32_t corner) const;
    void SetTexCoord(int32_t layer, int32_t corner, const S_TEXCOORD& value);

    uint32_t colours[4];
    SRenderState renderState;
    SShaderParameters shaderParameters;
    float textureScale[2];
    int16_t width = 0;
    int16_t height = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float value = 1.0f;
    S_TEXTURE_MAP_SET layers;
    int32_t materialIndex;
    int32_t partIndex;
    uint8_t origin;
    uint8_t enabled = 1;
    Math::Matrix44 matrix;
    CPaneQuadItem item;
    CPictureGeometry geometry;
};

class CWindowPane final : public CPane {
public:
    static constexpr uint8_t kKind = 3;
    static constexpr int32_t kPartCount = 9;
    static constexpr uint8_t kMaterialCount = 10;

    static CWindowPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                               int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The window's records, the border record and every part's colours,
    // records and coordinates.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    ~CWindowPane() override;

    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    // Each enabled part with at least one layer; the first refusal stops and answers false.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // Window corners: 0 part 0's corner 0, 1 part 6's corner 1, 2 part 2's
    // corner 2, 3 part 8's corner 3; others 0.
    uint32_t GetVertexColor(int32_t corner) const override;
    // Paints a window corner across the parts that touch it.
    void SetVertexColor(int32_t corner, uint32_t colour) override;
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const override;
    void SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t material) override;
    SShaderParameters* GetColorPairRecord(int32_t material) override;
    SRenderState* GetAlphaRecord(int32_t material) override;
    CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material) override;
    float* GetFloatPairRecord(int32_t material) override;
    void* GetWindowRecord(int32_t material) override { return (void)material, &m_borders; }
    // Lays out the parts, updates the window, then places the enabled parts.
    int32_t UpdateMatrix(const Math::Matrix44* extra, bool skipParent) override;
    int32_t GetTexCoordVertexCount() const override { return 4; }
    // 0 for the window itself, else the part's layer count.
    int32_t GetTextureMapCount(int32_t material) const override;
    // Groups 0, 1, 2 and 6 of material 0.
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return kPartCount; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    uint64_t GetCacheBytes() const override;
    // The base storage, then each part's requested layers: with package
    // storage all of them in the pane's one block.
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;
    // The layer record of layer `index` of part (material - 1); null for
    // material 0 or a layer the part does not have.
    float* GetTextureTransform(int32_t index, int32_t material) override;

    // Sets part (material - 1)'s layer count (at most 3); material 0 is ignored.
    void SetPartLayerCount(int32_t material, int32_t count);
    // Applies the slicing mode and borders to the parts' sizes and offsets;
    // false, changing nothing, when the window is smaller than its borders.
    bool LayOutParts();
    SBorderRecord* GetBorders() { return &m_borders; }
    CWindowPart* GetPart(int32_t index) { return index >= 0 && index < kPartCount ? m_parts[index] : nullptr; }

private:
    static constexpr uint64_t kDrawRecordBytes = 216;

    CWindowPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);
    CWindowPart* PartOfMaterial(int32_t material) const;
    void PlaceParts();

    SShaderParameters m_shaderParameters;
    SRenderState m_renderState;
    SBorderRecord m_borders;
    CWindowPart* m_parts[kPartCount] = {};
    alignas(16) unsigned char m_partStorage[kPartCount][sizeof(CWindowPart)];
};

}  // namespace qmgl::scl
