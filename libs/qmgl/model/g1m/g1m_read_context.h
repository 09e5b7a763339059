// What the G1M chunk readers share while one file is read: the stream and
// the count of bytes taken from it, the two cursors of the model block, the
// record, the device and the callbacks. Internal to the loader.
//
// Every reservation checks that the forward cursor stays below the backward
// one: the block is sized from the file's own counts, which a damaged file
// may understate.
#pragma once
#include <cstdint>

#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {

class CInputStream;
class CGraphicsDevice;
class IG1MLoadCallbacks;

// At most this many G1MS chunks (skeletons) in a file.
constexpr uint32_t kG1MMaxSkeletons = 8;

struct G1MReadContext {
    CInputStream* stream = nullptr;
    uint64_t position = 0;  // bytes taken from the stream since the file start
    uint8_t* forward = nullptr;
    uint8_t* backward = nullptr;
    CG1MModel* model = nullptr;
    CGraphicsDevice* device = nullptr;
    IG1MLoadCallbacks* callbacks = nullptr;
    IMemoryAllocator* allocator = nullptr;
    uint32_t parameterBudget = 0;  // G1MF word 36

    bool Read(void* destination, uint64_t count);
    bool Skip(uint64_t count);
    bool ReadU32(uint32_t* value) { return Read(value, 4); }
    // Skips to `end` (a stream position); false when already past it.
    bool SkipTo(uint64_t end);
    // `count` bytes at the forward cursor, 8-byte aligned; null when the
    // block has no room.
    uint8_t* TakeForward(uint64_t count);
    // `count` bytes rounded up to 16 below the backward cursor; null when
    // the block has no room.
    uint8_t* TakeBackward(uint64_t count);

    // Record head access for the chunk readers.
    CG1MModel& Model() { return *model; }
    S_G1M_SKELETON_TABLE*& Skeletons() { return model->m_skeletons; }
    S_G1M_MESH_DIRECTORY*& MeshGroups() { return model->m_meshGroups; }
    S_G1M_INDEX_BUFFER_TABLE*& IndexBuffers() { return model->m_indexBuffers; }
    S_G1M_BUFFER_TABLE*& VertexBuffers() { return model->m_vertexBuffers; }
    S_G1M_LAYOUT_TABLE*& VertexLayouts() { return model->m_vertexLayouts; }
    S_G1M_MATRIX_TABLE*& Matrices() { return model->m_matrices; }
    S_G1M_JOINT_MAP_TABLE*& JointMaps() { return model->m_jointMaps; }
    S_G1M_INPUT_FORMAT_TABLE*& InputFormats() { return model->m_inputFormats; }
    S_G1M_PARAM_LIST_TABLE*& ParamLists() { return model->m_paramLists; }
    S_G1M_MATERIAL_TABLE*& Materials() { return model->m_materials; }
    S_G1M_SUBMESH_TABLE*& Submeshes() { return model->m_submeshes; }
    uint8_t*& CollisionShapeGroups() { return model->m_collisionShapeGroups; }
    uint8_t*& CollisionBlobs() { return model->m_collisionBlobs; }
    uint8_t*& Extra1() { return model->m_extra1; }
    uint8_t*& Extra2() { return model->m_extra2; }
    uint8_t*& Cloth(uint32_t kind) { return model->m_cloth[kind - 1]; }
    uint8_t*& ClothVertexSets() { return model->m_clothVertexSets; }
    uint8_t*& ClothSets() { return model->m_clothSets; }
    uint8_t*& HairSets() { return model->m_hairSets; }
    uint8_t**& SoftBodies() { return model->m_softBodies; }
    void ReleaseIndexBuffers() { model->ReleaseIndexBuffers(); }
    void ReleaseVertexBuffers() { model->ReleaseVertexBuffers(); }
    void ReleaseVertexLayouts() { model->ReleaseVertexLayouts(); }
    float* BoundsMinimum() { return model->m_boundsMinimum; }
    float* BoundsMaximum() { return model->m_boundsMaximum; }
};

// Builds the record head at the start of a cleared block: count 1, bounds
// w 1.0, instance capacity 1, no extra streams.
CG1MModel* MakeG1MModelRecord(void* block, IMemoryAllocator* allocator);

// The chunk readers. Each returns false on a short read or skip, a failed
// creation, a value outside its table, or a block without room.
bool ReadG1MSkeleton(G1MReadContext& context);
bool ReadG1MMatrices(G1MReadContext& context);
bool ReadG1MGeometry(G1MReadContext& context, uint32_t version);

// Entry readers of the entry-list chunks: called after the kind word with
// the chunk's version; the number of bytes consumed after the kind word, or
// -1 on failure.
using G1MEntryReader = int64_t (*)(G1MReadContext& context, uint32_t version);
// The reader of (chunk magic, entry kind); null when the kind has none.
G1MEntryReader FindG1MEntryReader(uint32_t magic, uint32_t kind);
// The same for the cloth chunks (NUNO, NUNV, NUNS).
G1MEntryReader FindG1MClothReader(uint32_t magic, uint32_t kind);

// Four ASCII digits read as a little-endian word ("0400" -> 0x30303430).
constexpr uint32_t G1MVersion(const char (&digits)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(digits[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(digits[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(digits[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(digits[3])) << 24;
}

// A tag in its reading form ("G1MS" -> 0x47314D53).
constexpr uint32_t G1MTag(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

}  // namespace qmgl
