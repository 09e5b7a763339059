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

class CByteArrayInputStream;
class CGraphicsDevice;
class CIndexBuffer;
class ITerrainBufferCreator;
class CTerrainDrawList;
struct CTerrainFrustum;
struct S_TERRAIN_VIEW;
class CTextureSet;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;

// Depth offsets the terrain draws with, by the depth buffer's precision.
constexpr uint32_t kTerrainDepthOffsetCoarseBits = 0x395AC000;  // about 2.0862e-4
constexpr uint32_t kTerrainDepthOffsetFineBits = 0x37800080;    // about 1.5259e-5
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
};

class CTerrainDataQMFK final : public CTerrainData {
public:
    // Chooses the depth offset from the device's depth-buffer format.
    bool OnLoaded(CGraphicsDevice* device) override;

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
private:
    friend class CTerrainData;
    explicit CTerrainDataQMFC(IMemoryAllocator* allocator) : CTerrainData(allocator) {}
    ~CTerrainDataQMFC() override = default;
};

}  // namespace qmgl
