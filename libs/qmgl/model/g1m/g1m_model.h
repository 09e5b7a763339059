// A loaded G1M model: one reference-counted record whose single memory block
// holds every table of the model (skeletons, geometry, matrices and the data
// of the collision, cloth, soft-body and hair attachments), with the GPU
// buffers and vertex formats made while reading. Made only by LoadG1MModel
// (g1m_loader.h) or CreateEmpty. Not thread-safe: a model is used from one
// thread at a time, but any thread may add and release references.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

class CGraphicsDevice;
class IG1MModelExtension;
struct S_VERTEX_ELEMENT;
class IMemoryAllocator;

// Per-instance vertex streams a model can receive.
constexpr uint32_t kMaxExtraStreams = 4;

// The allocation category of model blocks.
constexpr uint16_t kG1MAllocationCategory = 7;

class CG1MModel final : public CResource {
public:
    // A record head of its own (no tables, the static one-entry joint map),
    // count 1; null when the allocation fails.
    static CG1MModel* CreateEmpty(IMemoryAllocator* allocator);

    // Releases the buffers and formats and frees the block.
    void Destroy() override;

    // A model is shared across threads: a stage package lets go of its
    // models on the render side while the stage's model objects drop theirs
    // on the update side. So the count changes atomically, and the thread
    // that drops the last reference destroys the model.
    uint32_t ReleaseReference() override;
    void AddReference();

    // A record head of its own that shares this model's tables: it holds a
    // reference on every buffer and vertex format and on this model. Cloth
    // kind 5 and the collision blobs are not shared; capacity 1, no extra
    // streams. Null when the allocation fails.
    CG1MModel* Clone();

    // Lets the model take per-instance vertex streams after loading, once:
    // the elements (streams 0-31) give up to four streams, in increasing
    // stream number, each with the stride of its widest element; the index
    // buffers are widened to `instanceCapacity` instances and every vertex
    // format is made anew on `device` with the elements added. False when
    // streams were added before, for more than four streams, for a layout
    // that already uses one of the streams, or when the device fails; the
    // model then keeps no extra streams. `flags` is reserved.
    bool AddVertexStreams(CGraphicsDevice* device, const S_VERTEX_ELEMENT* elements, uint32_t elementCount,
                          uint16_t instanceCapacity, uint32_t flags);
    uint32_t GetExtraStreamCount() const { return m_extraStreamCount; }
    uint16_t GetExtraStreamStride(uint32_t i) const { return i < kMaxExtraStreams ? m_extraStreamStrides[i] : 0; }

    // Takes a reference on every format of `table` and releases those of the
    // current table.
    void SetVertexLayouts(S_G1M_LAYOUT_TABLE* table);

    // Whole copies of a table from `allocator` (category 7); null when the
    // allocation fails.
    static S_G1M_MATRIX_TABLE* CopyMatrices(const S_G1M_MATRIX_TABLE* table, IMemoryAllocator* allocator);
    static S_G1M_MATERIAL_TABLE* CopyMaterials(const S_G1M_MATERIAL_TABLE* table, IMemoryAllocator* allocator);
    // A vertex-buffer table whose buffers are made anew on `device` from the
    // contents of the source buffers (access 1). The Selected form makes
    // anew only the buffers whose table index is listed and shares the
    // others (one more reference). Null when the allocation or any buffer
    // fails; nothing of the copy remains then.
    static S_G1M_BUFFER_TABLE* CopyVertexBuffers(const S_G1M_BUFFER_TABLE* table, IMemoryAllocator* allocator,
                                                 CGraphicsDevice* device);
    static S_G1M_BUFFER_TABLE* CopyVertexBuffersSelected(const S_G1M_BUFFER_TABLE* table,
                                                         IMemoryAllocator* allocator, CGraphicsDevice* device,
                                                         const uint32_t* indices, uint32_t indexCount);
    // A vertex-layout table in one allocation whose formats are the source
    // formats' elements followed by `extra` (at most 32 in all); each holds
    // one reference. Null when the allocation or any format fails.
    static S_G1M_LAYOUT_TABLE* CopyVertexLayouts(const S_G1M_LAYOUT_TABLE* table, IMemoryAllocator* allocator,
                                                 CGraphicsDevice* device, const S_VERTEX_ELEMENT* extra,
                                                 uint32_t extraCount);
    // Releases the formats of a table made by CopyVertexLayouts and frees it.
    static void ReleaseVertexLayoutTable(S_G1M_LAYOUT_TABLE* table, IMemoryAllocator* allocator);
    // The two-list directory in one allocation, each group with its entries.
    // A list of c groups gets at least `extraLevels` + 1 (the last group
    // repeated); an empty list stays empty, or with `fillMissing` takes
    // copies of the other list's groups. List 0 comes first in the copy.
    static S_G1M_MESH_DIRECTORY* CopyMeshGroups(const S_G1M_MESH_DIRECTORY* directory, IMemoryAllocator* allocator,
                                                uint32_t extraLevels, bool fillMissing);

