// The mesh pane (kind 8): an indexed triangle mesh of layout vertices from
// the package, drawn as draw kind 3 with up to three texture layers. Single
// vertices can be animated: the vertex animator selects a vertex (making a
// handle for it), binds curves for x, y, z and the four colour bytes, and
// writes their values into the vertex.
//
// The pane keeps three copies of its vertex array. Each draw submits the
// current copy, then copies it into the next one, which becomes current:
// animation always writes a copy the renderer is not reading (the render
// side reads copies submitted in the two previous frames) and no lock is
// taken.
//
// Creation checks the record: at most 65,536 vertices (16-bit indices),
// every index below the vertex count, sizes in 64 bits.
//
// Thread rules: those of CPane; the render thread reads submitted copies.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/draw/pane_draw_items.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl::scl {

class CAnimationCurve;
struct S_PANE_BLOCK;

// Channels of a vertex handle's curves.
enum MeshVertexChannel : int32_t {
    kMeshChannelX = 0,
    kMeshChannelY = 1,
    kMeshChannelZ = 2,
    kMeshChannelColour0 = 3,  // colour bits 0-7
    kMeshChannelColour3 = 6,  // colour bits 24-31 (alpha)
    kMeshChannelCount = 7,
};

// One animated vertex: its index, where it currently lies and its curves
// (one count held on each). Allocated from the layout's arena.
class CMeshVertexHandle final : public CResource {
public:
    // Count 1; null when the arena has no memory.
    static CMeshVertexHandle* Create(const LayoutArena& arena, int32_t vertexIndex);
    static uint64_t GetAllocationSize() { return sizeof(CMeshVertexHandle); }

    // Releases the curves and returns the memory to the arena.
    void Destroy() override;

    int32_t GetVertexIndex() const { return m_vertexIndex; }
    S_LAYOUT_VERTEX* GetVertex() const { return m_vertex; }
    // Points the handle at its vertex in `array`.
    void PointInto(S_LAYOUT_VERTEX* array) { m_vertex = array != nullptr ? array + m_vertexIndex : nullptr; }
    // Takes a count on `curve` and drops the old one; channels outside 0-6 are ignored.
    void SetCurve(int32_t channel, CAnimationCurve* curve);
    CAnimationCurve* GetCurve(int32_t channel) const;
    // Writes the value of every present curve at `frame` into the vertex:
    // x, y, z as they are, colour bytes as trunc(clamp(value x 255, 0, 255)).
    void Apply(float frame);

private:
    CMeshVertexHandle(const LayoutArena& arena, int32_t source, int32_t vertexIndex);
    ~CMeshVertexHandle() override;

    LayoutArena m_arena;
    int32_t m_source;
    int32_t m_vertexIndex;
    S_LAYOUT_VERTEX* m_vertex = nullptr;
    CAnimationCurve* m_curves[kMeshChannelCount] = {};
};

class CMeshPane;

// The vertex animator of a mesh pane; every operation works on the current
// handle and does nothing without one.
class CMeshVertexAnimator {
public:
    explicit CMeshVertexAnimator(CMeshPane* pane) : m_pane(pane) {}

    // Makes a handle for `vertexIndex` current; false (current unchanged)
    // for an index outside the mesh or when no handle can be made.
    bool SelectVertex(int32_t vertexIndex);
    void SetCurve(int32_t channel, CAnimationCurve* curve);
    uint32_t GetHandleCount() const;
    // x, y, z of the current vertex and 1.0; (0, 0, 0, 1) without a handle.
    void GetPosition(float out[4]) const;
    // Makes handle `index` current when it exists; returns the handle count.
    uint32_t SelectByIndex(uint32_t index);
    // Makes the first handle of `vertexIndex` current.
    void SelectByVertex(int32_t vertexIndex);
    void SetPosition(const float position[3]);
    // The same (u, v) into all three coordinate sets.
    void SetTexCoord(const S_TEXCOORD& uv);
    void SetColor(uint32_t colour);
    void Apply(float frame);

    CMeshVertexHandle* GetCurrent() const { return m_current; }
    void ClearCurrent() { m_current = nullptr; }

private:
    CMeshPane* m_pane;
    CMeshVertexHandle* m_current = nullptr;
};

