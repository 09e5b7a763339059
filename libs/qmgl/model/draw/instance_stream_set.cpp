#include "qmgl/model/draw/instance_stream_set.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// Lock mode of a whole-buffer write that discards the old contents.
constexpr int32_t kWriteDiscardLock = 3;
// Vertex element format of a float4 row.
constexpr uint16_t kFloat4ElementFormat = 3;
constexpr uint32_t kRecord48 = 48;
constexpr uint32_t kRecord64 = 64;

IMemoryAllocator* OrDefault(IMemoryAllocator* allocator)
{
    if (allocator == nullptr && GetEngineContext() != nullptr)
        allocator = GetEngineContext()->GetAllocator();
    return allocator;
}

uint32_t ClassOf(const S_INSTANCE_REQUEST& request)
{
    return (request.slot & 1u) * 8 + (request.index & 7u);
}

// The 48-byte record (first three columns as rows) and, for 64 bytes, the colour.
void FillRecord(float* out, const Math::Matrix44& m, const Math::Vector4* colour, uint32_t bytes)
{
    const Math::Vector4* r = m.r;
    const float rows[12] = {r[0].x, r[1].x, r[2].x, r[3].x, r[0].y, r[1].y,
                            r[2].y, r[3].y, r[0].z, r[1].z, r[2].z, r[3].z};
    std::memcpy(out, rows, sizeof(rows));
    if (bytes == kRecord64) {
        const Math::Vector4 white{1, 1, 1, 1};
        std::memcpy(out + 12, colour != nullptr ? colour : &white, sizeof(white));
    }
}

}  // namespace

// Destination: 0 mapped stream 0 at offset + counter, 1 resource at base +
// counter, 2 resource at counter.
bool WriteInstanceRecord(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                         const Math::Vector4* colour, uint32_t bytes, int destination)
{
    const uint32_t cls = ClassOf(request);
    const uint32_t counter = node->counters[cls];
    CInstanceStreamSet* set = node->set;
    if (set == nullptr)
        return counter == 0;
    uint8_t* base = nullptr;
    uint64_t room = 0;
    uint64_t position = counter;
    if (destination == 0) {
        base = set->m_mapped[0];
        room = set->m_mappedBytes[0];
        position += node->offsets[cls];
    } else {
        base = set->m_resourceData;
        room = set->m_resourceBytes;
        if (destination == 1)
            position += set->m_resourceBase[request.slot & 3u];
    }
    // Never past the mapped buffer or the resource.
    const bool placed = destination != 0 || node->offsets[0] != kBatchOffsetsPending;
    if (base != nullptr && placed && (position + 1) * bytes <= room) {
        float record[16];
        FillRecord(record, matrix, colour, bytes);
        std::memcpy(base + position * bytes, record, bytes);
    }
    return counter == 0;
}

bool WriteInstance48(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                     const Math::Vector4* colour)
{
    return WriteInstanceRecord(request, node, matrix, colour, kRecord48, 0);
}

bool WriteInstance64(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node, const Math::Matrix44& matrix,
                     const Math::Vector4* colour)
{
    return WriteInstanceRecord(request, node, matrix, colour, kRecord64, 0);
}

bool WriteInstance64ToResource(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node,
                               const Math::Matrix44& matrix, const Math::Vector4* colour)
{
    return WriteInstanceRecord(request, node, matrix, colour, kRecord64, 1);
}

bool WriteInstance48ToResource(const S_INSTANCE_REQUEST& request, S_INSTANCE_BATCH* node,
                               const Math::Matrix44& matrix, const Math::Vector4* colour)
{
    return WriteInstanceRecord(request, node, matrix, colour, kRecord48, 2);
}

bool ComputeBatchOffsets(S_INSTANCE_BATCH* node)
{
    if (node->total == nullptr)
        return false;
    uint64_t at = *node->total;
    for (uint32_t i = 0; i < kInstanceClasses; ++i) {
        node->offsets[i] = static_cast<uint32_t>(at);
        at += node->counters[i];
    }
    *node->total = static_cast<uint32_t>(at);
    uint64_t limit = kMaxInstancePosition + 1ull;
    if (node->set != nullptr && node->set->m_elementCounts[0] < limit)
        limit = node->set->m_elementCounts[0];
    return at <= limit;
}

uint32_t BuildInstanceElements3(S_INSTANCE_ELEMENT* out, uint16_t stream, const uint8_t pairs[3][2])
{
    for (uint16_t i = 0; i < 3; ++i)
        out[i] = S_INSTANCE_ELEMENT{stream, static_cast<uint16_t>(16 * i), kFloat4ElementFormat, pairs[i][0], pairs[i][1]};
    return 3;
}

uint32_t BuildInstanceElements4(S_INSTANCE_ELEMENT* out, uint16_t stream, const uint8_t pairs[4][2])
{
    for (uint16_t i = 0; i < 4; ++i)
        out[i] = S_INSTANCE_ELEMENT{stream, static_cast<uint16_t>(16 * i), kFloat4ElementFormat, pairs[i][0], pairs[i][1]};
    return 4;
}