    // Computes every mesh entry's joint-palette offset and every group's
    // palette size (and, up to "1400", its joint ranges) after the last chunk.
    void Finalize(uint32_t geometryVersion);

    // The largest instance count every index buffer can address;
    // 0xFFFFFFFF without index buffers.
    uint32_t GetMaxInstanceCount() const;

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    const float* GetBoundsMinimum() const { return m_boundsMinimum; }
    const float* GetBoundsMaximum() const { return m_boundsMaximum; }
    const S_G1M_SKELETON_TABLE* GetSkeletons() const { return m_skeletons; }
    const S_G1M_MESH_DIRECTORY* GetMeshGroups() const { return m_meshGroups; }
    const S_G1M_INDEX_BUFFER_TABLE* GetIndexBuffers() const { return m_indexBuffers; }
    const S_G1M_BUFFER_TABLE* GetVertexBuffers() const { return m_vertexBuffers; }
    // For the morph code, which swaps deformed buffers into the table and
    // gives a clone a table of private copies. The caller keeps the buffers'
    // references right: the model releases the buffers of the table it holds
    // when destroyed.
    S_G1M_BUFFER_TABLE* GetVertexBufferTable() { return m_vertexBuffers; }
    void ReplaceVertexBufferTable(S_G1M_BUFFER_TABLE* table) { m_vertexBuffers = table; }
    const S_G1M_LAYOUT_TABLE* GetVertexLayouts() const { return m_vertexLayouts; }
    const S_G1M_MATRIX_TABLE* GetMatrices() const { return m_matrices; }
    const S_G1M_JOINT_MAP_TABLE* GetJointMaps() const { return m_jointMaps; }
    const S_G1M_INPUT_FORMAT_TABLE* GetInputFormats() const { return m_inputFormats; }
    const S_G1M_PARAM_LIST_TABLE* GetParamLists() const { return m_paramLists; }
    const S_G1M_MATERIAL_TABLE* GetMaterials() const { return m_materials; }
    const S_G1M_SUBMESH_TABLE* GetSubmeshes() const { return m_submeshes; }
    const CG1MModel* GetSource() const { return m_source; }
    const uint8_t* GetCollisionShapeGroups() const { return m_collisionShapeGroups; }
    const uint8_t* GetCollisionBlobs() const { return m_collisionBlobs; }
    const uint8_t* GetExtra(uint32_t kind) const { return kind == 1 ? m_extra1 : kind == 2 ? m_extra2 : nullptr; }
    // NUNO entry kinds 1-5.
    const uint8_t* GetCloth(uint32_t kind) const { return kind >= 1 && kind <= 5 ? m_cloth[kind - 1] : nullptr; }
    const uint8_t* GetClothVertexSets() const { return m_clothVertexSets; }
    const uint8_t* GetClothSets() const { return m_clothSets; }
    const uint8_t* GetHairSets() const { return m_hairSets; }
    // The soft-body directory {kind-1 list, kind-2 list}; null without SOFT entries.
    uint8_t* const* GetSoftBodies() const { return m_softBodies; }
    // Skeleton variants, as the cloth code sees them: variant i is skeleton
    // i; its joint map is the skeleton's id table (global joint id -> the
    // variant's local joint index, negative where the variant lacks the
    // joint). Null with a count of 0 for a variant that does not exist.
    uint32_t GetVariantCount() const { return m_skeletons != nullptr ? m_skeletons->count : 0; }
    const int16_t* GetVariantJointMap(uint32_t variant, int32_t* count) const;
    // The number of joints (local joint indices) of the variant; 0 for none.
    int32_t GetVariantJointCount(uint32_t variant) const;
    // The bind record of global joint `id` in the variant's skeleton; null
    // when the variant does not map the id to one of its joints.
    const S_G1M_JOINT* GetVariantJoint(uint32_t variant, int32_t id) const;
    // Whether a mesh entry of kind 1 (a cloth-bound entry) in a mesh group
    // of the variant's skeleton carries `reference` as its cloth reference.
    bool HasVariantClothReference(uint32_t variant, uint32_t reference) const;
    // The joint-distance table the distance weights read. No chunk of the
    // model file carries one, so its owner hands it over; the bytes stay
    // the owner's and must outlive the model's use of them. False (and no
    // table) when the count is negative or the entries pass `bytes`.
    bool SetJointDistanceTable(const void* table, uint64_t bytes);
    const S_JOINT_DISTANCE_TABLE* GetJointDistanceTable() const { return m_jointDistances; }
    // Attaches an object of the model's owner; a previous one is destroyed.
    // The model destroys it with itself and hands it on to its clones.
    void SetExtension(IG1MModelExtension* extension);
    IG1MModelExtension* GetExtension() const { return m_extension; }
    int32_t GetExtraStreamState() const { return m_extraStreamState; }
    uint16_t GetInstanceCapacity() const { return m_instanceCapacity; }

private:
    friend struct G1MReadContext;
    friend CG1MModel* MakeG1MModelRecord(void* block, IMemoryAllocator* allocator);

