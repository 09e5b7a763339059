// Per-instance vertex streams of models drawn many times with one draw: an
// instance stream set holds up to four streams, each with one to three GPU
// vertex buffers for the frames in flight (shared when there are fewer) and
// optional CPU staging copies. The renderer registers one batch node per
// draw key on the set, counts the instances of 16 classes in it, turns the
// counts into offsets unique across the set's nodes, and the writers store
// each instance's 48- or 64-byte record at its offset.
//
// Thread rules: none inside; the renderer uses a set from one thread per
// frame. Plain reference counts.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CVertexBuffer;
class IMemoryAllocator;
class CInstanceStreamSet;

constexpr int32_t kInstanceStreamAllocationCategory = 7;
constexpr uint32_t kInstanceStreams = 4;
constexpr uint32_t kInstanceFrames = 3;
constexpr uint32_t kInstanceClasses = 16;  // class = slot (0-1) x 8 + index (0-7)
// The highest instance position a vertex stream can address in a batch.
constexpr uint32_t kMaxInstancePosition = 65535;
// Offsets not yet computed.
constexpr uint32_t kBatchOffsetsPending = 0xFFFFFFFFu;

// What a set is made like: a data reference that must be present, per
// stream a byte and an element count, the element stride and the count.
struct S_INSTANCE_STREAM_LAYOUT {
    const void* data = nullptr;
    uint8_t streamBytes[kInstanceStreams] = {};
    uint16_t elementCounts[kInstanceStreams] = {};
    uint16_t stride = 0;
    uint8_t streamCount = 0;
};

// One draw key's node, zero-filled by the renderer's frame memory.
// Offsets are 32-bit, so that ranges past 65,535 instances never wrap into
// each other.
struct S_INSTANCE_BATCH {
    uint16_t counters[kInstanceClasses];
    uint32_t offsets[kInstanceClasses];
    const void* key;
    S_INSTANCE_BATCH* next;
    uint32_t* total;
    CInstanceStreamSet* set;
};

// Which class a writer request addresses.
struct S_INSTANCE_REQUEST {
    uint8_t slot;   // 0-1
    uint8_t index;  // 0-7
};

// A per-instance vertex element: stream, byte offset, format (3), usage, index.
struct S_INSTANCE_ELEMENT {
    uint16_t stream;
    uint16_t offset;
    uint16_t format;
    uint8_t usage;
    uint8_t usageIndex;
};
static_assert(sizeof(S_INSTANCE_ELEMENT) == 8);

class CInstanceStreamSet final : public CResource {
public:
    // Buffers of stride x (multiplier + 1) x element count bytes per stream
    // with the given access; frames beyond `extraFrames` share the previous
    // frame's buffer (one more reference). Null when the layout has no data
    // or any allocation or buffer fails (everything made is released).
    static CInstanceStreamSet* CreateLike(const S_INSTANCE_STREAM_LAYOUT& layout, int32_t usage, uint8_t extraFrames,
                                          IMemoryAllocator* allocator, uint32_t multiplier);
    // The same without buffers.
    static CInstanceStreamSet* CreateEmptyLike(const S_INSTANCE_STREAM_LAYOUT& layout, uint8_t extraFrames,
                                               IMemoryAllocator* allocator);
    void Destroy() override;

    // 16-byte-aligned CPU copies of every buffer; false (no copies) on a
    // failed allocation. A null allocator is the set's own.
    bool CreateStagingCopies(IMemoryAllocator* allocator);
    void FreeStagingCopies();

    // Starts (maps the current frame's buffers when `mapNow`), switches or
    // (with null) ends a writer; ending unmaps or marks the copies dirty.
    void SetWriter(const void* writer, bool mapNow);
    const void* GetWriter() const { return m_writer; }

    uint32_t* RegisterBatch(const void* key, S_INSTANCE_BATCH* node);
    S_INSTANCE_BATCH* FindBatch(const void* key) const;
    S_INSTANCE_BATCH* UnregisterBatch(const void* key);

    // The resource the resource writers fill: `data` of `bytes` bytes (a
    // reference is taken on `resource` and released on destruction).
    void SetResource(CResource* resource, uint8_t* data, uint64_t bytes);
    void SetResourceBase(uint32_t slot, uint16_t position) { m_resourceBase[slot & 3] = position; }