CInstanceStreamSet::CInstanceStreamSet(IMemoryAllocator* allocator, const S_INSTANCE_STREAM_LAYOUT& layout,
                                       uint8_t extraFrames)
    : m_allocator(allocator),
      m_stride(layout.stride),
      m_streamCount(layout.streamCount < kInstanceStreams ? layout.streamCount : kInstanceStreams),
      m_extraFrames(extraFrames < kInstanceFrames ? extraFrames : kInstanceFrames - 1)
{
    std::memcpy(m_streamBytes, layout.streamBytes, sizeof(m_streamBytes));
}

CInstanceStreamSet* CInstanceStreamSet::CreateEmptyLike(const S_INSTANCE_STREAM_LAYOUT& layout, uint8_t extraFrames,
                                                        IMemoryAllocator* allocator)
{
    allocator = OrDefault(allocator);
    if (layout.data == nullptr || allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kInstanceStreamAllocationCategory, 0};
    void* block = allocator->AllocateAlignedCleared(sizeof(CInstanceStreamSet), 16, &tag);
    if (block == nullptr)
        return nullptr;
    auto* set = new (block) CInstanceStreamSet(allocator, layout, extraFrames);
    set->SetReferenceCount(1);
    return set;
}

CInstanceStreamSet* CInstanceStreamSet::CreateLike(const S_INSTANCE_STREAM_LAYOUT& layout, int32_t usage,
                                                   uint8_t extraFrames, IMemoryAllocator* allocator,
                                                   uint32_t multiplier)
{
    CGraphicsDevice* device = CGraphicsDevice::GetProcessDevice();
    if (device == nullptr)
        return nullptr;
    CInstanceStreamSet* set = CreateEmptyLike(layout, extraFrames, allocator);
    if (set == nullptr)
        return nullptr;
    for (uint32_t s = 0; s < set->m_streamCount; ++s) {
        const uint64_t size = uint64_t{layout.stride} * (uint64_t{multiplier} + 1) * layout.elementCounts[s];
        set->m_elementCounts[s] = static_cast<uint32_t>(uint64_t{multiplier + 1ull} * layout.elementCounts[s]);
        for (uint32_t frame = 0; frame < kInstanceFrames; ++frame) {
            if (frame == 0 || set->m_extraFrames >= frame) {
                set->m_buffers[frame][s] = device->CreateVertexBuffer(nullptr, size, usage);
                if (set->m_buffers[frame][s] == nullptr) {
                    set->ReleaseReference();
                    return nullptr;
                }
            } else {
                set->m_buffers[frame][s] = set->m_buffers[frame - 1][s];
                set->m_buffers[frame][s]->AddReference();
            }
        }
    }
    return set;
}

void CInstanceStreamSet::ReleaseBuffers()
{
    for (uint32_t s = 0; s < kInstanceStreams; ++s) {
        for (uint32_t frame = 0; frame < kInstanceFrames; ++frame) {
            if (m_buffers[frame][s] != nullptr)
                m_buffers[frame][s]->ReleaseReference();
            m_buffers[frame][s] = nullptr;
        }
    }
}

void CInstanceStreamSet::Destroy()
{
    // A writer still open leaves its buffers mapped: close it first.
    SetWriter(nullptr, false);
    ReleaseBuffers();
    FreeStagingCopies();
    if (m_resource != nullptr)
        m_resource->ReleaseReference();
    IMemoryAllocator* allocator = m_allocator;
    this->~CInstanceStreamSet();
    allocator->Free(this);
}

bool CInstanceStreamSet::CreateStagingCopies(IMemoryAllocator* allocator)
{
    FreeStagingCopies();
    m_stagingAllocator = allocator != nullptr ? allocator : m_allocator;
    const S_ALLOCATION_TAG tag{kInstanceStreamAllocationCategory, 0};
    for (uint32_t frame = 0; frame < kInstanceFrames; ++frame) {
        for (uint32_t s = 0; s < kInstanceStreams; ++s) {
            if (m_buffers[frame][s] == nullptr)
                continue;
            m_staging[frame][s] =
                static_cast<uint8_t*>(m_stagingAllocator->AllocateAligned(m_buffers[frame][s]->GetSize(), 16, &tag));
            if (m_staging[frame][s] == nullptr) {
                FreeStagingCopies();
                return false;
            }
        }
    }
    return true;
}

bool CInstanceStreamSet::UploadPending(uint32_t stream)
{
    const uint32_t frame = m_currentFrame;
    const uint32_t s = stream % kInstanceStreams;
    CVertexBuffer* buffer = m_buffers[frame][s];
    if (m_dirty[frame][s] == 0 || buffer == nullptr || m_staging[frame][s] == nullptr)
        return true;
    uint8_t* mapped = buffer->Lock(kWriteDiscardLock);
    if (mapped == nullptr)
        return false;
    // The staging copy was made at the buffer's size.
    std::memcpy(mapped, m_staging[frame][s], buffer->GetSize());
    buffer->Unlock();
    m_dirty[frame][s] = 0;
    return true;
}

