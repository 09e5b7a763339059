// qmgl::CTerrainData: one loaded terrain, made by the terrain data readers
// (terrain_data_reader.h): the patch tree, the patch, draw-range, layer and
// parameter tables (all in the object's own allocation), the vertex format,
// the vertex and index buffers, the texture packs and the height map. Two
// kinds: CTerrainDataQMFK (with texture packs A and B and layer extensions)
// and CTerrainDataQMFC.
//
// Thread rules: made on a loading thread, then used by the render thread
// only. The vertex format's count is changed under the engine's
// reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/terrain/terrain_records.h"

namespace qmgl {

class CBlendMapTerrainShader;
class CByteArrayInputStream;
class CGraphicsDevice;
class CIndexBuffer;
class ITerrainBufferCreator;
class ITerrainVisibilityContext;
class CTerrainDrawList;
struct CTerrainFrustum;
struct S_TERRAIN_VIEW;
class CShadowMapShader;
template <class T>
class CBlendMapTerrainShadowMapShaderBase;
class ITerrainRenderer;
class CShader;
class CTexture;
class CTextureSet;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;

// Depth offsets the terrain draws with, by the depth buffer's precision.
constexpr uint32_t kTerrainDepthOffsetCoarseBits = 0x395AC000;  // about 2.0862e-4
constexpr uint32_t kTerrainDepthOffsetFineBits = 0x37800080;    // about 1.5259e-5
// Variation keys every terrain shader has beside the base key
// (kTerrainDefaultVariationKey): the mask pass's key and the key of the
// simple (QMFC) terrain.
constexpr uint32_t kTerrainSecondVariationKey = 0x30000000;
constexpr uint32_t kTerrainSimpleVariationKey = 0x70000000;
// The depth-buffer format codes that take the coarse offset (125 counts as 5).
bool IsCoarseTerrainDepthFormat(int32_t formatCode);

class CTerrainData : public CResource {
public:
    // The readers behind LoadTerrainData, given the 8 bytes of tag and
    // version already read (terrain_data_reader.cpp).
    static CTerrainData* ReadQMFK(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, const uint8_t head[8], void* user,
                                  ITerrainBufferCreator* creator);
    static CTerrainData* ReadQMFC(CByteArrayInputStream* stream, CGraphicsDevice* device,
                                  IMemoryAllocator* allocator, const uint8_t head[8], void* user,
                                  ITerrainBufferCreator* creator);
    // The embedded height map through the collision system's hook; false
    // without a hook or for a null result.
    bool ReadHeightMapSection(CByteArrayInputStream* stream);

    // Destructs in place and frees the allocation through its allocator.
    void Destroy() override;
    // Called once the reader has filled the object; false refuses it.
    virtual bool OnLoaded(CGraphicsDevice* device);
    // How many variation keys GetVariationKeys can write at most.
    virtual int32_t GetVariationKeyCapacity() const = 0;
    // Writes the variation keys the terrain draws with into `out` while
    // `capacityBytes` has room for a 32-bit key; answers how many.
    virtual uint32_t GetVariationKeys(uint32_t* out, uint32_t capacityBytes) const = 0;
    virtual bool WantsScreenBuffer() const = 0;
    virtual bool UsesLodZones() const = 0;
    virtual bool HasKindFlag() const = 0;

    // Binds the colour shader. The draw ranges hold variation keys (0 for
    // the base key) while no shader is bound and indices into the bound
    // shader's variation table while one is. The bound shader is unbound
    // first (its indices turned back into keys); then a new one must have
    // the description's terrain kind and every range's key, else the ranges
    // hold keys again, no shader is bound and the answer is false.
    bool SetShader(CBlendMapTerrainShader* shader);
    // Reference-counted replace; true.
    bool SetShadowShader(CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>* shader);
    // Replace without the kind check or the key conversion.
    void ReplaceShader(CBlendMapTerrainShader* shader);
    CBlendMapTerrainShader* Shader() const { return m_shader; }
    CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>* ShadowShader() const { return m_shadowShader; }
    // Walks the list with `shader` in draw `mode` (TerrainDrawMode): per
    // patch its run of draw ranges (TerrainRangeRun), the patch's vertex
    // slice of the shared buffers, and one indexed draw per range the
    // renderer accepts. Nothing is drawn for an empty list, a null shader or
    // a shader that cannot begin; a pass that cannot begin ends the draw
    // (the passes and the shader are still ended).
    void DrawPatches(CGraphicsDevice* device, const CTerrainDrawList& list, CShader* shader,
                     ITerrainRenderer* renderer, uint32_t mode);
    // The shadow pass: the caster list in draw mode 2 with the shadow shader.
    void DrawShadow(CGraphicsDevice* device, const CTerrainDrawList& list);
    // The main pass with up to four caller textures (the frame passes the
    // screen buffer first); Draw takes them from an array of `count`, never
    // past the fourth. Caller textures are texture objects (CTextureObject):
    // the blend-map shader binds the first one's texture record.
    virtual void DrawMain(CGraphicsDevice* device, const CTerrainDrawList& list, CResource* texture0,
                          CResource* texture1, CResource* texture2, CResource* texture3) = 0;
    void Draw(CGraphicsDevice* device, const CTerrainDrawList& list, CResource* const* textures, uint32_t count);
    // The screen-buffer pass (the full kind only).
    virtual void DrawScreenBuffer(CGraphicsDevice* device, const CTerrainDrawList& list) = 0;
    // The mask pass (the full kind only; nothing for the others): the base
    // ranges with the shader's mask variation (key 0x30000000) into the
    // bound targets' colour (none with `colourOff`), unblended and without
    // the alpha test, then the screen-buffer pass without its depth offset
    // and depth writes. Every device state it changes is put back.
    virtual void DrawMaskPass(CGraphicsDevice*, const CTerrainDrawList&, bool /*colourOff*/) {}

