// qmgl::CEffectModel: the meshes that mesh particles draw, read from a G1EM
// file ("ME1G") into one allocation: the resource, its mesh records and,
// 16-byte aligned behind them, its mesh part records.
//
// File (little-endian, sequential):
//   header, 16 bytes: tag "ME1G"; version digits stored last first ("0001"
//     is the bytes "1000"), at most "0001"; 4 bytes unread; uint16 mesh
//     count; uint16 part count
//   per mesh: uint32 element count n (at most 6); n 8-byte vertex elements
//     (their stream is replaced by 0); {uint32 vertex count, uint32 stride};
//     {uint32 index count, uint32 index format: 1 16-bit, 2 32-bit, else one
//     byte}; count x stride vertex bytes; count x index size index bytes
//   per part: "0000": uint32 mesh, uint32 primitive, four uint16 (second,
//     third value, first index, index count); "0001": six uint32
//
// Every mesh gets two formats from the device's shared cache: the ten fixed
// per-instance elements on stream 1 then the mesh's own (the full format),
// and the first five of them then the mesh's own (the short format).
//
// Trust: buffer sizes are computed in 64 bits and refused above
// kEffectModelMaxBufferBytes; a part must name a loaded mesh and an index
// range inside that mesh's indices. Any failure releases what was built and
// returns null.
//
// Thread rules: loading on any one thread; the finished resource is shared
// read-only, its count changed inside the reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CIndexBuffer;
class CInputStream;
class CVertexBuffer;
class CVertexFormat;
class IMemoryAllocator;
struct S_VERTEX_ELEMENT;

constexpr uint32_t kEffectModelTag = 0x4731454D;         // "ME1G" as stored
constexpr uint32_t kEffectModelVersion0000 = 0x30303030;  // "0000": 16-byte parts
constexpr uint32_t kEffectModelVersion0001 = 0x30303031;  // "0001": 24-byte parts, the newest
constexpr uint32_t kEffectModelHeaderBytes = 16;
constexpr uint32_t kEffectModelMaxMeshElements = 6;
constexpr uint32_t kEffectModelInstanceElements = 10;     // the full format's fixed elements
constexpr uint32_t kEffectModelShortInstanceElements = 5; // the short format's
// Particle meshes are small; a buffer beyond this is a broken file, not a
// request for gigabytes of video memory.
constexpr uint64_t kEffectModelMaxBufferBytes = 64ull << 20;

struct S_EFFECT_MODEL_HEADER {
    uint32_t tag;
    uint32_t version;
    uint32_t unused;
    uint16_t meshCount;
    uint16_t partCount;
};
static_assert(sizeof(S_EFFECT_MODEL_HEADER) == kEffectModelHeaderBytes, "the header is read as one block");

struct S_EFFECT_MODEL_VERTEX_DESC {
    uint32_t count;
    uint32_t stride;
};
struct S_EFFECT_MODEL_INDEX_DESC {
    uint32_t count;
    uint32_t format;  // 1 16-bit, 2 32-bit, anything else one byte
};
static_assert(sizeof(S_EFFECT_MODEL_VERTEX_DESC) == 8 && sizeof(S_EFFECT_MODEL_INDEX_DESC) == 8,
              "the buffer descriptors are read as 8-byte blocks");

// What a buffer creator hands back: the buffer (one reference) and where the
// mesh's data starts in it (bytes for vertices, indices for indices).
struct S_EFFECT_MODEL_VERTEX_BINDING {
    CVertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
};
struct S_EFFECT_MODEL_INDEX_BINDING {
    CIndexBuffer* buffer = nullptr;
    uint32_t offset = 0;
};

// One mesh: two formats and two buffers (one reference each), then the
// vertex stride, vertex offset, index offset and the bound-format byte of
// the draw (0 short, 1 full).
struct EffectModelMesh {
    CVertexFormat* shortFormat;
    CVertexFormat* fullFormat;
    CVertexBuffer* vertexBuffer;
    CIndexBuffer* indexBuffer;
    uint32_t vertexStride;
    uint32_t vertexOffset;
    uint32_t indexOffset;
    uint8_t boundFormat;
    uint8_t reserved[3];
};
static_assert(sizeof(EffectModelMesh) == 48, "mesh records are 48 bytes");

// One mesh part: its mesh and five draw values (primitive type, two values
// nothing reads, first index counted from the mesh's index offset, index count).
struct EffectModelPart {
    EffectModelMesh* mesh;
    uint32_t values[5];
    uint32_t reserved;
};
static_assert(sizeof(EffectModelPart) == 32, "mesh part records are 32 bytes");