void CInstanceStreamSet::FreeStagingCopies()
{
    for (auto& frame : m_staging) {
        for (uint8_t*& copy : frame) {
            if (copy != nullptr)
                m_stagingAllocator->Free(copy);
            copy = nullptr;
        }
    }
    m_stagingAllocator = nullptr;
}

void CInstanceStreamSet::SetWriter(const void* writer, bool mapNow)
{
    if (m_writer == nullptr && writer != nullptr) {
        m_instanceTotal = 0;
        if (mapNow) {
            for (uint32_t s = 0; s < m_streamCount; ++s) {
                CVertexBuffer* buffer = m_buffers[m_currentFrame][s];
                if (buffer == nullptr)
                    continue;
                uint8_t* staging = m_staging[m_currentFrame][s];
                m_mapped[s] = staging != nullptr ? staging : buffer->Lock(kWriteDiscardLock);
                m_mappedBytes[s] = m_mapped[s] != nullptr ? buffer->GetSize() : 0;
            }
        }
        // The writer stays current even when its buffers were mapped with no
        // extra frames, so that the closing SetWriter(null) unmaps them.
        m_writer = writer;
        return;
    }
    if (m_writer != nullptr && writer == nullptr) {
        for (uint32_t s = 0; s < m_streamCount; ++s) {
            CVertexBuffer* buffer = m_buffers[m_currentFrame][s];
            if (buffer == nullptr)
                continue;
            if (m_staging[m_currentFrame][s] != nullptr)
                m_dirty[m_currentFrame][s] = 1;
            else if (m_mapped[s] != nullptr)
                buffer->Unlock();
            m_mapped[s] = nullptr;
            m_mappedBytes[s] = 0;
        }
        m_writer = nullptr;
        return;
    }
    if (m_writer != nullptr)
        m_writer = writer;
}

uint32_t* CInstanceStreamSet::RegisterBatch(const void* key, S_INSTANCE_BATCH* node)
{
    node->key = key;
    node->next = m_batches;
    node->total = &m_instanceTotal;
    node->set = this;
    node->offsets[0] = kBatchOffsetsPending;
    m_batches = node;
    return &m_instanceTotal;
}

S_INSTANCE_BATCH* CInstanceStreamSet::FindBatch(const void* key) const
{
    for (S_INSTANCE_BATCH* node = m_batches; node != nullptr; node = node->next) {
        if (node->key == key)
            return node;
    }
    return nullptr;
}

S_INSTANCE_BATCH* CInstanceStreamSet::UnregisterBatch(const void* key)
{
    for (S_INSTANCE_BATCH** link = &m_batches; *link != nullptr; link = &(*link)->next) {
        S_INSTANCE_BATCH* node = *link;
        if (node->key != key)
            continue;
        *link = node->next;
        node->total = nullptr;
        node->set = nullptr;
        return node;
    }
    return nullptr;
}

void CInstanceStreamSet::SetResource(CResource* resource, uint8_t* data, uint64_t bytes)
{
    if (resource != nullptr)
        resource->AddReference();
    if (m_resource != nullptr)
        m_resource->ReleaseReference();
    m_resource = resource;
    m_resourceData = data;
    m_resourceBytes = bytes;
}

CStreamBufferSet* CStreamBufferSet::Create(uint8_t streamCount, IMemoryAllocator* allocator)
{
    allocator = OrDefault(allocator);
    if (allocator == nullptr)
        return nullptr;
    const S_ALLOCATION_TAG tag{kInstanceStreamAllocationCategory, 0};
    void* block = allocator->AllocateAlignedCleared(sizeof(CStreamBufferSet), 16, &tag);
    if (block == nullptr)
        return nullptr;
    auto* set = new (block) CStreamBufferSet(allocator, streamCount);
    set->SetReferenceCount(1);
    return set;
}

void CStreamBufferSet::SetBuffer(uint32_t frame, uint32_t stream, CVertexBuffer* buffer)
{
    CVertexBuffer*& slot = m_buffers[frame % kInstanceFrames][stream % kInstanceStreams];
    if (buffer != nullptr)
        buffer->AddReference();
    if (slot != nullptr)
        slot->ReleaseReference();
    slot = buffer;
}

void CStreamBufferSet::Destroy()
{
    for (auto& frame : m_buffers) {
        for (CVertexBuffer*& buffer : frame) {
            if (buffer != nullptr)
                buffer->ReleaseReference();
            buffer = nullptr;
        }
    }
    IMemoryAllocator* allocator = m_allocator;
    this->~CStreamBufferSet();
    allocator->Free(this);
}

}  // namespace qmgl