    // A draw range's variation key, whether a shader is bound or not (the
    // low 16 bits of the shader's key; 0xFFFF for an index it lacks).
    uint32_t RangeVariationKey(uint32_t range) const;

    // 1 x 1 textures of format 1: a flat normal (texel 0xFF8080FF) and
    // white; null when the device refuses.
    static CTexture* CreateNormalTexture(CGraphicsDevice* device);
    static CTexture* CreateWhiteTexture(CGraphicsDevice* device);

    // LOD distances (terrain_draw_list.h): the list's morph ratio x the LOD
    // divisor / tan(fov / 2); the root level's and the base size's distance
    // for a scale (the largest float for a scale of 0 or below); the finest
    // level's distance for a list.
    float GetLodScale(const CTerrainDrawList& list, float fov) const;
    float GetRootLodDistance(float scale, float fov) const;
    float GetBaseLodDistance(float scale, float fov) const;
    float GetFinestLodDistance(const CTerrainDrawList& list, float fov) const;

    // Fills the list with the patches inside the view's frustum at their
    // level of detail (terrain_cull.h); false for a null list. A terrain
    // without vertex and index data leaves the list as it is. The frame
    // passes the identity and GetLodScale(list, view.fov); the largest
    // float as scale selects every node at its first drawable level.
    bool Cull(CTerrainDrawList* list, const S_TERRAIN_VIEW& view, const Math::Matrix44& world,
              float scale);

    // Fills `casters` with every leaf patch whose box the context sees, for
    // the view `main` was culled for (its world matrix, its plane for the
    // depths); the LOD threshold is not consulted. False for a null caster
    // list; a terrain without data leaves it as it is.
    bool CullShadowCasters(const CTerrainDrawList& main, CTerrainDrawList* casters,
                           ITerrainVisibilityContext* context, float scale);
    // Fills list i (i < min(count, 6)) with the casters the context sees in
    // cascade i (mask bit 1 << i); a null list ends the loop. Answers how
    // many lists were filled.
    uint32_t CullShadowCastersMulti(const CTerrainDrawList& main, CTerrainDrawList* const* lists,
                                    uint32_t count, ITerrainVisibilityContext* context, float scale);

    // The box of a node as a matrix: rows 0-2 the world matrix's rows scaled
    // by the half extents, row 3 the node centre through the world matrix.
    static void BuildNodeBox(Math::Matrix44* out, const S_TERRAIN_NODE& node,
                             const float halfExtents[3], const Math::Matrix44& world);

    const S_TERRAIN_COUNTS& Counts() const { return m_counts; }
    const S_TERRAIN_DESC& Desc() const { return m_desc; }
    uint32_t GetLeafCount() const { return m_counts.leaves; }
    const S_TERRAIN_LAYER* Layers() const { return m_layers; }
    const S_TERRAIN_LAYER_EX* LayerExtensions() const { return m_layerExtensions; }
    const S_TERRAIN_PATCH_PARAM* Params() const { return m_params; }
    S_TERRAIN_NODE* Root() const { return m_nodes; }
    const S_TERRAIN_PATCH* Patches() const { return m_patches; }
    S_TERRAIN_DRAW_RANGE* Ranges() const { return m_ranges; }
    CTextureSet* LayerPack() const { return m_layerPack; }
    CTextureSet* PackC() const { return m_packC; }
    CResource* HeightMap() const { return m_heightMap; }
    CVertexFormat* VertexFormat() const { return m_vertexFormat; }
    CVertexBuffer* VertexBuffer() const { return m_vertexBuffer; }
    CIndexBuffer* IndexBuffer() const { return m_indexBuffer; }
    uint32_t VertexStride() const { return m_vertexStride; }
    uint32_t VertexBaseOffset() const { return m_vertexBase; }
    uint32_t IndexBaseOffset() const { return m_indexBase; }
    float DepthOffset() const { return m_depthOffset; }
    bool HasDepthOffset() const { return (m_flags & kDepthOffsetValid) != 0; }

protected:
    struct ReadLayout;
    static CTerrainData* Read(CByteArrayInputStream* stream, CGraphicsDevice* device,
                              IMemoryAllocator* allocator, const ReadLayout& layout, void* user,
                              ITerrainBufferCreator* creator);
    bool ReadTables(CByteArrayInputStream* stream, S_TERRAIN_VERTEX_FORMAT* format);
    bool ReadNodes(CByteArrayInputStream* stream);
    bool CheckTables() const;
    void TraverseView(CTerrainDrawList* list, S_TERRAIN_NODE* node, const CTerrainFrustum& frustum,
                      float threshold);
    void TraverseCasters(CTerrainDrawList* list, S_TERRAIN_NODE* node,
                         ITerrainVisibilityContext* context, float threshold);
    float CullRootDistance(float scale, float fov) const;
    bool ReadTail(CByteArrayInputStream* stream, CGraphicsDevice* device, const ReadLayout& layout,
                  const S_TERRAIN_VERTEX_FORMAT& format, void* user,
                  ITerrainBufferCreator* creator);
    static constexpr uint32_t kDepthOffsetValid = 1u << 0;
    static constexpr uint32_t kMultiCasterSelection = 1u << 1;