class CMeshPane final : public CPane {
public:
    static constexpr uint8_t kKind = 8;
    // 16-bit indices address this many vertices.
    static constexpr uint32_t kMaxVertices = 65536;
    static constexpr uint32_t kCopies = 3;

    // Null for a record that fails the checks or when the arena has no memory.
    static CMeshPane* Create(LayoutArena* arena, const char* name, const char* userString,
                             const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                             uint32_t indexCount, bool ownStorage);
    // Kind-8 parameters: vertices (u64 at 0), count (u32 at 8), indices (u64 at 16), count (u32 at 24).
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    static void DuplicateParams(const CPane& source, S_PANE_CREATE_PARAMS* params);
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    // The block size; 0 for counts the creator refuses.
    static uint64_t GetAllocationSize(const char* name, const char* userString, uint32_t vertexCount,
                                      uint32_t indexCount);
    // The checks of Create on their own.
    static bool IsValidMesh(const S_LAYOUT_VERTEX* vertices, uint32_t vertexCount, const int32_t* indices,
                            uint32_t indexCount);

    ~CMeshPane() override;

    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    // Submits the current copy, then moves to the next copy.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // Set `texture` (0-2) of vertex `vertex` of the current copy.
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const override;
    void SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t material) override;
    SShaderParameters* GetColorPairRecord(int32_t material) override;
    SRenderState* GetAlphaRecord(int32_t material) override;
    CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material) override;
    float* GetFloatPairRecord(int32_t material) override;
    // kVertexAnimatorSlot: the animator.
    void* GetKindRecord(int32_t slot, int32_t material) override;
    int32_t GetTexCoordVertexCount() const override { return static_cast<int32_t>(m_vertexCount); }
    void SetTextureMapCount(int32_t count) override;
    int32_t GetTextureMapCount(int32_t material) const override;
    // The layer record (texture transform) of map `index`; one material, so
    // the material index is not used.
    float* GetTextureTransform(int32_t index, int32_t /*material*/) override
    {
        return GetTextureTransformOf(&m_material, index);
    }
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return 0; }
    uint64_t GetVertexBytes() const override { return 0; }
    uint64_t GetDrawRecordBytes() const override { return 0; }
    uint64_t GetCacheBytes() const override { return 0; }
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;

    CMeshVertexAnimator* GetVertexAnimator() { return &m_animator; }
    CMeshGeometry* GetGeometry() { return &m_geometry; }
    ISpriteDrawItem* GetDrawItem() { return &m_item; }
    S_LAYOUT_VERTEX* GetCurrentVertices() const { return m_current; }
    S_LAYOUT_VERTEX* GetCopy(uint32_t copy) const { return copy < kCopies ? m_copies[copy] : nullptr; }
    int32_t GetCopyIndex() const { return m_copyIndex; }
    uint32_t GetVertexCount() const { return m_vertexCount; }
    const int32_t* GetIndices() const { return m_indices; }
    uint32_t GetIndexCount() const { return m_indexCount; }

    // Handles (used by the animator).
    uint32_t GetHandleCount() const { return m_handles.GetCount(); }
    CMeshVertexHandle* GetHandle(uint32_t index) const { return *m_handles.At(index); }
    // A new handle for `vertexIndex` in the handle list; null when refused.
    CMeshVertexHandle* AddHandle(int32_t vertexIndex);

private:
    CMeshPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, uint8_t* arrays,
              uint32_t vertexCount, uint32_t indexCount);
    void ReleaseHandles();

    prvt::S_SCL_ARRAY_EX<CMeshVertexHandle*> m_handles;
    CMeshVertexAnimator m_animator;
    SShaderParameters m_shaderParameters;
    float m_textureScale[2];
    S_TEXTURE_MAP_SET m_material;
    SRenderState m_renderState;
    LayoutArena m_arena;  // copy of the arena the pane came from, for its handles
    S_LAYOUT_VERTEX* m_current;
    int32_t* m_indices;
    uint32_t m_vertexCount;
    uint32_t m_indexCount;
    S_LAYOUT_VERTEX* m_copies[kCopies];
    int32_t m_copyIndex = 0;
    CMeshGeometry m_geometry;
    CPaneSpriteItem m_item;
};

}  // namespace qmgl::scl