// Makes the buffers of one mesh and fills them from the stream.
class IEffectModelBufferCreator {
public:
    virtual ~IEffectModelBufferCreator() = default;
    // Creates count x stride bytes, reads them from the stream and stores the
    // binding and the bytes read; true when all arrived. False with nothing
    // stored when the buffer cannot be made; false with the binding stored
    // (the caller releases it) on a short read.
    virtual bool CreateVertexBuffer(S_EFFECT_MODEL_VERTEX_BINDING* binding, uint64_t* bytesRead,
                                    const S_EFFECT_MODEL_VERTEX_DESC& desc, CInputStream* stream,
                                    CGraphicsDevice* device) = 0;
    // The same for count x index size bytes of indices.
    virtual bool CreateIndexBuffer(S_EFFECT_MODEL_INDEX_BINDING* binding, uint64_t* bytesRead,
                                   const S_EFFECT_MODEL_INDEX_DESC& desc, CInputStream* stream,
                                   CGraphicsDevice* device) = 0;
};

// Static device buffers at offset 0.
class DefaultEffectModelBufferCreator final : public IEffectModelBufferCreator {
public:
    bool CreateVertexBuffer(S_EFFECT_MODEL_VERTEX_BINDING* binding, uint64_t* bytesRead,
                            const S_EFFECT_MODEL_VERTEX_DESC& desc, CInputStream* stream,
                            CGraphicsDevice* device) override;
    bool CreateIndexBuffer(S_EFFECT_MODEL_INDEX_BINDING* binding, uint64_t* bytesRead,
                           const S_EFFECT_MODEL_INDEX_DESC& desc, CInputStream* stream,
                           CGraphicsDevice* device) override;
};

// Bytes of one index of an index format: 2, 4, or 1 for any other value.
uint32_t EffectModelIndexBytes(uint32_t format);
// count x stride and count x index size, in 64 bits.
uint64_t EffectModelVertexBytes(const S_EFFECT_MODEL_VERTEX_DESC& desc);
uint64_t EffectModelIndexDataBytes(const S_EFFECT_MODEL_INDEX_DESC& desc);

class CEffectModel final : public CSafeResource {
public:
    uint32_t GetMeshCount() const { return m_meshCount; }
    uint32_t GetPartCount() const { return m_partCount; }
    EffectModelMesh* GetMeshes() const { return m_meshes; }
    EffectModelPart* GetParts() const { return m_parts; }
    // Part `index`, or null at or above the count (such a part selects no mesh).
    const EffectModelPart* GetPart(uint32_t index) const { return index < m_partCount ? &m_parts[index] : nullptr; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // Releases the meshes' formats and buffers and frees the allocation.
    void Destroy() override;

private:
    friend CEffectModel* LoadEffectModel(CGraphicsDevice*, CInputStream*, IMemoryAllocator*,
                                         IEffectModelBufferCreator*);
    CEffectModel() = default;
    ~CEffectModel() override;

    uint32_t m_meshCount = 0;
    uint32_t m_partCount = 0;
    IMemoryAllocator* m_allocator = nullptr;
    EffectModelMesh* m_meshes = nullptr;
    EffectModelPart* m_parts = nullptr;
};

// Reads a G1EM file. A null allocator means the engine context's, a null
// creator a DefaultEffectModelBufferCreator. The resource holds one
// reference; null on any failure, with nothing kept.
CEffectModel* LoadEffectModel(CGraphicsDevice* device, CInputStream* stream, IMemoryAllocator* allocator,
                              IEffectModelBufferCreator* creator);

// The per-entry steps of LoadEffectModel.
// One mesh record: elements, descriptors, both formats, both buffers. On
// failure the entry holds nothing (what was made for it is released) and
// false is returned. `indexCount`, when given, receives the mesh's index
// count for the part range checks.
bool ReadEffectModelMesh(EffectModelMesh* mesh, CGraphicsDevice* device, CInputStream* stream,
                         IMemoryAllocator* allocator, IEffectModelBufferCreator* creator, uint32_t* indexCount);
// One part record of the version's size. `meshIndexCounts` holds one index
// count per loaded mesh (GetMeshCount of `model`); a part that names a mesh
// at or above the count, or indices past its mesh's, is refused.
bool ReadEffectModelBinding(EffectModelPart* part, const CEffectModel* model, CInputStream* stream, uint32_t version,
                            const uint32_t* meshIndexCounts);
// Releases and clears both formats and both buffers that are set.
void ReleaseEffectModelMesh(EffectModelMesh* mesh);
// Parts hold no references: nothing to do.
void ReleaseEffectModelBinding(EffectModelPart* part, const CEffectModel* model);

// The fixed per-instance elements of the full format (stream 1).
const S_VERTEX_ELEMENT* GetEffectModelInstanceElements();

}  // namespace qmgl