    CVertexBuffer* GetBuffer(uint32_t frame, uint32_t stream) const { return m_buffers[frame % kInstanceFrames][stream % kInstanceStreams]; }
    uint8_t* GetStaging(uint32_t frame, uint32_t stream) const { return m_staging[frame % kInstanceFrames][stream % kInstanceStreams]; }
    bool IsDirty(uint32_t frame, uint32_t stream) const { return m_dirty[frame % kInstanceFrames][stream % kInstanceStreams] != 0; }
    uint32_t GetInstanceTotal() const { return m_instanceTotal; }
    uint32_t GetStreamElementCount(uint32_t stream) const { return m_elementCounts[stream % kInstanceStreams]; }
    uint8_t GetCurrentFrame() const { return m_currentFrame; }
    // The instance stride, the stream count and a stream's binding slot
    // (the layout's byte of that stream).
    uint16_t GetStride() const { return m_stride; }
    uint8_t GetStreamCount() const { return m_streamCount; }
    uint8_t GetStreamSlot(uint32_t stream) const { return m_streamBytes[stream % kInstanceStreams]; }
    // When the current frame's staging copy of a stream is marked dirty, it
    // is copied into the stream's buffer (a write-discard lock of the whole
    // buffer) and the mark cleared. False, the mark kept, when the lock
    // fails; true when nothing was pending.
    bool UploadPending(uint32_t stream);
    void SetCurrentFrame(uint8_t frame) { m_currentFrame = frame % kInstanceFrames; }

private:
    friend bool ComputeBatchOffsets(S_INSTANCE_BATCH* node);
    friend bool WriteInstanceRecord(const S_INSTANCE_REQUEST&, S_INSTANCE_BATCH*, const Math::Matrix44&,
                                    const Math::Vector4*, uint32_t, int);
    CInstanceStreamSet(IMemoryAllocator* allocator, const S_INSTANCE_STREAM_LAYOUT& layout, uint8_t extraFrames);
    void ReleaseBuffers();

    IMemoryAllocator* m_allocator;
    CVertexBuffer* m_buffers[kInstanceFrames][kInstanceStreams] = {};
    uint32_t m_elementCounts[kInstanceStreams] = {};  // instances each stream's buffer holds
    uint16_t m_stride;
    uint8_t m_streamBytes[kInstanceStreams] = {};
    uint8_t m_streamCount;
    uint8_t m_currentFrame = 0;
    uint8_t m_extraFrames;
    uint32_t m_instanceTotal = 0;
    S_INSTANCE_BATCH* m_batches = nullptr;
    const void* m_writer = nullptr;
    uint8_t* m_mapped[kInstanceStreams] = {};
    uint64_t m_mappedBytes[kInstanceStreams] = {};
    CResource* m_resource = nullptr;
    uint8_t* m_resourceData = nullptr;
    uint64_t m_resourceBytes = 0;
    uint16_t m_resourceBase[kInstanceStreams] = {};
    IMemoryAllocator* m_stagingAllocator = nullptr;
    uint8_t* m_staging[kInstanceFrames][kInstanceStreams] = {};
    uint8_t m_dirty[kInstanceFrames][kInstanceStreams] = {};
};

// A plain set of per-frame stream buffers: twelve buffer references (3
// frames x 4 streams) and a stream count; Destroy releases the references.
class CStreamBufferSet final : public CResource {
public:
    // An empty set with reference count 1, or null.
    static CStreamBufferSet* Create(uint8_t streamCount, IMemoryAllocator* allocator);
    void Destroy() override;
    // Holds a reference on `buffer` (null allowed) in the frame's stream slot.
    void SetBuffer(uint32_t frame, uint32_t stream, CVertexBuffer* buffer);
    CVertexBuffer* GetBuffer(uint32_t frame, uint32_t stream) const { return m_buffers[frame % kInstanceFrames][stream % kInstanceStreams]; }
    uint8_t GetStreamCount() const { return m_streamCount; }

private:
    CStreamBufferSet(IMemoryAllocator* allocator, uint8_t streamCount) : m_allocator(allocator), m_streamCount(streamCount) {}
    IMemoryAllocator* m_allocator;
    CVertexBuffer* m_buffers[kInstanceFrames][kInstanceStreams] = {};
    uint8_t m_streamCount;
};

// Hands the node the range after the set's earlier nodes: offset[0] = the
// set's total, offset[i] = offset[i-1] + counter[i-1]; the total moves past
// offset[15] + counter[15]. False when the node's range passes 65,535 or
// the first stream's element count (the offsets are still assigned).
bool ComputeBatchOffsets(S_INSTANCE_BATCH* node);

// Each stores one instance and answers whether the request's class counter
// is 0. The record is the matrix's first three columns as rows (48 bytes),
// and for the 64-byte forms the colour ((1, 1, 1, 1) when null). The stream
// writers write at offset[class] + counter[class] of mapped stream 0; the
// resource writers into the set's resource at the slot's base + counter
// (64) or at counter (48). A position beyond the mapped buffer or the
// resource writes nothing.
bool WriteInstance48(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                     const Math::Vector4* colour);
bool WriteInstance64(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                     const Math::Vector4* colour);
bool WriteInstance48ToResource(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                               const Math::Vector4* colour);
bool WriteInstance64ToResource(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                               const Math::Vector4* colour);

// Elements at offsets 0, 16, 32 (and 48) of `stream`, format 3; the pairs
// are {usage, usage index}. Answer the number written.
uint32_t BuildInstanceElements3(S_INSTANCE_ELEMENT* out, uint16_t stream, const uint8_t pairs[3][2]);
uint32_t BuildInstanceElements4(S_INSTANCE_ELEMENT* out, uint16_t stream, const uint8_t pairs[4][2]);

}  // namespace qmgl