    CG1MModel() = default;
    ~CG1MModel() override;
    // Release what a table holds; a later chunk's table replaces an earlier one.
    void ReleaseIndexBuffers();
    void ReleaseVertexBuffers();
    void ReleaseVertexLayouts();

    IMemoryAllocator* m_allocator = nullptr;
    CG1MModel* m_source = nullptr;  // the model whose tables a clone shares; one reference
    float m_boundsMinimum[4] = {};
    float m_boundsMaximum[4] = {};
    S_G1M_SKELETON_TABLE* m_skeletons = nullptr;
    S_G1M_MESH_DIRECTORY* m_meshGroups = nullptr;
    S_G1M_INDEX_BUFFER_TABLE* m_indexBuffers = nullptr;
    S_G1M_BUFFER_TABLE* m_vertexBuffers = nullptr;
    S_G1M_LAYOUT_TABLE* m_vertexLayouts = nullptr;
    S_G1M_MATRIX_TABLE* m_matrices = nullptr;
    S_G1M_JOINT_MAP_TABLE* m_jointMaps = nullptr;
    S_G1M_INPUT_FORMAT_TABLE* m_inputFormats = nullptr;
    S_G1M_PARAM_LIST_TABLE* m_paramLists = nullptr;
    S_G1M_MATERIAL_TABLE* m_materials = nullptr;
    S_G1M_SUBMESH_TABLE* m_submeshes = nullptr;
    uint8_t* m_collisionShapeGroups = nullptr;
    uint8_t* m_collisionBlobs = nullptr;
    uint8_t* m_extra1 = nullptr;
    uint8_t* m_extra2 = nullptr;
    uint8_t* m_cloth[5] = {};
    uint8_t* m_clothVertexSets = nullptr;
    uint8_t* m_clothSets = nullptr;
    uint8_t* m_hairSets = nullptr;
    uint8_t** m_softBodies = nullptr;  // two list pointers in the block
    IG1MModelExtension* m_extension = nullptr;
    const S_JOINT_DISTANCE_TABLE* m_jointDistances = nullptr;  // the owner's bytes
    S_G1M_LAYOUT_TABLE* m_ownedVertexLayouts = nullptr;  // made by AddVertexStreams
    int32_t m_extraStreamState = -1;  // -1: none; else one stream number per byte
    uint16_t m_extraStreamStrides[kMaxExtraStreams] = {};
    uint16_t m_instanceCapacity = 1;
    uint8_t m_extraStreamCount = 0;
};

}  // namespace qmgl
