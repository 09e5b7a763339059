// Engine vertex formats: up to 32 eight-byte element descriptors naming a
// stream, a byte offset, an element type and a semantic. The descriptors come
// from model files, so every field that later indexes a table or a shift is
// checked when a format is made (ValidateVertexElements).
//
// Formats are shared by the device (AcquireVertexFormat) and counted inside
// the engine's reference-count lock; they never change after creation.
#pragma once
#include <cstdint>

#include "host/gpu/resource/format.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

struct S_VERTEX_ELEMENT {
    int16_t stream;        // vertex-buffer slot, 0-31
    int16_t offset;        // bytes into the stream's vertex
    uint8_t type;          // element type, 0-22
    uint8_t reserved;
    uint8_t semantic;      // semantic code, 0-13
    int8_t semanticIndex;
};
static_assert(sizeof(S_VERTEX_ELEMENT) == 8, "the descriptor is stored in model files");

constexpr uint32_t kMaxVertexElements = 32;
constexpr uint32_t kMaxVertexStreams = 32;  // vertex-buffer slots of a context
constexpr uint32_t kVertexElementTypeCount = 23;
// Distinct streams a format may use: a layout cache holds 2^n layouts, one
// per choice of per-vertex or per-instance data for each stream.
constexpr uint32_t kMaxDistinctStreams = 8;

// The input-assembler format of an element type (Unknown for types 15-20 and
// outside the table).
host::gpu::Format GetVertexElementFormat(uint32_t type);

// True when count is at most kMaxVertexElements and every element names a
// stream 0-31, a type of the table and a semantic code 0-13, and the elements
// use at most kMaxDistinctStreams streams.
bool ValidateVertexElements(const S_VERTEX_ELEMENT* elements, uint32_t count);

class CVertexFormat final : public CSafeResource {
public:
    // h = b0 + sum over k of b_k * 31^(k+1), over the element bytes read as signed.
    static uint32_t ComputeHash(const S_VERTEX_ELEMENT* elements, uint32_t count);
    // Bytes of a format with `count` elements.
    static uint64_t GetSize(uint32_t count);
    // Builds a format in `storage` (GetSize bytes, cleared). Null when the
    // elements do not validate.
    static CVertexFormat* Make(void* storage, const S_VERTEX_ELEMENT* elements, uint32_t count, uint32_t hash);

    // Writes the descriptors to `out` (room for GetElementCount) and returns the count.
    uint32_t CopyElements(S_VERTEX_ELEMENT* out) const;
    bool Matches(const S_VERTEX_ELEMENT* elements, uint32_t count, uint32_t hash) const;

    uint32_t GetHash() const { return m_hash; }
    uint32_t GetDistinctStreamCount() const { return m_streamCount; }
    uint8_t GetDistinctStream(uint32_t index) const { return m_streams[index]; }
    uint32_t GetElementCount() const { return m_elementCount; }
    // The descriptors lie right behind the object, in the same block.
    const S_VERTEX_ELEMENT* GetElements() const { return reinterpret_cast<const S_VERTEX_ELEMENT*>(this + 1); }

    // The device's list of formats.
    CVertexFormat* next = nullptr;
    // Where the block goes back to.
    IMemoryAllocator* allocator = nullptr;

    // Unlinks the format from the process-wide device and frees its block.
    void Destroy() override;

private:
    CVertexFormat() = default;
    ~CVertexFormat() override = default;

    uint32_t m_hash = 0;
    uint32_t m_streamCount = 0;
    uint8_t m_streams[kMaxVertexStreams] = {};
    uint32_t m_elementCount = 0;
};

}  // namespace qmgl