    explicit CTerrainData(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    ~CTerrainData() override;

    IMemoryAllocator* m_allocator;
    S_TERRAIN_COUNTS m_counts{};
    S_TERRAIN_DESC m_desc{};
    S_TERRAIN_LAYER* m_layers = nullptr;
    S_TERRAIN_LAYER_EX* m_layerExtensions = nullptr;  // null when the file has none
    S_TERRAIN_PATCH_PARAM* m_params = nullptr;
    S_TERRAIN_NODE* m_nodes = nullptr;  // the root first
    S_TERRAIN_PATCH* m_patches = nullptr;
    S_TERRAIN_DRAW_RANGE* m_ranges = nullptr;
    CTextureSet* m_layerPack = nullptr;
    CTextureSet* m_packC = nullptr;
    CResource* m_heightMap = nullptr;
    CVertexFormat* m_vertexFormat = nullptr;
    CVertexBuffer* m_vertexBuffer = nullptr;
    CIndexBuffer* m_indexBuffer = nullptr;
    uint32_t m_vertexStride = 0;
    float m_depthOffset = 0.0f;
    uint32_t m_casterMask = 0;
    uint32_t m_vertexBase = 0;
    uint32_t m_indexBase = 0;
    uint32_t m_flags = 0;
    CBlendMapTerrainShader* m_shader = nullptr;
    CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>* m_shadowShader = nullptr;
};

class CTerrainDataQMFK final : public CTerrainData {
public:
    // Chooses the depth offset from the device's depth-buffer format.
    bool OnLoaded(CGraphicsDevice* device) override;
    int32_t GetVariationKeyCapacity() const override { return kVariationKeyCapacity; }
    // The two base keys, then the distinct non-zero keys of the draw ranges
    // in ascending order.
    uint32_t GetVariationKeys(uint32_t* out, uint32_t capacityBytes) const override;
    bool WantsScreenBuffer() const override { return true; }
    bool UsesLodZones() const override { return true; }
    bool HasKindFlag() const override { return false; }
    static constexpr int32_t kVariationKeyCapacity = 549;
    // Binds packs A, B and C and the caller textures to the shader's
    // terrain slots for one mode-0 draw.
    void DrawMain(CGraphicsDevice* device, const CTerrainDrawList& list, CResource* texture0, CResource* texture1,
                  CResource* texture2, CResource* texture3) override;
    // Pack A and the depth offset (0 before OnLoaded chose one) for one
    // mode-1 draw.
    void DrawScreenBuffer(CGraphicsDevice* device, const CTerrainDrawList& list) override;
    void DrawMaskPass(CGraphicsDevice* device, const CTerrainDrawList& list, bool colourOff) override;

    CTextureSet* PackA() const { return m_packA; }
    CTextureSet* PackB() const { return m_packB; }

private:
    friend class CTerrainData;
    explicit CTerrainDataQMFK(IMemoryAllocator* allocator) : CTerrainData(allocator) {}
    ~CTerrainDataQMFK() override;

    CTextureSet* m_packA = nullptr;
    CTextureSet* m_packB = nullptr;
};

class CTerrainDataQMFC final : public CTerrainData {
public:
    int32_t GetVariationKeyCapacity() const override { return kVariationKeyCapacity; }
    // With room for one key the simple key alone; with room for three the
    // simple key and the two base keys; anything else writes nothing.
    uint32_t GetVariationKeys(uint32_t* out, uint32_t capacityBytes) const override;
    bool WantsScreenBuffer() const override { return false; }
    bool UsesLodZones() const override { return false; }
    bool HasKindFlag() const override { return true; }
    static constexpr int32_t kVariationKeyCapacity = 3;
    // Pack C for one mode-3 draw; the caller textures are not used.
    void DrawMain(CGraphicsDevice* device, const CTerrainDrawList& list, CResource*, CResource*, CResource*,
                  CResource*) override;
    void DrawScreenBuffer(CGraphicsDevice*, const CTerrainDrawList&) override {}

private:
    friend class CTerrainData;
    explicit CTerrainDataQMFC(IMemoryAllocator* allocator) : CTerrainData(allocator) {}
    ~CTerrainDataQMFC() override = default;
};

}  // namespace qmgl
